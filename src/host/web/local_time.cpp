/*
 * Takes the time of day from JavaScript's Date, in the local time zone, as nanoseconds since
 * midnight in whole milliseconds.
 */
#include "host/web/local_time.h"

#include <emscripten.h>

namespace tolmerak {
namespace {

// clang-format off
EM_JS(double, MillisecondsSinceMidnight, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
// clang-format on

}  // namespace

Nanos LocalTimeOfDay() {
  return Nanos(static_cast<int64_t>(MillisecondsSinceMidnight()) * 1'000'000);
}

}  // namespace tolmerak

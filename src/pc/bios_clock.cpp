#include "pc/bios_clock.h"

#include <cmath>

namespace tolmerak {

namespace {
// The timer chip counts 1193182 Hz and ticks every 65536 counts; DOS takes the day as exactly
// 1 573 040 of those ticks, which keeps the clock and the time of day in step to the hundredth
// and makes the reading after midnight start again at 0.00.
constexpr int64_t kNanosPerDay = int64_t{86400} * 1'000'000'000;
constexpr int64_t kHundredthsPerDay = int64_t{86400} * 100;
}  // namespace

int64_t BiosClock::TicksAt(std::chrono::nanoseconds elapsed) const {
  const __int128 ns = static_cast<__int128>(start_.count()) + elapsed.count();
  return static_cast<int64_t>(ns * kTicksPerDay / kNanosPerDay % kTicksPerDay);
}

float BiosClock::Seconds(int64_t ticks) {
  const int64_t hundredths = ticks * kHundredthsPerDay / kTicksPerDay;
  return static_cast<float>(hundredths / 100) + static_cast<float>(hundredths % 100) / 100.0f;
}

int64_t BiosClock::SleepTicks(int32_t seconds) {
  return int64_t{18} * seconds + static_cast<int64_t>(std::nearbyint(seconds / 5.0));
}

int64_t BiosClock::TicksBetween(int64_t from, int64_t to) {
  const int64_t d = to - from;
  return d < 0 ? d + kTicksPerDay : d;
}

float BiosClock::Elapsed(float from, float to) {
  const float d = to - from;
  return d < 0.0f ? d + 86400.0f : d;
}

}  // namespace tolmerak

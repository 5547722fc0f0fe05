/*
 * Converts elapsed host time to BIOS ticks and ticks to seconds, and measures intervals that may
 * cross one midnight.
 */
#include "platform/bios_clock.h"

#include <cmath>

namespace tolmerak {

namespace {
constexpr int64_t kPitHz = 1193182;
constexpr int64_t kPitCountsPerTick = 65536;
}  // namespace

int64_t BiosClock::TicksAt(std::chrono::nanoseconds elapsed) const {
  // The product with kPitHz would outgrow 64 bits after little more than two hours.
  const __int128 ns = static_cast<__int128>(start_.count()) + elapsed.count();
  const __int128 ticks = ns * kPitHz / (static_cast<__int128>(kPitCountsPerTick) * 1'000'000'000);
  return static_cast<int64_t>(ticks % kTicksPerDay);
}

float BiosClock::Seconds(int64_t ticks) {
  // Cut to whole hundredths: 18 ticks give 98, so 0.98.
  const int64_t hundredths = ticks * kPitCountsPerTick * 100 / kPitHz;
  return static_cast<float>(hundredths / 100) + static_cast<float>(hundredths % 100) / 100.0f;
}

int64_t BiosClock::SleepTicks(int32_t seconds) {
  // About 18.2 ticks a second: 5 seconds give 90 + 1 = 91.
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

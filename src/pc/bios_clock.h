#pragma once
// The time of day as the BIOS keeps it: ticks of the timer chip (about 18.2 a second) since
// midnight, 1 573 040 ticks a day.

#include <chrono>
#include <cstdint>

namespace tolmerak {

class BiosClock {
 public:
  static constexpr int64_t kTicksPerDay = 1573040;

  // `timeOfDayAtStart` is the wall-clock time since midnight when the run began.
  explicit BiosClock(std::chrono::nanoseconds timeOfDayAtStart) : start_(timeOfDayAtStart) {}

  // The tick count at `elapsed` after the start, folded at midnight.
  int64_t TicksAt(std::chrono::nanoseconds elapsed) const;

  // Seconds since midnight as the runtime reports them: whole seconds plus hundredths.
  static float Seconds(int64_t ticks);

  // How many ticks a sleep of n seconds waits: 18 n + n / 5 rounded to the nearest (36 for 2).
  static int64_t SleepTicks(int32_t seconds);

  // Ticks from `from` to `to`, across midnight if need be.
  static int64_t TicksBetween(int64_t from, int64_t to);

  // Seconds from one clock reading to a later one; a reading taken after midnight counts on
  // from the day before instead of going negative.
  static float Elapsed(float from, float to);

 private:
  std::chrono::nanoseconds start_;
};

}  // namespace tolmerak

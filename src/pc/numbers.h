#pragma once
// The program's number rules: 16-bit signed integers that stop with "Overflow" when a result
// leaves their range, conversions that round to the nearest with halves to the even neighbour,
// and floor where a computation says floor.

#include <cmath>
#include <cstdint>

#include "pc/stops.h"

namespace tolmerak {

[[noreturn]] void ThrowOverflow();

// Checks that a whole number fits in 16 bits.
constexpr int16_t CheckedInt16(int64_t value) {
  if (value < INT16_MIN || value > INT16_MAX) ThrowOverflow();
  return static_cast<int16_t>(value);
}

constexpr int32_t CheckedInt32(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) ThrowOverflow();
  return static_cast<int32_t>(value);
}

// Rounds to the nearest integer, halves to the even one (the default rounding mode).
inline int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

inline int16_t RoundToInt16(double value) {
  if (!(value > INT16_MIN - 0.5 - 1e-9 && value < INT16_MAX + 0.5 + 1e-9)) ThrowOverflow();
  return CheckedInt16(RoundHalfEven(value));
}

inline int32_t RoundToInt32(double value) {
  if (!(value >= INT32_MIN - 0.5 && value <= INT32_MAX + 0.5)) ThrowOverflow();
  return CheckedInt32(RoundHalfEven(value));
}

inline int64_t Floor(double value) { return static_cast<int64_t>(std::floor(value)); }

}  // namespace tolmerak

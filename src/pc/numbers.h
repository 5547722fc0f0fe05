#pragma once
// The program's number rules: 16-bit signed integers that stop with "Overflow" when a result
// leaves their range, and conversions that round to the nearest with halves to the even
// neighbour. Where a computation says floor, it calls std::floor itself.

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

// Rounds to the nearest integer, halves to the even one (the default rounding mode).
inline int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

inline int16_t RoundToInt16(double value) {
  if (!(value > INT16_MIN - 0.5 - 1e-9 && value < INT16_MAX + 0.5 + 1e-9)) ThrowOverflow();
  return CheckedInt16(RoundHalfEven(value));
}

}  // namespace tolmerak

#pragma once
// The runtime's random generator: a 24-bit linear congruential sequence.

#include <cstdint>

namespace tolmerak {

class Random {
 public:
  static constexpr uint32_t kStartState = 327680;

  // Advances the state and returns it as a fraction: 0 <= r < 1, a multiple of 2^-24.
  float Next();

  // Bits 8 to 23 of the state become the XOR of the two upper 16-bit words of v's bit pattern;
  // bits 0 to 7 stay.
  void Seed(double v);

  uint32_t State() const { return state_; }

 private:
  uint32_t state_ = kStartState;
};

}  // namespace tolmerak

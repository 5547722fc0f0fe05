#pragma once
// The runtime's random generator: a 24-bit linear congruential sequence.

#include <cstdint>

namespace tolmerak {

class Random {
 public:
  static constexpr uint32_t kStartState = 327680;
  // state = (state × kMultiplier + kIncrement) mod 2^24 at every draw.
  static constexpr uint32_t kMultiplier = 16598013;
  static constexpr uint32_t kIncrement = 12820163;
  static constexpr uint32_t kStateMask = 0xFFFFFF;

  // Advances the state and returns it as a fraction: 0 <= r < 1, a multiple of 2^-24. Inline,
  // since the fire draws once per pixel.
  float Next() {
    state_ = (state_ * kMultiplier + kIncrement) & kStateMask;
    return static_cast<float>(state_) / 16777216.0f;
  }

  // Bits 8 to 23 of the state become the XOR of the two upper 16-bit words of v's bit pattern;
  // bits 0 to 7 stay.
  void Seed(double v);

  uint32_t State() const { return state_; }

  // The state after `draws` more draws, without drawing them one by one.
  static uint32_t Advanced(uint32_t state, uint64_t draws);

  // Carries on from a state that Advanced or State gave.
  void Resume(uint32_t state) { state_ = state & kStateMask; }

 private:
  uint32_t state_ = kStartState;
};

}  // namespace tolmerak

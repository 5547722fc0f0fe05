#include "pc/random.h"

#include <cstring>

namespace tolmerak {

void Random::Seed(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const auto mixed = static_cast<uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
  state_ = (mixed << 8) | (state_ & 0xFFu);
}

uint32_t Random::Advanced(uint32_t state, uint64_t draws) {
  // Square the step s -> a s + c for every bit of `draws`, applying it where the bit is set.
  uint32_t a = kMultiplier;
  uint32_t c = kIncrement;
  for (; draws != 0; draws >>= 1) {
    if (draws & 1) state = a * state + c;
    c = a * c + c;
    a = a * a;
  }
  return state & kStateMask;
}

}  // namespace tolmerak

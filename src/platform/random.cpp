/*
 * Keeps a 24-bit state, which a float holds exactly, so the division in Next cannot round up to 1.
 */
#include "platform/random.h"

#include <bit>

namespace tolmerak {

float Random::Next() {
  state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
  return static_cast<float>(state_) / 16777216.0f;
}

void Random::Seed(double v) {
  const auto bits = std::bit_cast<uint64_t>(v);
  const auto mixed = static_cast<uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
  state_ = (mixed << 8) | (state_ & 0xFFu);
}

}  // namespace tolmerak

/*
 * A ring: head_ is the oldest key, and the next free slot lies count_ places on, wrapping at
 * kCapacity.
 */
#include "pc/keyboard.h"

namespace tolmerak {

bool Keyboard::Press(Key key) {
  ++presses_;
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

std::optional<Key> Keyboard::Take() {
  if (count_ == 0) return std::nullopt;
  Key key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace tolmerak

#pragma once
// The BIOS keyboard buffer: room for 15 keys; a key beyond that is dropped, as the PC beeps.

#include <array>
#include <cstdint>
#include <optional>

namespace tolmerak {

// One buffer entry: a character, or character 0 and the scan code of an extended key.
struct Key {
  uint8_t character = 0;
  uint8_t scanCode = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  // Puts a key at the end of the buffer; false when the buffer was full and the key was dropped.
  // Every press counts as a press, kept or not.
  bool Press(Key key);

  // Takes the oldest key out of the buffer.
  std::optional<Key> Take();

  void Flush() { count_ = 0; }
  int Waiting() const { return count_; }

  // Number of key presses so far; a sleep ends when it changes.
  uint64_t Presses() const { return presses_; }

 private:
  std::array<Key, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
  uint64_t presses_ = 0;
};

}  // namespace tolmerak

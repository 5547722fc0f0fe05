#pragma once
// The keys of the PC keyboard in one table: where each sits (its USB usage number, which is also
// the window's scancode for it), its scan code, what it types by itself, and the name a key
// script calls it by.

#include <cstdint>
#include <string_view>

namespace tolmerak {

enum class KeyRole : uint8_t {
  kTyping,    // types what its text says; the scan code goes with the text
  kControl,   // types a control character that no text carries (Enter, Esc, Backspace, Tab)
  kFunction,  // F1 to F12: character 0 and the scan code
  kCursor,    // the cursor block: character 0 and the scan code
  kKeypad,    // keypad digits: typed as text with Num Lock, the cursor block's codes without
};

struct PcKey {
  uint16_t usage;     // USB HID keyboard usage
  uint8_t scanCode;   // set 1, as the BIOS puts it into the buffer
  uint8_t character;  // what it types that no text carries (and space, for scripts); else 0
  KeyRole role;
  std::string_view name;  // for key scripts; empty for keys scripts can't name
};

// The key at a USB usage, or null where the PC keyboard has none.
const PcKey* KeyAtUsage(uint16_t usage);

// The key a script names ("space", "enter", "f1"), or null.
const PcKey* KeyNamed(std::string_view name);

}  // namespace tolmerak

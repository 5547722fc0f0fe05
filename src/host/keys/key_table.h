#pragma once
// The keys of the PC keyboard in one table: where each sits (its USB usage number, which is also
// the window's scancode for it, the page's name for that place and what a terminal sends for it),
// its scan code, what it types by itself, and the name a key script calls it by; and what pressing
// one gives the PC.

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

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
  std::string_view code;  // the page's name of the place ("KeyA", "Enter"); empty for none
  // What a terminal sends for it: a typing key its unshifted character on a US keyboard ("a",
  // "1"), a control key its byte ("\r", "\x7f"), a function or cursor key what follows ESC [
  // or ESC O without the modifiers ("A" for Up, "P" for F1, "15~" for F5); empty for none.
  std::string_view terminal;
};

struct Modifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool numLock = false;
};

// The key at a USB usage, or null where the PC keyboard has none.
const PcKey* KeyAtUsage(uint16_t usage);

// The key a script names ("space", "enter", "f1"), or null.
const PcKey* KeyNamed(std::string_view name);

// The key at a place as the page names it, or null.
const PcKey* KeyAtCode(std::string_view code);

// The key a terminal's bytes name (the `terminal` column), or null.
const PcKey* KeyAtTerminal(std::string_view sent);

// What pressing `key` gives the PC by itself: a control character or an extended key (character
// 0 and a scan code). Nothing for a key whose text says what it types, or that does nothing.
std::optional<Key> KeyPress(const PcKey& key, const Modifiers& held);

}  // namespace tolmerak

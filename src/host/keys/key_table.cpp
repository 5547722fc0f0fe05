#include "host/keys/key_table.h"

#include <algorithm>
#include <array>

namespace tolmerak {
namespace {

using enum KeyRole;

// In the order of their USB usages; `code` is the name the page gives the key's place, `terminal`
// what a terminal sends for it (see PcKey).
constexpr std::array kKeys = std::to_array<PcKey>({
    {4, 0x1E, 0, kTyping, "", "KeyA", "a"},                     // A
    {5, 0x30, 0, kTyping, "", "KeyB", "b"},                     // B
    {6, 0x2E, 0, kTyping, "", "KeyC", "c"},                     // C
    {7, 0x20, 0, kTyping, "", "KeyD", "d"},                     // D
    {8, 0x12, 0, kTyping, "", "KeyE", "e"},                     // E
    {9, 0x21, 0, kTyping, "", "KeyF", "f"},                     // F
    {10, 0x22, 0, kTyping, "", "KeyG", "g"},                    // G
    {11, 0x23, 0, kTyping, "", "KeyH", "h"},                    // H
    {12, 0x17, 0, kTyping, "", "KeyI", "i"},                    // I
    {13, 0x24, 0, kTyping, "", "KeyJ", "j"},                    // J
    {14, 0x25, 0, kTyping, "", "KeyK", "k"},                    // K
    {15, 0x26, 0, kTyping, "", "KeyL", "l"},                    // L
    {16, 0x32, 0, kTyping, "", "KeyM", "m"},                    // M
    {17, 0x31, 0, kTyping, "", "KeyN", "n"},                    // N
    {18, 0x18, 0, kTyping, "", "KeyO", "o"},                    // O
    {19, 0x19, 0, kTyping, "", "KeyP", "p"},                    // P
    {20, 0x10, 0, kTyping, "", "KeyQ", "q"},                    // Q
    {21, 0x13, 0, kTyping, "", "KeyR", "r"},                    // R
    {22, 0x1F, 0, kTyping, "", "KeyS", "s"},                    // S
    {23, 0x14, 0, kTyping, "", "KeyT", "t"},                    // T
    {24, 0x16, 0, kTyping, "", "KeyU", "u"},                    // U
    {25, 0x2F, 0, kTyping, "", "KeyV", "v"},                    // V
    {26, 0x11, 0, kTyping, "", "KeyW", "w"},                    // W
    {27, 0x2D, 0, kTyping, "", "KeyX", "x"},                    // X
    {28, 0x15, 0, kTyping, "", "KeyY", "y"},                    // Y
    {29, 0x2C, 0, kTyping, "", "KeyZ", "z"},                    // Z
    {30, 0x02, 0, kTyping, "", "Digit1", "1"},                  // 1
    {31, 0x03, 0, kTyping, "", "Digit2", "2"},                  // 2
    {32, 0x04, 0, kTyping, "", "Digit3", "3"},                  // 3
    {33, 0x05, 0, kTyping, "", "Digit4", "4"},                  // 4
    {34, 0x06, 0, kTyping, "", "Digit5", "5"},                  // 5
    {35, 0x07, 0, kTyping, "", "Digit6", "6"},                  // 6
    {36, 0x08, 0, kTyping, "", "Digit7", "7"},                  // 7
    {37, 0x09, 0, kTyping, "", "Digit8", "8"},                  // 8
    {38, 0x0A, 0, kTyping, "", "Digit9", "9"},                  // 9
    {39, 0x0B, 0, kTyping, "", "Digit0", "0"},                  // 0
    {40, 0x1C, 13, kControl, "enter", "Enter", "\r"},           // Return
    {41, 0x01, 27, kControl, "esc", "Escape", "\x1b"},          // Escape
    {42, 0x0E, 8, kControl, "backspace", "Backspace", "\x7f"},  // Backspace
    {43, 0x0F, 9, kControl, "tab", "Tab", "\t"},                // Tab
    {44, 0x39, ' ', kTyping, "space", "Space", " "},            // Space
    {45, 0x0C, 0, kTyping, "", "Minus", "-"},                   // - _
    {46, 0x0D, 0, kTyping, "", "Equal", "="},                   // = +
    {47, 0x1A, 0, kTyping, "", "BracketLeft", "["},             // [ {
    {48, 0x1B, 0, kTyping, "", "BracketRight", "]"},            // ] }
    {49, 0x2B, 0, kTyping, "", "Backslash", "\\"},              // backslash |
    {50, 0x2B, 0, kTyping, "", "", ""},  // the key left of Return on keyboards outside the US
    {51, 0x27, 0, kTyping, "", "Semicolon", ";"},      // ; :
    {52, 0x28, 0, kTyping, "", "Quote", "'"},          // ' "
    {53, 0x29, 0, kTyping, "", "Backquote", "`"},      // ` ~
    {54, 0x33, 0, kTyping, "", "Comma", ","},          // , <
    {55, 0x34, 0, kTyping, "", "Period", "."},         // . >
    {56, 0x35, 0, kTyping, "", "Slash", "/"},          // / ?
    {58, 0x3B, 0, kFunction, "f1", "F1", "P"},         // F1
    {59, 0x3C, 0, kFunction, "f2", "F2", "Q"},         // F2
    {60, 0x3D, 0, kFunction, "f3", "F3", "R"},         // F3
    {61, 0x3E, 0, kFunction, "f4", "F4", "S"},         // F4
    {62, 0x3F, 0, kFunction, "f5", "F5", "15~"},       // F5
    {63, 0x40, 0, kFunction, "f6", "F6", "17~"},       // F6
    {64, 0x41, 0, kFunction, "f7", "F7", "18~"},       // F7
    {65, 0x42, 0, kFunction, "f8", "F8", "19~"},       // F8
    {66, 0x43, 0, kFunction, "f9", "F9", "20~"},       // F9
    {67, 0x44, 0, kFunction, "f10", "F10", "21~"},     // F10
    {68, 0x85, 0, kFunction, "f11", "F11", "23~"},     // F11
    {69, 0x86, 0, kFunction, "f12", "F12", "24~"},     // F12
    {73, 0x52, 0, kCursor, "", "Insert", "2~"},        // Insert
    {74, 0x47, 0, kCursor, "", "Home", "H"},           // Home
    {75, 0x49, 0, kCursor, "", "PageUp", "5~"},        // Page Up
    {76, 0x53, 0, kCursor, "", "Delete", "3~"},        // Delete
    {77, 0x4F, 0, kCursor, "", "End", "F"},            // End
    {78, 0x51, 0, kCursor, "", "PageDown", "6~"},      // Page Down
    {79, 0x4D, 0, kCursor, "", "ArrowRight", "C"},     // Right
    {80, 0x4B, 0, kCursor, "", "ArrowLeft", "D"},      // Left
    {81, 0x50, 0, kCursor, "", "ArrowDown", "B"},      // Down
    {82, 0x48, 0, kCursor, "", "ArrowUp", "A"},        // Up
    {84, 0x35, 0, kTyping, "", "NumpadDivide", ""},    // keypad /
    {85, 0x37, 0, kTyping, "", "NumpadMultiply", ""},  // keypad *
    {86, 0x4A, 0, kTyping, "", "NumpadSubtract", ""},  // keypad -
    {87, 0x4E, 0, kTyping, "", "NumpadAdd", ""},       // keypad +
    {88, 0x1C, 13, kControl, "", "NumpadEnter", ""},   // keypad Enter
    {89, 0x4F, 0, kKeypad, "", "Numpad1", ""},         // keypad 1 End
    {90, 0x50, 0, kKeypad, "", "Numpad2", ""},         // keypad 2 Down
    {91, 0x51, 0, kKeypad, "", "Numpad3", ""},         // keypad 3 Page Down
    {92, 0x4B, 0, kKeypad, "", "Numpad4", ""},         // keypad 4 Left
    {93, 0x4C, 0, kKeypad, "", "Numpad5", ""},         // keypad 5
    {94, 0x4D, 0, kKeypad, "", "Numpad6", ""},         // keypad 6 Right
    {95, 0x47, 0, kKeypad, "", "Numpad7", ""},         // keypad 7 Home
    {96, 0x48, 0, kKeypad, "", "Numpad8", ""},         // keypad 8 Up
    {97, 0x49, 0, kKeypad, "", "Numpad9", ""},         // keypad 9 Page Up
    {98, 0x52, 0, kKeypad, "", "Numpad0", ""},         // keypad 0 Insert
    {99, 0x53, 0, kKeypad, "", "NumpadDecimal", ""},   // keypad . Delete
    {100, 0x56, 0, kTyping, "", "IntlBackslash",
     ""},  // the extra key beside left Shift outside the US
});

static_assert(std::is_sorted(kKeys.begin(), kKeys.end(),
                             [](const PcKey& a, const PcKey& b) { return a.usage < b.usage; }));

}  // namespace

const PcKey* KeyAtUsage(uint16_t usage) {
  const auto* at = std::lower_bound(kKeys.begin(), kKeys.end(), usage,
                                    [](const PcKey& key, uint16_t u) { return key.usage < u; });
  return at != kKeys.end() && at->usage == usage ? &*at : nullptr;
}

const PcKey* KeyAtCode(std::string_view code) {
  if (code.empty()) return nullptr;
  for (const PcKey& key : kKeys)
    if (key.code == code) return &key;
  return nullptr;
}

const PcKey* KeyAtTerminal(std::string_view sent) {
  if (sent.empty()) return nullptr;
  for (const PcKey& key : kKeys)
    if (key.terminal == sent) return &key;
  return nullptr;
}

std::optional<Key> KeyPress(const PcKey& key, const Modifiers& held) {
  const auto extended = [](uint8_t scanCode) { return Key{0, scanCode}; };
  switch (key.role) {
    case KeyRole::kControl:
      if (key.character == 9 && held.shift) return extended(key.scanCode);  // Shift+Tab
      return Key{key.character, key.scanCode};
    case KeyRole::kFunction: {
      // F1 to F10: 3Bh to 44h, with Shift 54h to 5Dh, with Ctrl 5Eh to 67h, with Alt 68h to 71h.
      const int n = key.scanCode - 0x3B;
      if (n < 0 || n > 9) return extended(key.scanCode);
      if (held.alt) return extended(static_cast<uint8_t>(0x68 + n));
      if (held.ctrl) return extended(static_cast<uint8_t>(0x5E + n));
      if (held.shift) return extended(static_cast<uint8_t>(0x54 + n));
      return extended(key.scanCode);
    }
    case KeyRole::kCursor:
      return extended(key.scanCode);
    case KeyRole::kKeypad:
      // With Num Lock the keypad types digits, which arrive as text; without, the digits and the
      // point move the cursor with their own scan codes, and the 5 does nothing.
      if (held.numLock || key.scanCode == 0x4C) return std::nullopt;
      return extended(key.scanCode);
    case KeyRole::kTyping:
      break;
  }
  return std::nullopt;
}

const PcKey* KeyNamed(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const PcKey& key : kKeys)
    if (key.name == name) return &key;
  return nullptr;
}

}  // namespace tolmerak

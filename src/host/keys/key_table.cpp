#include "host/keys/key_table.h"

#include <algorithm>
#include <array>

namespace tolmerak {
namespace {

using enum KeyRole;

// In the order of their USB usages; `code` is the name the page gives the key's place.
constexpr std::array kKeys = std::to_array<PcKey>({
    {4, 0x1E, 0, kTyping, "", "KeyA"},                  // A
    {5, 0x30, 0, kTyping, "", "KeyB"},                  // B
    {6, 0x2E, 0, kTyping, "", "KeyC"},                  // C
    {7, 0x20, 0, kTyping, "", "KeyD"},                  // D
    {8, 0x12, 0, kTyping, "", "KeyE"},                  // E
    {9, 0x21, 0, kTyping, "", "KeyF"},                  // F
    {10, 0x22, 0, kTyping, "", "KeyG"},                 // G
    {11, 0x23, 0, kTyping, "", "KeyH"},                 // H
    {12, 0x17, 0, kTyping, "", "KeyI"},                 // I
    {13, 0x24, 0, kTyping, "", "KeyJ"},                 // J
    {14, 0x25, 0, kTyping, "", "KeyK"},                 // K
    {15, 0x26, 0, kTyping, "", "KeyL"},                 // L
    {16, 0x32, 0, kTyping, "", "KeyM"},                 // M
    {17, 0x31, 0, kTyping, "", "KeyN"},                 // N
    {18, 0x18, 0, kTyping, "", "KeyO"},                 // O
    {19, 0x19, 0, kTyping, "", "KeyP"},                 // P
    {20, 0x10, 0, kTyping, "", "KeyQ"},                 // Q
    {21, 0x13, 0, kTyping, "", "KeyR"},                 // R
    {22, 0x1F, 0, kTyping, "", "KeyS"},                 // S
    {23, 0x14, 0, kTyping, "", "KeyT"},                 // T
    {24, 0x16, 0, kTyping, "", "KeyU"},                 // U
    {25, 0x2F, 0, kTyping, "", "KeyV"},                 // V
    {26, 0x11, 0, kTyping, "", "KeyW"},                 // W
    {27, 0x2D, 0, kTyping, "", "KeyX"},                 // X
    {28, 0x15, 0, kTyping, "", "KeyY"},                 // Y
    {29, 0x2C, 0, kTyping, "", "KeyZ"},                 // Z
    {30, 0x02, 0, kTyping, "", "Digit1"},               // 1
    {31, 0x03, 0, kTyping, "", "Digit2"},               // 2
    {32, 0x04, 0, kTyping, "", "Digit3"},               // 3
    {33, 0x05, 0, kTyping, "", "Digit4"},               // 4
    {34, 0x06, 0, kTyping, "", "Digit5"},               // 5
    {35, 0x07, 0, kTyping, "", "Digit6"},               // 6
    {36, 0x08, 0, kTyping, "", "Digit7"},               // 7
    {37, 0x09, 0, kTyping, "", "Digit8"},               // 8
    {38, 0x0A, 0, kTyping, "", "Digit9"},               // 9
    {39, 0x0B, 0, kTyping, "", "Digit0"},               // 0
    {40, 0x1C, 13, kControl, "enter", "Enter"},         // Return
    {41, 0x01, 27, kControl, "esc", "Escape"},          // Escape
    {42, 0x0E, 8, kControl, "backspace", "Backspace"},  // Backspace
    {43, 0x0F, 9, kControl, "tab", "Tab"},              // Tab
    {44, 0x39, ' ', kTyping, "space", "Space"},         // Space
    {45, 0x0C, 0, kTyping, "", "Minus"},                // - _
    {46, 0x0D, 0, kTyping, "", "Equal"},                // = +
    {47, 0x1A, 0, kTyping, "", "BracketLeft"},          // [ {
    {48, 0x1B, 0, kTyping, "", "BracketRight"},         // ] }
    {49, 0x2B, 0, kTyping, "", "Backslash"},            // backslash |
    {50, 0x2B, 0, kTyping, "", ""},            // the key left of Return on keyboards outside the US
    {51, 0x27, 0, kTyping, "", "Semicolon"},   // ; :
    {52, 0x28, 0, kTyping, "", "Quote"},       // ' "
    {53, 0x29, 0, kTyping, "", "Backquote"},   // ` ~
    {54, 0x33, 0, kTyping, "", "Comma"},       // , <
    {55, 0x34, 0, kTyping, "", "Period"},      // . >
    {56, 0x35, 0, kTyping, "", "Slash"},       // / ?
    {58, 0x3B, 0, kFunction, "f1", "F1"},      // F1
    {59, 0x3C, 0, kFunction, "f2", "F2"},      // F2
    {60, 0x3D, 0, kFunction, "f3", "F3"},      // F3
    {61, 0x3E, 0, kFunction, "f4", "F4"},      // F4
    {62, 0x3F, 0, kFunction, "f5", "F5"},      // F5
    {63, 0x40, 0, kFunction, "f6", "F6"},      // F6
    {64, 0x41, 0, kFunction, "f7", "F7"},      // F7
    {65, 0x42, 0, kFunction, "f8", "F8"},      // F8
    {66, 0x43, 0, kFunction, "f9", "F9"},      // F9
    {67, 0x44, 0, kFunction, "f10", "F10"},    // F10
    {68, 0x85, 0, kFunction, "f11", "F11"},    // F11
    {69, 0x86, 0, kFunction, "f12", "F12"},    // F12
    {73, 0x52, 0, kCursor, "", "Insert"},      // Insert
    {74, 0x47, 0, kCursor, "", "Home"},        // Home
    {75, 0x49, 0, kCursor, "", "PageUp"},      // Page Up
    {76, 0x53, 0, kCursor, "", "Delete"},      // Delete
    {77, 0x4F, 0, kCursor, "", "End"},         // End
    {78, 0x51, 0, kCursor, "", "PageDown"},    // Page Down
    {79, 0x4D, 0, kCursor, "", "ArrowRight"},  // Right
    {80, 0x4B, 0, kCursor, "", "ArrowLeft"},   // Left
    {81, 0x50, 0, kCursor, "", "ArrowDown"},   // Down
    {82, 0x48, 0, kCursor, "", "ArrowUp"},     // Up
    {84, 0x35, 0, kTyping, "", "NumpadDivide"},    // keypad /
    {85, 0x37, 0, kTyping, "", "NumpadMultiply"},  // keypad *
    {86, 0x4A, 0, kTyping, "", "NumpadSubtract"},  // keypad -
    {87, 0x4E, 0, kTyping, "", "NumpadAdd"},       // keypad +
    {88, 0x1C, 13, kControl, "", "NumpadEnter"},   // keypad Enter
    {89, 0x4F, 0, kKeypad, "", "Numpad1"},         // keypad 1 End
    {90, 0x50, 0, kKeypad, "", "Numpad2"},         // keypad 2 Down
    {91, 0x51, 0, kKeypad, "", "Numpad3"},         // keypad 3 Page Down
    {92, 0x4B, 0, kKeypad, "", "Numpad4"},         // keypad 4 Left
    {93, 0x4C, 0, kKeypad, "", "Numpad5"},         // keypad 5
    {94, 0x4D, 0, kKeypad, "", "Numpad6"},         // keypad 6 Right
    {95, 0x47, 0, kKeypad, "", "Numpad7"},         // keypad 7 Home
    {96, 0x48, 0, kKeypad, "", "Numpad8"},         // keypad 8 Up
    {97, 0x49, 0, kKeypad, "", "Numpad9"},         // keypad 9 Page Up
    {98, 0x52, 0, kKeypad, "", "Numpad0"},         // keypad 0 Insert
    {99, 0x53, 0, kKeypad, "", "NumpadDecimal"},   // keypad . Delete
    {100, 0x56, 0, kTyping, "", "IntlBackslash"},  // the extra key beside left Shift outside the US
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

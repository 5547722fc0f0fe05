#include "host/keys/key_table.h"

#include <algorithm>
#include <array>

namespace tolmerak {
namespace {

using enum KeyRole;

// In the order of their USB usages.
constexpr std::array kKeys = std::to_array<PcKey>({
    {4, 0x1E, 0, kTyping, ""},             // A
    {5, 0x30, 0, kTyping, ""},             // B
    {6, 0x2E, 0, kTyping, ""},             // C
    {7, 0x20, 0, kTyping, ""},             // D
    {8, 0x12, 0, kTyping, ""},             // E
    {9, 0x21, 0, kTyping, ""},             // F
    {10, 0x22, 0, kTyping, ""},            // G
    {11, 0x23, 0, kTyping, ""},            // H
    {12, 0x17, 0, kTyping, ""},            // I
    {13, 0x24, 0, kTyping, ""},            // J
    {14, 0x25, 0, kTyping, ""},            // K
    {15, 0x26, 0, kTyping, ""},            // L
    {16, 0x32, 0, kTyping, ""},            // M
    {17, 0x31, 0, kTyping, ""},            // N
    {18, 0x18, 0, kTyping, ""},            // O
    {19, 0x19, 0, kTyping, ""},            // P
    {20, 0x10, 0, kTyping, ""},            // Q
    {21, 0x13, 0, kTyping, ""},            // R
    {22, 0x1F, 0, kTyping, ""},            // S
    {23, 0x14, 0, kTyping, ""},            // T
    {24, 0x16, 0, kTyping, ""},            // U
    {25, 0x2F, 0, kTyping, ""},            // V
    {26, 0x11, 0, kTyping, ""},            // W
    {27, 0x2D, 0, kTyping, ""},            // X
    {28, 0x15, 0, kTyping, ""},            // Y
    {29, 0x2C, 0, kTyping, ""},            // Z
    {30, 0x02, 0, kTyping, ""},            // 1
    {31, 0x03, 0, kTyping, ""},            // 2
    {32, 0x04, 0, kTyping, ""},            // 3
    {33, 0x05, 0, kTyping, ""},            // 4
    {34, 0x06, 0, kTyping, ""},            // 5
    {35, 0x07, 0, kTyping, ""},            // 6
    {36, 0x08, 0, kTyping, ""},            // 7
    {37, 0x09, 0, kTyping, ""},            // 8
    {38, 0x0A, 0, kTyping, ""},            // 9
    {39, 0x0B, 0, kTyping, ""},            // 0
    {40, 0x1C, 13, kControl, "enter"},     // Return
    {41, 0x01, 27, kControl, "esc"},       // Escape
    {42, 0x0E, 8, kControl, "backspace"},  // Backspace
    {43, 0x0F, 9, kControl, "tab"},        // Tab
    {44, 0x39, ' ', kTyping, "space"},     // Space
    {45, 0x0C, 0, kTyping, ""},            // - _
    {46, 0x0D, 0, kTyping, ""},            // = +
    {47, 0x1A, 0, kTyping, ""},            // [ {
    {48, 0x1B, 0, kTyping, ""},            // ] }
    {49, 0x2B, 0, kTyping, ""},            // backslash |
    {50, 0x2B, 0, kTyping, ""},            // the key left of Return on keyboards outside the US
    {51, 0x27, 0, kTyping, ""},            // ; :
    {52, 0x28, 0, kTyping, ""},            // ' "
    {53, 0x29, 0, kTyping, ""},            // ` ~
    {54, 0x33, 0, kTyping, ""},            // , <
    {55, 0x34, 0, kTyping, ""},            // . >
    {56, 0x35, 0, kTyping, ""},            // / ?
    {58, 0x3B, 0, kFunction, "f1"},        // F1
    {59, 0x3C, 0, kFunction, "f2"},        // F2
    {60, 0x3D, 0, kFunction, "f3"},        // F3
    {61, 0x3E, 0, kFunction, "f4"},        // F4
    {62, 0x3F, 0, kFunction, "f5"},        // F5
    {63, 0x40, 0, kFunction, "f6"},        // F6
    {64, 0x41, 0, kFunction, "f7"},        // F7
    {65, 0x42, 0, kFunction, "f8"},        // F8
    {66, 0x43, 0, kFunction, "f9"},        // F9
    {67, 0x44, 0, kFunction, "f10"},       // F10
    {68, 0x85, 0, kFunction, "f11"},       // F11
    {69, 0x86, 0, kFunction, "f12"},       // F12
    {73, 0x52, 0, kCursor, ""},            // Insert
    {74, 0x47, 0, kCursor, ""},            // Home
    {75, 0x49, 0, kCursor, ""},            // Page Up
    {76, 0x53, 0, kCursor, ""},            // Delete
    {77, 0x4F, 0, kCursor, ""},            // End
    {78, 0x51, 0, kCursor, ""},            // Page Down
    {79, 0x4D, 0, kCursor, ""},            // Right
    {80, 0x4B, 0, kCursor, ""},            // Left
    {81, 0x50, 0, kCursor, ""},            // Down
    {82, 0x48, 0, kCursor, ""},            // Up
    {84, 0x35, 0, kTyping, ""},            // keypad /
    {85, 0x37, 0, kTyping, ""},            // keypad *
    {86, 0x4A, 0, kTyping, ""},            // keypad -
    {87, 0x4E, 0, kTyping, ""},            // keypad +
    {88, 0x1C, 13, kControl, ""},          // keypad Enter
    {89, 0x4F, 0, kKeypad, ""},            // keypad 1 End
    {90, 0x50, 0, kKeypad, ""},            // keypad 2 Down
    {91, 0x51, 0, kKeypad, ""},            // keypad 3 Page Down
    {92, 0x4B, 0, kKeypad, ""},            // keypad 4 Left
    {93, 0x4C, 0, kKeypad, ""},            // keypad 5
    {94, 0x4D, 0, kKeypad, ""},            // keypad 6 Right
    {95, 0x47, 0, kKeypad, ""},            // keypad 7 Home
    {96, 0x48, 0, kKeypad, ""},            // keypad 8 Up
    {97, 0x49, 0, kKeypad, ""},            // keypad 9 Page Up
    {98, 0x52, 0, kKeypad, ""},            // keypad 0 Insert
    {99, 0x53, 0, kKeypad, ""},            // keypad . Delete
    {100, 0x56, 0, kTyping, ""},           // the extra key beside left Shift outside the US
});

static_assert(std::is_sorted(kKeys.begin(), kKeys.end(),
                             [](const PcKey& a, const PcKey& b) { return a.usage < b.usage; }));

}  // namespace

const PcKey* KeyAtUsage(uint16_t usage) {
  const auto* at = std::lower_bound(kKeys.begin(), kKeys.end(), usage,
                                    [](const PcKey& key, uint16_t u) { return key.usage < u; });
  return at != kKeys.end() && at->usage == usage ? &*at : nullptr;
}

const PcKey* KeyNamed(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const PcKey& key : kKeys)
    if (key.name == name) return &key;
  return nullptr;
}

}  // namespace tolmerak

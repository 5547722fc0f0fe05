// Keys pressed on the page, as the PC gets them.

#include "host/web/web_keys.h"

#include <gtest/gtest.h>

namespace tolmerak {
namespace {

// Wraps a character and a scan code as the optional that TranslateWebKey returns, so a table row
// can be compared with the result directly. Character 0 means the key has only a scan code, as F1
// is {0, 0x3B}.
std::optional<InputEvent> PcKey(uint8_t character, uint8_t scanCode) {
  return InputEvent{InputEvent::Kind::kKey, Key{character, scanCode}};
}
const std::optional<InputEvent> kBreak = InputEvent{InputEvent::Kind::kBreak, {}};
// An empty optional: the press gives the PC no event at all, unlike a key event with zeros in it.
const std::optional<InputEvent> kNothing;

// The rows fill `down` by position: the key's place, what the layout makes of it, then Ctrl, Alt
// and Shift.
struct WebKeyCase {
  const char* what;
  WebKeyDown down;
  std::optional<InputEvent> expected;
};

// The scan code follows the key's place and the character follows the layout: a Danish "Quote" key
// gives 0x28 from its place and 0x91 from the letter it types.
TEST(WebKeys, KeyDownTranslation) {
  const WebKeyCase cases[] = {
      {"a", {"KeyA", "a"}, PcKey('a', 0x1E)},
      {"Shift+A", {"KeyA", "A", false, false, true}, PcKey('A', 0x1E)},
      {"q on a French layout's A place", {"KeyA", "q"}, PcKey('q', 0x1E)},
      {"space", {"Space", " "}, PcKey(' ', 0x39)},
      {"digit 1", {"Digit1", "1"}, PcKey('1', 0x02)},
      {"\xc3\xa6 (ae) on a Danish layout", {"Quote", "\xc3\xa6"}, PcKey(0x91, 0x28)},
      {"\xc3\xb8 (o slash)", {"Semicolon", "\xc3\xb8"}, PcKey(0x9B, 0x27)},
      {"euro sign, not in the code page", {"KeyE", "\xe2\x82\xac", false, true}, kNothing},
      {"dead key", {"BracketRight", "Dead"}, kNothing},
      {"Enter", {"Enter", "Enter"}, PcKey(13, 0x1C)},
      {"keypad Enter", {"NumpadEnter", "Enter"}, PcKey(13, 0x1C)},
      {"Esc", {"Escape", "Escape"}, PcKey(27, 0x01)},
      {"Backspace", {"Backspace", "Backspace"}, PcKey(8, 0x0E)},
      {"Shift+Tab", {"Tab", "Tab", false, false, true}, PcKey(0, 0x0F)},
      {"F1", {"F1", "F1"}, PcKey(0, 0x3B)},
      {"F10", {"F10", "F10"}, PcKey(0, 0x44)},
      {"Shift+F1", {"F1", "F1", false, false, true}, PcKey(0, 0x54)},
      {"Ctrl+F10", {"F10", "F10", true}, PcKey(0, 0x67)},
      {"Alt+F2", {"F2", "F2", false, true}, PcKey(0, 0x69)},
      {"F13, which the PC lacks", {"F13", "F13"}, kNothing},
      {"Up", {"ArrowUp", "ArrowUp"}, PcKey(0, 0x48)},
      {"Delete", {"Delete", "Delete"}, PcKey(0, 0x53)},
      {"keypad 8 with Num Lock", {"Numpad8", "8"}, PcKey('8', 0x48)},
      {"keypad 8 without Num Lock", {"Numpad8", "ArrowUp"}, PcKey(0, 0x48)},
      {"keypad 5 without Num Lock", {"Numpad5", "Clear"}, kNothing},
      {"keypad minus", {"NumpadSubtract", "-"}, PcKey('-', 0x4A)},
      {"Ctrl+A", {"KeyA", "a", true}, PcKey(1, 0x1E)},
      {"Ctrl+Z", {"KeyZ", "z", true}, PcKey(26, 0x2C)},
      {"Ctrl+C", {"KeyC", "c", true}, kBreak},
      {"Pause", {"Pause", "Pause"}, kBreak},
      {"Ctrl+Pause", {"Pause", "Pause", true}, kBreak},
      {"Shift alone", {"ShiftLeft", "Shift", false, false, true}, kNothing},
  };
  for (const WebKeyCase& c : cases) {
    const auto got = TranslateWebKey(c.down);
    // Stops the test at the first disagreement about whether there is an event, because the lines
    // below dereference both optionals.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->kind, c.expected->kind) << c.what;
    // Breaks are compared here too, so they must carry an empty key.
    EXPECT_EQ(got->key, c.expected->key) << c.what;
  }
}

}  // namespace
}  // namespace tolmerak

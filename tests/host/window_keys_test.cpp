/*
 * Checks the tables and conversions that turn window keys, script key names and UTF-8 text into PC
 * characters and scan codes. A key-down goes through TranslateKeyDown, which gives a PC key, a
 * break, a window action or nothing; keys that type text give nothing there, as their characters
 * come as text. Script names go through KeyByName and are compared with what the window makes of
 * the same key. Text goes through the code page 865 functions, which drop what the code page
 * lacks. No window is opened, since the functions are called directly with hand-made values.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/keys/key_names.h"
#include "host/keys/key_table.h"
#include "host/window/key_map.h"
#include "pc/cp865.h"

namespace tolmerak {
namespace {

// A key at `scancode`'s place; `sym` is what the layout puts there (letters must say so).
SDL_Keysym Press(SDL_Scancode scancode, Uint16 mod = KMOD_NONE, SDL_Keycode sym = 0) {
  SDL_Keysym keysym{};
  keysym.scancode = scancode;
  // The fallback is SDL's code for a key without a character, which differs from a letter's own:
  // place A gives 0x40000004, while SDLK_a is 0x61. A Ctrl+letter row that left `sym` out would
  // thus not name its letter.
  keysym.sym = sym ? sym : SDL_SCANCODE_TO_KEYCODE(scancode);
  keysym.mod = mod;
  return keysym;
}

// Character 0 marks a key that has only a scan code, such as the arrows and function keys.
constexpr KeyAction PcKey(uint8_t character, uint8_t scanCode) {
  return {KeyAction::Kind::kKey, Key{character, scanCode}};
}
constexpr KeyAction Host(KeyAction::Kind kind) { return {kind, {}}; }
// The default action: the press means nothing to the PC or the window, or its character is left to
// the text event.
constexpr KeyAction kNothing{};
constexpr KeyAction kBreak = Host(KeyAction::Kind::kBreak);
constexpr KeyAction kFullscreen = Host(KeyAction::Kind::kToggleFullscreen);
constexpr KeyAction kScreenshot = Host(KeyAction::Kind::kScreenshot);
constexpr KeyAction kExactScreenshot = Host(KeyAction::Kind::kExactScreenshot);

// `repeat` is true for the key-downs that come while a key is held.
struct KeyCase {
  const char* what;
  SDL_Keysym keysym;
  bool repeat;
  KeyAction expected;
};

TEST(KeyMap, KeyDownTranslation) {
  // Ctrl+letter is handled here rather than as text: the character is the letter's number in the
  // alphabet, so A gives 1 and Z gives 26. The letter comes from the layout but the scan code from
  // the place, hence Ctrl+J on Dvorak is 10 with 0x2E, the place of QWERTY's C. Function keys
  // count up from a base for each modifier: F1 is 0x3B and F10 0x3B + 9 = 0x44; with Ctrl the base
  // is 0x5E, so F10 is 0x67. When held, keys for the PC repeat, while breaks, fullscreen and
  // screenshots act once.
  const KeyCase cases[] = {
      {"Enter", Press(SDL_SCANCODE_RETURN), false, PcKey(13, 0x1C)},
      {"keypad Enter", Press(SDL_SCANCODE_KP_ENTER), false, PcKey(13, 0x1C)},
      {"Esc", Press(SDL_SCANCODE_ESCAPE), false, PcKey(27, 0x01)},
      {"Backspace", Press(SDL_SCANCODE_BACKSPACE), false, PcKey(8, 0x0E)},
      {"Tab", Press(SDL_SCANCODE_TAB), false, PcKey(9, 0x0F)},
      {"Shift+Tab", Press(SDL_SCANCODE_TAB, KMOD_LSHIFT), false, PcKey(0, 0x0F)},
      {"F1", Press(SDL_SCANCODE_F1), false, PcKey(0, 0x3B)},
      {"F10", Press(SDL_SCANCODE_F10), false, PcKey(0, 0x44)},
      {"Shift+F1", Press(SDL_SCANCODE_F1, KMOD_RSHIFT), false, PcKey(0, 0x54)},
      {"Ctrl+F10", Press(SDL_SCANCODE_F10, KMOD_LCTRL), false, PcKey(0, 0x67)},
      {"Alt+F2", Press(SDL_SCANCODE_F2, KMOD_LALT), false, PcKey(0, 0x69)},
      {"Up", Press(SDL_SCANCODE_UP), false, PcKey(0, 0x48)},
      {"Down", Press(SDL_SCANCODE_DOWN), false, PcKey(0, 0x50)},
      {"Left", Press(SDL_SCANCODE_LEFT), false, PcKey(0, 0x4B)},
      {"Right", Press(SDL_SCANCODE_RIGHT), false, PcKey(0, 0x4D)},
      {"Home", Press(SDL_SCANCODE_HOME), false, PcKey(0, 0x47)},
      {"End", Press(SDL_SCANCODE_END), false, PcKey(0, 0x4F)},
      {"PgUp", Press(SDL_SCANCODE_PAGEUP), false, PcKey(0, 0x49)},
      {"PgDn", Press(SDL_SCANCODE_PAGEDOWN), false, PcKey(0, 0x51)},
      {"Ins", Press(SDL_SCANCODE_INSERT), false, PcKey(0, 0x52)},
      {"Del", Press(SDL_SCANCODE_DELETE), false, PcKey(0, 0x53)},
      {"keypad 8 without Num Lock", Press(SDL_SCANCODE_KP_8), false, PcKey(0, 0x48)},
      {"keypad . without Num Lock", Press(SDL_SCANCODE_KP_PERIOD), false, PcKey(0, 0x53)},
      {"keypad 8 with Num Lock types text", Press(SDL_SCANCODE_KP_8, KMOD_NUM), false, kNothing},
      {"a letter types text", Press(SDL_SCANCODE_A, KMOD_NONE, SDLK_a), false, kNothing},
      {"Shift+letter types text", Press(SDL_SCANCODE_A, KMOD_LSHIFT, SDLK_a), false, kNothing},
      {"space types text", Press(SDL_SCANCODE_SPACE, KMOD_NONE, SDLK_SPACE), false, kNothing},
      {"a modifier alone", Press(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), false, kNothing},
      {"Ctrl+A", Press(SDL_SCANCODE_A, KMOD_LCTRL, SDLK_a), false, PcKey(1, 0x1E)},
      {"Ctrl+Z", Press(SDL_SCANCODE_Z, KMOD_RCTRL, SDLK_z), false, PcKey(26, 0x2C)},
      {"Ctrl+C", Press(SDL_SCANCODE_C, KMOD_LCTRL, SDLK_c), false, kBreak},
      {"Ctrl+Shift+C", Press(SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT, SDLK_c), false, kBreak},
      {"Ctrl+Break", Press(SDL_SCANCODE_PAUSE, KMOD_RCTRL), false, kBreak},
      {"Pause alone", Press(SDL_SCANCODE_PAUSE), false, kNothing},
      {"held Ctrl+C breaks once", Press(SDL_SCANCODE_C, KMOD_LCTRL, SDLK_c), true, kNothing},
      // The layout decides which key is C: on Dvorak it sits where QWERTY has I.
      {"Ctrl+C on Dvorak", Press(SDL_SCANCODE_I, KMOD_LCTRL, SDLK_c), false, kBreak},
      {"Ctrl+J on Dvorak", Press(SDL_SCANCODE_C, KMOD_LCTRL, SDLK_j), false, PcKey(10, 0x2E)},
      {"F11", Press(SDL_SCANCODE_F11), false, kFullscreen},
      {"Alt+Enter", Press(SDL_SCANCODE_RETURN, KMOD_LALT), false, kFullscreen},
      {"Alt+keypad Enter", Press(SDL_SCANCODE_KP_ENTER, KMOD_RALT), false, kFullscreen},
      {"held F11 toggles once", Press(SDL_SCANCODE_F11), true, kNothing},
      {"held Alt+Enter toggles once", Press(SDL_SCANCODE_RETURN, KMOD_LALT), true, kNothing},
      {"F12", Press(SDL_SCANCODE_F12), false, kScreenshot},
      {"Shift+F12", Press(SDL_SCANCODE_F12, KMOD_LSHIFT), false, kExactScreenshot},
      {"right Shift+F12", Press(SDL_SCANCODE_F12, KMOD_RSHIFT), false, kExactScreenshot},
      {"held Shift+F12 saves once", Press(SDL_SCANCODE_F12, KMOD_LSHIFT), true, kNothing},
      {"held F12 saves once", Press(SDL_SCANCODE_F12), true, kNothing},
      {"held Enter repeats", Press(SDL_SCANCODE_RETURN), true, PcKey(13, 0x1C)},
      {"held Down repeats", Press(SDL_SCANCODE_DOWN), true, PcKey(0, 0x50)},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(TranslateKeyDown(c.keysym, c.repeat), c.expected) << c.what;
  }
}

TEST(KeyMap, ScanCodesOfTypingKeysArePcPositions) {
  // Mostly the ends of each row, as the codes run on between them: Q to P is ten keys, 0x10 to
  // 0x19. A key the PC lacks, such as F13, gives 0.
  const std::pair<SDL_Scancode, uint8_t> cases[] = {
      {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_P, 0x19},
      {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_L, 0x26},
      {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_SPACE, 0x39},     {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
      {SDL_SCANCODE_KP_5, 0x4C},      {SDL_SCANCODE_F13, 0},
  };
  for (auto [scancode, expected] : cases)
    EXPECT_EQ(PcScanCode(scancode), expected) << SDL_GetScancodeName(scancode);
}

// A script's key names press what the same key in the window presses (F11 and F12 belong to
// the window there, so scripts alone reach them).
TEST(KeyMap, ScriptedKeysAreTheWindowsKeys) {
  for (const char* name : {"enter", "esc", "tab", "backspace", "f1", "f5", "f10"}) {
    const auto* key = KeyNamed(name);
    // Ends the test on an unknown name, because `key` is dereferenced below.
    ASSERT_NE(key, nullptr) << name;
    const auto scripted = KeyByName(name);
    ASSERT_TRUE(scripted) << name;
    // The cast works because SDL numbers its scancodes by USB HID usage, the number the key table
    // holds.
    EXPECT_EQ(TranslateKeyDown(Press(static_cast<SDL_Scancode>(key->usage)), false),
              PcKey(scripted->key.character, scripted->key.scanCode))
        << name;
  }
  // Space can't go through the loop above: in the window its key-down gives nothing and the
  // character comes as text. So its two halves are checked directly.
  EXPECT_EQ(KeyByName("space")->key, (Key{' ', PcScanCode(SDL_SCANCODE_SPACE)}));
  EXPECT_EQ(KeyByName("f12")->key, (Key{0, 0x86}));
  EXPECT_FALSE(KeyByName("f13"));
  EXPECT_FALSE(KeyByName(""));
}

// A script types any one character code page 865 has, written in UTF-8, as its byte.
TEST(KeyMap, ScriptsTypeTheCodePagesCharacters) {
  const std::pair<const char*, uint8_t> typed[] = {{"a", 'a'},       {"\u00e6", 0x91},
                                                   {"\u00f8", 0x9B}, {"\u00e5", 0x86},
                                                   {"\u00c5", 0x8F}, {"\u00e9", 0x82}};
  for (const auto& [name, byte] : typed) {
    const auto event = KeyByName(name);
    ASSERT_TRUE(event) << name;
    // A character typed by a script belongs to no key, so its scan code is 0, even for 'a', which
    // has 0x1E when typed in the window.
    EXPECT_EQ(event->key, (Key{byte, 0})) << name;
  }
  // Two characters, one the code page lacks, a broken sequence.
  for (const char* name : {"\u00e6\u00f8", "\u20ac", "\xc3", "\xe6"})
    EXPECT_FALSE(KeyByName(name)) << name;
}

TEST(Cp865, TypedTextBecomesCodePageBytes) {
  // A character without a byte vanishes and leaves no placeholder, so the result can be shorter
  // than the input: "a", an emoji and "b" give "ab". Control characters such as Tab and DEL are
  // dropped as well, although they are ASCII.
  const std::pair<std::string, std::string> cases[] = {
      {"Hej du!", "Hej du!"},
      {"\u00e6\u00f8\u00e5\u00c6\u00d8\u00c5", "\x91\x9B\x86\x92\x9D\x8F"},
      {"\u00e9\u00fc\u00a3\u00bd\u00df\u00b1", "\x82\x81\x9C\xAB\xE1\xF1"},
      {"\u2591\u2588\u00a0", "\xB0\xDB\xFF"},
      // Where this code page differs from the US one: no cent, yen or right guillemet.
      {"\u00a4", "\xAF"},
      {"\u00a2\u00a5\u00bb", ""},
      {"\u20ac", ""},
      {"a\U0001F600b", "ab"},
      {"\t\x7F", ""},
  };
  for (const auto& [utf8, cp865] : cases) EXPECT_EQ(Utf8ToCp865(utf8), cp865) << utf8;
}

TEST(Cp865, MalformedUtf8IsDroppedWithoutLosingWhatFollows) {
  // A broken sequence must not swallow the byte that ends it: after \xC3 the 'b' is no
  // continuation byte, so it is read again as a character of its own. The literals are split
  // because a hex escape takes every hex digit that follows, and "\xC3b" would be one escape.
  const std::pair<std::string, std::string> cases[] = {
      {"a\xC3", "a"},  // cut short at the end
      {"\xC3"
       "b",
       "b"},           // lead byte without continuation
      {"\x80x", "x"},  // stray continuation byte
      {"\xC0\xAF"
       "c",
       "c"},  // overlong '/'
      {"\xED\xA0\x80"
       "d",
       "d"},  // a surrogate
      {"\xF4\x90\x80\x80"
       "e",
       "e"},  // beyond U+10FFFF
      {"\xFF"
       "f",
       "f"},
  };
  for (const auto& [utf8, cp865] : cases) EXPECT_EQ(Utf8ToCp865(utf8), cp865);
}

TEST(Cp865, EveryPrintableByteHasExactlyOneCharacter) {
  // Counts backwards, from characters to bytes: a gap in the table leaves a 0 and two characters
  // sharing a byte make a 2, so exactly 1 rules out both.
  int hits[256] = {};
  // The range reaches past the box-drawing and block characters at U+2500 to U+259F, which the
  // code page uses.
  for (char32_t c = 0; c < 0x3000; ++c)
    if (auto byte = Cp865FromUnicode(c)) ++hits[*byte];
  for (int b = 0; b < 256; ++b) {
    // Bytes below 0x20 and 0x7F must stay at zero, so no character may turn into a control code.
    // That leaves 95 + 128 = 223 bytes with one character each.
    const bool printable = (b >= 0x20 && b < 0x7F) || b >= 0x80;
    EXPECT_EQ(hits[b], printable ? 1 : 0) << "byte " << b;
  }
}

}  // namespace
}  // namespace tolmerak

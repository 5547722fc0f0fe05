#include "host/web/web_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "host/keys/cp865.h"

namespace tolmerak {
namespace {

struct PlacedKey {
  std::string_view code;
  uint8_t scanCode;
};

// The PC (set 1) scan code of each place on the keyboard that types.
constexpr std::array<PlacedKey, 64> kPlaces = {{
    {"Backquote", 0x29},     {"Digit1", 0x02},         {"Digit2", 0x03},
    {"Digit3", 0x04},        {"Digit4", 0x05},         {"Digit5", 0x06},
    {"Digit6", 0x07},        {"Digit7", 0x08},         {"Digit8", 0x09},
    {"Digit9", 0x0A},        {"Digit0", 0x0B},         {"Minus", 0x0C},
    {"Equal", 0x0D},         {"KeyQ", 0x10},           {"KeyW", 0x11},
    {"KeyE", 0x12},          {"KeyR", 0x13},           {"KeyT", 0x14},
    {"KeyY", 0x15},          {"KeyU", 0x16},           {"KeyI", 0x17},
    {"KeyO", 0x18},          {"KeyP", 0x19},           {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},  {"KeyA", 0x1E},           {"KeyS", 0x1F},
    {"KeyD", 0x20},          {"KeyF", 0x21},           {"KeyG", 0x22},
    {"KeyH", 0x23},          {"KeyJ", 0x24},           {"KeyK", 0x25},
    {"KeyL", 0x26},          {"Semicolon", 0x27},      {"Quote", 0x28},
    {"Backslash", 0x2B},     {"IntlBackslash", 0x56},  {"KeyZ", 0x2C},
    {"KeyX", 0x2D},          {"KeyC", 0x2E},           {"KeyV", 0x2F},
    {"KeyB", 0x30},          {"KeyN", 0x31},           {"KeyM", 0x32},
    {"Comma", 0x33},         {"Period", 0x34},         {"Slash", 0x35},
    {"Space", 0x39},         {"NumpadMultiply", 0x37}, {"NumpadSubtract", 0x4A},
    {"NumpadAdd", 0x4E},     {"NumpadDivide", 0x35},   {"Numpad7", 0x47},
    {"Numpad8", 0x48},       {"Numpad9", 0x49},        {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},       {"Numpad6", 0x4D},        {"Numpad1", 0x4F},
    {"Numpad2", 0x50},       {"Numpad3", 0x51},        {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
}};

// The cursor block; the keypad's keys give these when they do not type digits.
constexpr std::array<PlacedKey, 10> kCursorKeys = {{{"Home", 0x47},
                                                    {"ArrowUp", 0x48},
                                                    {"PageUp", 0x49},
                                                    {"ArrowLeft", 0x4B},
                                                    {"ArrowRight", 0x4D},
                                                    {"End", 0x4F},
                                                    {"ArrowDown", 0x50},
                                                    {"PageDown", 0x51},
                                                    {"Insert", 0x52},
                                                    {"Delete", 0x53}}};

template <size_t N>
uint8_t Find(const std::array<PlacedKey, N>& table, std::string_view code) {
  for (const PlacedKey& k : table) {
    if (k.code == code) return k.scanCode;
  }
  return 0;
}

InputEvent PcKey(uint8_t character, uint8_t scanCode) {
  return {InputEvent::Kind::kKey, Key{character, scanCode}};
}

}  // namespace

std::optional<InputEvent> TranslateWebKey(const WebKeyDown& down) {
  const std::string_view code = down.code;
  if (code == "Pause" || (down.ctrl && (code == "KeyC" || code == "Cancel")))
    return InputEvent{InputEvent::Kind::kBreak, {}};

  if (code == "Enter" || code == "NumpadEnter") return PcKey(13, 0x1C);
  if (code == "Escape") return PcKey(27, 0x01);
  if (code == "Backspace") return PcKey(8, 0x0E);
  if (code == "Tab") return down.shift ? PcKey(0, 0x0F) : PcKey(9, 0x0F);

  // F1 to F10: 3Bh to 44h, with Shift 54h to 5Dh, with Ctrl 5Eh to 67h, with Alt 68h to 71h.
  if (code.size() >= 2 && code[0] == 'F' &&
      code.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
    const int n = code.size() == 2 ? code[1] - '1' : code == "F10" ? 9 : -1;
    if (n < 0 || n > 9) return std::nullopt;
    const int base = down.alt ? 0x68 : down.ctrl ? 0x5E : down.shift ? 0x54 : 0x3B;
    return PcKey(0, static_cast<uint8_t>(base + n));
  }
  if (const uint8_t cursor = Find(kCursorKeys, code)) return PcKey(0, cursor);

  const uint8_t place = Find(kPlaces, code);
  // Ctrl with a letter types a control character (Ctrl+A is 1).
  if (down.ctrl && !down.alt && code.size() == 4 && code.starts_with("Key"))
    return PcKey(static_cast<uint8_t>(code[3] - 'A' + 1), place);

  // A key that types is named by its one character; other keys have longer names.
  const bool oneCharacter =
      !down.key.empty() && std::all_of(down.key.begin() + 1, down.key.end(), [](char c) {
        return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
      });
  const std::string typed = oneCharacter ? Utf8ToCp865(down.key) : std::string();
  if (typed.size() != 1) {
    // The keypad's digits with Num Lock off move the cursor; its 5 does nothing.
    if (code.starts_with("Numpad") && down.key != "Clear" && place >= 0x47 && place <= 0x53 &&
        place != 0x4A && place != 0x4E)
      return PcKey(0, place);
    return std::nullopt;
  }
  return PcKey(static_cast<uint8_t>(typed[0]), place);
}

}  // namespace tolmerak

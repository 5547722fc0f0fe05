#include "host/web/web_keys.h"

#include <algorithm>
#include <string>

#include "host/keys/key_table.h"
#include "pc/cp865.h"

namespace tolmerak {
namespace {

InputEvent Typed(uint8_t character, uint8_t scanCode) {
  return {InputEvent::Kind::kKey, Key{character, scanCode}};
}

}  // namespace

std::optional<InputEvent> TranslateWebKey(const WebKeyDown& down) {
  const std::string_view code = down.code;
  if (code == "Pause" || (down.ctrl && (code == "KeyC" || code == "Cancel")))
    return InputEvent{InputEvent::Kind::kBreak, {}};
  const PcKey* key = KeyAtCode(code);
  if (!key) return std::nullopt;

  // A key that types is named by its one character; other keys have longer names.
  const bool oneCharacter =
      !down.key.empty() && std::all_of(down.key.begin() + 1, down.key.end(), [](char c) {
        return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
      });
  const std::string typed = oneCharacter ? Utf8ToCp865(down.key) : std::string();
  // The keypad types its digits only with Num Lock on.
  if (const auto press = KeyPress(*key, {down.ctrl, down.alt, down.shift, typed.size() == 1}))
    return InputEvent{InputEvent::Kind::kKey, *press};

  // Ctrl with a letter types a control character (Ctrl+A is 1).
  if (down.ctrl && !down.alt && code.size() == 4 && code.starts_with("Key"))
    return Typed(static_cast<uint8_t>(code[3] - 'A' + 1), key->scanCode);
  if (typed.size() != 1) return std::nullopt;
  return Typed(static_cast<uint8_t>(typed[0]), key->scanCode);
}

}  // namespace tolmerak

/*
 * Turns a key name from a script into an input event, trying ctrl-break, then the key table, then
 * a single printable ASCII character and last a single code page 865 character.
 */
#include "host/keys/key_names.h"

#include "host/keys/key_table.h"
#include "pc/cp865.h"

namespace tolmerak {

std::optional<InputEvent> KeyByName(std::string_view name) {
  if (name == "ctrl-break") return InputEvent{InputEvent::Kind::kBreak, {}};
  if (const PcKey* key = KeyNamed(name))
    return InputEvent{InputEvent::Kind::kKey, {key->character, key->scanCode}};
  // A bare blank is refused here; scripts write "space", which the table has already matched.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    return InputEvent{InputEvent::Kind::kKey, {static_cast<uint8_t>(name[0]), 0}};
  }
  // One character beyond ASCII that code page 865 has (æ, ø, å, é, ...), written in UTF-8.
  if (const std::string byte = Utf8ToCp865(name); name.size() > 1 && byte.size() == 1 &&
                                                  static_cast<uint8_t>(byte[0]) >= 0x80 &&
                                                  Cp865ToUtf8(byte) == name) {
    // The round trip in the condition refuses a name that the code page can't give back unchanged.
    return InputEvent{InputEvent::Kind::kKey, {static_cast<uint8_t>(byte[0]), 0}};
  }
  return std::nullopt;
}

}  // namespace tolmerak

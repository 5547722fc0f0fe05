#include "host/keys/key_names.h"

#include "host/keys/key_table.h"

namespace tolmerak {

std::optional<InputEvent> KeyByName(std::string_view name) {
  if (name == "ctrl-break") return InputEvent{InputEvent::Kind::kBreak, {}};
  if (const PcKey* key = KeyNamed(name))
    return InputEvent{InputEvent::Kind::kKey, {key->character, key->scanCode}};
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    return InputEvent{InputEvent::Kind::kKey, {static_cast<uint8_t>(name[0]), 0}};
  }
  return std::nullopt;
}

}  // namespace tolmerak

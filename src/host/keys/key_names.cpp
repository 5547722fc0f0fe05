#include "host/keys/key_names.h"

#include <array>

namespace tolmerak {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Characters with the scan codes of their keys; function keys are character 0 and a scan code.
constexpr std::array<NamedKey, 17> kNamedKeys = {{{"space", {' ', 0x39}},
                                                  {"enter", {13, 0x1C}},
                                                  {"esc", {27, 0x01}},
                                                  {"tab", {9, 0x0F}},
                                                  {"backspace", {8, 0x0E}},
                                                  {"f1", {0, 0x3B}},
                                                  {"f2", {0, 0x3C}},
                                                  {"f3", {0, 0x3D}},
                                                  {"f4", {0, 0x3E}},
                                                  {"f5", {0, 0x3F}},
                                                  {"f6", {0, 0x40}},
                                                  {"f7", {0, 0x41}},
                                                  {"f8", {0, 0x42}},
                                                  {"f9", {0, 0x43}},
                                                  {"f10", {0, 0x44}},
                                                  {"f11", {0, 0x85}},
                                                  {"f12", {0, 0x86}}}};

}  // namespace

std::optional<InputEvent> KeyByName(std::string_view name) {
  if (name == "ctrl-break") return InputEvent{InputEvent::Kind::kBreak, {}};
  for (const auto& named : kNamedKeys) {
    if (named.name == name) return InputEvent{InputEvent::Kind::kKey, named.key};
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    return InputEvent{InputEvent::Kind::kKey, {static_cast<uint8_t>(name[0]), 0}};
  }
  return std::nullopt;
}

}  // namespace tolmerak

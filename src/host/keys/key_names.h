#pragma once
// Keys by name, for scripted key presses: a single character, or space, enter, esc, tab,
// backspace, f1 to f12, ctrl-break.

#include <optional>
#include <string_view>

#include "pc/host.h"

namespace tolmerak {

std::optional<InputEvent> KeyByName(std::string_view name);

}  // namespace tolmerak

#pragma once
// What a key pressed on the page means for the PC, as in the window: a character with the scan
// code of its key, an extended key (character 0 and a scan code), or the break (Ctrl+C, Pause).
// The page keeps its own keys (F11, Tab to reach the controls) and never sends them here.

#include <optional>
#include <string_view>

#include "pc/host.h"

namespace tolmerak {

struct WebKeyDown {
  std::string_view code;  // where the key is: "KeyA", "Enter", "ArrowUp", "F1" ...
  std::string_view key;   // what it types: "a", "å", "Enter", "Dead" ... (UTF-8)
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// The event for the PC, or nothing when the key means nothing to it.
std::optional<InputEvent> TranslateWebKey(const WebKeyDown& down);

}  // namespace tolmerak

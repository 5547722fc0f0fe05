#pragma once
// What a key pressed in the window means: a key for the PC's keyboard buffer, the break, or one
// of the window's own keys (Alt+Enter and F11 for full screen, F12 for a screenshot as the window
// shows it, Shift+F12 for the picture exactly as the PC holds it), which the PC never sees.
//
// Printable characters arrive separately as text (see cp865.h), so that the keyboard layout and
// dead keys work; a key press gives only what text can't carry: Enter, Esc, Backspace, Tab,
// control characters and the extended keys (character 0 and a scan code).

#include <SDL_keyboard.h>

#include <cstdint>

#include "pc/keyboard.h"

namespace tolmerak {

struct KeyAction {
  enum class Kind : uint8_t {
    kNone,
    kKey,
    kBreak,
    kToggleFullscreen,
    kScreenshot,
    kExactScreenshot
  };
  Kind kind = Kind::kNone;
  Key key{};
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The meaning of one key-down event. `repeat` is true for the typematic repeats of a held key:
// those repeat PC keys, never the window's own keys or the break.
KeyAction TranslateKeyDown(const SDL_Keysym& keysym, bool repeat);

// The PC (set 1) scan code of the key at `scancode`'s place on the keyboard, 0 if the PC keyboard
// has no such key. Used for the scan code that goes with a typed character.
uint8_t PcScanCode(SDL_Scancode scancode);

}  // namespace tolmerak

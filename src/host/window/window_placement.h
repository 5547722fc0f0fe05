#pragma once
// Where a new window goes is the window manager's to choose: SDL 2 asks for the position it
// works out itself (centred) as one the user gave (USPosition), which window managers obey, so
// that two windows open exactly on top of each other. On X11 that request is taken back here.

#include <SDL.h>

namespace tolmerak {

// Takes back the position `window` asks for; call before it is shown.
void LetWindowManagerPlace(SDL_Window& window);

}  // namespace tolmerak

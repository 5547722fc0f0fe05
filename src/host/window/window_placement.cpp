/*
 * Reads back the size hints of an X11 window, clears the two position flags and writes the rest
 * unchanged.
 */
#include "host/window/window_placement.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace tolmerak {

void LetWindowManagerPlace(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(&window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  // Writing replaces the whole property, so the hints are read first to keep the others.
  if (XGetWMNormalHints(display, info.info.x11.window, hints, &supplied)) {
    hints->flags &= ~(USPosition | PPosition);
    XSetWMNormalHints(display, info.info.x11.window, hints);
    XFlush(display);
  }
  XFree(hints);
}

}  // namespace tolmerak

#include "host/window/x11_errors.h"

#include <SDL_syswm.h>

namespace tolmerak {
namespace {

// Xlib's handlers are one for the whole process and carry nothing of ours; they keep no state.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
int QuietIoError(Display*) { return 0; }

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

X11Errors::X11Errors()
    : previousError_(reinterpret_cast<int (*)(void*, void*)>(XSetErrorHandler(IgnoreError))),
      previousIoError_(reinterpret_cast<int (*)(void*)>(XSetIOErrorHandler(QuietIoError))) {}

X11Errors::~X11Errors() {
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousError_));
  XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(previousIoError_));
}

void X11Errors::Watch(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(&window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  // Called instead of ending the process when the connection breaks, as often as that is seen.
  XSetIOErrorExitHandler(
      Dpy(display_), [](Display*, void* self) { static_cast<X11Errors*>(self)->lost_ = true; },
      this);
}

bool X11Errors::WindowExists() {
  if (!display_) return true;
  if (lost_) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(Dpy(display_), window_, &attributes) != 0 && !lost_;
}

}  // namespace tolmerak

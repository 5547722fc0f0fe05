#include "host/window/x11_errors.h"

#include <SDL_syswm.h>

namespace tolmerak {
namespace {

// Xlib's handlers are one for the whole process and know nothing of ours; they keep no state.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
int QuietIoError(Display*) { return 0; }
void KeepRunning(Display*, void*) {}

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

X11Errors::X11Errors(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(&window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  previousError_ = reinterpret_cast<int (*)(void*, void*)>(XSetErrorHandler(IgnoreError));
  previousIoError_ = reinterpret_cast<int (*)(void*)>(XSetIOErrorHandler(QuietIoError));
  XSetIOErrorExitHandler(
      Dpy(display_), [](Display* display, void* self) { OnLost(display, self); }, this);
}

X11Errors::~X11Errors() {
  if (!display_) return;
  if (lost_) {
    // SDL still closes the connection; nothing of that may end the process or write.
    XSetIOErrorExitHandler(Dpy(display_), KeepRunning, nullptr);
    return;
  }
  XSync(Dpy(display_), False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousError_));
  XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(previousIoError_));
  XSetIOErrorExitHandler(Dpy(display_), nullptr, nullptr);
}

void X11Errors::OnLost(void*, void* self) { static_cast<X11Errors*>(self)->lost_ = true; }

bool X11Errors::WindowExists() {
  if (!display_) return true;
  if (lost_) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(Dpy(display_), window_, &attributes) != 0 && !lost_;
}

}  // namespace tolmerak

#pragma once
// The X server's errors, taken so that they end nothing. Xlib's own handlers write an error out
// and end the process with status 1: a window destroyed by another client (xdotool windowclose)
// fails the next request that names it, and a display that goes away fails every request. Here
// a failed request is ignored, the window host asks whether its window still exists, and a lost
// connection is noted for it to end the program.

#include <SDL.h>

namespace tolmerak {

class X11Errors {
 public:
  // Takes the errors of the connection `window` is shown on; off X11 does nothing.
  explicit X11Errors(SDL_Window& window);
  // Lets the errors of the last requests arrive here, then gives the errors back to the handlers
  // there were before (none of which is called again for a lost connection).
  ~X11Errors();
  X11Errors(const X11Errors&) = delete;
  X11Errors& operator=(const X11Errors&) = delete;

  // Whether the window still exists on the display: false once another client destroyed it or the
  // connection is lost. Asks the server, so call it only when there is reason to. True off X11.
  bool WindowExists();

  // Whether the connection to the display broke.
  bool DisplayLost() const { return lost_; }

 private:
  static void OnLost(void* display, void* self);

  void* display_ = nullptr;  // Xlib's Display, if the window is on X11
  unsigned long window_ = 0;
  int (*previousError_)(void*, void*) = nullptr;
  int (*previousIoError_)(void*) = nullptr;
  bool lost_ = false;
};

}  // namespace tolmerak

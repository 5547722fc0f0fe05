#pragma once
// The X server's errors, taken so that they end nothing. Xlib's own handlers write an error out
// and end the process with status 1: a window destroyed by another client (xdotool windowclose)
// fails the next request that names it, on any of SDL's connections, even while SDL closes them;
// and a display that goes away fails every request. Here a failed request is ignored, the window
// host asks whether its window still exists, and a lost connection is noted for it to end the
// program.

#include <SDL.h>

namespace tolmerak {

class X11Errors {
 public:
  // Takes the errors of every connection. Make it before SDL opens any and keep it until SDL has
  // closed them all.
  X11Errors();
  // Gives the errors back to the handlers there were before.
  ~X11Errors();
  X11Errors(const X11Errors&) = delete;
  X11Errors& operator=(const X11Errors&) = delete;

  // Watches `window`, if it is on X11, and the connection it is shown on.
  void Watch(SDL_Window& window);

  // Whether the window still exists on the display: false once another client destroyed it or the
  // connection is lost. Asks the server, so call it only when there is reason to. True for a
  // window not on X11.
  bool WindowExists();

  // Whether the connection to the display broke.
  bool DisplayLost() const { return lost_; }

 private:
  void* display_ = nullptr;  // Xlib's Display of the window watched
  unsigned long window_ = 0;
  int (*previousError_)(void*, void*) = nullptr;
  int (*previousIoError_)(void*) = nullptr;
  bool lost_ = false;
};

}  // namespace tolmerak

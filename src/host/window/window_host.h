#pragma once
// The PC on a real screen: a window of its own, real time, the keyboard of the person watching.
//
// The picture always fills a 4:3 screen, centred in the window with black bars, scaled sharp
// (whole-number blocks, fitted linearly) or by nearest neighbour. The window opens
// at the largest whole multiple of 640 × 480 the desktop holds, is never smaller than that, and
// keeps its size when the mode changes. Hidden or minimised, it shows nothing until it is seen
// again, and then the last picture at once. Alt+Enter and F11 toggle full screen, F12 saves a
// screenshot; these never reach the PC. Ctrl+C and Ctrl+Break in the window and SIGINT are the
// break; closing the window, SIGTERM, SIGHUP and SIGQUIT end the program; so does the window being
// destroyed or the display going away. SIGPIPE is ignored while the window lives.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "pc/host.h"
#include "scaling/picture_scale.h"

namespace tolmerak {

// No window can be opened: no display, SDL can't reach it, or no such renderer. what() is one
// line for standard error that says why and what to run instead.
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  bool fullscreen = false;
  // An SDL renderer name ("software", "opengl", ...); empty picks one that suits the display.
  std::string renderer;
  Scaling scaling = Scaling::kSharp;
  // F12 hands the picture on the screen to this, which saves it as a screenshot and says so
  // (where to is the caller's choice); F12 does nothing while it is empty.
  std::function<void(const Picture&)> screenshot;
};

class WindowHost : public Host {
 public:
  // Opens the window (its default size, or full screen) and takes over the signals SignalWatch
  // watches until destroyed. Throws NoDisplay, before any window is shown.
  explicit WindowHost(const WindowOptions& options);
  ~WindowHost() override;

  Nanos Now() override;
  void WaitUntil(Nanos until) override;
  void Present(const Picture& picture, Nanos at) override;
  std::optional<InputEvent> NextEvent() override;
  void WaitForAnyKey() override;

  // The SDL renderer in use, e.g. for a benchmark to report.
  std::string RendererName() const;

  // How many times the window was drawn for the display, for tests and benchmarks.
  uint64_t TimesDrawn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmerak

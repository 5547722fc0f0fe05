#pragma once
// The PC on a real screen: a window of its own, real time, the keyboard of the person watching.
//
// The picture always fills a 4:3 screen, centred in the window with black bars, scaled sharp
// (whole-number blocks, fitted linearly) or by nearest neighbour. The window opens, where the
// window manager puts it, at the largest whole multiple of 320 × 240 the desktop holds; it is
// never smaller than 640 × 480 and keeps its size when the mode changes. Hidden or minimised, it
// shows nothing until it is seen again, and then the last picture at once. The pointer hides over
// it after a second without motion. Alt+Enter and F11 toggle full screen, F12 and Shift+F12 save
// a screenshot (the title says where for a moment); these never reach the PC. At a stop's prompt
// the title says what it waits for, and the screensaver may come on again. Ctrl+C and Ctrl+Break
// in the window and SIGINT are the break; closing the window, SIGTERM, SIGHUP and SIGQUIT end the
// program; so does the window being destroyed or the display going away. SIGPIPE is ignored while
// the window lives.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/window/window_icon.h"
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
  // Saves a screenshot of `picture` and says so: as the window shows it (F12), or with `exact`
  // (Shift+F12) exactly as the PC holds it; where to is the caller's choice. Returns the file's
  // path, for the title; throws std::exception, whose what() is one line, when it can't. F12
  // does nothing while it is empty.
  std::function<std::filesystem::path(const Picture& picture, bool exact)> saveScreenshot;
  // The window's icon; empty: the desktop's own.
  WindowIcon icon;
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

  // What the stop's prompt will wait for, for the window's title while it waits: `what` stopped
  // the program (code page 865), `detail` is the host's line about it (may be empty).
  void SayWhatStopped(std::string_view what, std::string_view detail);

  // The SDL renderer in use, e.g. for a benchmark to report.
  std::string RendererName() const;

  // How many times the window was drawn for the display, for tests and benchmarks.
  uint64_t TimesDrawn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmerak

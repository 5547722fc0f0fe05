#pragma once
// The PC in the terminal on standard input and output, in real time: the picture drawn as kitty
// graphics, sixel, half blocks in colour or letters (the best the terminal offers, or the one
// asked for), keys read raw.
//
// Paced as the window is: the PC presents at most once a retrace, and a picture is written only
// when the terminal has taken the one before; a picture that comes while it hasn't is kept
// instead of the one before it, so a slow terminal shows fewer pictures and the demo's time never
// slows. A resized terminal gets the picture fitted anew at the next retrace. Ctrl+C is the
// break; SIGINT too, and SIGTERM, SIGHUP and SIGQUIT end the run. The terminal is given back as it
// was found when the host goes, when LeaveScreen() is called, and if the process crashes.

#include <chrono>
#include <memory>
#include <optional>

#include "host/terminal/terminal_graphics.h"
#include "host/terminal/terminal_screen.h"
#include "pc/host.h"

namespace tolmerak {

struct TerminalOptions {
  // The drawing asked for; nothing finds the best the terminal offers.
  std::optional<TerminalGraphics> graphics;
  // What the environment says of the terminal (ReadTerminalEnvironment()).
  TerminalEnvironment environment;
  // How long the terminal's answers to the queries are awaited.
  std::chrono::milliseconds answerTimeout{90};
};

class TerminalHost : public Host {
 public:
  // Takes the terminal over. Throws NoTerminal when standard input or output is no terminal.
  explicit TerminalHost(const TerminalOptions& options);
  ~TerminalHost() override;

  Nanos Now() override;
  void WaitUntil(Nanos until) override;
  void Present(const Picture& picture, Nanos at) override;
  std::optional<InputEvent> NextEvent() override;
  void WaitForAnyKey() override;

  // Gives the terminal back for text (the stop's): main screen, settings as found. No picture is
  // drawn after it; keys are still read.
  void LeaveScreen();

  // How the picture is drawn, and the bytes written to the terminal so far.
  TerminalChoice Choice() const;
  uint64_t BytesWritten() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmerak

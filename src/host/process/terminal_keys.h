#pragma once
// Keys typed in the terminal while the error stop waits for one. While a TerminalKeys lives and
// standard input is the terminal's foreground, typing is neither echoed nor held back until
// Enter; the terminal's settings come back when it goes.

#include <termios.h>

#include <chrono>

namespace tolmerak {

// True when standard input and standard output are both a terminal: someone reads the console.
bool ConsoleIsTerminal();

class TerminalKeys {
 public:
  TerminalKeys();
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // Whether someone can type here: standard input is a terminal and this process its foreground.
  bool Available() const { return available_; }

  // Waits up to `timeout` for a key; true when one came (what was typed is consumed). A signal
  // ends the wait early. Returns false at once when not Available().
  bool WaitForKey(std::chrono::milliseconds timeout);

 private:
  bool available_ = false;
  bool changed_ = false;
  termios saved_{};
};

}  // namespace tolmerak

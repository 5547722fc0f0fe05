#pragma once
// The terminal on standard input and output, taken over for the picture: raw keys, the alternate
// screen, no cursor, no line wrap. It is given back as it was found when Leave() is called or the
// TerminalScreen goes, and also if the process dies of a crash (a fault, an abort): settings,
// main screen, cursor, colours. Output is written without waiting: what the terminal can't take
// yet waits here, and Busy() tells whether any does, so that a slow terminal gets fewer pictures
// instead of a backlog.

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/terminal/block_painter.h"

namespace tolmerak {

// Standard input or output is not a terminal, or can't be set up. what() is one line.
class NoTerminal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TerminalScreen {
 public:
  // Throws NoTerminal.
  TerminalScreen();
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Writes what waits (giving up after a second if the terminal takes nothing), then gives the
  // terminal back. Nothing is drawn after it.
  void Leave();
  bool Left() const { return left_; }

  // The size now, as the terminal tells it; the cell's pixels from `cellPixels` where the
  // terminal's own report has none.
  TerminalSize Size() const;
  void SetCellPixels(int width, int height) { cellWidth_ = width, cellHeight_ = height; }

  // Whether the terminal changed its size since the last call (SIGWINCH).
  bool TakeResize();

  // Adds `bytes` to what is to be written, and writes as much as the terminal takes now.
  void Send(std::string_view bytes);
  // Writes as much of what waits as the terminal takes now; true when nothing waits any more.
  bool Flush();
  bool Busy() const { return sent_ < waiting_.size(); }
  // Bytes written to the terminal so far.
  uint64_t BytesWritten() const { return written_; }

  // Writes `query` and reads the answer until `complete` says it is whole or `timeout` passes.
  // Returns all that was read, answers and anything typed meanwhile.
  std::string Ask(std::string_view query, bool (*complete)(std::string_view),
                  std::chrono::milliseconds timeout);

  // Waits until a key is typed, the terminal can take more output (when `forOutput`), `alsoFd`
  // is readable (when not -1), a signal comes or `timeout` passes.
  void Wait(std::chrono::nanoseconds timeout, bool forOutput, int alsoFd = -1);

  // What has been typed, without waiting; empty when nothing.
  std::string ReadTyped();

  // Throws away what has been typed and not read.
  void DropTyped();

 private:
  void WriteNow();

  int out_ = -1;         // the terminal, opened anew so that waiting is never needed
  bool ownOut_ = false;  // out_ was opened here (else it is standard output)
  termios saved_{};
  bool left_ = false;
  std::string waiting_;
  size_t sent_ = 0;
  uint64_t written_ = 0;
  int cellWidth_ = 0, cellHeight_ = 0;
  struct sigaction oldWinch_ {};
};

}  // namespace tolmerak

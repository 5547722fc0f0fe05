#include "host/process/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

namespace tolmerak {

bool ConsoleIsTerminal() {
  // A background process could not read the key it would wait for.
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

TerminalKeys::TerminalKeys() {
  // Changing the settings from a background process would stop it (SIGTTOU).
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  available_ = true;
  termios raw = saved_;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed before the prompt don't answer it.
  changed_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0;
}

TerminalKeys::~TerminalKeys() {
  if (changed_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
}

bool TerminalKeys::WaitForKey(std::chrono::milliseconds timeout) {
  if (!available_) return false;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, static_cast<int>(timeout.count())) <= 0) return false;
  if (input.revents & (POLLERR | POLLHUP | POLLNVAL)) {
    available_ = false;  // the terminal went away
    return false;
  }
  char typed[64];
  const ssize_t got = read(STDIN_FILENO, typed, sizeof typed);
  if (got <= 0) {
    available_ = got < 0 ? available_ : false;  // end of input: nobody types here any more
    return false;
  }
  return true;
}

}  // namespace tolmerak

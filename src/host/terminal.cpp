#include "host/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tolmerak {

namespace {

// Raw input for as long as it lives.
class RawInput {
 public:
  RawInput() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawInput() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

bool ConsoleIsTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool WaitForTerminalKey(std::chrono::milliseconds timeout) {
  RawInput raw;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char ch = 0;
  read(STDIN_FILENO, &ch, 1);  // a key, or the end of the input: either way the wait is over
  return true;
}

}  // namespace tolmerak

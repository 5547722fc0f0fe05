#include "host/terminal/terminal_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace tolmerak {
namespace {

using namespace std::chrono_literals;

// Taking over: the alternate screen, the cursor hidden, no wrap at the right edge.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Giving back: a sequence cut off ended (CAN), colours and modes reset, the cursor shown, the
// main screen.
constexpr std::string_view kGiveBack = "\x18\x1b\\\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the crash handler needs, set while a screen is taken over. A signal handler can reach
// nothing else.
struct CrashRestore {
  std::atomic<bool> armed{false};
  int out = -1;
  termios saved{};
};
CrashRestore crashRestore;
std::atomic<bool> resized{false};

constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, kCrashSignals.size()> oldCrashActions{};

extern "C" void GiveBackOnCrash(int number) {
  if (crashRestore.armed.exchange(false)) {
    [[maybe_unused]] ssize_t ignored = write(crashRestore.out, kGiveBack.data(), kGiveBack.size());
    tcsetattr(STDIN_FILENO, TCSANOW, &crashRestore.saved);
  }
  // The crash goes on as it would have: to the handler there before, or the default.
  for (size_t i = 0; i < kCrashSignals.size(); ++i)
    if (kCrashSignals[i] == number) sigaction(number, &oldCrashActions[i], nullptr);
  raise(number);
}

extern "C" void NoteResize(int) { resized.store(true); }

void ArmCrashRestore(int out, const termios& saved) {
  crashRestore.out = out;
  crashRestore.saved = saved;
  crashRestore.armed.store(true);
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = GiveBackOnCrash;
    sigemptyset(&action.sa_mask);
    sigaction(kCrashSignals[i], &action, &oldCrashActions[i]);
  }
}

void DisarmCrashRestore() {
  if (!crashRestore.armed.exchange(false)) return;
  for (size_t i = 0; i < kCrashSignals.size(); ++i)
    sigaction(kCrashSignals[i], &oldCrashActions[i], nullptr);
}

}  // namespace

TerminalScreen::TerminalScreen() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw NoTerminal("--terminal needs a terminal on standard input and standard output");
  if (tcgetpgrp(STDIN_FILENO) != getpgrp())
    throw NoTerminal("--terminal needs to run in the terminal's foreground");
  if (tcgetattr(STDIN_FILENO, &saved_) != 0)
    throw NoTerminal(std::string("can't read the terminal's settings: ") + std::strerror(errno));
  // A file of its own on the terminal can be written without waiting, and leaves standard
  // output, which the shell shares, as it is.
  if (const char* name = ttyname(STDOUT_FILENO))
    out_ = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ownOut_ = out_ >= 0;
  if (!ownOut_) out_ = STDOUT_FILENO;

  termios raw = saved_;
  raw.c_iflag &= static_cast<tcflag_t>(
      ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  raw.c_cflag = (raw.c_cflag & static_cast<tcflag_t>(~(CSIZE | PARENB))) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ArmCrashRestore(out_, saved_);
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
    const int error = errno;
    DisarmCrashRestore();
    if (ownOut_) close(out_);
    throw NoTerminal(std::string("can't set the terminal's settings: ") + std::strerror(error));
  }
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &oldWinch_);
  resized.store(false);
  Send(kEnter);
}

TerminalScreen::~TerminalScreen() {
  Leave();
  sigaction(SIGWINCH, &oldWinch_, nullptr);
  if (ownOut_) close(out_);
}

void TerminalScreen::Leave() {
  if (left_) return;
  left_ = true;
  // What waits is written out first, so that the terminal is not left inside a sequence.
  const auto until = std::chrono::steady_clock::now() + 1s;
  while (Busy() && std::chrono::steady_clock::now() < until) {
    pollfd out{out_, POLLOUT, 0};
    if (poll(&out, 1, 50) < 0 && errno != EINTR) break;
    if (out.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    WriteNow();
  }
  waiting_.assign(kGiveBack);
  sent_ = 0;
  // The last bytes wait a little for a slow terminal too.
  const auto last = std::chrono::steady_clock::now() + 1s;
  while (Busy() && std::chrono::steady_clock::now() < last) {
    WriteNow();
    if (!Busy()) break;
    pollfd out{out_, POLLOUT, 0};
    if (poll(&out, 1, 50) < 0 && errno != EINTR) break;
    if (out.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
  DisarmCrashRestore();
}

TerminalSize TerminalScreen::Size() const {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return {80, 24, cellWidth_, cellHeight_};
  TerminalSize result{size.ws_col, size.ws_row, cellWidth_, cellHeight_};
  if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
    result.cellWidth = size.ws_xpixel / size.ws_col;
    result.cellHeight = size.ws_ypixel / size.ws_row;
  }
  return result;
}

bool TerminalScreen::TakeResize() { return resized.exchange(false); }

void TerminalScreen::WriteNow() {
  while (Busy()) {
    const ssize_t done = write(out_, waiting_.data() + sent_, waiting_.size() - sent_);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (done <= 0) {  // the terminal is gone: nothing will reach it
      waiting_.clear();
      sent_ = 0;
      return;
    }
    sent_ += static_cast<size_t>(done);
    written_ += static_cast<uint64_t>(done);
  }
  waiting_.clear();
  sent_ = 0;
}

void TerminalScreen::Send(std::string_view bytes) {
  if (left_) return;
  waiting_.append(bytes);
  WriteNow();
}

bool TerminalScreen::Flush() {
  if (!left_) WriteNow();
  return !Busy();
}

void TerminalScreen::Wait(std::chrono::nanoseconds timeout, bool forOutput, int alsoFd) {
  std::array<pollfd, 3> fds{{{STDIN_FILENO, POLLIN, 0}, {alsoFd, POLLIN, 0}, {out_, POLLOUT, 0}}};
  // A negative descriptor is passed over by ppoll.
  if (!forOutput) fds[2].fd = -1;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>((timeout - seconds).count())};
  ppoll(fds.data(), fds.size(), &wait, nullptr);
}

std::string TerminalScreen::ReadTyped() {
  std::string typed;
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || !(in.revents & POLLIN)) break;
    char bytes[256];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) break;
    typed.append(bytes, static_cast<size_t>(got));
    if (static_cast<size_t>(got) < sizeof bytes) break;
  }
  return typed;
}

void TerminalScreen::DropTyped() { tcflush(STDIN_FILENO, TCIFLUSH); }

std::string TerminalScreen::Ask(std::string_view query, bool (*complete)(std::string_view),
                                std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  Send(query);
  std::string answer;
  while (!complete(answer)) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= 0ns) break;
    if (Busy()) {
      Wait(left, true);
      Flush();
      continue;
    }
    Wait(left, false);
    answer += ReadTyped();
  }
  return answer;
}

}  // namespace tolmerak

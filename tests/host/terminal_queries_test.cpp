// The terminal host asks the terminal what it can draw. Here the terminal is a pseudo-terminal
// this test holds: one that never answers gets half blocks after the short wait, one that
// answers the device attributes with sixel gets sixel images; both are given back as found.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace tolmerak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct Seen {
  std::string output;
  Clock::duration queryToPicture{};
  int status = -1;
};

// Runs the program in a terminal of 100 × 30 cells of 10 × 20 pixels that answers the device
// attributes query with `answer` (nothing: no answer), until its first picture has come; then
// ends it with SIGTERM.
Seen RunInPty(const std::string& answer) {
  Seen seen;
  int master = -1;
  winsize size{30, 100, 1000, 600};
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    const char* argv[] = {TOLMERAK_BINARY, "--terminal", "--start-time", "12:00:00", nullptr};
    const char* envp[] = {"TERM=xterm-256color", "PATH=/usr/bin:/bin", nullptr};
    execve(TOLMERAK_BINARY, const_cast<char**>(argv), const_cast<char**>(envp));
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  if (pid <= 0) return seen;
  std::optional<Clock::time_point> asked;
  bool answered = false, pictured = false, ending = false, ended = false;
  const auto until = Clock::now() + 20s;
  while (Clock::now() < until && !ended) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 10) > 0) {
      char bytes[65536];
      const ssize_t got = read(master, bytes, sizeof bytes);
      if (got <= 0) break;  // the program closed the terminal: it ended
      seen.output.append(bytes, static_cast<size_t>(got));
    }
    if (!asked && seen.output.find("\x1b[c") != std::string::npos) asked = Clock::now();
    if (asked && !answered && !answer.empty()) {
      answered = write(master, answer.data(), answer.size()) > 0;
    }
    if (asked && !pictured && seen.output.find("\x1b[?2026l") != std::string::npos) {
      pictured = true;
      seen.queryToPicture = Clock::now() - *asked;
    }
    // The first picture is black; the title comes a retrace later.
    if (pictured && !ending && Count(seen.output, "\x1b[?2026l") >= 2) {
      kill(pid, SIGTERM);
      ending = true;
    }
    int status = 0;
    if (pictured && waitpid(pid, &status, WNOHANG) == pid) {
      seen.status = status;
      ended = true;
    }
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &seen.status, 0);
  }
  // What was written before the program ended.
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) break;
    char bytes[65536];
    const ssize_t got = read(master, bytes, sizeof bytes);
    if (got <= 0) break;
    seen.output.append(bytes, static_cast<size_t>(got));
  }
  close(master);
  EXPECT_TRUE(asked.has_value()) << "the terminal was never asked";
  EXPECT_TRUE(pictured) << "no picture came";
  return seen;
}

void ExpectGivenBack(const Seen& seen) {
  EXPECT_TRUE(WIFEXITED(seen.status) && WEXITSTATUS(seen.status) == 0) << seen.status;
  const size_t back = seen.output.rfind("\x1b[?1049l");
  ASSERT_NE(back, std::string::npos) << "the main screen never came back";
  EXPECT_NE(seen.output.find("\x1b[?25h", seen.output.rfind("\x1b[?2026l")), std::string::npos)
      << "the cursor was left hidden";
}

TEST(TerminalQueries, ATerminalThatNeverAnswersGetsBlocksAfterTheShortWait) {
  const Seen seen = RunInPty("");
  // The wait is 90 ms; a loaded machine gets some more.
  EXPECT_LT(seen.queryToPicture, 300ms);
  EXPECT_GE(seen.queryToPicture, 80ms) << "the answer was not awaited";
  EXPECT_NE(seen.output.find("\xe2\x96\x80"), std::string::npos);
  EXPECT_EQ(seen.output.find("\x1bP"), std::string::npos);
  // 256 colours: nothing in the environment says truecolour.
  EXPECT_NE(seen.output.find("48;5;"), std::string::npos);
  ExpectGivenBack(seen);
}

TEST(TerminalQueries, ATerminalThatAnswersSixelGetsSixelImages) {
  const Seen seen = RunInPty("\x1b[?63;1;2;4;6;9c");
  EXPECT_LT(seen.queryToPicture, 2s);
  const size_t image = seen.output.find("\x1bP");
  ASSERT_NE(image, std::string::npos);
  EXPECT_NE(seen.output.find('q', image), std::string::npos);  // a sixel image's introducer
  EXPECT_EQ(seen.output.find("\xe2\x96\x80"), std::string::npos);
  ExpectGivenBack(seen);
}

TEST(TerminalQueries, ATerminalThatAnswersKittyGetsKittyImages) {
  const Seen seen = RunInPty("\x1b_Gi=31;OK\x1b\\\x1b[?62;c");
  // Each image replaces the one before: all are deleted, then the new one is sent.
  const size_t deleted = seen.output.find("\x1b_Ga=d,d=a,q=2\x1b\\");
  ASSERT_NE(deleted, std::string::npos);
  EXPECT_NE(seen.output.find("\x1b_G", deleted + 1), std::string::npos);
  EXPECT_EQ(seen.output.find("\xe2\x96\x80"), std::string::npos);
  ExpectGivenBack(seen);
  // Leaving, the images go from the main screen as well.
  EXPECT_NE(seen.output.rfind("\x1b_Ga=d,d=a,q=2\x1b\\"), deleted);
}

// Without a display, in a terminal, the window's "no display" line suggests --terminal.
TEST(TerminalQueries, NoDisplayInATerminalNamesTerminal) {
  int master = -1;
  winsize size{24, 80, 0, 0};
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    const char* argv[] = {TOLMERAK_BINARY, nullptr};
    const char* envp[] = {"TERM=xterm-256color", "PATH=/usr/bin:/bin", nullptr};
    execve(TOLMERAK_BINARY, const_cast<char**>(argv), const_cast<char**>(envp));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string output;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 10000) <= 0) break;
    char bytes[4096];
    const ssize_t got = read(master, bytes, sizeof bytes);
    if (got <= 0) break;
    output.append(bytes, static_cast<size_t>(got));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_NE(output.find("no display"), std::string::npos) << output;
  EXPECT_NE(output.find("run with --terminal to watch it here"), std::string::npos) << output;
  EXPECT_EQ(Count(output, "\n"), 1u) << output;  // one line
}

}  // namespace
}  // namespace tolmerak

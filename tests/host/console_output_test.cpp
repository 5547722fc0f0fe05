// The console's text as a terminal gets it, and the stop's prompt answered at a terminal.

#include "cli/console_output.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "temp_folder.h"

namespace tolmerak {
namespace {

using testing::TempFolder;

TEST(ConsoleOutput, ATerminalGetsLineEndsAndCharactersAsItExpects) {
  struct Case {
    const char* what;
    std::string text;
    TerminalTraits traits;
    std::string shown;
  };
  const Case cases[] = {
      {"the terminal adds the CR", "\r\nFile not found\r\n", {true, false}, "\nFile not found\n"},
      {"a raw terminal gets both", "\r\nA\r\n", {false, false}, "\r\nA\r\n"},
      {"a CR alone stays", "A\rB\n", {true, false}, "A\rB\n"},
      {"UTF-8 for the Danish letters",
       "H\x86"
       "ber \x9B",
       {true, true},
       "H\xC3\xA5"
       "ber \xC3\xB8"},
      {"a line-drawing byte", "\xC4", {false, true}, "\xE2\x94\x80"},
      {"code page bytes for a terminal that wants them", "\x86", {true, false}, "\x86"},
  };
  for (const Case& c : cases) EXPECT_EQ(ForTerminal(c.text, c.traits), c.shown) << c.what;
}

// Reads what the terminal shows until `until` appears or five seconds pass.
std::string ReadUntil(int master, std::string& seen, const std::string& until) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (seen.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    seen.append(buffer, static_cast<size_t>(got));
  }
  return seen;
}

// Whether process `pid` comes to sleep in poll or read within ten seconds, as the kernel tells.
bool WaitsOnTheTerminal(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    long number = -1;
    std::ifstream(path) >> number;  // "running" where it is not in a call
    if (number == SYS_ppoll || number == SYS_read
#ifdef SYS_poll
        || number == SYS_poll
#endif
    )
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Whether process `pid` ends within `patience`, its status then in `status`.
bool EndsWithin(pid_t pid, std::chrono::milliseconds patience, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// At a terminal the error stop asks for a key, and its lines end as the terminal's own do.
TEST(ConsoleOutput, TheStopAsksTheTerminalForAKey) {
  TempFolder drive;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(TOLMERAK_BINARY, TOLMERAK_BINARY, "--headless", "--start-time", "12:00:00", "--drive-c",
          drive.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  ReadUntil(master, seen, "Hit any key to return to system");
  EXPECT_NE(seen.find("\r\nFile not found in line"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\r\r\n"), std::string::npos) << seen;
  ASSERT_NE(seen.find("Hit any key to return to system"), std::string::npos) << seen;
  // The prompt waits: the program goes to sleep on its terminal and is still there.
  EXPECT_TRUE(WaitsOnTheTerminal(pid));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
  // A key typed during the pause before the prompt listens is not taken: as someone at the
  // terminal would, type again until the program ends (ten seconds at most).
  bool ended = false;
  for (int press = 0; press < 20 && !ended; ++press) {
    ASSERT_EQ(write(master, " ", 1), 1);
    ended = EndsWithin(pid, std::chrono::milliseconds(500), status);
  }
  ReadUntil(master, seen, "\n\n");
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  ASSERT_TRUE(ended) << "no key answered the prompt";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace tolmerak

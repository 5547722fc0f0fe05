// The terminal host in a real sixel terminal: xterm as a VT340 on an X server of its own. What the
// server shows of xterm at the title is the picture: 4:3, as large as the cells allow, in the
// palette's own colours.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "x_display.h"

namespace tolmerak::testing {
namespace {

using namespace std::chrono_literals;

// What is wrong with `shot` as the title on the screen (empty: nothing): the title's dark grey
// (32, 32, 32 in the DAC; sixel gives colours in percent: 13 %) in a 4:3 block as large as the
// 39 rows above the last allow (to whole bands of six pixel rows), with the title's grey letters,
// its white and the subtitle's blue.
std::string WhatIsWrong(const Shot& shot) {
  if (shot.width <= 0) return "no screenshot";
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  bool grey = false, white = false, blue = false;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t c = shot.at(x, y);
      if (c == 0x212121) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      grey = grey || c == 0xABABAB;  // the title's letters: 170 is 67 %
      white = white || c == 0xFFFFFF;
      blue = blue || c == 0x0000AB;
    }
  if (right < 0) return "no picture";
  const int w = right - left + 1, h = bottom - top + 1;
  const std::string size = std::to_string(w) + " x " + std::to_string(h);
  if (std::abs(w * 3 - h * 4) > 4) return "not 4:3: " + size;
  if (h <= shot.height * 39 / 40 - 12)
    return "too small: " + size + " of " + std::to_string(shot.height) + " rows";
  if (!grey) return "no grey letters";
  if (!white) return "no white";
  if (!blue) return "no subtitle";
  return {};
}

TEST(TerminalSixelOnX, TheTitleInXtermIsThePicture43) {
  XServer server;
  ASSERT_TRUE(server.Ok());
  XClient client(server.Name());
  ASSERT_NE(client.get(), nullptr);

  // 256 colour registers (a VT340 has 16), and images that never scroll the screen.
  std::vector<std::string> args = {"xterm",
                                   "-ti",
                                   "vt340",
                                   "-xrm",
                                   "XTerm*numColorRegisters: 256",
                                   "-xrm",
                                   "XTerm*sixelScrolling: false",
                                   "-geometry",
                                   "120x40+0+0",
                                   "-T",
                                   "tolmerak",
                                   "-e",
                                   TOLMERAK_BINARY,
                                   "--terminal",
                                   "--start-time",
                                   "12:00:00"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string display = "DISPLAY=" + server.Name();
  std::vector<char*> envp = {const_cast<char*>(display.c_str()),
                             const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
  pid_t xterm = -1;
  ASSERT_EQ(posix_spawnp(&xterm, "xterm", nullptr, nullptr, argv.data(), envp.data()), 0);
  const Window window = client.FindWindow();
  ASSERT_NE(window, 0u);
  // The title with its subtitle stands from 2 to 5 seconds: what the server shows of xterm is
  // looked at until it is that picture whole, or for half a minute.
  std::string wrong = "no screenshot";
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!(wrong = WhatIsWrong(client.Screenshot(window))).empty() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  kill(xterm, SIGTERM);
  waitpid(xterm, nullptr, 0);
  EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace tolmerak::testing

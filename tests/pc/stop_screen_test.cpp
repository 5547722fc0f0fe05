// The break and the error stop: what the console gets, what the screen shows, the exit status.

#include <gtest/gtest.h>

#include "demo/run_demo.h"
#include "pc/vga/console_font.h"
#include "temp_folder.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using namespace std::chrono_literals;
using testing::KeyAt;
using testing::PresentedFrame;
using testing::TempFolder;
using testing::TestMachine;

struct Printed {
  std::string out;
  std::string log;
};

Console Collecting(Printed& printed, bool attended) {
  return {[&printed](std::string_view text) { printed.out += text; },
          [&printed](std::string_view text) { printed.log += text; }, attended};
}

// The text a row of console cells shows, read back from the pixels: a cell is a character when
// it holds exactly that character's glyph in colour 15 on 0 ('?' where it holds none). Trailing
// blanks are left out.
std::string RowOnScreen(const PresentedFrame& frame, int row) {
  const int width = frame.mode == VideoMode::k13h ? 320 : 640;
  const int cellHeight = frame.mode == VideoMode::k13h ? 8 : 16;
  std::string text;
  for (int column = 0; column < width / 8; ++column) {
    char shown = '?';
    for (int c = 0x20; c < 0x7F && shown == '?'; ++c) {
      const ConsoleGlyph& glyph = ConsoleGlyphFor(static_cast<uint8_t>(c));
      bool same = true;
      for (int y = 0; y < cellHeight && same; ++y)
        for (int x = 0; x < 8 && same; ++x) {
          const bool ink = glyph[static_cast<size_t>(y * 8 / cellHeight)] & (0x80 >> x);
          const size_t at = static_cast<size_t>((row * cellHeight + y) * width + column * 8 + x);
          same = frame.pixels[at] == (ink ? 15 : 0);
        }
      if (same) shown = static_cast<char>(c);
    }
    text.push_back(shown);
  }
  while (!text.empty() && (text.back() == '?' || text.back() == ' ')) text.pop_back();
  return text;
}

// A drive with CONFIG.SYS only: the demo stops where it lists AUTOEXEC.BAT, on the 320 screen.
TEST(Stop, AnErrorStopWritesItsTextOverThePicture) {
  TempFolder drive;
  drive.Write("CONFIG.SYS", "FILES=30\r\n");
  Printed printed;
  TestMachine m({}, 12h, drive.path(), Collecting(printed, false));
  EXPECT_EQ(m.pc.Run([&] { RunDemo(m.program); }), 1);

  EXPECT_EQ(
      printed.out,
      "\r\nFile not found in line No line number in module TOLMERAK at address 1F3A:0A1C\r\n");
  EXPECT_NE(printed.log.find(drive.path().string()), std::string::npos) << printed.log;
  ASSERT_GE(m.frames.size(), 2u);
  const PresentedFrame& last = m.frames.back();
  const PresentedFrame& before = m.frames[m.frames.size() - 2];
  // Row 0 is left as it was (the stop's text starts with a line feed); 40 columns a row.
  EXPECT_TRUE(
      std::equal(last.pixels.begin(), last.pixels.begin() + 320 * 8, before.pixels.begin()));
  EXPECT_EQ(RowOnScreen(last, 1), "File not found in line No line number in");
  EXPECT_EQ(RowOnScreen(last, 2), " module TOLMERAK at address 1F3A:0A1C");
  EXPECT_EQ(RowOnScreen(last, 3), "");
  EXPECT_EQ(last.palette, before.palette);
}

// Without CONFIG.SYS the stop comes on the 640 × 480 screen: 80 columns of 8 × 16 cells.
TEST(Stop, OnThe640ScreenCellsAre8By16) {
  TempFolder drive;
  drive.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
  Printed printed;
  TestMachine m({}, 12h, drive.path(), Collecting(printed, false));
  EXPECT_EQ(m.pc.Run([&] { RunDemo(m.program); }), 1);
  const PresentedFrame& last = m.frames.back();
  ASSERT_EQ(last.mode, VideoMode::k12h);
  EXPECT_EQ(RowOnScreen(last, 1),
            "File not found in line No line number in module TOLMERAK at address 1F3A:0A1C");
}

TEST(Stop, TheBreakWritesItsWordAndEndsWithZero) {
  Printed printed;
  TestMachine m({{1s, {InputEvent::Kind::kBreak, {}}}}, 12h, TOLMERAK_SAMPLE_DRIVE,
                Collecting(printed, false));
  EXPECT_EQ(m.pc.Run([&] { RunDemo(m.program); }), 0);
  EXPECT_EQ(printed.out, "*Break*");
  EXPECT_EQ(printed.log, "");
  EXPECT_EQ(RowOnScreen(m.frames.back(), 0), "*Break*");
  EXPECT_LT(m.Seconds(), 1.1);
}

// A host with someone at it: it answers the prompt and tells when it was asked.
class Attended : public Host {
 public:
  Nanos Now() override { return now; }
  void WaitUntil(Nanos until) override { now = std::max(now, until); }
  void Present(const Picture& picture, Nanos) override {
    frames.push_back({now, picture.mode, {picture.pixels.begin(), picture.pixels.end()}, {}});
  }
  std::optional<InputEvent> NextEvent() override {
    if (!events.empty() && events.front().first <= now) {
      const InputEvent event = events.front().second;
      events.erase(events.begin());
      return event;
    }
    return std::nullopt;
  }
  void WaitForAnyKey() override { askedAt.push_back(now); }

  Nanos now{};
  std::vector<std::pair<Nanos, InputEvent>> events;
  std::vector<PresentedFrame> frames;
  std::vector<Nanos> askedAt;
};

TEST(Stop, SomeoneAtTheConsoleIsAskedForAKeyAfterAPause) {
  Attended host;
  Printed printed;
  Pc pc(host, 12h, ".", Collecting(printed, true));
  EXPECT_EQ(pc.Run([] { throw MakeErrorStop("Overflow"); }), 1);
  EXPECT_EQ(printed.out,
            "\r\nOverflow in line No line number in module TOLMERAK at address 1F3A:0042\r\n"
            "\r\nHit any key to return to system\r\n");
  ASSERT_EQ(host.askedAt.size(), 1u);
  ASSERT_EQ(host.frames.size(), 2u);  // the message, then the prompt
  EXPECT_EQ(RowOnScreen(host.frames[1], 4), "Hit any key to return to system");
  EXPECT_GE(host.askedAt[0] - host.frames[1].at, 500ms);
}

TEST(Stop, ClosingTheWindowDuringTheStopEndsItAtOnce) {
  Attended host;
  host.events.push_back({0ns, {InputEvent::Kind::kQuit, {}}});
  Printed printed;
  Pc pc(host, 12h, ".", Collecting(printed, true));
  EXPECT_EQ(pc.Run([] { throw Break{}; }), 0);
  EXPECT_TRUE(host.askedAt.empty());
  EXPECT_EQ(printed.out, "*Break*");
}

TEST(Stop, TheEndPrintsNothing) {
  Attended host;
  Printed printed;
  Pc pc(host, 12h, ".", Collecting(printed, true));
  EXPECT_EQ(pc.Run([&] { pc.EndProgram(); }), 0);
  EXPECT_EQ(printed.out, "");
  EXPECT_TRUE(host.frames.empty());
  EXPECT_TRUE(host.askedAt.empty());
}

}  // namespace
}  // namespace tolmerak

// The terminal host's parts on their own: the bytes a terminal sends turned into the PC's keys,
// the terminal's answers, the choice of drawing, and the half blocks sent only where a cell
// changed.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "capture_helpers.h"
#include "host/terminal/block_painter.h"
#include "host/terminal/pixel_painter.h"
#include "host/terminal/sixel_image.h"
#include "host/terminal/terminal_graphics.h"
#include "host/terminal/terminal_input.h"

namespace tolmerak {
namespace {

using testing::MakePicture;

InputEvent Pressed(uint8_t character, uint8_t scanCode) {
  return {InputEvent::Kind::kKey, Key{character, scanCode}};
}
constexpr InputEvent kBreak{InputEvent::Kind::kBreak, {}};

bool Same(const InputEvent& a, const InputEvent& b) { return a.kind == b.kind && a.key == b.key; }

struct BytesCase {
  const char* what;
  std::vector<std::string> reads;  // as the terminal delivers them, one read after another
  std::vector<InputEvent> expected;
};

TEST(TerminalInput, BytesBecomeThePcsKeys) {
  const BytesCase cases[] = {
      {"a letter", {"a"}, {Pressed('a', 0x1E)}},
      {"a capital", {"A"}, {Pressed('A', 0x1E)}},
      {"a shifted digit", {"!"}, {Pressed('!', 0x02)}},
      {"Enter", {"\r"}, {Pressed(13, 0x1C)}},
      {"Backspace", {"\x7f"}, {Pressed(8, 0x0E)}},
      {"Tab", {"\t"}, {Pressed(9, 0x0F)}},
      {"Shift+Tab", {"\x1b[Z"}, {Pressed(0, 0x0F)}},
      {"Esc alone", {"\x1b"}, {Pressed(27, 0x01)}},
      {"Ctrl+A", {"\x01"}, {Pressed(1, 0x1E)}},
      {"Ctrl+C is the break", {"\x03"}, {kBreak}},
      {"Up", {"\x1b[A"}, {Pressed(0, 0x48)}},
      {"Up in application mode", {"\x1bOA"}, {Pressed(0, 0x48)}},
      {"Home as rxvt sends it", {"\x1b[7~"}, {Pressed(0, 0x47)}},
      {"Delete", {"\x1b[3~"}, {Pressed(0, 0x53)}},
      {"F1", {"\x1bOP"}, {Pressed(0, 0x3B)}},
      {"F5", {"\x1b[15~"}, {Pressed(0, 0x3F)}},
      {"F12", {"\x1b[24~"}, {Pressed(0, 0x86)}},
      {"Shift+F1", {"\x1b[1;2P"}, {Pressed(0, 0x54)}},
      {"Ctrl+F10", {"\x1b[21;5~"}, {Pressed(0, 0x67)}},
      {"Alt+F2", {"\x1b[1;3Q"}, {Pressed(0, 0x69)}},
      {"Alt+A",
       {"\x1b"
        "a"},
       {Pressed(0, 0x1E)}},
      {"a Danish letter in UTF-8", {"\xc3\xa6"}, {Pressed(0x91, 0)}},
      {"a sequence cut between reads", {"\x1b[", "B"}, {Pressed(0, 0x50)}},
      {"a character cut between reads", {"\xc3", "\xa5"}, {Pressed(0x86, 0)}},
      {"several keys in one read",
       {"x\x1b[Cy"},
       {Pressed('x', 0x2D), Pressed(0, 0x4D), Pressed('y', 0x15)}},
      {"the device attributes' answer", {"\x1b[?62;4c"}, {}},
      {"kitty's answer, then a key", {"\x1b_Gi=31;OK\x1b\\q"}, {Pressed('q', 0x10)}},
      {"the cell size's answer", {"\x1b[6;16;8t"}, {}},
      {"an unknown sequence", {"\x1b[99~"}, {}},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalInput input;
    std::deque<InputEvent> events;
    for (const std::string& read : c.reads) input.Feed(read, events);
    ASSERT_EQ(events.size(), c.expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_TRUE(Same(events[i], c.expected[i]))
          << i << ": " << int{events[i].key.character} << " " << int{events[i].key.scanCode};
    }
  }
}

TEST(TerminalAnswers, ReadFromWhatTheTerminalSays) {
  EXPECT_FALSE(AnswersComplete(""));
  EXPECT_FALSE(AnswersComplete("\x1b_Gi=31;OK\x1b\\"));
  EXPECT_TRUE(AnswersComplete("\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"));

  const TerminalAnswers none = ParseAnswers("");
  EXPECT_FALSE(none.answered);

  const TerminalAnswers xterm = ParseAnswers("\x1b[6;20;10t\x1b[?63;1;2;4;6;9c");
  EXPECT_TRUE(xterm.answered);
  EXPECT_TRUE(xterm.sixel);
  EXPECT_FALSE(xterm.kitty);
  EXPECT_EQ(xterm.cellWidth, 10);
  EXPECT_EQ(xterm.cellHeight, 20);

  const TerminalAnswers kitty = ParseAnswers("\x1b_Gi=31;OK\x1b\\\x1b[?62;c");
  EXPECT_TRUE(kitty.kitty);
  EXPECT_FALSE(kitty.sixel);

  // 14 is not 4: no sixel.
  EXPECT_FALSE(ParseAnswers("\x1b[?62;14c").sixel);
}

TEST(TerminalGraphics, TheChoice) {
  struct Case {
    const char* what;
    TerminalEnvironment env;
    TerminalAnswers answers;
    std::optional<TerminalGraphics> asked;
    TerminalGraphics graphics;
    bool trueColour, passThrough;
  };
  const auto env = [](std::string term, std::string colorTerm, bool tmux = false) {
    TerminalEnvironment e;
    e.term = std::move(term);
    e.colorTerm = std::move(colorTerm);
    e.tmux = tmux;
    return e;
  };
  TerminalAnswers sixel;
  sixel.answered = sixel.sixel = true;
  TerminalAnswers kitty;
  kitty.answered = kitty.kitty = true;
  TerminalAnswers plain;
  plain.answered = true;
  TerminalEnvironment kittyWindow = env("xterm-kitty", "truecolor");
  kittyWindow.kittyWindow = true;
  using enum TerminalGraphics;
  const Case cases[] = {
      {"a truecolour terminal without images",
       env("xterm-256color", "truecolor"),
       plain,
       {},
       kBlocks,
       true,
       false},
      {"256 colours", env("xterm-256color", ""), plain, {}, kBlocks, false, false},
      {"sixel answered", env("xterm", ""), sixel, {}, kSixel, false, false},
      {"kitty answered", env("xterm-kitty", "truecolor"), kitty, {}, kKitty, true, false},
      {"kitty that did not answer in time", kittyWindow, {}, {}, kKitty, true, false},
      {"no answer at all", env("xterm", ""), {}, {}, kBlocks, false, false},
      {"a dumb terminal", env("dumb", ""), {}, {}, kAscii, false, false},
      {"asked for ascii", env("xterm-256color", "truecolor"), sixel, kAscii, kAscii, true, false},
      {"sixel asked for inside tmux",
       env("screen", "truecolor", true),
       {},
       kSixel,
       kSixel,
       true,
       true},
      {"sixel asked for inside screen",
       env("screen", "truecolor"),
       {},
       kSixel,
       kBlocks,
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TerminalChoice choice = ChooseGraphics(c.env, c.answers, c.asked);
    EXPECT_EQ(NameOf(choice.graphics), NameOf(c.graphics));
    EXPECT_EQ(choice.trueColour, c.trueColour);
    EXPECT_EQ(choice.passThrough, c.passThrough);
  }
  EXPECT_FALSE(WorthAsking(env("screen", "", true)));
  EXPECT_FALSE(WorthAsking(env("linux", "")));
  EXPECT_TRUE(WorthAsking(env("xterm-256color", "")));
  EXPECT_EQ(TerminalGraphicsNamed("sixel"), TerminalGraphics::kSixel);
  EXPECT_FALSE(TerminalGraphicsNamed("png").has_value());
}

TEST(BlockRect, TheLargest43BlockCentred) {
  // A cell twice as tall as wide unless the terminal says otherwise: 50 rows are 100 square
  // pixels high, which want 133 columns.
  EXPECT_EQ(BlockRect({160, 50}), (ScreenRect{13, 0, 133, 50}));
  EXPECT_EQ(BlockRect({200, 60}), (ScreenRect{20, 0, 160, 60}));
  // Narrow: the width limits.
  EXPECT_EQ(BlockRect({80, 60}), (ScreenRect{0, 15, 80, 30}));
  // Cells of 10 × 20 pixels are the same shape; of 10 × 25, taller.
  EXPECT_EQ(BlockRect({160, 50, 10, 20}), (ScreenRect{13, 0, 133, 50}));
  EXPECT_EQ(BlockRect({200, 40, 10, 25}), (ScreenRect{33, 0, 133, 40}));
}

TEST(PlaceImage, WholeCellsAroundThe43Picture) {
  // 100 × 30 cells of 10 × 20: 1000 × 600 pixels, a 4:3 picture of 800 × 600 in the middle.
  const ImagePlace place = PlaceImage({100, 30, 10, 20}, false);
  EXPECT_EQ(place.cells, (ScreenRect{10, 0, 80, 30}));
  EXPECT_EQ(place.width, 800);
  EXPECT_EQ(place.height, 600);
  EXPECT_EQ(place.picture, (ScreenRect{0, 0, 800, 600}));
  // Sixel keeps off the last row, and to whole bands of six rows: 39 rows of 17 pixels are 663,
  // of which 660 are used, by a picture of 880 × 660.
  EXPECT_EQ(PlaceImage({100, 30, 10, 20}, true).cells.h, 29);
  const ImagePlace sixel = PlaceImage({120, 40, 8, 17}, true);
  EXPECT_EQ(sixel.picture.w, 880);
  EXPECT_EQ(sixel.picture.h, 660);
  EXPECT_EQ(sixel.cells.h, 39);
}

TEST(BlockPainter, OnlyTheCellsThatChangedAreSent) {
  BlockPainter painter(CellStyle::kTrueColour);
  testing::TestPicture picture = MakePicture(VideoMode::k13h, 1);
  const TerminalSize size{40, 15};  // 40 × 15 cells: the picture takes them all
  std::string first;
  painter.Paint(picture.View(), size, first);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);  // a new size: the whole screen

  std::string again;
  painter.Paint(picture.View(), size, again);
  EXPECT_EQ(again, "");  // nothing changed, nothing sent

  // A pixel no half cell's centre falls on changes nothing; the one under the centre of cell
  // (0, 0)'s upper half (8 × 13 1/3 pixels a cell: pixel 4, 3) brings that cell alone, moved to,
  // in its two colours.
  picture.at(0, 0) = 2;
  std::string none;
  painter.Paint(picture.View(), size, none);
  EXPECT_EQ(none, "");
  picture.at(4, 3) = 2;
  std::string one;
  painter.Paint(picture.View(), size, one);
  const uint32_t c2 = testing::Colour(picture.palette[2]);
  const auto rgb = [](uint32_t c) {
    return std::to_string(c >> 16) + ";" + std::to_string(c >> 8 & 0xFF) + ";" +
           std::to_string(c & 0xFF);
  };
  // The background is still the one last set, the whole picture's.
  EXPECT_EQ(one, "\x1b[1;1H\x1b[38;2;" + rgb(c2) + "m\xe2\x96\x80");
  picture.at(4, 3) = 3;
  picture.at(4, 10) = 2;  // under the centre of its lower half as well
  std::string two;
  painter.Paint(picture.View(), size, two);
  const uint32_t c3 = testing::Colour(picture.palette[3]);
  EXPECT_EQ(two, "\x1b[1;1H\x1b[38;2;" + rgb(c3) + ";48;2;" + rgb(c2) + "m\xe2\x96\x80");

  // After Forget(), the whole screen again.
  painter.Forget();
  std::string whole;
  painter.Paint(picture.View(), size, whole);
  EXPECT_NE(whole.find("\x1b[2J"), std::string::npos);
}

TEST(BlockPainter, In256ColoursTheNearestOfThePalette) {
  EXPECT_EQ(Nearest256(0, 0, 0), 16);
  EXPECT_EQ(Nearest256(255, 255, 255), 231);
  EXPECT_EQ(Nearest256(255, 0, 0), 196);
  EXPECT_EQ(Nearest256(128, 128, 128), 244);  // the grey ramp is nearer than the cube's 102
  EXPECT_EQ(Nearest256(0, 0, 170), 19);

  BlockPainter painter(CellStyle::k256Colour);
  std::string out;
  painter.Paint(MakePicture(VideoMode::k13h, 0).View(), {40, 15}, out);
  EXPECT_NE(out.find("48;5;"), std::string::npos);
  EXPECT_EQ(out.find(";2;"), std::string::npos);
}

TEST(SixelImage, BandsOfSixRowsInThePalettesColours) {
  Palette palette{};  // black, but for red at 1
  palette[1] = {63, 0, 0};
  // 2 × 7 pixels (bytes R, G, B, A): red on the left, black on the right but for a colour near
  // red (a blend at a block's edge) at the bottom.
  const uint32_t red = 0xFF0000FFu, black = 0xFF000000u, nearRed = 0xFF0000F0u;
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 7; ++y) {
    pixels.push_back(red);
    pixels.push_back(y == 6 ? nearRed : black);
  }
  std::string out;
  AppendSixelImage(pixels, 2, 7, palette, out);
  // Registers 0 (black) and 1 (red) in percent; the first band: black only on the right, red
  // on the left (nothing after it); the second, of one row: red in both.
  EXPECT_EQ(out,
            "\x1bP0;1;0q\"1;1;2;7#0;2;0;0;0#1;2;100;0;0"
            "#0?~$#1~-"
            "#1@@-"
            "\x1b\\");
}

}  // namespace
}  // namespace tolmerak

/*
 * Runs ShowFile on an emulated machine whose drive C is a temporary folder, then looks at what it
 * left behind: pixels, elapsed machine time, waiting keys or the message of a stop. A test writes
 * its file first, builds a Lister on that folder, calls ShowFile on the Lister's program and reads
 * the results from the same Lister. Whole screens are checked against a second Lister painted by
 * DrawText, so those checks show that both agree, while the hand-counted pixels in
 * RowsAndLeftEdges pin down the actual columns and rows.
 */
#include "demo/show_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render/draw_text.h"
#include "stop_of.h"
#include "temp_folder.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using testing::KeyAt;
using testing::StopOf;
using testing::StopSeen;
using testing::TempFolder;
using testing::TestMachine;
// Lines of text, each with the row its top stands on.
using Lines = std::vector<std::pair<std::string, int16_t>>;

// The background of a fresh Lister; pixel checks read it as "nothing was painted here".
constexpr uint8_t kBlue = 1;
constexpr int16_t kLightBlue = 9;

// A machine on the blue 320-pixel screen with drive C in `drive`.
struct Lister {
  // The mode is set before the fill, which needs the 320-pixel screen to spread over. The default
  // of noon keeps a hold of a few seconds far from midnight.
  explicit Lister(const TempFolder& drive, std::vector<ScriptedInput> keys = {},
                  Nanos timeOfDay = std::chrono::hours(12))
      : m(std::move(keys), timeOfDay, drive.path()) {
    m.pc.vga.SelectMode(VideoMode::k13h);
    m.pc.vga.FloodFill(1, 1, kBlue);
  }
  // Returns a copy, so a screen taken before a call can still be compared after it.
  std::vector<uint8_t> Screen() {
    const Picture p = m.pc.vga.View();
    return {p.pixels.begin(), p.pixels.end()};
  }
  // Pixels lie row by row, so (157, 50) is index 50 * 320 + 157 = 16157. There is no range check:
  // x must be 0 to 319 and y 0 to 199.
  uint8_t At(int x, int y) { return m.pc.vga.View().pixels[y * 320 + x]; }
  TestMachine m;
};

// The screen the painter makes of `lines` on its own, each centred on its row.
std::vector<uint8_t> Expected(const Lines& lines, int16_t colour, int16_t scale, int16_t shadow) {
  TempFolder unused;
  Lister ref(unused);
  for (const auto& [text, row] : lines) {
    // Declared inside the loop so that a line starts from kCentre whatever the call before did
    // with its argument.
    int16_t x = kCentre;
    DrawText(ref.m.program, text, x, row, colour, scale, shadow, 0.0f);
  }
  return ref.Screen();
}

// "same", or how many pixels differ and where the first one is.
std::string Compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  size_t n = 0, first = 0;
  // The loop runs over `got`, so `want` must be at least as long; here both are whole screens.
  for (size_t i = 0; i < got.size(); ++i) {
    // n++ is reached only for a differing pixel, so n counts them all while `first` is set once,
    // at n = 0. Index 16157 would be reported as (157, 50).
    if (got[i] != want[i] && n++ == 0) first = i;
  }
  if (n == 0) return "same";
  return std::to_string(n) + " pixels differ, first at (" + std::to_string(first % 320) + ", " +
         std::to_string(first / 320) + ")";
}

TEST(ShowFile, PaintsEachLineCentredOnItsOwnRow) {
  struct Case {
    const char* what;
    std::string bytes;
    // lastLine is a zero-based index: 10 lets 11 lines through, 0 lets one through and -1 none.
    int16_t lastLine, y, colour, scale, shadow;
    Lines shown;
  };
  std::string fifteen;
  Lines eleven;
  const int16_t rows[] = {50, 58, 66, 74, 82, 90, 98, 106, 114, 122, 130};
  for (int i = 0; i < 15; ++i) {
    // Line i ends in i letters, so the lines differ in length and a wrong centring or a swapped
    // line changes the pixels.
    const std::string line = "LINE " + std::string(static_cast<size_t>(i), 'B');
    fifteen += line + "\r\n";
    // Index 10 is the last line shown; the test also keeps rows[i] inside its 11 entries.
    if (i <= 10) eleven.push_back({line, rows[i]});
  }
  // A character advances 6 pixels at scale 1, so 60 of them take 360 pixels and run off both sides
  // of the screen.
  const std::string wide(60, 'B');
  // The NUL case passes its length, 6, because a plain C string would end at the NUL. The no-glyph
  // case is split into several literals because B is a hex digit and would otherwise join the
  // escape before it. Its tab, 0x01, 0xAD and 0xFF are expected as spaces, while 0xAC is still
  // drawn. In the Ctrl-Z case "y" is shown although no CR LF follows it, and everything after the
  // 0x1A is dropped.
  const Case cases[] = {
      {"11 of 15 lines", fifteen, 10, 50, kLightBlue, 1, 1, eleven},
      {"fewer lines than the limit",
       "B\r\nBBB\r\nBBBBB",
       10,
       50,
       kLightBlue,
       1,
       1,
       {{"B", 50}, {"BBB", 58}, {"BBBBB", 66}}},
      {"a blank line keeps its rows",
       "AB\r\n\r\nCD\r\n",
       10,
       50,
       kLightBlue,
       1,
       1,
       {{"AB", 50}, {"", 58}, {"CD", 66}}},
      {"LF-only file is one long line",
       "one\ntwo\nthree\n",
       10,
       50,
       kLightBlue,
       1,
       1,
       {{"one\ntwo\nthree\n", 50}}},
      {"CR LF", "one\r\ntwo\r\n", 10, 50, kLightBlue, 1, 1, {{"one", 50}, {"two", 58}}},
      {"a NUL is dropped",
       std::string("A\0B\r\nC", 6),
       10,
       50,
       kLightBlue,
       1,
       1,
       {{"AB", 50}, {"C", 58}}},
      {"Ctrl-Z ends the file",
       "x\r\ny\x1Az\r\nw\r\n",
       10,
       50,
       kLightBlue,
       1,
       1,
       {{"x", 50}, {"y", 58}}},
      {"no glyph, an empty cell",
       "\tB\x01"
       "B B\xAD"
       "B\xFF"
       "B!\xAC",
       10,
       50,
       kLightBlue,
       1,
       1,
       {{" B B B B B!\xAC", 50}}},
      {"wider than the screen", wide + "\r\nB", 10, 50, kLightBlue, 1, 1, {{wide, 50}, {"B", 58}}},
      {"scale 2 is a pitch of 16",
       "AB\r\nCD\r\nEF\r\n",
       10,
       10,
       kRowTone,
       2,
       1,
       {{"AB", 10}, {"CD", 26}, {"EF", 42}}},
      {"no shadow", "AB\r\nCD\r\n", 10, 50, 4, 1, 0, {{"AB", 50}, {"CD", 58}}},
      {"lastLine 0 is one line", "AB\r\nCD\r\n", 0, 50, kLightBlue, 1, 1, {{"AB", 50}}},
      {"lastLine below 0 reads nothing", "AB\r\nCD\r\n", -1, 50, kLightBlue, 1, 1, {}},
      {"an empty file", "", 10, 50, kLightBlue, 1, 1, {}},
  };
  for (const Case& c : cases) {
    // Declared before the Lister, so the folder is removed after the machine that reads from it is
    // gone.
    TempFolder drive;
    drive.Write("LIST.TXT", c.bytes);
    Lister l(drive);
    ShowFile(l.m.program, "c:\\list.txt", c.lastLine, c.y, c.colour, c.scale, c.shadow, 1.0f);
    EXPECT_EQ(Compare(l.Screen(), Expected(c.shown, c.colour, c.scale, c.shadow)), "same")
        << c.what;
  }
}

// The same rows and left edges counted out by hand, and the limit of 11 lines.
TEST(ShowFile, RowsAndLeftEdges) {
  TempFolder drive;
  std::string bytes = "B\r\nBBB\r\n\r\n" + std::string(60, 'B') + "\r\n";
  // Ten more lines make 14, numbered 0 to 13, so the limit of 10 has three lines to leave out.
  for (int i = 0; i < 10; ++i) bytes += "B\r\n";
  drive.Write("LIST.TXT", bytes);
  Lister l(drive);
  ShowFile(l.m.program, "c:\\list.txt", 10, 50, kLightBlue, 1, 1, 0.0f);
  // B's first column is lit in its top row: 1 character starts at 157, 3 at 151.
  EXPECT_EQ(l.At(157, 50), kLightBlue);
  // The column just left of the letter is still background, which fixes the edge exactly: 160 - 3
  // * 1 = 157 here and 160 - 3 * 3 = 151 for the next row.
  EXPECT_EQ(l.At(156, 50), kBlue);
  EXPECT_EQ(l.At(151, 58), kLightBlue);
  EXPECT_EQ(l.At(150, 58), kBlue);
  const auto band = [&](int line, int x0, int x1) {
    int lit = 0;
    for (int y = 50 + 8 * line; y < 58 + 8 * line; ++y) {
      for (int x = x0; x <= x1; ++x) lit += l.At(x, y) == kLightBlue;
    }
    return lit;
  };
  EXPECT_EQ(band(2, 0, 319), 0);  // the blank line
  // 60 characters from column -20: cut off at both edges.
  EXPECT_GT(band(3, 0, 2), 0);
  EXPECT_GT(band(3, 317, 319), 0);
  for (int line = 4; line <= 10; ++line) EXPECT_GT(band(line, 0, 319), 0) << line;
  EXPECT_EQ(band(11, 0, 319), 0);  // line 11 of the file is not shown
  for (int y = 139; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(l.At(x, y), kBlue) << x << "," << y;
  }
}

// The hold runs its full time, keys or not, across midnight too; keys wait in the buffer.
TEST(ShowFile, HoldsItsFullTimeAndLeavesKeysInTheBuffer) {
  struct Case {
    const char* what;
    std::string bytes;
    float hold;
    std::vector<ScriptedInput> keys;
    Nanos start;
    double heldSeconds;
    int keysLeft;
  };
  using namespace std::chrono;
  const Nanos noon = hours(12);
  // A 3-second hold from 23:59:58.5 ends at 00:00:01.5, so the time of day drops back to zero
  // halfway through it.
  const Nanos beforeMidnight = hours(23) + minutes(59) + seconds(58) + milliseconds(500);
  const Case cases[] = {
      {"no keys", "AB\r\nCD\r\n", 3.0f, {}, noon, 3.0, 0},
      {"keys during the hold",
       "AB\r\nCD\r\n",
       3.0f,
       {KeyAt(0.5), KeyAt(1.5), KeyAt(2.5, {'x', 0x2D})},
       noon,
       3.0,
       3},
      {"an empty file still holds", "", 3.0f, {KeyAt(1.0)}, noon, 3.0, 1},
      {"across midnight", "AB\r\n", 3.0f, {}, beforeMidnight, 3.0, 0},
      {"a hold of 0", "AB\r\n", 0.0f, {}, noon, 0.0, 0},
      {"a hold below 0", "AB\r\n", -5.0f, {}, noon, 0.0, 0},
  };
  for (const Case& c : cases) {
    TempFolder drive;
    drive.Write("LIST.TXT", c.bytes);
    Lister l(drive, c.keys, c.start);
    ShowFile(l.m.program, "c:\\list.txt", 10, 50, kLightBlue, 1, 1, c.hold);
    // The hold starts once the last line is shown, or at once when nothing is painted.
    const double holdStart =
        l.m.frames.size() > 1 ? std::chrono::duration<double>(l.m.frames.back().at).count() : 0;
    // Seconds() covers the whole run, so the time up to the last painted line is taken off first.
    EXPECT_NEAR(l.m.Seconds() - holdStart, c.heldSeconds, 0.07) << c.what;
    // The scripted keys all fall before the 3 seconds are up, so each of them must still be
    // waiting.
    EXPECT_EQ(l.m.pc.keyboard().Waiting(), c.keysLeft) << c.what;
  }
}

// The next caption discards the keys pressed during the listing's hold and holds its full time.
TEST(ShowFile, KeysOfTheHoldDoNotShortenTheNextCaption) {
  TempFolder drive;
  drive.Write("LIST.TXT", "AB\r\n");
  Lister l(drive, {KeyAt(1.0), KeyAt(2.0)});
  ShowFile(l.m.program, "c:\\list.txt", 10, 50, kLightBlue, 1, 1, 3.0f);
  // Both keys have arrived by now and sit in the buffer; if DrawText took one as its own, the
  // caption would end at once instead of after 2 seconds.
  const double afterList = l.m.Seconds();
  int16_t x = kCentre;
  DrawText(l.m.program, "NEXT", x, 170, kRowTone, 1, 1, 2.0f);
  EXPECT_NEAR(l.m.Seconds() - afterList, 2.0, 0.07);
  EXPECT_EQ(l.m.pc.keyboard().Waiting(), 0);
}

TEST(ShowFile, NamesAreFoundInAnyCase) {
  for (const char* name : {"AUTOEXEC.BAT", "autoexec.bat", "AutoExec.Bat"}) {
    // A folder for each spelling, since on a case-sensitive host the three names would be three
    // files side by side.
    TempFolder drive;
    drive.Write(name, "AB\r\n");
    Lister l(drive);
    ShowFile(l.m.program, "c:\\autoexec.bat", 10, 50, kLightBlue, 1, 1, 0.0f);
    EXPECT_EQ(Compare(l.Screen(), Expected({{"AB", 50}}, kLightBlue, 1, 1)), "same") << name;
  }
}

// A file that cannot be opened stops the program before anything is painted or held.
TEST(ShowFile, OpenErrorsStopBeforeAnything) {
  TempFolder drive;
  // LIST.TXT does exist, so the cases that name it fail because of the path that leads to it.
  drive.Write("LIST.TXT", "AB\r\n");
  std::filesystem::create_directories(drive.path() / "FOLDER.TXT");
  struct Case {
    std::string path, message;
  };
  const Case cases[] = {
      {"c:\\missing.txt", "File not found"},
      {"c:\\nodir\\list.txt", "Path not found"},
      {"c:\\folder.txt", "Path/File access error"},
      {"d:\\list.txt", "Path not found"},
      {"c:\\folder.txt\\..\\list.txt", "Path not found"},
      {"..\\LIST.TXT", "Path not found"},
      {(drive.path() / "LIST.TXT").string(), "Path not found"},
  };
  for (const Case& c : cases) {
    Lister l(drive);
    const std::vector<uint8_t> before = l.Screen();
    const StopSeen stop =
        StopOf([&] { ShowFile(l.m.program, c.path, 10, 50, kLightBlue, 1, 1, 3.0f); });
    EXPECT_EQ(stop.message, c.message) << c.path;
    const std::string& detail = stop.hostDetail;
    // The detail has to name the host folder, which the message itself does not.
    EXPECT_NE(detail.find(drive.path().string()), std::string::npos) << detail;
    EXPECT_EQ(Compare(l.Screen(), before), "same") << c.path;
    // Far less than the 3 seconds asked for, so the hold never began.
    EXPECT_LT(l.m.Seconds(), 0.02) << c.path;
  }
}

TEST(ShowFile, RowsAndLinesOutOfRangeOverflow) {
  struct Case {
    const char* what;
    std::string bytes;
    int16_t y, scale;
    std::string message;
  };
  // Widths and rows must fit in 16 bits, at most 32767. At scale 1, 5461 * 6 = 32766 fits and 5462
  // * 6 = 32772 does not; at scale 2 a character takes 12 pixels, and 2731 * 12 = 32772. From row
  // 32759 the second line stands on 32767, and a third would need 32775.
  const Case cases[] = {
      {"5461 characters centre at scale 1", std::string(5461, 'B'), 50, 1, "no stop"},
      {"5462 do not", std::string(5462, 'B'), 50, 1, "Overflow"},
      {"nor does a line of a million", std::string(1'000'000, 'B'), 50, 1, "Overflow"},
      {"2730 at scale 2 overflow", std::string(2731, 'B'), 50, 2, "Overflow"},
      {"the last row fits", "A\r\nB\r\n", 32759, 1, "no stop"},
      {"the next row does not", "A\r\nB\r\nC\r\n", 32759, 1, "Overflow"},
  };
  for (const Case& c : cases) {
    TempFolder drive;
    drive.Write("LIST.TXT", c.bytes);
    Lister l(drive);
    // "no stop" is the message expected when the call returns normally, so both outcomes go
    // through one comparison.
    EXPECT_EQ(StopOf([&] {
                ShowFile(l.m.program, "c:\\list.txt", 10, c.y, kLightBlue, c.scale, 1, 0.0f);
              }).message,
              c.message)
        << c.what;
  }
}

}  // namespace
}  // namespace tolmerak

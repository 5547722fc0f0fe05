#include "render/burn_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "fire_reference.h"
#include "render/draw_text.h"
#include "stop_of.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using testing::KeyAt;
using testing::ReferenceDecayTable;
using testing::ReferencePass;
using testing::Space;
using testing::StopOf;
using testing::TestMachine;

using Screen = std::vector<uint8_t>;

Screen ScreenOf(Vga& vga) {
  const Picture p = vga.View();
  return {p.pixels.begin(), p.pixels.end()};
}

void Show(Vga& vga, const Screen& screen) {
  vga.WriteFrameBuffer([&](std::span<uint8_t> bytes) {
    std::copy(screen.begin(), screen.end(), bytes.begin());
    return true;
  });
}

// How many draws lead from one generator state to another.
int64_t DrawsBetween(uint32_t from, uint32_t to) {
  Random random;
  random.Resume(from);
  for (int64_t n = 0; n < (int64_t{1} << 24); ++n) {
    if (random.State() == to) return n;
    random.Next();
  }
  return -1;
}

// A caption's place and size as BurnText is handed them.
struct Caption {
  int16_t x;
  int16_t y;
  int16_t scale;
  int16_t length;

  int RegionLeft() const { return x - 5; }
  int RegionWidth() const { return length * scale * 6 + 10; }
  int BaseRow() const { return scale - 1 + y; }
  int PixelsPerPass() const { return 21 * (RegionWidth() + 1); }
  int CountedPasses() const { return 60 * scale + 40; }
  Text Letters() const { return Text(static_cast<size_t>(length), 'A'); }
};

// The glyph cells in colour 63 where every third pixel is set, on a noisy background: the fire
// burns whatever its region holds.
Screen CaptionScreen(const Caption& c, uint32_t seed) {
  Random noise;
  noise.Resume(seed);
  Screen screen(320 * 200);
  for (uint8_t& pixel : screen) pixel = static_cast<uint8_t>(noise.Next() * 40.0f);
  for (int row = c.y; row < c.y + 8 * c.scale; ++row) {
    for (int column = c.x; column < c.x + 6 * c.scale * c.length; ++column) {
      if (row >= 0 && row < 200 && column >= 0 && column < 320 && (row + column) % 3 != 0) {
        screen[static_cast<size_t>(row * 320 + column)] = 63;
      }
    }
  }
  return screen;
}

// The screens after each pass of a course whose hold ends after `holdPasses` passes and that
// stops after `passes` passes in all, and the screen after the clearing box.
struct Course {
  std::vector<Screen> afterPass;
  std::vector<bool> reachesScreen;  // whether the pass touched the screen, and so was shown
  Screen cleared;
  uint32_t finalState = 0;
};

Course ReferenceCourse(const Caption& c, Screen screen, Random random, int holdPasses, int passes) {
  Course course;
  const std::array<int16_t, 10> decayTable = ReferenceDecayTable(random);
  int cursor = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const int frameCount = std::max(0, pass - holdPasses);
    const int sourceRow = c.BaseRow() + frameCount / 10;
    const FireArea area{sourceRow - 20, sourceRow, c.RegionLeft(),
                        c.RegionLeft() + c.RegionWidth()};
    ReferencePass(screen, area, decayTable, cursor, random);
    course.afterPass.push_back(screen);
    course.reachesScreen.push_back(area.lastRow >= 1 && area.firstRow <= 199 &&
                                   area.lastColumn >= 0 && area.firstColumn <= 319);
  }
  // Box from (regionLeft, baseRow + 8 scale) to (regionLeft + regionWidth, baseRow - 20).
  for (int row = c.BaseRow() - 20; row <= c.BaseRow() + 8 * c.scale; ++row) {
    for (int column = c.RegionLeft(); column <= c.RegionLeft() + c.RegionWidth(); ++column) {
      if (row >= 0 && row < 200 && column >= 0 && column < 320) {
        screen[static_cast<size_t>(row * 320 + column)] = 0;
      }
    }
  }
  course.cleared = screen;
  course.finalState = random.State();
  return course;
}

// One call of BurnText on a prepared screen, and what can be told about it afterwards.
struct BurnRun {
  Screen before;
  uint32_t stateBefore = 0;
  Nanos startedAt{};
  size_t firstFrame = 0;
  int passes = -1;
};

BurnRun Burn(TestMachine& m, const Caption& c, float hold, const Screen& screen) {
  BurnRun run;
  Show(m.pc.vga, screen);
  run.before = screen;
  run.stateBefore = m.pc.random.State();
  run.startedAt = m.host.Now();
  run.firstFrame = m.frames.size();
  BurnText(m.program, c.Letters(), c.x, c.y, c.scale, hold);
  const int64_t draws = DrawsBetween(run.stateBefore, m.pc.random.State()) - 10;
  if (draws >= 0 && draws % c.PixelsPerPass() == 0) {
    run.passes = static_cast<int>(draws / c.PixelsPerPass());
  }
  return run;
}

Random RandomAt(uint32_t state) {
  Random random;
  random.Resume(state);
  return random;
}

// The last `passes` frames presented during the run, one per pass.
void ExpectFramesMatch(const TestMachine& m, const BurnRun& run, const Course& course) {
  std::vector<const Screen*> shown;
  for (size_t pass = 0; pass < course.afterPass.size(); ++pass)
    if (course.reachesScreen[pass]) shown.push_back(&course.afterPass[pass]);
  ASSERT_GE(m.frames.size() - run.firstFrame, shown.size());
  const size_t first = m.frames.size() - shown.size();
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_EQ(m.frames[first + i].pixels, *shown[i]) << "pass " << i << " that was shown";
  }
}

// The ramp through the palette: component c of entry g is floor(g × c / 64) of the caption's
// colour, and the
// entries around it are left alone.
TEST(BurnText, RampFromBlackToTheTarget) {
  struct Entry {
    int g;
    Rgb rgb;
  };
  struct Case {
    const char* name;
    float red, green, blue;
    Caption caption;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"yellow",
       64.0f,
       60.0f,
       0.0f,
       {100, 80, 1, 3},
       {{1, {1, 0, 0}}, {2, {2, 1, 0}}, {7, {7, 6, 0}}, {63, {63, 59, 0}}}},
      {"red", 64.0f, 10.0f, 0.0f, {136, 80, 2, 4}, {{7, {7, 1, 0}}, {63, {63, 9, 0}}}},
      {"blue",
       0.0f,
       20.0f,
       64.0f,
       {100, 80, 1, 3},
       {{1, {0, 0, 1}}, {16, {0, 5, 16}}, {63, {0, 19, 63}}}},
  };
  for (const Case& k : cases) {
    TestMachine m;
    m.program.rampRed = k.red;
    m.program.rampGreen = k.green;
    m.program.rampBlue = k.blue;
    m.pc.keyboard().Press(Space());
    Burn(m, k.caption, 5.0f, Screen(320 * 200));
    const Palette& dac = m.pc.vga.Dac();
    for (const Entry& e : k.entries) EXPECT_EQ(dac[e.g], e.rgb) << k.name << ", entry " << e.g;
    EXPECT_EQ(dac[0], DefaultPalette()[0]) << k.name;
    for (int g = 64; g < 256; ++g) EXPECT_EQ(dac[g], DefaultPalette()[g]) << k.name << ", " << g;
  }
}

TEST(BurnText, CoolingTableFromTheFirstTenDraws) {
  for (const uint32_t start : {Random::kStartState, 0x123456u, 0xFFFFFFu}) {
    TestMachine m;
    m.pc.random.Resume(start);
    m.pc.keyboard().Press(Space());
    Burn(m, {100, 80, 1, 2}, 5.0f, Screen(320 * 200));
    ASSERT_TRUE(m.program.decayTable.has_value());
    // Entry e is floor(8 × s / 2^24) + 2 for the state s of draw e + 1: its top three bits.
    uint32_t s = start;
    for (size_t e = 0; e < 10; ++e) {
      s = (s * 16598013u + 12820163u) & 0xFFFFFFu;
      const int16_t entry = (*m.program.decayTable)[e];
      EXPECT_EQ(entry, static_cast<int16_t>((s >> 21) + 2)) << "entry " << e;
      EXPECT_GE(entry, 2);
      EXPECT_LE(entry, 9);
    }
  }
}

TEST(BurnText, KeyWaitingBeforeThePassesEndsAfterOnePass) {
  TestMachine m;
  const Caption c{136, 80, 2, 4};
  m.pc.keyboard().Press(Space());
  const BurnRun run = Burn(m, c, 5.0f, CaptionScreen(c, 99));
  EXPECT_EQ(run.passes, 1);
  EXPECT_EQ(m.pc.keyboard().Waiting(), 0);
  const Course course = ReferenceCourse(c, run.before, RandomAt(run.stateBefore), 1, 1);
  ExpectFramesMatch(m, run, course);
  EXPECT_EQ(ScreenOf(m.pc.vga), course.cleared);
}

// One pass, then the clearing box, on a screen all in 63: every pixel a pass writes holds 54 to
// 61, every other one 63. The box from (regionLeft, baseRow - 20) to (regionLeft + regionWidth,
// baseRow + 8 scale) is black; outside it the pass leaves its row baseRow - 21 and the columns
// regionLeft - 1, regionLeft + regionWidth + 1 and + 2.
TEST(BurnText, ClearingBoxAndLeftovers) {
  struct Case {
    const char* name;
    Caption caption;
    int left, right, top, bottom;  // the box
  };
  const Case cases[] = {
      {"red caption", {136, 80, 2, 4}, 131, 189, 61, 97},
      {"empty text: eleven columns", {150, 80, 2, 0}, 145, 155, 61, 97},
      {"scale one", {40, 60, 1, 10}, 35, 105, 40, 68},
  };
  for (const Case& k : cases) {
    TestMachine m;
    m.pc.keyboard().Press(Space());
    const BurnRun run = Burn(m, k.caption, 5.0f, Screen(320 * 200, 63));
    ASSERT_EQ(run.passes, 1) << k.name;
    const Screen after = ScreenOf(m.pc.vga);
    const auto at = [&](int row, int column) {
      return after[static_cast<size_t>(row * 320 + column)];
    };
    const auto written = [](int v) { return v >= 54 && v <= 61; };
    const int sourceTop = k.top - 1, sourceBottom = k.top + 19;
    int leftRow = 0;
    int leftColumns = 0;
    for (int row = 0; row < 200; ++row) {
      for (int column = 0; column < 320; ++column) {
        const bool inBox = row >= k.top && row <= k.bottom && column >= k.left && column <= k.right;
        const bool leftoverRow = row == sourceTop && column >= k.left - 1 && column <= k.right + 2;
        const bool leftoverColumn =
            (column == k.left - 1 || column == k.right + 1 || column == k.right + 2) &&
            row >= sourceTop && row <= sourceBottom;
        if (inBox) {
          ASSERT_EQ(at(row, column), 0) << k.name << ": " << row << "," << column;
        } else if (leftoverRow || leftoverColumn) {
          ASSERT_TRUE(at(row, column) == 63 || written(at(row, column)))
              << k.name << ": " << row << "," << column;
          leftRow += leftoverRow && written(at(row, column));
          leftColumns += leftoverColumn && !leftoverRow && written(at(row, column));
        } else {
          ASSERT_EQ(at(row, column), 63) << k.name << ": " << row << "," << column;
        }
      }
    }
    EXPECT_GT(leftRow, (k.right - k.left + 4) / 2) << k.name;
    EXPECT_GT(leftColumns, 0) << k.name;
  }
}

struct CourseCase {
  const char* name;
  Caption caption;
  float hold;
};

// Shown by name, so that a case is told the same way in every build.
void PrintTo(const CourseCase& c, std::ostream* os) { *os << c.name; }

class BurnTextCourse : public ::testing::TestWithParam<CourseCase> {};

// The whole course, pass by pass, against the slow pass: the hold, the source sinking one row
// every 10 counted passes, 60 × scale + 40 counted passes, the box. Regions at the screen's
// edges are clipped the same way in both.
TEST_P(BurnTextCourse, MatchesTheReferencePassByPass) {
  const CourseCase& k = GetParam();
  const Caption& c = k.caption;
  TestMachine m({KeyAt(60.0)});  // only if the course failed to end
  const BurnRun run = Burn(m, c, k.hold, CaptionScreen(c, 7));
  ASSERT_GT(run.passes, c.CountedPasses());
  EXPECT_EQ(m.pc.keyboard().Waiting(), 0);
  const int holdPasses = run.passes - c.CountedPasses();
  // Passes follow the retrace, about 70 a second.
  EXPECT_GE(holdPasses, static_cast<int>(k.hold * 70));
  EXPECT_LE(holdPasses, static_cast<int>(k.hold * 70) + 6);
  const Course course =
      ReferenceCourse(c, run.before, RandomAt(run.stateBefore), holdPasses, run.passes);
  ExpectFramesMatch(m, run, course);
  EXPECT_EQ(ScreenOf(m.pc.vga), course.cleared);
  EXPECT_EQ(m.pc.random.State(), course.finalState);
}

INSTANTIATE_TEST_SUITE_P(Regions, BurnTextCourse,
                         ::testing::Values(CourseCase{"RedCaption", {136, 80, 2, 4}, 0.3f},
                                           CourseCase{"ScaleOne", {40, 60, 1, 10}, 0.2f},
                                           CourseCase{"ScaleThree", {100, 50, 3, 3}, 0.1f},
                                           CourseCase{"LeftEdge", {2, 60, 1, 5}, 0.1f},
                                           CourseCase{"PastTheLeftEdge", {-20, 60, 2, 3}, 0.1f},
                                           CourseCase{"RightEdge", {290, 60, 1, 5}, 0.1f},
                                           CourseCase{"TopEdge", {100, 3, 2, 4}, 0.1f},
                                           CourseCase{"BottomEdge", {100, 190, 2, 4}, 0.1f},
                                           CourseCase{"BottomRightCorner", {300, 185, 3, 2}, 0.1f},
                                           CourseCase{"TopLeftCorner", {-8, -4, 1, 3}, 0.1f},
                                           CourseCase{"EmptyText", {150, 80, 2, 0}, 0.1f}),
                         [](const ::testing::TestParamInfo<CourseCase>& param) {
                           return param.param.name;
                         });

TEST(BurnText, CountedPassesAfterTheHold) {
  for (const int16_t scale : {int16_t{1}, int16_t{2}, int16_t{3}}) {
    // A negative hold is over at the end of the first pass.
    TestMachine m;
    const Caption c{100, 60, scale, 2};
    const BurnRun run = Burn(m, c, -1.0f, Screen(320 * 200));
    EXPECT_EQ(run.passes, 1 + 60 * scale + 40) << "scale " << scale;
  }
}

// A hold of 0 is over once the clock reads later than at the start; equal readings do not end it.
TEST(BurnText, HoldOfZeroWaitsForTheClockToMove) {
  for (const auto timeOfDay : {Nanos(std::chrono::hours(12)), Nanos(std::chrono::seconds(100))}) {
    TestMachine m({}, timeOfDay);
    const Caption c{100, 60, 1, 2};
    const BurnRun run = Burn(m, c, 0.0f, Screen(320 * 200));
    const int holdPasses = run.passes - c.CountedPasses();
    const BiosClock clock(timeOfDay);
    const int64_t startTick = clock.TicksAt(run.startedAt);
    // The hold pass ends in the first frame whose clock reading differs from the start's.
    const size_t first = m.frames.size() - static_cast<size_t>(run.passes);
    int expected = 0;
    for (size_t i = first; i < m.frames.size(); ++i) {
      if (clock.TicksAt(m.frames[i].at) != startTick) {
        expected = static_cast<int>(i - first) + 1;
        break;
      }
    }
    EXPECT_GT(expected, 1);  // at least one pass with an equal reading
    EXPECT_EQ(holdPasses, expected);
  }
}

TEST(BurnText, HoldAcrossMidnightEndsOnTime) {
  // 0.1 s before midnight; without the wrap taken into account the hold would never end.
  TestMachine m({KeyAt(60.0)}, std::chrono::hours(24) - std::chrono::milliseconds(100));
  const Caption c{100, 60, 1, 2};
  const BurnRun run = Burn(m, c, 0.5f, Screen(320 * 200));
  const int holdPasses = run.passes - c.CountedPasses();
  EXPECT_GE(holdPasses, 35);
  EXPECT_LE(holdPasses, 41);
}

// A key pressed during a pass ends the fire after that pass, except during the last counted one,
// which no longer looks: that key stays waiting.
TEST(BurnText, KeyDuringThePassesEndsAfterThePassInProgress) {
  const Caption c{100, 60, 1, 2};
  const int last = 1 + c.CountedPasses();  // the hold of -1 is one pass
  struct Case {
    float hold;
    int atPass;
    int waiting;
  };
  const Case cases[] = {
      {0.2f, 3, 0}, {0.2f, 40, 0}, {0.2f, 90, 0}, {-1.0f, last - 1, 0}, {-1.0f, last, 1},
  };
  for (const Case& k : cases) {
    TestMachine m;
    // The ramp is shown when the clock is first read; then comes a frame per pass, at its
    // retrace.
    int frame = 0;
    m.onFrame = [&] {
      if (++frame == 1 + k.atPass) m.pc.keyboard().Press(Space());
    };
    const BurnRun run = Burn(m, c, k.hold, Screen(320 * 200));
    ASSERT_EQ(m.frames.size() - run.firstFrame, static_cast<size_t>(1 + run.passes)) << k.atPass;
    EXPECT_EQ(run.passes, k.atPass);
    EXPECT_EQ(m.pc.keyboard().Waiting(), k.waiting) << k.atPass;
  }
}

TEST(BurnText, RegionLeavingSixteenBitsIsAnOverflow) {
  struct Case {
    int16_t x;
    int16_t y;
    int16_t scale;
    size_t length;
  };
  const Case cases[] = {
      {-32768, 80, 1, 1},  // x - 5
      {32760, 80, 1, 10},  // regionLeft + regionWidth
      {100, 80, 1, 5462},  // (length × scale) × 6
      {100, 32767, 2, 1},  // (scale - 1) + y
      {100, 32760, 1, 1},  // baseRow + 8 scale, the box's first corner
  };
  for (const Case& k : cases) {
    TestMachine m;
    m.pc.keyboard().Press(Space());
    const std::string message =
        StopOf([&] { BurnText(m.program, Text(k.length, 'A'), k.x, k.y, k.scale, 0.0f); }).message;
    EXPECT_EQ(message, "Overflow") << k.x << " " << k.y << " " << k.scale << " " << k.length;
  }
}

// The red caption through the painter: centred at 136, burnt at one pass per retrace of virtual
// time, its table released when the painter returns.
TEST(BurnText, RedCaptionThroughThePainter) {
  TestMachine m;
  m.program.rampRed = 64.0f;
  m.program.rampGreen = 10.0f;
  m.program.rampBlue = 0.0f;
  int16_t x = kCentre;
  const size_t firstFrame = m.frames.size();
  const Nanos start = m.host.Now();
  DrawText(m.program, "ILD!", x, 80, kFire, 2, 0, 5.0f);
  EXPECT_EQ(x, 136);
  EXPECT_FALSE(m.program.decayTable.has_value());
  // 5 s of holding at about 70 passes a second, then 160 counted passes: about 7.3 s in all.
  const double seconds = std::chrono::duration<double>(m.host.Now() - start).count();
  EXPECT_GT(seconds, 7.2);
  EXPECT_LT(seconds, 7.45);
  const size_t frames = m.frames.size() - firstFrame;
  EXPECT_GT(frames, 5 * 70 + 160);
  EXPECT_LT(frames, 5 * 71 + 170);
  // The last frames are the passes, one per retrace of 800 × 449 dots at 25.175 MHz.
  for (size_t i = m.frames.size() - 160; i < m.frames.size(); ++i) {
    const auto step = (m.frames[i].at - m.frames[i - 1].at).count();
    EXPECT_GE(step, 14'268'000);
    EXPECT_LE(step, 14'269'000);
  }
  // What is left of the caption after the box: nothing in the box, columns 131 to 189, rows 61
  // to 97.
  const Screen after = ScreenOf(m.pc.vga);
  for (int row = 61; row <= 97; ++row) {
    for (int column = 131; column <= 189; ++column) {
      ASSERT_EQ(after[static_cast<size_t>(row * 320 + column)], 0) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace tolmerak

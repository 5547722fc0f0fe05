#include "render/fire_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "fire_reference.h"

namespace tolmerak {
namespace {

using testing::ReferenceDecayTable;
using testing::ReferencePass;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr uint32_t kOneSixth = 2796202;     // the last draw below 1/6, times 2^24
constexpr uint32_t kFiveSixths = 13981013;  // the last draw below 5/6, times 2^24
constexpr uint32_t kHalf = 1u << 23;

// Where a pixel sends its colour, the way the formula reads: column plus (r × 3 − 1) plus the row
// above, in double precision, rounded to the nearest, halves to the even one.
int64_t DestinationByFormula(uint32_t k, int64_t row, int64_t column) {
  const float r = static_cast<float>(k) / 16777216.0f;
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(column) +
                                             (static_cast<double>(r) * 3.0 - 1) +
                                             static_cast<double>(row - 1) * 320.0));
}

TEST(SidewaysOffset, MatchesTheDoubleFormulaForEveryDraw) {
  // The last row and columns of the screen: the largest offsets, where the sum needs the most
  // bits. An even and an odd column, since only the tie depends on the parity.
  for (const int64_t column : {318, 319}) {
    const int64_t row = kHeight - 1;
    const int64_t base = (row - 1) * 320 + column;
    int mismatches = 0;
    for (uint32_t k = 0; k < (1u << 24); ++k) {
      if (DestinationByFormula(k, row, column) - base !=
          SidewaysOffset(k, static_cast<int32_t>(column))) {
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << "column " << column;
  }
}

TEST(SidewaysOffset, BoundariesAndTheTie) {
  struct Case {
    uint32_t k;
    int32_t column;
    int32_t offset;
  };
  const Case cases[] = {
      {0, 10, -1},          {kOneSixth, 10, -1},      {kOneSixth + 1, 10, 0},
      {kHalf - 1, 11, 0},   {kHalf, 10, 0},  // r = 1/2 at an even column
      {kHalf, 11, 1},                        // r = 1/2 at an odd column
      {kHalf, 0, 0},        {kHalf, 319, 1},          {kHalf + 1, 10, 1},
      {kFiveSixths, 10, 1}, {kFiveSixths + 1, 10, 2}, {(1u << 24) - 1, 11, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SidewaysOffset(c.k, c.column), c.offset) << "k " << c.k << " column " << c.column;
    // The formula agrees in the middle of the screen.
    EXPECT_EQ(DestinationByFormula(c.k, 100, c.column) - (99 * 320 + c.column), c.offset);
  }
}

std::vector<uint8_t> NoisyScreen(Random& random) {
  std::vector<uint8_t> frame(kWidth * kHeight);
  for (uint8_t& pixel : frame) pixel = static_cast<uint8_t>(random.Next() * 256.0f);
  return frame;
}

struct AreaCase {
  const char* name;
  FireArea area;
};

// Shown by name, so that a case is told the same way in every build.
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class FirePassAgainstReference : public ::testing::TestWithParam<AreaCase> {};

TEST_P(FirePassAgainstReference, SameBytesCursorAndDraws) {
  const FireArea area = GetParam().area;
  Random noise;
  noise.Seed(1234.5);
  std::vector<uint8_t> expected = NoisyScreen(noise);
  std::vector<uint8_t> actual = expected;
  Random expectedRandom;
  expectedRandom.Seed(-77.25);
  const std::array<int16_t, 10> decayTable = ReferenceDecayTable(expectedRandom);
  Random actualRandom = expectedRandom;
  int expectedCursor = 0;
  int actualCursor = 0;
  for (int pass = 0; pass < 40; ++pass) {
    ReferencePass(expected, area, decayTable, expectedCursor, expectedRandom);
    FirePass(actual, area, decayTable, actualCursor, actualRandom);
    ASSERT_EQ(actual, expected) << "pass " << pass;
    ASSERT_EQ(actualCursor, expectedCursor) << "pass " << pass;
    ASSERT_EQ(actualRandom.State(), expectedRandom.State()) << "pass " << pass;
    // Keep the region hot, so that later passes still move something.
    if (pass % 8 == 7) {
      for (uint8_t& pixel : actual) pixel = static_cast<uint8_t>(pixel ^ 0xA5);
      expected = actual;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Regions, FirePassAgainstReference,
    ::testing::Values(
        // "og STOERRELSER" at scale 2, y 120: rows 101 to 121, columns 71 to 249.
        AreaCase{"WidestCaption", {101, 121, 71, 249}}, AreaCase{"WholeScreen", {0, 199, 0, 319}},
        AreaCase{"LeftEdge", {50, 70, -7, 40}}, AreaCase{"RightEdge", {50, 70, 290, 330}},
        AreaCase{"TopEdge", {-20, 0, 100, 160}}, AreaCase{"NearTop", {-5, 15, 100, 160}},
        AreaCase{"BottomEdge", {190, 210, 100, 160}}, AreaCase{"TopLeftCorner", {-10, 10, -5, 5}},
        AreaCase{"BottomRightCorner", {189, 209, 314, 330}},
        AreaCase{"WiderThanTheScreen", {40, 60, -30, 350}},
        AreaCase{"OffTheScreen", {-40, -20, -100, -50}},
        AreaCase{"LastTwoColumns", {100, 120, 318, 319}}, AreaCase{"FirstColumn", {100, 120, 0, 0}},
        AreaCase{"NoColumns", {100, 120, 60, 59}}),
    [](const ::testing::TestParamInfo<AreaCase>& param) { return param.param.name; });

// The cursor follows the whole scan: pixel i of the call (from 0) uses entry (i + 1) mod 9.
TEST(FirePass, CursorRunsOnAcrossRowsAndPasses) {
  // One column, so that each row's pixel alone writes the row above it.
  const FireArea area{60, 80, 150, 150};
  std::array<int16_t, 10> decayTable{};
  for (size_t e = 0; e < decayTable.size(); ++e) decayTable[e] = static_cast<int16_t>(10 + e);
  Random random;
  int cursor = 0;
  int pixel = 0;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<uint8_t> frame(kWidth * kHeight, 0);
    for (int row = area.firstRow; row <= area.lastRow; ++row) frame[row * 320 + 150] = 200;
    Random replay = random;
    FirePass(frame, area, decayTable, cursor, random);
    for (int row = area.firstRow; row <= area.lastRow; ++row, ++pixel) {
      replay.Next();
      const int to = (row - 1) * 320 + 150 + SidewaysOffset(replay.State(), 150);
      const int entry = (pixel + 1) % 9;
      EXPECT_EQ(frame[to], 200 - decayTable[entry]) << "pass " << pass << " row " << row;
    }
    EXPECT_EQ(cursor, pixel % 9);
  }
}

// What a pixel sends, whatever the draws: its colour less 2 to 9, not below 0.
TEST(FirePass, CoolingRange) {
  struct Case {
    uint8_t colour;
    int low;
    int high;
  };
  const Case cases[] = {{1, 0, 0}, {2, 0, 0}, {9, 0, 7}, {63, 54, 61}, {255, 246, 253}};
  constexpr uint8_t kBackground = 100;
  for (const Case& c : cases) {
    Random random;
    random.Seed(c.colour * 3.5);
    const std::array<int16_t, 10> decayTable = ReferenceDecayTable(random);
    std::vector<uint8_t> frame(kWidth * kHeight, kBackground);
    // A single column, hot from row 60 to row 80.
    const FireArea area{60, 80, 150, 150};
    for (int row = area.firstRow; row <= area.lastRow; ++row) frame[row * 320 + 150] = c.colour;
    int cursor = 0;
    FirePass(frame, area, decayTable, cursor, random);
    for (int row = area.firstRow - 1; row < area.lastRow; ++row) {
      int sent = 0;
      for (int column = 149; column <= 152; ++column) {
        const int v = frame[row * 320 + column];
        if (v >= c.low && v <= c.high) ++sent;
      }
      EXPECT_EQ(sent, 1) << "colour " << int{c.colour} << " row " << row;
    }
  }
}

TEST(FirePass, SourceRowAndRowsBelowStayAsTheyWere) {
  Random random;
  std::vector<uint8_t> frame = NoisyScreen(random);
  const std::vector<uint8_t> before = frame;
  const std::array<int16_t, 10> decayTable = ReferenceDecayTable(random);
  int cursor = 0;
  const FireArea area{61, 81, 131, 189};
  FirePass(frame, area, decayTable, cursor, random);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const int row = i / 320;
    const int column = i % 320;
    const bool writable =
        row >= area.firstRow - 1 && row < area.lastRow && column >= 130 && column <= 191;
    if (!writable) {
      EXPECT_EQ(frame[i], before[i]) << "row " << row << " column " << column;
    }
  }
}

}  // namespace
}  // namespace tolmerak

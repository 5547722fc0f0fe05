#include <gtest/gtest.h>

#include "pc/bios_clock.h"
#include "pc/keyboard.h"
#include "pc/random.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using namespace std::chrono;
using testing::KeyAt;
using testing::TestMachine;

TEST(BiosClock, TicksAreAbout18PointTwoASecondAndFoldAtMidnight) {
  const BiosClock clock(hours(0));
  EXPECT_EQ(clock.TicksAt(nanoseconds(0)), 0);
  EXPECT_EQ(clock.TicksAt(milliseconds(54)), 0);  // a tick is 54.925 ms
  EXPECT_EQ(clock.TicksAt(milliseconds(55)), 1);
  EXPECT_EQ(clock.TicksAt(seconds(10)), 182);
  EXPECT_EQ(clock.TicksAt(hours(1)), 65543);
  const BiosClock late(hours(23) + minutes(59) + seconds(59));
  EXPECT_EQ(late.TicksAt(nanoseconds(0)), 1573021);
  EXPECT_EQ(late.TicksAt(seconds(2)), 18);  // 86401 s is 1573058 ticks, folded
}

TEST(BiosClock, SecondsAreWholeSecondsAndHundredthsOfTheTicks) {
  EXPECT_FLOAT_EQ(BiosClock::Seconds(0), 0.0f);
  EXPECT_FLOAT_EQ(BiosClock::Seconds(1), 0.05f);
  EXPECT_FLOAT_EQ(BiosClock::Seconds(182), 9.99f);
  EXPECT_FLOAT_EQ(BiosClock::Seconds(786520), 43200.0f);
  EXPECT_FLOAT_EQ(BiosClock::Seconds(BiosClock::kTicksPerDay - 1), 86399.94f);
}

TEST(BiosClock, SleepTicksAndSpansAcrossMidnight) {
  EXPECT_EQ(BiosClock::SleepTicks(2), 36);
  EXPECT_EQ(BiosClock::SleepTicks(0), 0);
  EXPECT_EQ(BiosClock::SleepTicks(3), 55);  // 54 + round(0.6)
  EXPECT_EQ(BiosClock::SleepTicks(5), 91);
  EXPECT_EQ(BiosClock::SleepTicks(-2), -36);
  EXPECT_EQ(BiosClock::TicksBetween(10, 46), 36);
  EXPECT_EQ(BiosClock::TicksBetween(BiosClock::kTicksPerDay - 10, 26), 36);
  EXPECT_FLOAT_EQ(BiosClock::Elapsed(86399.0f, 1.0f), 2.0f);
  EXPECT_FLOAT_EQ(BiosClock::Elapsed(5.0f, 7.5f), 2.5f);
}

TEST(Keyboard, KeepsOrderHoldsFifteenAndFlushes) {
  Keyboard keyboard;
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(keyboard.Press({static_cast<uint8_t>('a' + i), 0}), i < 15);
  }
  EXPECT_EQ(keyboard.Presses(), 17u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.Take()->character, 'a' + i);
  EXPECT_FALSE(keyboard.Take());
  // The ring wraps: after taking, there is room again in order.
  keyboard.Press({'x', 0});
  keyboard.Press({0, 0x3B});
  EXPECT_EQ(keyboard.Take(), (Key{'x', 0}));
  EXPECT_EQ(keyboard.Take(), (Key{0, 0x3B}));
  keyboard.Press({'y', 0});
  keyboard.Flush();
  EXPECT_EQ(keyboard.Waiting(), 0);
  EXPECT_FALSE(keyboard.Take());
}

// The runtime's sequence from its start value, as its first draws and its thousandth read.
TEST(Random, SequenceFromTheStartValue) {
  Random random;
  EXPECT_EQ(random.State(), 327680u);
  EXPECT_EQ(random.Next(), 11837123.0f / 16777216.0f);
  EXPECT_EQ(random.Next(), 8949370.0f / 16777216.0f);
  EXPECT_EQ(random.Next(), 9722709.0f / 16777216.0f);
  for (int i = 4; i < 1000; ++i) ASSERT_LT(random.Next(), 1.0f);
  EXPECT_EQ(random.Next(), 7849384.0f / 16777216.0f);
}

TEST(Random, SeedMixesTheUpperWordsAndKeepsTheLowByte) {
  struct Case {
    double v;
    uint32_t mixed;  // high word XOR the word below it
  };
  // 43200.0 = 0x40E5180000000000: 0x40E5 ^ 0x1800 = 0x58E5.
  // 1.5 = 0x3FF8000000000000: 0x3FF8 ^ 0x0000. 0.0 leaves 0.
  for (const Case& c : {Case{43200.0, 0x58E5}, Case{1.5, 0x3FF8}, Case{0.0, 0}}) {
    Random random;
    random.Seed(c.v);
    EXPECT_EQ(random.State(), (c.mixed << 8) | (327680u & 0xFF)) << c.v;
  }
  Random random;
  random.Next();
  const uint32_t low = random.State() & 0xFF;
  random.Seed(43200.0);
  EXPECT_EQ(random.State(), (0x58E5u << 8) | low);
}

TEST(Pc, SleepWaitsItsTicksOrUntilANewKeyThatStaysInTheBuffer) {
  {
    TestMachine m;
    m.pc.Sleep(2);
    // 36 ticks from a tick boundary or within one of it.
    EXPECT_NEAR(m.Seconds(), 36 * 0.0549254, 0.06);
  }
  {
    TestMachine m({KeyAt(0.7)});
    m.pc.Sleep(2);
    EXPECT_NEAR(m.Seconds(), 0.7, 0.02);
    EXPECT_EQ(m.pc.InKey(), testing::Space());
  }
  {
    // A key already waiting does not end the sleep; n = 0 waits for a key only.
    TestMachine m({KeyAt(0.0), KeyAt(30.0)});
    m.pc.Sleep(0);
    EXPECT_NEAR(m.Seconds(), 30.0, 0.02);
    EXPECT_EQ(m.pc.keyboard().Waiting(), 2);
  }
}

TEST(Pc, WaitingIdlesOneRetraceAtATime) {
  TestMachine m;
  const float t0 = m.pc.Timer();
  int reads = 0;
  while (BiosClock::Elapsed(t0, m.pc.Timer()) < 1.0f) ++reads;
  // Three reads of the clock make a wait of one retrace (70 a second in mode 13h).
  EXPECT_NEAR(m.Seconds(), 1.0, 0.06);
  EXPECT_NEAR(reads, 3 * 70.086 * m.Seconds(), 3);
}

TEST(Pc, ABreakEmptiesTheBufferAndStops) {
  TestMachine m({KeyAt(0.0), {Nanos(0), {InputEvent::Kind::kBreak, {}}}});
  EXPECT_THROW(m.pc.InKey(), Break);
  EXPECT_EQ(m.pc.keyboard().Waiting(), 0);
}

}  // namespace
}  // namespace tolmerak

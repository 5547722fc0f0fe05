// The whole demo, headless, from the title to the end of the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "capture/capture.h"
#include "demo/run_demo.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using testing::KeyAt;
using testing::PresentedFrame;
using testing::TestMachine;

double Seconds(Nanos t) { return std::chrono::duration<double>(t).count(); }

struct DemoRecord {
  std::vector<PresentedFrame> frames;
  double end = 0;
};

DemoRecord RunWholeDemo(std::vector<ScriptedInput> keys = {}) {
  TestMachine m(std::move(keys), std::chrono::hours(12), TOLMERAK_SAMPLE_DRIVE);
  EXPECT_THROW(RunDemo(m.program), EndOfProgram);
  return {std::move(m.frames), m.Seconds()};
}

const DemoRecord& Baseline() {
  static const DemoRecord run = RunWholeDemo();
  return run;
}

// FNV-1a over the mode, the pixels and the DAC.
uint64_t Hash(const PresentedFrame& f) {
  uint64_t h = 1469598103934665603ull;
  const auto add = [&](uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
  add(static_cast<uint8_t>(f.mode));
  for (uint8_t p : f.pixels) add(p);
  for (const Rgb& c : f.palette) {
    add(c.r);
    add(c.g);
    add(c.b);
  }
  return h;
}

// The frame on screen at time t.
const PresentedFrame& At(const DemoRecord& run, double t) {
  const PresentedFrame* shown = &run.frames.front();
  for (const auto& f : run.frames) {
    if (Seconds(f.at) > t) break;
    shown = &f;
  }
  return *shown;
}

// When the screen next changes after t.
double NextChange(const DemoRecord& run, double t) {
  for (const auto& f : run.frames) {
    if (Seconds(f.at) > t) return Seconds(f.at);
  }
  return run.end;
}

// The first frame whose DAC entry 63 shows `top`: the moment a fire caption starts.
double FireStart(const DemoRecord& run, Rgb top) {
  for (const auto& f : run.frames) {
    if (f.mode == VideoMode::k13h && f.palette[63] == top) return Seconds(f.at);
  }
  return -1;
}

// The leftmost column painted in `colour` within rows top to bottom.
int LeftmostIn(const PresentedFrame& f, int width, int top, int bottom, int colour) {
  for (int x = 0; x < width; ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (f.pixels[y * width + x] == colour) return x;
    }
  }
  return -1;
}

TEST(DemoRun, KnownFramesAtFixedTimes) {
  const DemoRecord& run = Baseline();
  // The expected hashes were taken from a run whose screens were checked by eye and against the
  // captions' geometry below; any change to the picture shows here.
  std::ifstream expected(TOLMERAK_TEST_DATA "/demo_frames.tsv");
  ASSERT_TRUE(expected) << "tests/data/demo_frames.tsv";
  int checked = 0;
  for (std::string what; std::getline(expected, what, '\t');) {
    double t = 0;
    std::string hash;
    expected >> t >> hash;
    expected.ignore(1);
    const PresentedFrame& frame = At(run, t);
    if (std::to_string(Hash(frame)) != hash) {
      // The frame as it came out, to look at beside the report.
      std::string name = what + ".png";
      std::replace(name.begin(), name.end(), ' ', '-');
      const std::filesystem::path png = std::filesystem::absolute(name);
      const bool is13h = frame.mode == VideoMode::k13h;
      WritePng({frame.mode, is13h ? 320 : 640, is13h ? 200 : 480, frame.pixels, &frame.palette},
               png);
      ADD_FAILURE() << what << " at " << t << " s is not the known frame; it is in " << png;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(DemoRun, TheScriptRunsItsTimesAndEnds) {
  const DemoRecord& run = Baseline();
  // Holds of 2, 3, 2, 3, 2 s; a sleep of 36 ticks; 2, 5, 2 s; 36 ticks; 3 s; 36 ticks; then the
  // fires, each 5 s and its counted passes at 70 a second.
  const double sleep = 36 * 86400.0 / 1573040;
  const double holds = 2 + 3 + 2 + 3 + 2 + sleep + 2 + 5 + 2 + sleep + 3 + sleep;
  const double fires = 5 * 5 + (160 + 100 + 160 + 100 + 220) / 70.086;
  EXPECT_NEAR(run.end, holds + fires, 0.9);
  // The config screen is 640 × 480, the rest 320 × 200.
  EXPECT_EQ(At(run, 20.0).mode, VideoMode::k12h);
  EXPECT_EQ(At(run, 9.0).mode, VideoMode::k13h);
  EXPECT_EQ(run.frames.back().mode, VideoMode::k13h);
}

TEST(DemoRun, CaptionsStandWhereTheyShould) {
  const DemoRecord& run = Baseline();
  struct Caption {
    const char* what;
    double t;  // a time at which the caption is on screen
    int top, bottom, colour, left;
  };
  // Left edges 16, 67, 212, 140, 16 plus the first painted column of the first glyph.
  const double autoexecDone = 9.0, configDone = 20.0;
  for (const Caption& c : {Caption{"Her er din Autoexec.bat!", autoexecDone, 20, 35, 7, 16},
                           Caption{"I 320*200 pixels", autoexecDone + 2.0, 170, 177, 7, 67 + 1},
                           Caption{"Og din config.sys!", configDone, 20, 35, 7, 212},
                           Caption{"I 640*480 pixels", configDone + 3.0, 370, 385, 7, 140 + 2},
                           Caption{"Men det sidste nye er...", 26.0, 20, 35, 7, 16}}) {
    const PresentedFrame& f = At(run, c.t);
    const int width = f.mode == VideoMode::k13h ? 320 : 640;
    EXPECT_EQ(LeftmostIn(f, width, c.top, c.bottom, c.colour), c.left) << c.what;
  }
  // The fire captions, in their ramps' top colours, painted in 63: left edges 136, 118, 76, 97,
  // 97, plus the first painted column ("I", "i" and "o" start with empty ones).
  struct Fire {
    const char* what;
    Rgb top;
    int top_row, bottom_row, left;
  };
  for (const Fire& fire : {Fire{"ILD!", {63, 9, 0}, 80, 95, 136 + 2},
                           Fire{"i MANGE farver", {9, 39, 9}, 100, 107, 118 + 2},
                           Fire{"og STOERRELSER", {49, 49, 0}, 120, 135, 76 + 2},
                           Fire{"H\x86"
                                "ber du ka' li' det!",
                                {0, 0, 59},
                                80,
                                87,
                                97},
                           Fire{"FARVEL!", {59, 59, 59}, 120, 143, 97}}) {
    const double start = FireStart(run, fire.top);
    ASSERT_GT(start, 0) << fire.what;
    const PresentedFrame& f = At(run, start);
    EXPECT_EQ(LeftmostIn(f, 320, fire.top_row, fire.bottom_row, 63), fire.left) << fire.what;
  }
}

// A key shortens the row-tone holds, the sleeps and the fires, and nothing else: a key during a
// listing's hold waits in the buffer and the next caption discards it.
TEST(DemoRun, KeysShortenExactlyTheWaitsTheyShould) {
  const DemoRecord& base = Baseline();
  struct Case {
    const char* wait;
    double at;
    bool shortens;
    double end = -1;  // when that wait ends without a key; -1: when the screen next changes
  };
  const double ildStart = FireStart(base, {63, 9, 0});
  const double mangeStart = FireStart(base, {9, 39, 9});
  const double farvelStart = FireStart(base, {59, 59, 59});
  const Case cases[] = {
      {"title", 1.0, true},
      {"subtitle", 3.5, true},
      {"autoexec caption", 6.0, true},
      {"autoexec listing", 8.5, false},
      {"screen size caption", 11.0, true},
      {"sleep in 12h", 13.0, true},
      {"config caption", 15.0, true},
      {"config listing", 18.0, false},
      {"640 caption", 22.5, true},
      {"sleep back in 13h", 24.5, true},
      {"announcement", 27.0, true},
      {"sleep before the fire", 29.5, true},
      {"ILD! holding", ildStart + 2.0, true, mangeStart},
      {"ILD! burning away", mangeStart - 1.0, true, mangeStart},
      {"FARVEL! holding", farvelStart + 1.0, true, base.end},
  };
  for (const Case& c : cases) {
    const DemoRecord keyed = RunWholeDemo({KeyAt(c.at)});
    // What was left of the wait the key fell into; a fire ends after the pass in progress.
    // The waits after a shortened one start at another point of the clock's tick, so each of
    // them may take up to a tick more or less.
    if (c.shortens) {
      const double rest = (c.end < 0 ? NextChange(base, c.at) : c.end) - c.at;
      EXPECT_NEAR(base.end - keyed.end, rest, 0.12) << c.wait;
    } else {
      EXPECT_NEAR(base.end - keyed.end, 0.0, 0.001) << c.wait;
    }
  }
}

}  // namespace
}  // namespace tolmerak

// Recordings of whole runs: the GIF shows what was presented, and it survives a run that ends
// early, by an error stop or a signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "capture/capture.h"
#include "capture_helpers.h"
#include "demo/run_demo.h"
#include "file_size_limit.h"
#include "run_process.h"
#include "temp_folder.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using testing::DecodedGif;
using testing::GifPlayer;
using testing::RunProgram;
using testing::SignalWhen;
using testing::TempFolder;
using testing::TestMachine;
using testing::TestPicture;

struct FrameRow {
  int number;
  double seconds;
  std::string mode;
};

std::vector<FrameRow> ReadFramesTsv(const std::filesystem::path& file) {
  std::vector<FrameRow> rows;
  std::ifstream in(file);
  FrameRow row;
  while (in >> row.number >> row.seconds >> row.mode) rows.push_back(row);
  return rows;
}

TestPicture FromPng(const std::filesystem::path& file) {
  const auto png = testing::ReadPng(file);
  TestPicture picture;
  if (!png) return picture;
  picture.width = png->width;
  picture.height = png->height;
  picture.mode = png->width == 640 ? VideoMode::k12h : VideoMode::k13h;
  picture.pixels = png->indices;
  for (size_t i = 0; i < png->palette.size(); ++i) {
    const uint32_t c = png->palette[i];  // 8 bits a component, widened from the DAC's 6
    picture.palette[i] = {static_cast<uint8_t>(c >> 18 & 63), static_cast<uint8_t>(c >> 10 & 63),
                          static_cast<uint8_t>(c >> 2 & 63)};
  }
  return picture;
}

// A frame as presented: when, and how to get its picture.
struct Shown {
  double seconds;
  std::function<TestPicture()> picture;
};

std::vector<Shown> FramesOnDisk(const std::filesystem::path& framesDir) {
  std::vector<Shown> shown;
  for (const FrameRow& row : ReadFramesTsv(framesDir / "frames.tsv")) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", row.number);
    shown.push_back({row.seconds, [file = framesDir / name] { return FromPng(file); }});
  }
  return shown;
}

// A rectangle of the 640 × 480 canvas, both ends included; empty when last < first.
struct CanvasRect {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool Empty() const { return right < left || bottom < top; }
  bool Inside(const CanvasRect& other) const {
    return Empty() || (left >= other.left && right <= other.right && top >= other.top &&
                       bottom <= other.bottom);
  }
};

// Where on the canvas two pictures look different.
CanvasRect Difference(const TestPicture& a, const TestPicture& b) {
  if (a.width != b.width || a.height != b.height) return {0, 0, 639, 479};
  int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const size_t at = static_cast<size_t>(y * a.width + x);
      if (a.palette[a.pixels[at]] == b.palette[b.pixels[at]]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  // Canvas column c shows picture column c * width / 640.
  const auto first = [](int s, int size, int canvas) { return (s * canvas + size - 1) / size; };
  return {first(x0, a.width, 640), first(y0, a.height, 480), first(x1 + 1, a.width, 640) - 1,
          first(y1 + 1, a.height, 480) - 1};
}

// Plays the GIF and checks that every image shows, scaled to the 640 × 480 canvas, the frame
// that was on screen at its time; returns the recording's length in seconds. Each image is
// compared where it paints, and what changed on screen since the image before must lie there;
// the first and the last image are compared whole.
double ExpectGifShows(const std::filesystem::path& gifFile, const std::vector<Shown>& frames) {
  const auto gif = testing::ReadGif(gifFile);
  EXPECT_FALSE(frames.empty());
  if (!gif || frames.empty()) return -1;
  EXPECT_EQ(gif->width, 640);
  EXPECT_EQ(gif->height, 480);
  GifPlayer player(*gif);
  size_t current = 0;
  TestPicture expected = frames[0].picture();
  int mismatches = 0;
  for (size_t i = 0; i < gif->frames.size(); ++i) {
    player.Play(i);
    const testing::GifFrame& image = gif->frames[i];
    const double t = image.start / 100.0 + 1e-9;
    size_t shown = current;
    while (shown + 1 < frames.size() && frames[shown + 1].seconds <= t) ++shown;
    const CanvasRect painted{image.left, image.top, image.left + image.width - 1,
                             image.top + image.height - 1};
    bool same = true;
    if (shown != current) {
      TestPicture next = frames[shown].picture();
      same = i == 0 || Difference(expected, next).Inside(painted);
      current = shown;
      expected = std::move(next);
    }
    const bool whole = i == 0 || i + 1 == gif->frames.size();
    const CanvasRect compared = whole ? CanvasRect{0, 0, 639, 479} : painted;
    for (int y = compared.top; y <= compared.bottom && same; ++y)
      for (int x = compared.left; x <= compared.right && same; ++x)
        same = player.Canvas()[static_cast<size_t>(y * 640 + x)] ==
               testing::CanvasPixel(expected, x, y);
    if (!same && ++mismatches <= 3) {
      ADD_FAILURE() << "image " << i << " at " << t << " s is not frame " << current + 1;
    }
  }
  EXPECT_EQ(mismatches, 0);
  return gif->Duration() / 100.0;
}

TEST(RecordingRun, TheWholeDemoAsPresented) {
  TempFolder out;
  TestMachine m({}, std::chrono::hours(12), TOLMERAK_SAMPLE_DRIVE);
  m.capture.Add(MakeGifRecorder(out / "demo.gif"));
  EXPECT_THROW(RunDemo(m.program), EndOfProgram);
  m.capture.Finish(m.host.Now());
  std::vector<Shown> frames;
  for (const auto& f : m.frames) {
    frames.push_back({std::chrono::duration<double>(f.at).count(), [&f] {
                        TestPicture p;
                        p.mode = f.mode;
                        p.width = f.mode == VideoMode::k13h ? 320 : 640;
                        p.height = f.mode == VideoMode::k13h ? 200 : 480;
                        p.pixels = f.pixels;
                        p.palette = f.palette;
                        return p;
                      }});
  }
  const double length = ExpectGifShows(out / "demo.gif", frames);
  // Its length is the run's, to the hundredth.
  EXPECT_NEAR(length, m.Seconds(), 0.011);
}

TEST(RecordingRun, AnErrorStopLeavesAValidRecordingOfTheRunSoFar) {
  TempFolder out;
  TempFolder empty;
  const auto o = RunProgram({"--drive-c", empty.path().string(), "--record",
                             (out / "stop.gif").string(), "--frames", (out / "frames").string()},
                            out.path());
  EXPECT_EQ(o.status, 1);
  const double length = ExpectGifShows(out / "stop.gif", FramesOnDisk(out / "frames"));
  // It stops at the autoexec listing, after the title (5 s) and the caption's 2 s hold.
  EXPECT_NEAR(length, 7.05, 0.1);
}

// SIGTERM, SIGHUP and SIGQUIT end the program at once and cleanly; SIGINT is the break; SIGPIPE
// is ignored and the run goes on to its end. Either way, the recording holds everything up to
// then. The signal is sent once frames of the first fire are on disk.
TEST(RecordingRun, ASignalInTheMiddleOfAFireLeavesAValidRecording) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
    TempFolder out;
    const auto tsv = out / "frames" / "frames.tsv";
    const auto inFire = [&] {
      const auto rows = ReadFramesTsv(tsv);
      return !rows.empty() && rows.back().seconds > 32.0;
    };
    const auto o =
        RunProgram({"--record", (out / "cut.gif").string(), "--frames", (out / "frames").string()},
                   out.path(), SignalWhen{signal, inFire});
    EXPECT_EQ(o.status, 0) << signal;
    EXPECT_EQ(o.out, signal == SIGINT ? "*Break*" : "") << signal;
    const auto rows = ReadFramesTsv(tsv);
    ASSERT_FALSE(rows.empty());
    if (signal == SIGPIPE) {
      EXPECT_GT(rows.back().seconds, 65.0) << "the run did not go on to its end";
    } else {
      EXPECT_LT(rows.back().seconds, 60.0) << signal << ": the run ended before the signal came";
    }
    const double length = ExpectGifShows(out / "cut.gif", FramesOnDisk(out / "frames"));
    EXPECT_GE(length, rows.back().seconds - 0.03) << signal;
  }
}

// --record-from: the recording starts 30.4 seconds in, with the frame on screen then, and ends
// at the break, which the fire sees within a frame.
TEST(RecordingRun, FromLaterInTheRun) {
  TempFolder out;
  const auto o = RunProgram({"--record", (out / "part.gif").string(), "--record-from", "30.4",
                             "--frames", (out / "frames").string(), "--keys", "33:ctrl-break"},
                            out.path());
  EXPECT_EQ(o.status, 0);
  std::vector<Shown> frames = FramesOnDisk(out / "frames");
  for (Shown& frame : frames) frame.seconds -= 30.4;
  const double length = ExpectGifShows(out / "part.gif", frames);
  EXPECT_GE(length, 2.6);
  EXPECT_LE(length, 2.65);  // with the break's screen a retrace later
}

TEST(RecordingRun, ATargetThatCannotBeWrittenIsNamed) {
  TempFolder out;
  // A folder that cannot be made: its parent is a file.
  std::ofstream(out / "file") << "x";
  const std::string blocked = (out / "file" / "x.gif").string();
  auto o = RunProgram({"--record", blocked}, out.path());
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find(blocked), std::string::npos) << o.err;
  // A full disk: the run stops with the file named, status 1, the earlier recording as it was,
  // and the frames whole up to then, with their index.
  out.Write("x.gif", "earlier");
  {
    const testing::FileSizeLimit full(1 << 20);
    o = RunProgram({"--record", (out / "x.gif").string(), "--frames", (out / "frames").string()},
                   out.path());
  }
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tolmerak: cannot write " + (out / "x.gif").string() + ": " +
                       std::strerror(EFBIG) + "\n");
  EXPECT_EQ(testing::ReadText(out / "x.gif"), "earlier");
  const auto rows = ReadFramesTsv(out / "frames" / "frames.tsv");
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out / "frames"), {}),
            static_cast<long>(rows.size()) + 1);
}

}  // namespace
}  // namespace tolmerak

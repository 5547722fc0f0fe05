// The GIF recording: what a viewer plays back, sample by sample, against what was presented.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include "capture/capture.h"
#include "capture_helpers.h"
#include "file_size_limit.h"
#include "temp_folder.h"

namespace tolmerak {
namespace {

using std::chrono::milliseconds;
using testing::DecodedGif;
using testing::GifPlayer;
using testing::MakePicture;
using testing::OnCanvas;
using testing::ReadGif;
using testing::ReadText;
using testing::TempFolder;
using testing::TestPicture;

constexpr int kLeaveInPlace = 1;  // GIF disposal method 1

struct Presented {
  Nanos at;
  TestPicture picture;
};

void Record(const std::filesystem::path& file, const std::vector<Presented>& presented,
            Nanos finish, Nanos from = {}) {
  auto recorder = MakeGifRecorder(file, from);
  for (const Presented& p : presented) recorder->Frame(p.picture.View(), p.at);
  recorder->Finish(finish);
}

std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
  for (size_t i = 0; i < want.size(); ++i) {
    if (got[i] != want[i]) {
      return "at (" + std::to_string(i % 640) + ", " + std::to_string(i / 640) + "): got " +
             std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    }
  }
  return "";
}

// The box of canvas pixels that differ, as {left, top, width, height}; width 0 if none.
std::array<int, 4> ChangedBox(const std::vector<uint32_t>& before,
                              const std::vector<uint32_t>& after) {
  int left = 640, top = 480, right = -1, bottom = -1;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (before[static_cast<size_t>(y * 640 + x)] == after[static_cast<size_t>(y * 640 + x)]) {
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return {0, 0, 0, 0};
  return {left, top, right - left + 1, bottom - top + 1};
}

// Plays the recording and checks every sample, every 2 hundredths up to the end of the run,
// against the last picture presented at or before it (before the first one, the first one).
void ExpectSamplesShowPresented(const DecodedGif& gif, const std::vector<Presented>& presented,
                                Nanos finish) {
  std::vector<std::vector<uint32_t>> canvases;
  for (const Presented& p : presented) canvases.push_back(OnCanvas(p.picture));
  GifPlayer player(gif);
  const int end = static_cast<int>((finish.count() + 5'000'000) / 10'000'000);
  int sample = 0;
  for (size_t f = 0; f < gif.frames.size(); ++f) {
    player.Play(f);
    const testing::GifFrame& frame = gif.frames[f];
    for (; sample < frame.start + frame.delay && sample < end; sample += 2) {
      size_t shown = 0;
      while (shown + 1 < presented.size() && presented[shown + 1].at <= milliseconds(sample * 10)) {
        ++shown;
      }
      ASSERT_EQ(FirstDifference(player.Canvas(), canvases[shown]), "")
          << "sample at " << sample * 10 << " ms, GIF frame " << f << ", picture " << shown;
    }
  }
  EXPECT_GE(sample, end) << "the recording ends early";
}

TEST(GifRecorder, ShowsEveryPresentedPictureAtTheSampledTimes) {
  // About 70 pictures a second: boxes in random colours, DAC changes, pictures presented again
  // unchanged, and two mode changes.
  std::mt19937 random(1234);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  TestPicture picture = MakePicture(VideoMode::k13h, 0);
  std::vector<Presented> presented;
  Nanos at{0};
  for (int i = 0; i < 90; ++i) {
    if (i == 30) picture = MakePicture(VideoMode::k12h, 1);
    if (i == 60) picture = MakePicture(VideoMode::k13h, 2);
    const int colours = picture.mode == VideoMode::k13h ? 256 : 16;
    const int action = uniform(0, 9);
    if (action < 6) {
      const int w = uniform(1, 60), h = uniform(1, 40);
      picture.Fill(uniform(0, picture.width - w), uniform(0, picture.height - h), w, h,
                   static_cast<uint8_t>(uniform(0, colours - 1)));
    } else if (action < 8) {
      picture.palette[static_cast<size_t>(uniform(0, colours - 1))] = {
          static_cast<uint8_t>(uniform(0, 63)), static_cast<uint8_t>(uniform(0, 63)),
          static_cast<uint8_t>(uniform(0, 63))};
    }
    presented.push_back({at, picture});
    at += std::chrono::microseconds(uniform(3000, 30000));
  }
  const Nanos finish = at + milliseconds(100);
  TempFolder folder;
  Record(folder / "run.gif", presented, finish);

  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->width, 640);
  EXPECT_EQ(gif->height, 480);
  EXPECT_EQ(gif->globalSize, 256);
  EXPECT_TRUE(gif->loopsForever);
  EXPECT_EQ(gif->Duration(), (finish.count() + 5'000'000) / 10'000'000);
  ExpectSamplesShowPresented(*gif, presented, finish);

  // Each image covers exactly the pixels that change; only pixels that stay as they were may be
  // transparent.
  GifPlayer player(*gif);
  for (size_t f = 0; f < gif->frames.size(); ++f) {
    const std::vector<uint32_t> before = player.Canvas();
    player.Play(f);
    const testing::GifFrame& frame = gif->frames[f];
    EXPECT_EQ(frame.disposal, kLeaveInPlace) << "frame " << f;
    EXPECT_GE(frame.delay, 2) << "frame " << f;
    if (f == 0) continue;
    const std::array<int, 4> box = ChangedBox(before, player.Canvas());
    EXPECT_EQ(box, (std::array<int, 4>{frame.left, frame.top, frame.width, frame.height}))
        << "frame " << f;
    if (frame.transparent < 0) continue;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const size_t c = static_cast<size_t>((frame.top + y) * 640 + frame.left + x);
        const bool kept =
            frame.indices[static_cast<size_t>(y * frame.width + x)] == frame.transparent;
        if (kept) {
          ASSERT_EQ(before[c], player.Canvas()[c])
              << "frame " << f << " at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

struct SamplingCase {
  const char* name;
  std::vector<std::pair<int, uint8_t>> presented;  // milliseconds, colour of the whole picture
  int finishMs;
  std::vector<std::pair<uint8_t, int>> images;  // colour shown, delay in hundredths
  int fromMs = 0;                               // where the recording starts
};

void PrintTo(const SamplingCase& c, std::ostream* os) { *os << c.name; }

class GifSampling : public ::testing::TestWithParam<SamplingCase> {};

TEST_P(GifSampling, ImagesAndDelays) {
  const SamplingCase& c = GetParam();
  std::vector<Presented> presented;
  for (const auto& [ms, colour] : c.presented) {
    presented.push_back({milliseconds(ms), MakePicture(VideoMode::k13h, colour)});
  }
  TempFolder folder;
  Record(folder / "run.gif", presented, milliseconds(c.finishMs), milliseconds(c.fromMs));
  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), c.images.size());
  GifPlayer player(*gif);
  for (size_t f = 0; f < c.images.size(); ++f) {
    player.Play(f);
    const auto [colour, delay] = c.images[f];
    EXPECT_EQ(player.Canvas(), OnCanvas(MakePicture(VideoMode::k13h, colour))) << "image " << f;
    EXPECT_EQ(gif->frames[f].delay, delay) << "image " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifSampling,
    ::testing::Values(
        SamplingCase{
            "LastPictureBeforeTheSampleWins", {{0, 1}, {15, 2}, {17, 3}}, 100, {{1, 2}, {3, 8}}},
        SamplingCase{"PictureExactlyAtTheSample", {{0, 1}, {20, 2}}, 50, {{1, 2}, {2, 3}}},
        SamplingCase{"SamePictureAgainMerges",
                     {{0, 1}, {14, 1}, {28, 1}, {300, 2}},
                     400,
                     {{1, 30}, {2, 10}}},
        SamplingCase{"SamplesBeforeTheFirstPictureShowIt", {{7, 1}, {13, 2}}, 60, {{1, 2}, {2, 4}}},
        SamplingCase{
            "PictureComesBack", {{0, 1}, {100, 2}, {200, 1}}, 300, {{1, 10}, {2, 10}, {1, 10}}},
        SamplingCase{
            "LastPictureAfterTheLastSampleStillShown", {{0, 1}, {95, 2}}, 98, {{1, 10}, {2, 2}}},
        SamplingCase{"EndRoundedToHundredths", {{0, 1}}, 1235, {{1, 124}}},
        SamplingCase{"RunEndingAtOnce", {{0, 1}}, 0, {{1, 2}}},
        // From 200 ms on: the picture of 100 ms first, for the samples up to the one of 250 ms.
        SamplingCase{
            "RecordingFromLater", {{0, 1}, {100, 2}, {250, 3}}, 400, {{2, 6}, {3, 14}}, 200},
        SamplingCase{
            "RecordingFromAPicture", {{0, 1}, {200, 2}, {210, 3}}, 300, {{2, 2}, {3, 8}}, 200},
        SamplingCase{"RunEndingBeforeTheRecordingStarts", {{0, 1}, {100, 2}}, 150, {{2, 2}}, 200}),
    [](const auto& param) { return std::string(param.param.name); });

// Noise that stays as it was between two changed corners: written transparent, it costs next to
// nothing.
TEST(GifRecorder, UnchangedNoiseInsideTheRectangleIsLeftTransparent) {
  TestPicture a = MakePicture(VideoMode::k13h, 5);
  std::mt19937 random(7);
  for (int y = 50; y < 100; ++y) {
    for (int x = 100; x < 220; ++x) a.at(x, y) = static_cast<uint8_t>(random() % 256);
  }
  TestPicture b = a;
  b.at(100, 50) = static_cast<uint8_t>(a.at(100, 50) + 1);
  b.at(219, 99) = static_cast<uint8_t>(a.at(219, 99) + 1);
  TempFolder folder;
  Record(folder / "run.gif", {{Nanos(0), a}, {milliseconds(20), b}}, milliseconds(40));
  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 2u);
  const testing::GifFrame& frame = gif->frames[1];
  // Columns 100 to 219 are canvas columns 200 to 439, rows 50 to 99 canvas rows 120 to 239.
  EXPECT_EQ((std::array<int, 4>{frame.left, frame.top, frame.width, frame.height}),
            (std::array<int, 4>{200, 120, 240, 120}));
  ASSERT_GE(frame.transparent, 0);
  const auto kept = std::count(frame.indices.begin(), frame.indices.end(), frame.transparent);
  EXPECT_GT(kept, static_cast<long>(frame.indices.size() * 9 / 10));
  GifPlayer player(*gif);
  player.Play(0);
  player.Play(1);
  EXPECT_EQ(player.Canvas(), OnCanvas(b));
}

TEST(GifRecorder, RectangleUsingAllIndicesIsWrittenWithoutTransparency) {
  TestPicture a = MakePicture(VideoMode::k13h, 1);
  a.at(1, 10) = 2;
  TestPicture b = a;
  for (int i = 0; i < 256; ++i) b.at(i, 10) = static_cast<uint8_t>(i);  // index 1 lands on a 2
  b.at(257, 10) = 9;  // so the unchanged pixel (256, 10) lies inside the rectangle
  TempFolder folder;
  Record(folder / "run.gif", {{Nanos(0), a}, {milliseconds(20), b}}, milliseconds(40));
  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 2u);
  EXPECT_EQ(gif->frames[1].transparent, -1);
  EXPECT_EQ(gif->frames[1].width, 2 * 258);
  GifPlayer player(*gif);
  player.Play(0);
  player.Play(1);
  EXPECT_EQ(player.Canvas(), OnCanvas(b));
}

TEST(GifRecorder, DacChangesAreComparedAsTheyLook) {
  TestPicture a = MakePicture(VideoMode::k13h, 0);
  a.Fill(30, 40, 10, 10, 5);
  TestPicture ramp = a;  // entry 5 changes: only its pixels look different
  ramp.palette[5] = {63, 10, 0};
  TestPicture unseen = ramp;  // an entry nothing on the screen uses
  unseen.palette[200] = {1, 2, 3};
  TestPicture back = unseen;  // the first DAC again
  back.palette = a.palette;
  TempFolder folder;
  Record(folder / "run.gif",
         {{Nanos(0), a},
          {milliseconds(20), ramp},
          {milliseconds(40), unseen},
          {milliseconds(60), back}},
         milliseconds(100));
  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 3u);
  const testing::GifFrame& changed = gif->frames[1];
  EXPECT_EQ((std::array<int, 4>{changed.left, changed.top, changed.width, changed.height}),
            (std::array<int, 4>{60, 96, 20, 24}));
  EXPECT_EQ(gif->frames[1].delay, 4);  // the unseen change makes no image
  GifPlayer player(*gif);
  player.Play(0);
  player.Play(1);
  EXPECT_EQ(player.Canvas(), OnCanvas(ramp));
  player.Play(2);
  EXPECT_EQ(player.Canvas(), OnCanvas(a));
}

// Every 20 ms a picture whose ten coloured pixels all show colours not seen before.
std::vector<Presented> NewColoursEachTime(int count) {
  TestPicture picture = MakePicture(VideoMode::k13h, 0);
  for (int j = 1; j <= 10; ++j) picture.at(j, 0) = static_cast<uint8_t>(j);
  std::vector<Presented> presented;
  for (int k = 0; k < count; ++k) {
    for (int j = 1; j <= 10; ++j) {
      picture.palette[static_cast<size_t>(j)] = {static_cast<uint8_t>(k + 1),
                                                 static_cast<uint8_t>(j), 33};
    }
    presented.push_back({milliseconds(20 * k), picture});
  }
  return presented;
}

TEST(GifRecorder, ColoursTakeGlobalEntriesWhileThereIsRoom) {
  const std::vector<Presented> presented = NewColoursEachTime(30);
  const Nanos finish = milliseconds(20 * 30);
  TempFolder folder;
  Record(folder / "run.gif", presented, finish);
  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->globalSize, 256);
  ExpectSamplesShowPresented(*gif, presented, finish);
  // Black and ten colours a picture, in the order they came: 25 pictures fill 251 entries, and
  // the next ten colours have no room.
  ASSERT_EQ(gif->frames.size(), 30u);
  for (size_t f = 0; f < gif->frames.size(); ++f) {
    EXPECT_EQ(gif->frames[f].localSize > 0, f >= 25) << "frame " << f;
  }
  const std::vector<uint32_t>& global = gif->frames[0].colours;
  for (size_t k = 0; k < 25; ++k) {
    for (size_t j = 1; j <= 10; ++j) {
      EXPECT_NE(
          std::find(global.begin(), global.end(), testing::Colour(presented[k].picture.palette[j])),
          global.end())
          << "picture " << k << ", entry " << j;
    }
  }
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The recording written out in the middle of the run is the file a run ending there gives, with
// the global table's later entries still to come; the recording goes on as if nothing happened.
TEST(GifRecorder, RecordingSoFarIsTheRunEndingThere) {
  const std::vector<Presented> presented = NewColoursEachTime(30);
  const Nanos finish = milliseconds(20 * 30);
  TempFolder folder;
  for (const size_t cut : {size_t{0}, size_t{1}, size_t{12}, size_t{29}}) {
    SCOPED_TRACE("written out after picture " + std::to_string(cut));
    const Nanos at = presented[cut].at + milliseconds(7);
    auto recorder = MakeGifRecorder(folder / "run.gif");
    for (size_t i = 0; i < presented.size(); ++i) {
      recorder->Frame(presented[i].picture.View(), presented[i].at);
      if (i == cut) recorder->WriteSoFar(at, folder / "so_far.gif");
    }
    recorder->Finish(finish);
    Record(folder / "short.gif", {presented.begin(), presented.begin() + cut + 1}, at);
    Record(folder / "whole.gif", presented, finish);
    EXPECT_EQ(Contents(folder / "so_far.gif"), Contents(folder / "short.gif"));
    EXPECT_EQ(Contents(folder / "run.gif"), Contents(folder / "whole.gif"));
    EXPECT_TRUE(ReadGif(folder / "so_far.gif"));
  }
}

TEST(GifRecorder, ModeChangeWritesOnlyWhatLooksDifferent) {
  // Both modes show DAC entry 1 the same; only the box of entry 2 differs on the canvas.
  TestPicture low = MakePicture(VideoMode::k13h, 1);
  low.Fill(10, 10, 10, 10, 2);
  const TestPicture high = MakePicture(VideoMode::k12h, 1);
  TempFolder folder;
  Record(folder / "run.gif", {{Nanos(0), low}, {milliseconds(20), high}, {milliseconds(40), low}},
         milliseconds(60));
  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 3u);
  GifPlayer player(*gif);
  const std::vector<TestPicture> shown = {low, high, low};
  for (size_t f = 0; f < 3; ++f) {
    player.Play(f);
    EXPECT_EQ(player.Canvas(), OnCanvas(shown[f])) << "frame " << f;
    if (f == 0) continue;
    // Columns 10 to 19 are canvas columns 20 to 39; rows 10 to 19 canvas rows 24 to 47.
    const testing::GifFrame& frame = gif->frames[f];
    EXPECT_EQ((std::array<int, 4>{frame.left, frame.top, frame.width, frame.height}),
              (std::array<int, 4>{20, 24, 20, 24}))
        << "frame " << f;
  }
}

TEST(GifRecorder, HoldLongerThanTheLongestDelayKeepsItsLength) {
  TestPicture a = MakePicture(VideoMode::k13h, 1);
  TestPicture b = MakePicture(VideoMode::k13h, 2);
  TempFolder folder;
  Record(folder / "run.gif", {{Nanos(0), a}, {std::chrono::seconds(1), b}},
         std::chrono::seconds(700));
  const auto gif = ReadGif(folder / "run.gif");
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->Duration(), 70000);
  GifPlayer player(*gif);
  for (size_t f = 0; f < gif->frames.size(); ++f) {
    EXPECT_LE(gif->frames[f].delay, 65535);
    player.Play(f);
  }
  EXPECT_EQ(player.Canvas(), OnCanvas(b));
}

TEST(GifRecorder, RecorderDestroyedWithoutFinishLeavesAValidFile) {
  TestPicture a = MakePicture(VideoMode::k13h, 1);
  TestPicture b = MakePicture(VideoMode::k12h, 2);
  TempFolder folder;
  {
    auto recorder = MakeGifRecorder(folder / "cut.gif");
    recorder->Frame(a.View(), Nanos(0));
    recorder->Frame(b.View(), milliseconds(500));
  }
  const auto gif = ReadGif(folder / "cut.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 2u);
  EXPECT_GE(gif->Duration(), 50);
  GifPlayer player(*gif);
  player.Play(0);
  player.Play(1);
  EXPECT_EQ(player.Canvas(), OnCanvas(b));
}

TEST(GifRecorder, RunWithoutPicturesIsABlackScreen) {
  TempFolder folder;
  MakeGifRecorder(folder / "empty.gif")->Finish(std::chrono::seconds(1));
  const auto gif = ReadGif(folder / "empty.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 1u);
  EXPECT_EQ(gif->Duration(), 100);
  GifPlayer player(*gif);
  player.Play(0);
  EXPECT_EQ(player.Canvas(), std::vector<uint32_t>(640 * 480, 0));
}

TEST(GifRecorder, FileThatCannotBeCreatedIsNamed) {
  TempFolder folder;
  std::ofstream(folder / "plain-file") << "x";
  const std::filesystem::path file = folder / "plain-file" / "run.gif";
  try {
    MakeGifRecorder(file);
    FAIL() << "no CaptureError";
  } catch (const CaptureError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

// A full disk: the failure names the file, the recording that was there stays as it was, and
// nothing half-written is left beside it.
TEST(GifRecorder, FullDiskIsReportedNamingTheFileAndLeavesTheEarlierOne) {
  TempFolder folder;
  const std::filesystem::path file = folder / "run.gif";
  folder.Write("run.gif", "an earlier recording");
  TestPicture picture = MakePicture(VideoMode::k13h, 0);
  try {
    const testing::FileSizeLimit full(4 * 1024);
    auto recorder = MakeGifRecorder(file);
    for (int i = 0; i < 50; ++i) {
      picture.Fill(i * 6, 0, 6, 200, static_cast<uint8_t>(i * 5));
      recorder->Frame(picture.View(), milliseconds(20 * i));
    }
    recorder->Finish(std::chrono::seconds(1));
    FAIL() << "no CaptureError";
  } catch (const CaptureError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(file.string()), std::string::npos) << what;
    EXPECT_NE(what.find(std::strerror(EFBIG)), std::string::npos) << what;
  }
  EXPECT_EQ(ReadText(file), "an earlier recording");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// What is at the target is replaced only when the recording is whole, and only if it is a file:
// a reader sees the earlier file until then, a hard link to it keeps the earlier bytes, and a
// device is never written.
TEST(GifRecorder, TheTargetIsReplacedWhenTheRecordingIsWhole) {
  TempFolder folder;
  const std::filesystem::path file = folder / "run.gif";
  folder.Write("run.gif", "earlier");
  std::filesystem::create_hard_link(file, folder / "link");
  const TestPicture picture = MakePicture(VideoMode::k13h, 3);
  {
    auto recorder = MakeGifRecorder(file);
    recorder->Frame(picture.View(), Nanos(0));
    recorder->Frame(picture.View(), milliseconds(500));
    EXPECT_EQ(ReadText(file), "earlier");
    recorder->Finish(std::chrono::seconds(1));
  }
  EXPECT_TRUE(ReadGif(file));
  EXPECT_EQ(ReadText(folder / "link"), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
  EXPECT_THROW(MakeGifRecorder("/dev/null"), CaptureError);
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

}  // namespace
}  // namespace tolmerak

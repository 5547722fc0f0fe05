// What a video recording is made of: formats by extension, sizes and rates as the command line
// takes them, and when each frame is.

#include "capture/video/video_settings.h"

#include <gtest/gtest.h>

#include <thread>

#include "capture/video/video_queue.h"
#include "capture/video/video_recorder.h"
#include "cli/option_values.h"

namespace tolmerak {
namespace {

TEST(VideoSettings, TheFormatComesFromTheExtensionInAnyCase) {
  const struct {
    const char* file;
    std::optional<VideoFormat> format;
  } cases[] = {
      {"demo.mp4", VideoFormat::kMp4},   {"a/b.MP4", VideoFormat::kMp4},
      {"demo.webm", VideoFormat::kWebm}, {"demo.mkv", VideoFormat::kMkv},
      {"demo.Mkv", VideoFormat::kMkv},   {"demo.gif", std::nullopt},
      {"demo.avi", std::nullopt},        {"mp4", std::nullopt},
      {"demo.mp4.gif", std::nullopt},    {"/dev/full", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(VideoFormatOf(c.file), c.format) << c.file;
}

TEST(VideoSettings, SizesAreEvenAndFourToThreeWithinAPixel) {
  const struct {
    const char* text;
    std::optional<std::pair<int, int>> size;
  } cases[] = {
      {"640x480", std::pair{640, 480}},
      {"1440x1080", std::pair{1440, 1080}},
      {"2880x2160", std::pair{2880, 2160}},
      {"3840x2880", std::pair{3840, 2880}},
      {"1366x1024", std::pair{1366, 1024}},  // 1024.5 rows would be exact
      {"638x478", std::nullopt},
      {"3842x2882", std::nullopt},
      {"641x480", std::nullopt},
      {"800x602", std::nullopt},
      {"1920x1080", std::nullopt},
      {"640X480", std::nullopt},
      {"640x", std::nullopt},
      {"x480", std::nullopt},
      {"-640x480", std::nullopt},
      {"640x480x2", std::nullopt},
      {"99999999999999x480", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseVideoSize(c.text), c.size) << c.text;
}

TEST(VideoSettings, RatesAreExactFractions) {
  const struct {
    const char* text;
    std::optional<FrameRate> rate;
  } cases[] = {
      {"60", FrameRate{60, 1}},
      {"59.94", FrameRate{2997, 50}},
      {"30", FrameRate{30, 1}},
      {"50.0", FrameRate{50, 1}},
      {"60000/1001", FrameRate{60000, 1001}},
      {"25175000/359200", kVgaRate},
      {"1", FrameRate{1, 1}},
      {"240", FrameRate{240, 1}},
      {"0", std::nullopt},
      {"0.5", std::nullopt},
      {"241", std::nullopt},
      {"60/0", std::nullopt},
      {"60.", FrameRate{60, 1}},
      {".5", std::nullopt},
      {"-60", std::nullopt},
      {"sixty", std::nullopt},
      {"6e1", FrameRate{60, 1}},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFrameRate(c.text), c.rate) << c.text;
}

// At the VGA's own rate, frame k falls on retrace k of mode 13h to the nanosecond (the PC rounds
// retraces up to the nanosecond), so every retrace is one frame.
TEST(VideoSettings, AtTheVgaRateEveryFrameIsARetrace) {
  for (int64_t k :
       {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{70}, int64_t{4653}, int64_t{1'000'000}}) {
    const __int128 dots = static_cast<__int128>(k) * 800 * 449 * 1'000'000'000;
    const int64_t retrace = static_cast<int64_t>((dots + 25'175'000 - 1) / 25'175'000);
    EXPECT_EQ(FrameTime(kVgaRate, k).count(), retrace) << k;
    EXPECT_EQ(FramesBefore(kVgaRate, Nanos(retrace)), k) << k;
    EXPECT_EQ(FramesBefore(kVgaRate, Nanos(retrace + 1)), k + 1) << k;
  }
  EXPECT_EQ(FrameTime(FrameRate{60, 1}, 3).count(), 50'000'000);
  EXPECT_EQ(FrameTime(FrameRate{2997, 50}, 1).count(), 16'683'351);  // 16.6833500... ms
  EXPECT_EQ(FramesBefore(FrameRate{60, 1}, std::chrono::seconds(1)), 60);
  EXPECT_EQ(FramesBefore(FrameRate{60, 1}, Nanos(0)), 0);
}

SampledPicture Sample(uint8_t index, int64_t frames) {
  SampledPicture p;
  p.pixels.assign(320 * 200, index);
  p.frames = frames;
  return p;
}

// In the window a full queue never holds up the picture: the picture queued last stands for the
// frames that do not fit. On virtual time the run waits instead, and nothing is lost.
TEST(VideoQueue, AFullQueueRepeatsInTheWindowAndWaitsOnVirtualTime) {
  VideoQueue window(2, WhenBehind::kRepeat);
  for (uint8_t i = 0; i < 5; ++i) {
    SampledPicture p = Sample(i, 1);
    EXPECT_TRUE(window.Push(p));
  }
  window.Close();
  EXPECT_EQ(window.Repeated(), 3);
  auto first = window.Pop(), second = window.Pop();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->pixels[0], 0);
  EXPECT_EQ(first->frames, 1);
  EXPECT_EQ(second->pixels[0], 1);
  EXPECT_EQ(second->frames, 4);  // its own and the three that did not fit
  EXPECT_FALSE(window.Pop());

  VideoQueue headless(2, WhenBehind::kWait);
  std::vector<SampledPicture> popped;
  std::thread encoder([&] {
    while (auto p = headless.Pop()) popped.push_back(std::move(*p));
  });
  for (uint8_t i = 0; i < 50; ++i) {
    SampledPicture p = Sample(i, 2);
    EXPECT_TRUE(headless.Push(p));
  }
  headless.Close();
  encoder.join();
  ASSERT_EQ(popped.size(), 50u);
  for (size_t i = 0; i < popped.size(); ++i) EXPECT_EQ(popped[i].pixels[0], i);
  EXPECT_EQ(headless.Repeated(), 0);

  // A stopped queue takes nothing and wakes whoever waits.
  VideoQueue stopped(1, WhenBehind::kWait);
  SampledPicture p = Sample(0, 1);
  EXPECT_TRUE(stopped.Push(p));
  std::thread stopper([&] { stopped.Stop(); });
  SampledPicture q = Sample(1, 1);
  EXPECT_FALSE(stopped.Push(q));
  stopper.join();
  EXPECT_FALSE(stopped.Pop());
}

}  // namespace
}  // namespace tolmerak

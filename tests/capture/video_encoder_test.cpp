// The video encoder on its own: segments encoded at once (and finished in any order) make one
// stream holding every frame once, in order; one encoder for a run in real time puts its packets
// in the file as it makes them.

#include "capture/video/video_encoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "temp_folder.h"
#include "video_tools.h"

namespace tolmerak {
namespace {

using testing::TempFolder;

// Picture i: the whole screen in one colour of its own, for `frames` frames.
SampledPicture Plain(int i, int64_t frames) {
  SampledPicture picture;
  picture.pixels.assign(320 * 200, 1);
  picture.palette[1] = {static_cast<uint8_t>(i * 5 % 64), static_cast<uint8_t>(63 - i * 3 % 64),
                        static_cast<uint8_t>(i * 11 % 64)};
  picture.frames = frames;
  return picture;
}

uint32_t ColourOf(int i) {
  const Rgb c = Plain(i, 1).palette[1];
  return uint32_t{Widen6To8(c.r)} << 16 | uint32_t{Widen6To8(c.g)} << 8 | Widen6To8(c.b);
}

// The frames of 30 pictures shown for 1 to 4 frames each (75 in all): picture i's colour at
// each of its frames.
std::vector<uint32_t> Record(VideoEncoder& encoder) {
  std::vector<uint32_t> expected;
  for (int i = 0; i < 30; ++i) {
    SampledPicture picture = Plain(i, i % 4 + 1);
    expected.insert(expected.end(), static_cast<size_t>(picture.frames), ColourOf(i));
    encoder.Add(picture);
  }
  encoder.Finish();
  return expected;
}

struct Parallel {
  const char* name;
  VideoParallelism parallelism;
};

void PrintTo(const Parallel& p, std::ostream* os) { *os << p.name; }

class VideoEncoderSegments : public ::testing::TestWithParam<Parallel> {};

// Short segments (7 frames, 11) so that several are encoded at once and a later one often
// finishes first; in the lossless MKV every frame is its picture exactly, in the MP4 (whose
// B-frames make the segments' times overlap if they are put together wrongly) within rounding.
TEST_P(VideoEncoderSegments, EveryFrameOnceInOrder) {
  for (const VideoFormat format : {VideoFormat::kMkv, VideoFormat::kMp4}) {
    TempFolder out;
    const auto file = out / (format == VideoFormat::kMkv ? "v.mkv" : "v.mp4");
    SCOPED_TRACE(file.filename().string());
    VideoSettings settings;
    settings.format = format;
    settings.width = 640;
    settings.height = 480;
    settings.scaling = Scaling::kNearest;
    VideoEncoder encoder(file, settings, GetParam().parallelism);
    const std::vector<uint32_t> expected = Record(encoder);

    EXPECT_EQ(testing::DecodeErrors(file).out, "");
    testing::RgbFrames frames(file, 640, 480);
    size_t k = 0;
    const int tolerance = format == VideoFormat::kMkv ? 0 : 3;
    for (auto frame = frames.Next(); frame; frame = frames.Next(), ++k) {
      if (k >= expected.size()) continue;
      const uint8_t* centre = frame->data() + (240 * 640 + 320) * 3;
      const int rgb[3] = {static_cast<int>(expected[k] >> 16 & 0xff),
                          static_cast<int>(expected[k] >> 8 & 0xff),
                          static_cast<int>(expected[k] & 0xff)};
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(centre[c], rgb[c], tolerance) << "frame " << k << " channel " << c;
    }
    EXPECT_EQ(frames.Close(), 0);
    EXPECT_EQ(k, expected.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, VideoEncoderSegments,
                         ::testing::Values(Parallel{"OneEncoder", kOneEncoder},
                                           Parallel{"ThreeAtOnceOfSeven", {3, 1, 7}},
                                           Parallel{"TwoAtOnceOfEleven", {2, 2, 11}}),
                         [](const ::testing::TestParamInfo<Parallel>& param) {
                           return param.param.name;
                         });

// The encoders at once keep every core busy (a third more threads than cores) unless their
// memory would pass half the machine's, and there is always one.
TEST(VideoParallelism, AsManyEncodersAsTheCoresKeepBusyAndTheMemoryHolds) {
  constexpr uint64_t kGiB = uint64_t{1} << 30;
  struct Case {
    unsigned cores;
    uint64_t memory;
    int width, height;
    int segments, threads;
  };
  for (const Case& c : {Case{15, 23 * kGiB, 1440, 1080, 10, 2}, Case{2, 4 * kGiB, 1440, 1080, 2, 1},
                        Case{4, 8 * kGiB, 640, 480, 2, 2}, Case{15, 23 * kGiB, 3840, 2880, 3, 2},
                        Case{64, 1 * kGiB, 3840, 2880, 1, 2}, Case{1, 0, 640, 480, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.cores << " cores, " << c.memory / kGiB << " GiB, "
                                      << c.width << "x" << c.height);
    const VideoParallelism p = VideoParallelismFor(c.cores, c.memory, c.width, c.height);
    EXPECT_EQ(p.segments, c.segments);
    EXPECT_EQ(p.threads, c.threads);
    EXPECT_EQ(p.segmentFrames, VideoEncoder::kSegmentFrames);
  }
}

// With one encoder the file grows while pictures still come: a run killed outright loses only
// what the encoder still held.
TEST(VideoEncoder, OneEncoderWritesAsItGoes) {
  TempFolder out;
  VideoSettings settings;
  settings.format = VideoFormat::kMkv;
  settings.width = 640;
  settings.height = 480;
  VideoEncoder encoder(out / "live.mkv", settings, kOneEncoder);
  const auto written = [&] {
    uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
      size += entry.file_size();
    return size;
  };
  const uintmax_t header = written();
  // Pictures of noise, which no encoder makes small: each frame is tens of kilobytes.
  uint32_t seed = 1;
  for (int i = 0; i < 40; ++i) {
    SampledPicture picture = Plain(i, 2);
    for (uint8_t& pixel : picture.pixels) {
      seed = seed * 1664525 + 1013904223;
      pixel = static_cast<uint8_t>(seed >> 24);
    }
    for (int c = 0; c < 256; ++c) picture.palette[c] = {static_cast<uint8_t>(c / 4), 0, 0};
    encoder.Add(picture);
  }
  // 80 frames in, and no end yet: a good part of them is in the file.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (written() < header + 100 * 1000 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(written(), header + 100 * 1000);
  EXPECT_FALSE(std::filesystem::exists(out / "live.mkv"));
  encoder.Finish();
  EXPECT_EQ(testing::DecodedFrames(out / "live.mkv"), 80);
}

}  // namespace
}  // namespace tolmerak

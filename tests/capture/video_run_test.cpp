// Video recordings of runs of the built program, read back with ffmpeg: the lossless MKV holds,
// bit for bit, what the window shows at each frame's time; MP4 and WebM are what players and
// video sites expect; every way a run can end leaves a file that plays.

#include <gtest/gtest.h>
#include <sched.h>

#include <cinttypes>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "capture/video/video_encoder.h"
#include "capture/video/video_recorder.h"
#include "capture_helpers.h"
#include "run_process.h"
#include "scaling/picture_scale.h"
#include "temp_folder.h"
#include "video_tools.h"

namespace tolmerak {
namespace {

using testing::RunProgram;
using testing::SignalWhen;
using testing::TempFolder;

// A row of frames.tsv, its time in whole microseconds as written.
struct FrameRow {
  int number = 0;
  int64_t micros = 0;
};

std::vector<FrameRow> ReadFrameRows(const std::filesystem::path& file) {
  std::vector<FrameRow> rows;
  std::ifstream in(file);
  std::string seconds, mode;
  FrameRow row;
  while (in >> row.number >> seconds >> mode) {
    const size_t dot = seconds.find('.');
    row.micros =
        std::stoll(seconds.substr(0, dot)) * 1'000'000 + std::stoll(seconds.substr(dot + 1));
    rows.push_back(row);
  }
  return rows;
}

// Frame `row` of the frames folder as the window shows it at width × height with nearest
// scaling: output pixel (x, y) is picture pixel (NearestSource(x), NearestSource(y)).
// 3 bytes a pixel (R, G, B), as the decoder gives them.
std::vector<uint8_t> ShownAt(const std::filesystem::path& framesDir, int row, int width,
                             int height) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", row);
  const auto png = testing::ReadPng(framesDir / name);
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3, 0x55);
  if (!png) return out;
  uint8_t* to = out.data();
  for (int y = 0; y < height; ++y) {
    const int from = NearestSource(y, height, png->height);
    for (int x = 0; x < width; ++x) {
      const uint8_t index = png->indices[static_cast<size_t>(from * png->width +
                                                             NearestSource(x, width, png->width))];
      const uint32_t colour = png->palette[index];  // 0xRRGGBB
      *to++ = static_cast<uint8_t>(colour >> 16);
      *to++ = static_cast<uint8_t>(colour >> 8);
      *to++ = static_cast<uint8_t>(colour);
    }
  }
  return out;
}

// Decodes `video` and checks that frame k is, pixel for pixel, the frame on screen k / rate
// seconds after `fromMicros`: the last one presented at or before then; the last frame is the
// run's last picture. Returns the row each video frame showed.
std::vector<int> ExpectVideoShows(const std::filesystem::path& video,
                                  const std::filesystem::path& framesDir, int width, int height,
                                  const FrameRate& rate, int64_t fromMicros) {
  const auto rows = ReadFrameRows(framesDir / "frames.tsv");
  EXPECT_FALSE(rows.empty());
  if (rows.empty()) return {};
  std::vector<int> shownRows;
  testing::RgbFrames frames(video, width, height);
  int current = -1;
  std::vector<uint8_t> expected;
  int mismatches = 0;
  auto frame = frames.Next();
  for (int64_t k = 0; frame; ++k) {
    auto next = frames.Next();
    const int64_t at = fromMicros * 1000 + FrameTime(rate, k).count();
    size_t shown = 0;
    // frames.tsv rounds to the microsecond: a picture presented at a frame's very instant (a
    // retrace, at the VGA's rate from the start) may read up to half a microsecond late.
    while (shown + 1 < rows.size() && rows[shown + 1].micros * 1000 - 500 <= at) ++shown;
    if (!next) shown = rows.size() - 1;
    if (static_cast<int>(shown) != current) {
      current = static_cast<int>(shown);
      expected = ShownAt(framesDir, rows[shown].number, width, height);
    }
    shownRows.push_back(rows[shown].number);
    if (*frame != expected && ++mismatches <= 3)
      ADD_FAILURE() << video.filename() << ": frame " << k << " is not frame " << rows[shown].number
                    << " of the run";
    frame = std::move(next);
  }
  EXPECT_EQ(frames.Close(), 0);
  EXPECT_EQ(mismatches, 0);
  return shownRows;
}

// The run's length as frames.tsv has it (its last picture), in seconds from `fromMicros`.
double LengthFrom(const std::filesystem::path& framesDir, int64_t fromMicros) {
  const auto rows = ReadFrameRows(framesDir / "frames.tsv");
  return rows.empty() ? 0 : static_cast<double>(rows.back().micros - fromMicros) / 1e6;
}

double Rate(const FrameRate& rate) {
  return static_cast<double>(rate.num) / static_cast<double>(rate.den);
}

// From the 640 × 480 CONFIG.SYS screen (59.94 Hz) at 23 s through the mode change, the pause and
// the first caption's fire to the break at 38 s, at 640 × 480 and the VGA's own rate.
TEST(VideoRun, TheLosslessVideoIsWhatTheWindowShowsAtEveryRetrace) {
  TempFolder out;
  const auto o = RunProgram(
      {"--record", (out / "demo.mkv").string(), "--video-size", "640x480", "--scaling", "nearest",
       "--record-from", "23", "--keys", "38:ctrl-break", "--frames", (out / "frames").string()},
      out.path());
  ASSERT_EQ(o.status, 0) << o.err;
  const auto probe = testing::Probe(out / "demo.mkv");
  EXPECT_EQ(probe.at("codec_name"), "h264");
  EXPECT_EQ(probe.at("profile"), "High 4:4:4 Predictive");
  EXPECT_EQ(probe.at("pix_fmt"), "gbrp");
  const std::vector<int> shown =
      ExpectVideoShows(out / "demo.mkv", out / "frames", 640, 480, kVgaRate, 23'000'000);
  // As many frames as the run is long, within one.
  const double length = LengthFrom(out / "frames", 23'000'000);
  EXPECT_NEAR(static_cast<double>(shown.size()), length * Rate(kVgaRate), 1.0);
  // Every pass of the fire (a picture at every retrace from 30.7 to 37.3 s) is one frame.
  std::map<int, int> times;
  for (int row : shown) ++times[row];
  int passes = 0;
  for (const auto& row : ReadFrameRows(out / "frames" / "frames.tsv")) {
    if (row.micros < 30'700'000 || row.micros > 37'300'000) continue;
    ++passes;
    EXPECT_EQ(times[row.number], 1) << "frame " << row.number;
  }
  EXPECT_GT(passes, 400);
  // The stop screen of the break ends it.
  EXPECT_EQ(shown.back(), ReadFrameRows(out / "frames" / "frames.tsv").back().number);
}

// At another rate each frame shows what was on screen at its instant, as a monitor at that
// rate would.
TEST(VideoRun, AtSixtyFramesASecondEachFrameShowsItsInstant) {
  TempFolder out;
  const auto o = RunProgram({"--record", (out / "sixty.mkv").string(), "--video-size", "640x480",
                             "--scaling", "nearest", "--video-rate", "60", "--record-from", "31",
                             "--keys", "33:ctrl-break", "--frames", (out / "frames").string()},
                            out.path());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(testing::Probe(out / "sixty.mkv").at("r_frame_rate"), "60/1");
  const auto shown =
      ExpectVideoShows(out / "sixty.mkv", out / "frames", 640, 480, FrameRate{60, 1}, 31'000'000);
  EXPECT_NEAR(static_cast<double>(shown.size()), LengthFrom(out / "frames", 31'000'000) * 60, 1.0);
}

// The mean and the lowest PSNR (dB, over Y, U and V) of `video` against the lossless `reference`
// turned into BT.709 4:2:0 by ffmpeg (chroma as the mean of 2 × 2 pixels, as the recorder takes
// it); frames paired by number (on a clock of whole frames, so that no rounding of their times
// pairs a frame with its neighbour).
std::pair<double, double> Psnr(const std::filesystem::path& video,
                               const std::filesystem::path& reference,
                               const std::filesystem::path& statsFile) {
  const std::string graph =
      "[1:v]settb=1/70,setpts=N,scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd"
      "+full_chroma_inp,format=yuv420p[ref];[0:v]settb=1/"
      "70,setpts=N,format=yuv420p[v];[v][ref]psnr="
      "stats_file=" +
      statsFile.string();
  const auto run =
      testing::RunTool("ffmpeg -nostdin -v error -i " + testing::Quoted(video) + " -i " +
                       testing::Quoted(reference) + " -lavfi '" + graph + "' -f null - 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  std::ifstream stats(statsFile);
  double sum = 0, lowest = 1e9;
  int frames = 0;
  for (std::string line; std::getline(stats, line);) {
    const size_t at = line.find("psnr_avg:");
    if (at == std::string::npos) continue;
    const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
    const double db = value == "inf" ? 99.0 : std::stod(value);
    sum += db;
    lowest = std::min(lowest, db);
    ++frames;
  }
  EXPECT_GT(frames, 0);
  return {frames ? sum / frames : 0, lowest};
}

// The top-level boxes an MP4 file begins with.
std::vector<std::string> Mp4Boxes(const std::filesystem::path& file, int count) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> boxes;
  for (int i = 0; i < count; ++i) {
    unsigned char header[8];
    if (!in.read(reinterpret_cast<char*>(header), 8)) break;
    const uint32_t size = uint32_t{header[0]} << 24 | header[1] << 16 | header[2] << 8 | header[3];
    boxes.emplace_back(reinterpret_cast<char*>(header + 4), 4);
    if (size < 8) break;
    in.seekg(size - 8, std::ios::cur);
  }
  return boxes;
}

// Two seconds of the first fire at the defaults (1440 × 1080, sharp, 70.086 Hz).
TEST(VideoRun, Mp4AndWebmAreTaggedAsPlayersExpectAndCloseToTheLosslessOne) {
  TempFolder out;
  const std::vector<std::string> run = {"--record-from", "31", "--keys", "33:ctrl-break"};
  for (const char* name : {"fire.mkv", "fire.mp4", "fire.webm"}) {
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--record", (out / name).string()});
    const auto o = RunProgram(args, out.path());
    ASSERT_EQ(o.status, 0) << name << o.err;
  }
  const int64_t frames = testing::DecodedFrames(out / "fire.mkv");
  EXPECT_NEAR(static_cast<double>(frames), 2.0 * Rate(kVgaRate), 2.0);
  const struct {
    const char* name;
    const char* codec;
    const char* profile;
  } cases[] = {{"fire.mp4", "h264", "High"}, {"fire.webm", "vp9", "Profile 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto probe = testing::Probe(out / c.name);
    EXPECT_EQ(probe.at("codec_name"), c.codec);
    EXPECT_EQ(probe.at("profile"), c.profile);
    EXPECT_EQ(probe.at("width"), "1440");
    EXPECT_EQ(probe.at("height"), "1080");
    EXPECT_EQ(probe.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(probe.at("color_space"), "bt709");
    EXPECT_EQ(probe.at("color_transfer"), "bt709");
    EXPECT_EQ(probe.at("color_primaries"), "bt709");
    EXPECT_EQ(probe.at("color_range"), "tv");
    EXPECT_EQ(testing::DecodedFrames(out / c.name), frames);
    // The length of the run, within a frame (the format's duration; the stream's in an MP4).
    EXPECT_NEAR(std::stod(probe.at("duration")), static_cast<double>(frames) / Rate(kVgaRate),
                1.0 / Rate(kVgaRate));
    const auto [mean, lowest] = Psnr(out / c.name, out / "fire.mkv", out / "psnr.log");
    EXPECT_GE(lowest, 40.0);
    EXPECT_GE(mean, 45.0);
  }
  // The MP4 holds the exact rate, and its movie header comes first.
  EXPECT_EQ(testing::Probe(out / "fire.mp4").at("r_frame_rate"), "125875/1796");
  const auto boxes = Mp4Boxes(out / "fire.mp4", 3);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "ftyp");
  EXPECT_EQ(boxes[1], "moov");
  EXPECT_EQ(boxes[2], "moof");
  // Matroska keeps times in milliseconds: WebM's rate is the nearest its frame duration gives.
  const std::string webmRate = testing::Probe(out / "fire.webm").at("avg_frame_rate");
  const size_t slash = webmRate.find('/');
  EXPECT_NEAR(std::stod(webmRate.substr(0, slash)) / std::stod(webmRate.substr(slash + 1)),
              Rate(kVgaRate), 0.001);
}

// Files beside the target that the recording left: its temporary files.
std::vector<std::filesystem::path> Leftovers(const std::filesystem::path& folder,
                                             const std::string& target) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("." + target + ".")) found.push_back(entry);
  return found;
}

// SIGINT (the break), SIGTERM and SIGHUP in the middle of the fire: the file is complete up to
// the signal and in its place.
TEST(VideoRun, ASignalDuringAFireLeavesAWholeFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempFolder out;
    const auto tsv = out / "frames" / "frames.tsv";
    const auto inFire = [&] {
      const auto rows = ReadFrameRows(tsv);
      return !rows.empty() && rows.back().micros > 32'500'000;
    };
    const auto o =
        RunProgram({"--record", (out / "cut.mkv").string(), "--video-size", "640x480", "--scaling",
                    "nearest", "--record-from", "30", "--frames", (out / "frames").string()},
                   out.path(), SignalWhen{signal, inFire});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_LT(LengthFrom(out / "frames", 30'000'000), 20.0) << "the run ended before the signal";
    EXPECT_TRUE(Leftovers(out.path(), "cut.mkv").empty());
    const auto decoded = testing::DecodeErrors(out / "cut.mkv");
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, "");
    const auto shown =
        ExpectVideoShows(out / "cut.mkv", out / "frames", 640, 480, kVgaRate, 30'000'000);
    EXPECT_GE(static_cast<double>(shown.size()),
              LengthFrom(out / "frames", 30'000'000) * Rate(kVgaRate));
  }
}

// SIGKILL gives the program no chance to finish: the temporary file plays, in both layouts (MP4
// fragments, Matroska clusters), up to the segments the encoders still had (a run on virtual time
// is ahead of its file by those: a second or two of the clock).
TEST(VideoRun, SigkillLeavesATemporaryFileThatPlaysAlmostToTheKill) {
  // On two cores, so that what the encoders hold is the same on every machine (on many cores
  // it would be longer than the demo).
  std::string cores;
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &set)) cores += (taken++ ? "," : "") + std::to_string(cpu);
  const VideoParallelism parallel = VideoParallelismFor(2, UsableMemory(), 640, 480);
  const double behind = static_cast<double>(parallel.FramesAhead()) / Rate(kVgaRate) + 1.0;
  for (const char* name : {"killed.mp4", "killed.mkv"}) {
    SCOPED_TRACE(name);
    TempFolder out;
    const auto onTwoCores = out / "two_cores.sh";
    std::ofstream(onTwoCores) << "#!/bin/sh\nexec taskset -c " << cores << " " << TOLMERAK_BINARY
                              << " \"$@\"\n";
    std::filesystem::permissions(onTwoCores, std::filesystem::perms::owner_all);
    const auto tsv = out / "frames" / "frames.tsv";
    const auto late = [&] {
      const auto rows = ReadFrameRows(tsv);
      return !rows.empty() && rows.back().micros > 20'000'000 + (behind + 3.0) * 1e6;
    };
    const auto o = RunProgram({"--record", (out / name).string(), "--video-size", "640x480",
                               "--record-from", "20", "--frames", (out / "frames").string()},
                              out.path(), SignalWhen{SIGKILL, late}, onTwoCores.string());
    EXPECT_EQ(o.status, 128 + SIGKILL);
    EXPECT_FALSE(std::filesystem::exists(out / name));
    const auto left = Leftovers(out.path(), name);
    ASSERT_EQ(left.size(), 1u);
    const auto decoded = testing::DecodeErrors(left[0]);
    EXPECT_EQ(decoded.status, 0);
    const double played = static_cast<double>(testing::DecodedFrames(left[0])) / Rate(kVgaRate);
    EXPECT_GE(played, LengthFrom(out / "frames", 20'000'000) - behind);
  }
}

// A disk that fills up: status 1, one line naming the file and the cause, and what was written
// plays. A file-size limit (with SIGXFSZ ignored) fails the writes as a full disk does.
TEST(VideoRun, AFullDiskIsNamedAndWhatWasWrittenPlays) {
  // The MKV fills a megabyte from the start; the MP4 (smaller) a quarter of one in the fire.
  const struct {
    const char* name;
    uintmax_t limit;
    std::vector<std::string> args;
  } cases[] = {{"full.mkv", 1 << 20, {}}, {"full.mp4", 1 << 18, {"--record-from", "30"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder out;
    const auto limited = out / "limited.sh";
    std::ofstream(limited) << "#!/bin/sh\ntrap '' XFSZ\nexec prlimit --fsize=" << c.limit << " "
                           << TOLMERAK_BINARY << " \"$@\"\n";
    std::filesystem::permissions(limited, std::filesystem::perms::owner_all);
    const auto target = out / c.name;
    std::vector<std::string> args = {"--record", target.string(), "--video-size", "640x480"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto o = RunProgram(args, out.path(), std::nullopt, limited.string());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "tolmerak: cannot write " + target.string() + ": File too large\n");
    EXPECT_TRUE(Leftovers(out.path(), c.name).empty());
    EXPECT_LE(std::filesystem::file_size(target), c.limit);
    EXPECT_GT(std::filesystem::file_size(target), c.limit / 2);
    const auto decoded = testing::DecodeErrors(target);
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, "");
    EXPECT_GT(testing::DecodedFrames(target), 35);
  }
}

TEST(VideoRun, BadVideoOptionsAreABadCommandLine) {
  TempFolder out;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--record", "x.avi"}, "expected a file ending in .gif, .mp4 (H.264), .webm (VP9) or .mkv"},
      {{"--record", "x.mkv", "--video-size", "1920x1080"}, "--video-size: expected WxH"},
      {{"--record", "x.mkv", "--video-size", "4000x3000"}, "--video-size: expected WxH"},
      {{"--record", "x.mkv", "--video-rate", "0"}, "--video-rate: expected"},
      {{"--record", "x.gif", "--video-rate", "60"}, "--video-rate works only with"},
      {{"--video-size", "640x480"}, "--video-size works only with"},
      {{"--record", "/nonexistent/x.mp4"}, "/nonexistent/x.mp4"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    for (auto& arg : args)
      if (arg.starts_with("x.")) arg = (out / arg).string();
    const auto o = RunProgram(args, out.path());
    EXPECT_EQ(o.status, 2) << c.args[1];
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // The unknown extension is one line, and nothing is made.
  const auto o = RunProgram({"--record", (out / "x.avi").string()}, out.path());
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
    const std::string file = entry.path().filename().string();
    EXPECT_TRUE(file == "stdout" || file == "stderr") << file;
  }
}

}  // namespace
}  // namespace tolmerak

#pragma once
// The command line: host settings only, the demo itself takes none. One grammar and one set of
// messages for every build; a build refuses the options it has no use for.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/video/video_settings.h"
#include "cli/option_values.h"
#include "host/headless/headless_host.h"
#include "scaling/picture_scale.h"

namespace tolmerak {

struct Options {
  std::optional<std::filesystem::path> driveC;
  bool fullscreen = false;
  std::string renderer;
  Scaling scaling = Scaling::kSharp;
  bool headless = false;
  bool terminal = false;
  // kitty, sixel, blocks or ascii; empty: the best the terminal offers.
  std::string terminalGraphics;
  std::optional<Nanos> startTime;
  std::vector<ScriptedInput> keys;
  std::optional<std::filesystem::path> record;
  Nanos recordFrom{0};               // the recording starts this long into the run
  std::optional<VideoFormat> video;  // --record makes a video of this format, not a GIF
  int videoWidth = 1440;
  int videoHeight = 1080;
  FrameRate videoRate = kVgaRate;
  std::optional<std::filesystem::path> frames;
  std::optional<std::filesystem::path> captureDir;  // default: the desktop's pictures folder
  // The node build's --frame-hashes FILE: a line per presented picture, for comparing builds.
  std::optional<std::filesystem::path> frameHashes;
};

// Which build reads the command line. The node build runs on virtual time only (--headless is
// implied), has no window and writes no PNG files; it can write frame hashes.
enum class Build { kNative, kNode };

// Why F12 screenshots could not go into `dir`, or empty if they can: it is a folder, or it can be
// made as the last folder of a path whose parent is one.
std::string CaptureDirProblem(const std::filesystem::path& dir);

// What parsing decided: run with options, or leave at once with a status (help, version, or a
// bad command line, whose message has already been written; `error` is its first line, and
// `headless` whether --headless was among the arguments).
struct ParseResult {
  std::optional<Options> options;
  int exitStatus = 0;
  std::string error;
  bool headless = false;
};

ParseResult ParseCommandLine(int argc, const char* const* argv, Build build = Build::kNative);

}  // namespace tolmerak

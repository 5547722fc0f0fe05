// The node build: the demo on virtual time with the host's own files, for tests and recordings.

#include <emscripten.h>

#include <cinttypes>
#include <iostream>

#include "capture/capture_files.h"
#include "cli/console_output.h"
#include "cli/drive_c.h"
#include "cli/run_on_host.h"
#include "host/web/local_time.h"
#include "host/web/node_options.h"

namespace tolmerak {
namespace {

// --frame-hashes FILE: a line per presented picture, seconds since the start of the run and the
// FNV-1a hash of the mode, the pixels and the DAC, the hash the whole-run tests keep; lets this
// build's run be compared with the native one's.
uint64_t Fnv1a(const Picture& picture) {
  uint64_t h = 1469598103934665603ull;
  const auto add = [&](uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
  add(static_cast<uint8_t>(picture.mode));
  for (uint8_t p : picture.pixels) add(p);
  for (const Rgb& c : *picture.palette) {
    add(c.r);
    add(c.g);
    add(c.b);
  }
  return h;
}

class FrameHashes final : public FrameSink {
 public:
  explicit FrameHashes(std::filesystem::path file)
      : path_(std::move(file)), file_(OpenForWriting(path_)) {}

  void Frame(const Picture& picture, Nanos at) override {
    if (!file_) return;
    std::fprintf(file_.get(), "%.9f\t%" PRIu64 "\n", std::chrono::duration<double>(at).count(),
                 Fnv1a(picture));
  }
  void Finish(Nanos) override {
    if (file_) CloseWritten(std::move(file_), path_);
  }

 private:
  std::filesystem::path path_;
  FilePtr file_;
};

// The folder of tolmerak.js, where the build puts the sample drive.
// clang-format off
EM_JS(char*, ScriptFolder, (), { return allocateUTF8(__dirname); });
// clang-format on

std::filesystem::path SampleDriveC() {
  char* folder = ScriptFolder();
  std::filesystem::path drive = std::filesystem::path(folder) / "drive_c";
  std::free(folder);
  return drive;
}

int Main(int argc, char** argv) {
  NodeParseResult parsed = ParseNodeCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  Options& options = parsed.options->run;

  const std::filesystem::path driveC = options.driveC.value_or(SampleDriveC());
  if (const std::string problem = DriveCProblem(driveC, options); !problem.empty()) {
    std::cerr << "tolmerak: error: " << problem << "\n";
    return 2;
  }
  // Videos need FFmpeg's libraries, which only the native program has.
  if (const std::string problem = RecordTargetProblem(options, false); !problem.empty()) {
    std::cerr << "tolmerak: error: " << problem << "\n";
    return 2;
  }
  Capture capture;
  try {
    if (options.record) capture.Add(MakeGifRecorder(*options.record, options.recordFrom));
    if (parsed.options->frameHashes)
      capture.Add(std::make_unique<FrameHashes>(*parsed.options->frameHashes));
  } catch (const CaptureError& e) {
    std::cerr << "tolmerak: error: " << e.what() << "\n";
    return 2;
  }
  HeadlessHost headless(std::move(options.keys));
  // Nobody answers the stop's prompt here: node gives the program no terminal of its own.
  return RunOnHost(headless, capture, options.startTime.value_or(LocalTimeOfDay()), driveC,
                   {PrintConsole, LogLine, false});
}

}  // namespace
}  // namespace tolmerak

int main(int argc, char** argv) { return tolmerak::Main(argc, argv); }

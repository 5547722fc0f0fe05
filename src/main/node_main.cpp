// The node build: the demo on virtual time with the host's own files, for tests and recordings.

#include <emscripten.h>

#include <cstdlib>
#include <iostream>

#include "capture/frame_hashes.h"
#include "cli/command_line.h"
#include "cli/console_output.h"
#include "cli/drive_c.h"
#include "cli/run_on_host.h"
#include "cli/standard_streams.h"
#include "cli/unix_text_note.h"
#include "host/headless/headless_host.h"
#include "host/web/local_time.h"

namespace tolmerak {
namespace {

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
  if (!OpenStandardStreams()) return 2;
  ParseResult parsed = ParseCommandLine(argc, argv, Build::kNode);
  if (!parsed.options) return parsed.exitStatus;
  Options& options = *parsed.options;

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
    if (options.frameHashes) capture.Add(MakeFrameHashes(*options.frameHashes));
  } catch (const CaptureError& e) {
    std::cerr << "tolmerak: error: " << e.what() << "\n";
    return 2;
  }
  HeadlessHost headless(std::move(options.keys));
  NoteUnixText(driveC, LogLine);
  // Nobody answers the stop's prompt here: node gives the program no terminal of its own.
  return RunOnHost(headless, capture, options.startTime.value_or(LocalTimeOfDay()), driveC,
                   {PrintConsole, LogLine, false});
}

}  // namespace
}  // namespace tolmerak

int main(int argc, char** argv) { return tolmerak::Main(argc, argv); }

/*
 * Finds the sample drive and checks, before a run, that its drive and its recording target can be
 * used. The two checks return a line of text that is empty when nothing is wrong.
 */
#include "cli/drive_c.h"

namespace tolmerak {

namespace fs = std::filesystem;

fs::path DefaultDriveC() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without the link, the path is taken relative to the working directory.
  if (ec) return "share/tolmerak/drive_c";
  const fs::path folder = exe.parent_path();
  // Installed, the program is in bin/ beside share/; built, share/ is beside the program.
  const fs::path installed = folder.parent_path() / "share" / "tolmerak" / "drive_c";
  const fs::path built = folder / "share" / "tolmerak" / "drive_c";
  // The place beside the program wins only if it is a folder and the installed one is not. A
  // program in /opt/t/bin looks first for /opt/t/share/tolmerak/drive_c.
  return fs::is_directory(built, ec) && !fs::is_directory(installed, ec) ? built : installed;
}

std::string DriveCProblem(const fs::path& driveC, Options& options) {
  std::error_code ec;
  if (!fs::is_directory(driveC, ec)) {
    const bool exists = fs::exists(driveC, ec);
    return std::string(options.driveC ? "--drive-c: " : "the sample drive C: ") + driveC.string() +
           (exists ? " is not a folder" : ": no such folder");
  }
  std::vector<Output> outputs;
  // Each entry points at the path inside options, not at a copy, so options must stay in place
  // during the call. Outputs not asked for are left out.
  if (options.record) outputs.push_back({"--record", &*options.record});
  if (options.frames) outputs.push_back({"--frames", &*options.frames, true});
  if (options.frameHashes) outputs.push_back({"--frame-hashes", &*options.frameHashes});
  return OutputsProblem(driveC, outputs);
}

std::string RecordTargetProblem(const Options& options, bool videos) {
  if (!options.record) return {};
  const std::string extension = LowerExtension(*options.record);
  if (extension.empty() || extension == ".gif") return {};
  const std::string target = "--record: " + options.record->string() + ": ";
  // Comes before the format test, so that without video support a known video extension is refused
  // too.
  if (!videos) return target + "video: native build (here: FILE.gif)";
  if (VideoFormatOf(*options.record)) return {};
  return target + "expected a file ending in .gif, .mp4 (H.264), .webm (VP9) or .mkv (lossless)";
}

}  // namespace tolmerak

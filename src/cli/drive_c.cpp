#include "cli/drive_c.h"

namespace tolmerak {

namespace fs = std::filesystem;

fs::path DefaultDriveC() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "share/tolmerak/drive_c";
  const fs::path folder = exe.parent_path();
  // Installed, the program is in bin/ beside share/; built, share/ is beside the program.
  const fs::path installed = folder.parent_path() / "share" / "tolmerak" / "drive_c";
  const fs::path built = folder / "share" / "tolmerak" / "drive_c";
  return fs::is_directory(built, ec) && !fs::is_directory(installed, ec) ? built : installed;
}

bool IsInsideFolder(const fs::path& target, const fs::path& folder) {
  std::error_code ec;
  const fs::path inside = fs::weakly_canonical(fs::absolute(target, ec), ec);
  const fs::path outer = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  auto a = inside.begin();
  for (auto b = outer.begin(); b != outer.end(); ++a, ++b) {
    if (b->empty()) continue;  // a trailing separator
    if (a == inside.end() || *a != *b) return false;
  }
  return true;
}

std::string DriveCProblem(const fs::path& driveC, const Options& options) {
  std::error_code ec;
  if (!fs::is_directory(driveC, ec)) {
    const bool exists = fs::exists(driveC, ec);
    return std::string(options.driveC ? "--drive-c: " : "the sample drive C: ") + driveC.string() +
           (exists ? " is not a folder" : ": no such folder");
  }
  for (const auto& [option, target] :
       {std::pair{"--record", options.record}, std::pair{"--frames", options.frames},
        std::pair{"--frame-hashes", options.frameHashes}}) {
    if (target && IsInsideFolder(*target, driveC))
      return std::string(option) + ": " + target->string() + " is inside drive C (" +
             driveC.string() + ")";
  }
  return {};
}

}  // namespace tolmerak

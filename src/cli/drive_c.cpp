#include "cli/drive_c.h"

namespace tolmerak {

namespace fs = std::filesystem;

fs::path DefaultDriveC() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "tolmerak" / "drive_c";
    if (fs::is_directory(installed, ec)) return installed;
  }
  return TOLMERAK_SOURCE_DRIVE_C;
}

}  // namespace tolmerak

#pragma once

#include <filesystem>

namespace tolmerak {

// The sample drive that ships with the program: share/tolmerak/drive_c beside the installed
// binary, or the source tree's copy when run from the build tree.
std::filesystem::path DefaultDriveC();

}  // namespace tolmerak

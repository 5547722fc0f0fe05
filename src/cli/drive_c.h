#pragma once

#include <filesystem>

namespace tolmerak {

// The sample drive that ships with the program, found from where the program itself is:
// ../share/tolmerak/drive_c beside an installed program, share/tolmerak/drive_c beside one in
// its build folder. The installed place when neither is there, for the error message.
std::filesystem::path DefaultDriveC();

// Whether `target`, once links and ".." are resolved, is `folder` or lies anywhere inside it.
bool IsInsideFolder(const std::filesystem::path& target, const std::filesystem::path& folder);

}  // namespace tolmerak

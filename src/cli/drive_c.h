#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_checks.h"

namespace tolmerak {

// The sample drive that ships with the program, found from where the program itself is:
// ../share/tolmerak/drive_c beside an installed program, share/tolmerak/drive_c beside one in
// its build folder. The installed place when neither is there, for the error message.
std::filesystem::path DefaultDriveC();

// What stands in the way of a run on drive C `driveC` with `options`, as one line for standard
// error: the drive is no folder, or an output (--record, --frames, --frame-hashes) may not be
// written where it is named (see OutputsProblem; it would overwrite the files the demo lists, for
// one). Empty when nothing does; the outputs' paths are then the ones to write.
std::string DriveCProblem(const std::filesystem::path& driveC, Options& options);

// Why --record cannot make the file it names, or empty if it can: its extension is no format's,
// or names a video where the build makes none. A name without an extension is a GIF.
std::string RecordTargetProblem(const Options& options, bool videos);

}  // namespace tolmerak

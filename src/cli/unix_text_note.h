#pragma once
// A note for whoever runs the demo on files written on Unix: the demo lists them as DOS reads
// them, which is the faithful run, and the note names each such file and how to make it DOS text.

#include <filesystem>
#include <functional>
#include <string_view>

namespace tolmerak {

// One line to `log` for each of AUTOEXEC.BAT and CONFIG.SYS (any case) in `driveC` that is
// plainly Unix text.
void NoteUnixText(const std::filesystem::path& driveC,
                  const std::function<void(std::string_view)>& log);

}  // namespace tolmerak

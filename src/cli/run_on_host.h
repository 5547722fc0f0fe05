#pragma once
// The run itself, the same for every build of the program: the demo on a PC over `host`, every
// presented picture also to `capture`, which is completed at the end.

#include <filesystem>

#include "capture/capture.h"
#include "pc/pc.h"

namespace tolmerak {

// Returns the exit status: the stop's (0 at the end and after a break, 1 after an error stop),
// or 1 when a capture file could not be written (the line saying so goes to the console's log).
int RunOnHost(Host& host, Capture& capture, Nanos timeOfDay, const std::filesystem::path& driveC,
              Console console);

}  // namespace tolmerak

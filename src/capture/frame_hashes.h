#pragma once
// --frame-hashes FILE: a line per presented picture, seconds since the start of the run and the
// FNV-1a hash of the mode, the pixels and the DAC, the hash the whole-run tests keep; lets one
// build's run be compared with another's.

#include <filesystem>
#include <memory>

#include "capture/capture.h"

namespace tolmerak {

// Opens (creating or truncating) the file at once; throws CaptureError if it can't.
std::unique_ptr<FrameSink> MakeFrameHashes(const std::filesystem::path& file);

}  // namespace tolmerak

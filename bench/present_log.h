#pragma once
// The benchmark builds' observer: TOLMERAK_PRESENT_LOG names a file that gets a line per present,
// the time it was asked for and the time it was done, in seconds since the start of the run; the
// first line is written at once, the rest at the end.

#include <memory>
#include <vector>

#include "capture/capture.h"

namespace tolmerak {

// The log, if TOLMERAK_PRESENT_LOG asks for one; else no observer.
std::vector<std::unique_ptr<FrameSink>> PresentLogIfAsked();

}  // namespace tolmerak

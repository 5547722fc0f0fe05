#pragma once
// Observers that a build of the program adds to every run, besides the capture the command line
// asks for. The program itself adds none; the benchmark build logs the time of every present.

#include <memory>
#include <vector>

#include "capture/capture.h"

namespace tolmerak {

// Made just before the host, so that they share its start of time.
std::vector<std::unique_ptr<FrameSink>> BuildObservers();

}  // namespace tolmerak

#pragma once
// The native program's entry: picks a host, wraps it for capture, runs the program on the
// emulated PC and turns its stops into exit codes.

#include <functional>
#include <memory>
#include <vector>

#include "capture/capture.h"

namespace tolmerak {

// Observers that a build of the program adds to every run, besides the capture the command line
// asks for; made just before the host, so that they share its start of time. The program itself
// adds none; the benchmark build logs the time of every present.
using MakeObservers = std::function<std::vector<std::unique_ptr<FrameSink>>()>;

int NativeMain(int argc, char** argv, const MakeObservers& observers = {});

}  // namespace tolmerak

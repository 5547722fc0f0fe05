#pragma once

#include "program/program.h"

namespace tolmerak {

// Everything after the title: the autoexec listing on the 320 × 200 screen, the config listing
// on the 640 × 480 screen, five captions in the fire, and the end of the program.
[[noreturn]] void DemoSequence(Program& program);

}  // namespace tolmerak

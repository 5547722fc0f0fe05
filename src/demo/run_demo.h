#pragma once

#include "program/program.h"

namespace tolmerak {

// The whole program: start-up, the title screen, the demo, the end. Never returns; it ends by
// throwing EndOfProgram (or another stop).
[[noreturn]] void RunDemo(Program& program);

}  // namespace tolmerak

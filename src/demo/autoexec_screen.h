#pragma once

#include "program/program.h"

namespace tolmerak {

// The blue 320 × 200 screen with the first 11 lines of c:\autoexec.bat between a caption above
// and the screen's size below.
void AutoexecScreen(Program& program);

}  // namespace tolmerak

#pragma once

#include "program/program.h"

namespace tolmerak {

// Seeds the random sequence from the clock, fills bitWeight, loads the font, and floods the
// 320 × 200 screen dark grey.
void StartUp(Program& program);

// The title and the subtitle beneath it, each held for its time or until a key.
void TitleScreen(Program& program);

}  // namespace tolmerak

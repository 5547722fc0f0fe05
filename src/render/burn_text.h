#pragma once

#include <cstdint>

#include "program/program.h"

namespace tolmerak {

// The fire: ramps DAC entries 1 to 63 from black to the ramp colour, lets the text painted in
// colour 63 burn for `hold` seconds, lets it burn away, and clears its area.
void BurnText(Program& program, const Text& text, int16_t x, int16_t y, int16_t scale, float hold);

}  // namespace tolmerak

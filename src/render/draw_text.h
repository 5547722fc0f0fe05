#pragma once

#include <cstdint>

#include "program/program.h"

namespace tolmerak {

// Colour values with a meaning of their own.
inline constexpr int16_t kRowTone = -1;
inline constexpr int16_t kFire = -2;
inline constexpr int16_t kCentre = -1;

// Paints one line of text in the font at (x, y), `scale` screen pixels per font pixel, with a
// shadow when `shadow` is not 0, then holds it `hold` seconds or until a key, or in fire mode
// burns it. An `x` of -1 centres the line on screenWidth and is replaced by the left edge used.
void DrawText(Program& program, const Text& text, int16_t& x, int16_t y, int16_t colour,
              int16_t scale, int16_t shadow, float hold);

}  // namespace tolmerak

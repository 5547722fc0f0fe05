#pragma once

#include <cstdint>
#include <string_view>

#include "program/program.h"

namespace tolmerak {

// Lists lines 0 to lastLine of a text file, each centred, 8 × scale rows apart from row y, then
// keeps the listing on screen for `hold` seconds whatever keys are pressed.
void ShowFile(Program& program, std::string_view fileName, int16_t lastLine, int16_t y,
              int16_t colour, int16_t scale, int16_t shadow, float hold);

}  // namespace tolmerak

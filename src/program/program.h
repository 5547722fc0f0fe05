#pragma once
// What the program keeps for the whole run: the font, the painter's row colours, the screen
// width and the fire's ramp, and the PC it runs on.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "font/font.h"
#include "pc/pc.h"

namespace tolmerak {

// Texts are bytes in code page 865.
using Text = std::string;

struct Program {
  explicit Program(Pc& machine) : pc(machine) {}

  Pc& pc;
  Font font;
  std::array<int16_t, 9> rowColour{};
  int16_t screenWidth = 0;
  float rampRed = 0.0f;
  float rampGreen = 0.0f;
  float rampBlue = 0.0f;
  // Created by BurnText, released when DrawText returns.
  std::optional<std::array<int16_t, 10>> decayTable;
};

}  // namespace tolmerak

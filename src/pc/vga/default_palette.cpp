// The 256 colours the BIOS loads with a mode: the 16 EGA colours, a grey ramp, nine blocks of
// 24 hues around the colour wheel (three intensities, three saturations each), and 8 blacks.

#include <array>

#include "pc/vga/vga.h"

namespace tolmerak {

namespace {

constexpr Palette BuildDefaultPalette() {
  Palette p{};
  constexpr std::array<Rgb, 16> ega = {{{0, 0, 0},
                                        {0, 0, 42},
                                        {0, 42, 0},
                                        {0, 42, 42},
                                        {42, 0, 0},
                                        {42, 0, 42},
                                        {42, 21, 0},
                                        {42, 42, 42},
                                        {21, 21, 21},
                                        {21, 21, 63},
                                        {21, 63, 21},
                                        {21, 63, 63},
                                        {63, 21, 21},
                                        {63, 21, 63},
                                        {63, 63, 21},
                                        {63, 63, 63}}};
  constexpr std::array<uint8_t, 16> grey = {0,  5,  8,  11, 14, 17, 20, 24,
                                            28, 32, 36, 40, 45, 50, 56, 63};
  // Each hue block runs the five levels of one intensity and saturation, from the block's
  // lowest (v[0]) to its highest (v[4]).
  constexpr std::array<std::array<uint8_t, 5>, 9> levels = {{{0, 16, 31, 47, 63},
                                                             {31, 39, 47, 55, 63},
                                                             {45, 49, 54, 58, 63},
                                                             {0, 7, 14, 21, 28},
                                                             {14, 17, 21, 24, 28},
                                                             {20, 22, 24, 26, 28},
                                                             {0, 4, 8, 12, 16},
                                                             {8, 10, 12, 14, 16},
                                                             {11, 12, 13, 15, 16}}};
  for (int i = 0; i < 16; ++i) p[i] = ega[i];
  for (int i = 0; i < 16; ++i) p[16 + i] = {grey[i], grey[i], grey[i]};
  int index = 32;
  for (const auto& v : levels) {
    const uint8_t lo = v[0], hi = v[4];
    for (int h = 0; h < 24; ++h) {
      Rgb c{};
      if (h <= 4)
        c = {v[h], lo, hi};  // blue to magenta: red rises
      else if (h <= 8)
        c = {hi, lo, v[8 - h]};  // magenta to red: blue falls
      else if (h <= 12)
        c = {hi, v[h - 8], lo};  // red to yellow: green rises
      else if (h <= 16)
        c = {v[16 - h], hi, lo};  // yellow to green: red falls
      else if (h <= 20)
        c = {lo, hi, v[h - 16]};  // green to cyan: blue rises
      else
        c = {lo, v[24 - h], hi};  // cyan to blue: green falls
      p[index++] = c;
    }
  }
  // Entries 248 to 255 stay black.
  return p;
}

constexpr Palette kDefaultPalette = BuildDefaultPalette();

}  // namespace

const Palette& DefaultPalette() { return kDefaultPalette; }

}  // namespace tolmerak

/*
 * Sets up the seed, font and screen, then draws two title lines over the flooded background.
 */
#include "demo/title_screen.h"

#include "render/draw_text.h"

namespace tolmerak {

void StartUp(Program& program) {
  Pc& pc = program.pc;
  pc.random.Seed(static_cast<double>(pc.Timer()));
  program.screenWidth = 320;
  // Entry 0 becomes 1 and entry 7 becomes 128; the ninth is not touched.
  for (int i = 0; i < 8; ++i) program.font.bitWeight[i] = static_cast<float>(1 << i);
  LoadFont(program.font);
  pc.vga.SelectMode(VideoMode::k13h);
  pc.vga.FloodFill(1, 1, 18);
}

void TitleScreen(Program& program) {
  int16_t x = kCentre;
  DrawText(program, "BRAMOL", x, 10, kRowTone, 2, 1, 2.0f);
  x = kCentre;
  DrawText(program, "Det lille ZANTIR fontprogram!", x, 40, 1, 1, 1, 3.0f);
}

}  // namespace tolmerak

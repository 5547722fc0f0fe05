/*
 * Paints three texts in turn on one flooded screen.
 */
#include "demo/autoexec_screen.h"

#include "demo/show_file.h"
#include "render/draw_text.h"

namespace tolmerak {

void AutoexecScreen(Program& program) {
  Vga& vga = program.pc.vga;
  vga.Clear();
  vga.FloodFill(1, 1, 1);
  int16_t x = kCentre;
  DrawText(program, "Her er din Autoexec.bat!", x, 20, kRowTone, 2, 1, 2.0f);
  // At scale 1 the rows run from 50 to 50 + 8 * 10 = 130, above the line at 170.
  ShowFile(program, "c:\\autoexec.bat", 10, 50, 9, 1, 1, 3.0f);
  x = kCentre;
  DrawText(program, "I 320*200 pixels med 256 farver", x, 170, kRowTone, 1, 1, 2.0f);
}

}  // namespace tolmerak

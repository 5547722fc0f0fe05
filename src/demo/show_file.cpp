#include "demo/show_file.h"

#include "pc/bios_clock.h"
#include "pc/numbers.h"
#include "render/draw_text.h"

namespace tolmerak {

void ShowFile(Program& program, std::string_view fileName, int16_t lastLine, int16_t y,
              int16_t colour, int16_t scale, int16_t shadow, float hold) {
  Pc& pc = program.pc;
  TextFile file = pc.files.OpenForInput(fileName);
  for (int32_t i = 0; i <= lastLine; ++i) {
    if (file.AtEnd()) break;
    const Text line = file.ReadLine();
    const int16_t row = CheckedInt16(int64_t{y} + int64_t{8} * scale * i);
    int16_t x = kCentre;
    DrawText(program, line, x, row, colour, scale, shadow, 0.0f);
  }
  file.Close();

  // The keyboard is left alone: the listing stays its full time, and keys pressed meanwhile stay in
  // the buffer until the next caption's painter empties it before it paints, so none of them
  // shortens anything.
  const float t = pc.Timer();
  while (BiosClock::Elapsed(t, pc.Timer()) < hold) {
  }
}

}  // namespace tolmerak

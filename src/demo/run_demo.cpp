#include "demo/run_demo.h"

#include "demo/title_screen.h"
#include "render/draw_text.h"

namespace tolmerak {

namespace {

// Until the rest of the demo is in: one fire caption, "ILD!" burning red.
void FireCaption(Program& program) {
  program.rampRed = 64.0f;
  program.rampGreen = 10.0f;
  program.rampBlue = 0.0f;
  program.pc.Sleep(2);
  int16_t x = kCentre;
  DrawText(program, "ILD!", x, 80, kFire, 2, 0, 5.0f);
}

}  // namespace

void RunDemo(Program& program) {
  StartUp(program);
  TitleScreen(program);
  FireCaption(program);
  program.pc.EndProgram();
}

}  // namespace tolmerak

/*
 * Orders the stages so that the font is loaded before anything is drawn.
 */
#include "demo/run_demo.h"

#include "demo/demo_sequence.h"
#include "demo/title_screen.h"

namespace tolmerak {

void RunDemo(Program& program) {
  StartUp(program);
  TitleScreen(program);
  DemoSequence(program);
}

}  // namespace tolmerak

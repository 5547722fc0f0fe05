#include "demo/run_demo.h"

#include "demo/title_screen.h"

namespace tolmerak {

void RunDemo(Program& program) {
  StartUp(program);
  TitleScreen(program);
  program.pc.EndProgram();
}

}  // namespace tolmerak

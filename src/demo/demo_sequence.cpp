#include "demo/demo_sequence.h"

#include "demo/autoexec_screen.h"
#include "demo/show_file.h"
#include "render/draw_text.h"

namespace tolmerak {

namespace {

// A caption centred on the screen; every call gets an x of its own.
void Caption(Program& program, const Text& text, int16_t y, int16_t colour, int16_t scale,
             int16_t shadow, float hold) {
  int16_t x = kCentre;
  DrawText(program, text, x, y, colour, scale, shadow, hold);
}

void SetRamp(Program& program, float red, float green, float blue) {
  program.rampRed = red;
  program.rampGreen = green;
  program.rampBlue = blue;
}

// A caption that burns for 5 seconds in the current ramp and burns away.
void FireCaption(Program& program, const Text& text, int16_t y, int16_t scale) {
  Caption(program, text, y, kFire, scale, 0, 5.0f);
}

// The blue 640 × 480 screen with the first 21 lines of c:\config.sys.
void ConfigScreen(Program& program) {
  Pc& pc = program.pc;
  program.screenWidth = 640;
  pc.vga.SelectMode(VideoMode::k12h);
  pc.Sleep(2);
  pc.vga.FloodFill(1, 1, 1);
  Caption(program, "Og din config.sys!", 20, kRowTone, 2, 1, 2.0f);
  ShowFile(program, "c:\\config.sys", 20, 50, 9, 1, 1, 5.0f);
  Caption(program, "I 640*480 pixels med 16 farver", 370, kRowTone, 2, 1, 2.0f);
}

// Back on the 320 × 200 screen, in black, for what comes last.
void Announcement(Program& program) {
  Pc& pc = program.pc;
  pc.vga.SelectMode(VideoMode::k13h);
  program.screenWidth = 320;
  pc.Sleep(2);
  Caption(program, "Men det sidste nye er...", 20, kRowTone, 2, 1, 3.0f);
}

// Five captions in the fire, each painted over what the one before left.
void Fires(Program& program) {
  Pc& pc = program.pc;
  pc.vga.Clear();
  SetRamp(program, 64, 10, 0);
  pc.Sleep(2);
  FireCaption(program, "ILD!", 80, 2);
  SetRamp(program, 10, 40, 10);
  FireCaption(program, "i MANGE farver", 100, 1);
  SetRamp(program, 50, 50, 0);
  FireCaption(program, "og STOERRELSER", 120, 2);
  SetRamp(program, 0, 0, 60);
  FireCaption(program,
              "H\x86"
              "ber du ka' li' det!",
              80, 1);
  SetRamp(program, 60, 60, 60);
  FireCaption(program, "FARVEL!", 120, 3);
}

}  // namespace

void DemoSequence(Program& program) {
  AutoexecScreen(program);
  ConfigScreen(program);
  Announcement(program);
  Fires(program);
  program.pc.EndProgram();
}

}  // namespace tolmerak

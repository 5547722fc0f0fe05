// The painter on a full line, and the flood fill of the 640 × 480 screen.

#include <benchmark/benchmark.h>

#include "host/headless/headless_host.h"
#include "render/draw_text.h"

namespace tolmerak {
namespace {

// The emulated PC refers to the host and the program to the PC, so the members must stay declared
// in this order: each is built before the next one takes it.
struct Machine {
  HeadlessHost host{{}};
  Pc pc{host, std::chrono::hours(12), "."};
  Program program{pc};
  Machine() {
    // Bit i weighs 2 to the power i, from 1 to 128, filled in before LoadFont is given the font.
    for (int i = 0; i < 8; ++i) program.font.bitWeight[i] = static_cast<float>(1 << i);
    LoadFont(program.font);
    program.screenWidth = 320;
  }
};

void BM_DrawTextFullLine(benchmark::State& state) {
  Machine m;
  const Text line(53, 'W');  // as many characters as a 320-pixel line holds
  const auto scale = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    // Set anew in each iteration, so every draw asks for centring whatever the last call did to x.
    int16_t x = kCentre;
    DrawText(m.program, line, x, 50, kRowTone, scale, 1, 0.0f);
    benchmark::DoNotOptimize(m.pc.vga.View().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_DrawTextFullLine)->Arg(1)->Arg(2);

void BM_FloodFill640x480(benchmark::State& state) {
  Vga vga;
  vga.SelectMode(VideoMode::k12h);
  int colour = 1;
  for (auto _ : state) {
    vga.FloodFill(1, 1, colour);
    // Each fill must find the screen in the other colour; with the same colour twice there would
    // be nothing left to change.
    colour = colour == 1 ? 2 : 1;
    benchmark::DoNotOptimize(vga.View().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FloodFill640x480);

}  // namespace
}  // namespace tolmerak

// The cost of showing a changed picture in the window: palette conversion, scaling to the
// window, handing it to the display. Uses the display in the environment; without one, SDL's
// offscreen display (so only the conversion and scaling are measured).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/window/window_host.h"
#include "pc/vga/vga.h"

namespace tolmerak {
namespace {

// One window for all cases: an X server without clients resets, and a window opened right
// after the last one closed may find it doing so.
WindowHost* SharedWindow(std::string& error) {
  static std::optional<WindowHost> host;
  static std::string failure;
  if (!host && failure.empty()) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* renderer = std::getenv("TOLMERAK_BENCH_RENDERER");
    try {
      WindowOptions options;
      options.renderer = renderer ? renderer : "";
      host.emplace(options);
    } catch (const NoDisplay& e) {
      failure = e.what();
    }
  }
  error = failure;
  return host ? &*host : nullptr;
}

void PresentChanging(benchmark::State& state, VideoMode mode) {
  std::string error;
  WindowHost* host = SharedWindow(error);
  if (!host) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int width = mode == VideoMode::k13h ? 320 : 640;
  const int height = mode == VideoMode::k13h ? 200 : 480;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  uint8_t frame = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i + frame);
    ++frame;
    host->Present({mode, width, height, pixels, &DefaultPalette()}, host->Now());
  }
  state.SetLabel(host->RendererName());
}

void BM_WindowPresentMode13h(benchmark::State& state) { PresentChanging(state, VideoMode::k13h); }
void BM_WindowPresentMode12h(benchmark::State& state) { PresentChanging(state, VideoMode::k12h); }
BENCHMARK(BM_WindowPresentMode13h)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowPresentMode12h)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolmerak

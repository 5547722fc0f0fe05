// The measuring stick for the window: the demo on the emulated PC, shown the barest way SDL
// allows. Each picture goes through the palette straight into the frame buffer of a 1280 × 960
// window (nearest: each picture pixel a run of equal pixels, repeated rows copied), which is
// then handed to the display; waits are plain sleeps and the display's events are taken at most
// once a millisecond, as the window does. No letterbox, no sharp scaling, no hotkeys, no prompt,
// no icon.
//
//   bare_presenter [DRIVE-C]   (TOLMERAK_PRESENT_LOG as for tolmerak_timed)

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/drive_c.h"
#include "cli/run_on_host.h"
#include "present_log.h"

namespace tolmerak {
namespace {

using namespace std::chrono_literals;

class BareHost : public Host {
 public:
  BareHost() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own frame buffer in plain memory, not a texture of an SDL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("bare presenter", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               1280, 960, 0);
  }
  ~BareHost() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  bool Ok() const { return window_ != nullptr; }

  Nanos Now() override { return std::chrono::steady_clock::now() - start_; }

  void WaitUntil(Nanos until) override {
    const Nanos left = until - Now();
    if (left > 0ns) std::this_thread::sleep_for(left);
  }

  void Present(const Picture& picture, Nanos) override {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window || window->format->BytesPerPixel != 4) return;
    std::array<Uint32, 256> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
      const Rgb& c = (*picture.palette)[i];
      colours[i] = SDL_MapRGB(window->format, Widen6To8(c.r), Widen6To8(c.g), Widen6To8(c.b));
    }
    // Nearest, the plainest way: each window row from the picture row it falls in, a row the
    // same as the one above copied, each picture pixel a run of equal window pixels.
    const int across = window->w / picture.width;
    const int pitch = window->pitch / 4;
    auto* pixels = static_cast<Uint32*>(window->pixels);
    int previous = -1;
    for (int y = 0; y < window->h; ++y) {
      Uint32* row = pixels + static_cast<size_t>(y) * pitch;
      const int from = y * picture.height / window->h;
      if (from == previous) {
        std::copy_n(row - pitch, picture.width * across, row);
        continue;
      }
      const uint8_t* source = &picture.pixels[static_cast<size_t>(from) * picture.width];
      for (int x = 0; x < picture.width; ++x)
        std::fill_n(row + x * across, across, colours[source[x]]);
      previous = from;
    }
    SDL_UpdateWindowSurface(window_);
  }

  std::optional<InputEvent> NextEvent() override {
    if (Now() - lastPump_ >= 1ms) {
      lastPump_ = Now();
      SDL_Event event;
      while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) quit_ = true;
    }
    if (!quit_ || quitSent_) return std::nullopt;
    quitSent_ = true;
    return InputEvent{InputEvent::Kind::kQuit, {}};
  }

  void WaitForAnyKey() override {}

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  SDL_Window* window_ = nullptr;
  Nanos lastPump_{-1ms};
  bool quit_ = false, quitSent_ = false;
};

}  // namespace
}  // namespace tolmerak

int main(int argc, char** argv) {
  using namespace tolmerak;
  Capture capture;
  for (auto& observer : PresentLogIfAsked()) capture.Add(std::move(observer));
  BareHost host;
  if (!host.Ok()) {
    std::fprintf(stderr, "bare_presenter: no window: %s\n", SDL_GetError());
    return 2;
  }
  return RunOnHost(host, capture, std::chrono::hours(12), argc > 1 ? argv[1] : DefaultDriveC(), {});
}

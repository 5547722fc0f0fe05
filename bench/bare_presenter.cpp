// The measuring stick for the window: the demo on the emulated PC, shown the barest way SDL
// allows. Each picture goes through the palette into a 32-bit surface of its own size and is
// stretched (nearest) into the surface of a 1280 × 960 window, which is then handed to the
// display; waits are plain sleeps and the display's events are taken at most once a millisecond,
// as the window does. No letterbox, no sharp scaling, no hotkeys, no prompt, no icon.
//
//   bare_presenter [DRIVE-C]   (TOLMERAK_PRESENT_LOG as for tolmerak_timed)

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/drive_c.h"
#include "cli/observers.h"
#include "cli/run_on_host.h"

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
    for (SDL_Surface* surface : pictures_)
      if (surface) SDL_FreeSurface(surface);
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
    if (!window) return;
    SDL_Surface*& own = pictures_[picture.mode == VideoMode::k13h ? 0 : 1];
    if (!own)
      own = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                           window->format->format);
    std::array<Uint32, 256> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
      const Rgb& c = (*picture.palette)[i];
      colours[i] = SDL_MapRGB(own->format, Widen6To8(c.r), Widen6To8(c.g), Widen6To8(c.b));
    }
    for (int y = 0; y < picture.height; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(own->pixels) + y * own->pitch);
      const uint8_t* from = &picture.pixels[static_cast<size_t>(y) * picture.width];
      for (int x = 0; x < picture.width; ++x) row[x] = colours[from[x]];
    }
    SDL_BlitScaled(own, nullptr, window, nullptr);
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
  std::array<SDL_Surface*, 2> pictures_{};
  Nanos lastPump_{-1ms};
  bool quit_ = false, quitSent_ = false;
};

}  // namespace
}  // namespace tolmerak

int main(int argc, char** argv) {
  using namespace tolmerak;
  Capture capture;
  for (auto& observer : BuildObservers()) capture.Add(std::move(observer));
  BareHost host;
  if (!host.Ok()) {
    std::fprintf(stderr, "bare_presenter: no window: %s\n", SDL_GetError());
    return 2;
  }
  return RunOnHost(host, capture, std::chrono::hours(12), argc > 1 ? argv[1] : DefaultDriveC(), {});
}

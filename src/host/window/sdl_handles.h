#pragma once
// Owners for the SDL objects the window host holds.

#include <SDL.h>

#include <memory>

namespace tolmerak {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using FormatHandle = std::unique_ptr<SDL_PixelFormat, SdlDeleter>;

// SDL's video subsystem, running while this lives if Ok().
class SdlVideo {
 public:
  SdlVideo() : ok_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  ~SdlVideo() {
    if (ok_) SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool Ok() const { return ok_; }
  // Leaves SDL as it is, for a display that is gone: closing would wait for it.
  void Abandon() { ok_ = false; }

 private:
  bool ok_;
};

}  // namespace tolmerak

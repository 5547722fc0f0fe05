#pragma once
// How the window gets its pixels. The picture is first put together at its own size in 32-bit
// pixels (through the palette); a presenter then shows it fitted to the window.
//   - SurfacePresenter scales it itself, straight into the window's frame buffer: the cheapest
//     where there is no graphics card to do it.
//   - RendererPresenter hands it to an SDL renderer as a texture and lets the card scale it; for
//     sharp scaling through a texture of the whole-number enlargement, drawn with linear
//     filtering.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/window/sdl_handles.h"
#include "host/window/window_host.h"
#include "scaling/picture_scale.h"

namespace tolmerak {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // The format of the pixels Begin hands out.
  virtual const SDL_PixelFormat& Format() const = 0;

  // Room for a picture of `width` × `height` pixels, `pitch` pixels a row; empty if there is
  // none. Valid until Show.
  virtual std::span<uint32_t> Begin(int width, int height, int& pitch) = 0;

  // Shows what was put into Begin's room, or the last picture again if Begin was not called
  // since, fitted to the window as it is now.
  virtual void Show() = 0;

  virtual std::string Name() const = 0;

  // The graphics device was reset and took the renderer's textures with it.
  virtual void DeviceReset() {}
};

// The presenter for an SDL renderer name: "software" scales into the window's frame buffer (or,
// on a display without frame buffers for windows, uses SDL's first renderer); any other name is
// that SDL renderer. Throws NoDisplay when there is no such renderer or it can't be made.
std::unique_ptr<Presenter> MakePresenter(SDL_Window& window, const std::string& name,
                                         Scaling scaling);

// SDL's first accelerated renderer, or null if there is none or it turns out to draw on the CPU.
// Its driver stays loaded after a null: only ending SDL's video unloads it.
std::unique_ptr<Presenter> MakeAcceleratedPresenter(SDL_Window& window, Scaling scaling);

}  // namespace tolmerak

/*
 * Checks an icon's dimensions against its pixel data, wraps the pixels in a temporary SDL surface
 * and hands that to the window.
 */
#include "host/window/window_icon.h"

#include <memory>

namespace tolmerak {

void SetWindowIcon(SDL_Window& window, const WindowIcon& icon) {
  // SDL can't check the buffer's length, so it must match exactly: 16 × 16 needs 1024 bytes.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<size_t>(icon.width) * icon.height * 4)
    return;
  // SDL copies the pixels; the surface only lends them.
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  if (surface) SDL_SetWindowIcon(&window, surface.get());
}

}  // namespace tolmerak

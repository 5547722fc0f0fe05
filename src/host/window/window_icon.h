#pragma once
// The window's icon, the program's own ("ILD!" burning), as the desktop shows it in task bars and
// window lists (_NET_WM_ICON on X11).

#include <SDL.h>

#include <cstdint>
#include <span>

namespace tolmerak {

// The icon as a PNG file's bytes, built into the program.
extern const std::span<const uint8_t> kWindowIconPng;

// Sets `png` as the icon of `window`; false (and no icon) if it is no PNG that can be read.
bool SetWindowIcon(SDL_Window& window, std::span<const uint8_t> png);

}  // namespace tolmerak

#pragma once
// The window's title in UTF-8. SDL converts a title through the C library's locale, which the
// program leaves at "C": on X11 a title beyond ASCII would then never reach _NET_WM_NAME, and
// WM_NAME would show its bytes as Latin-1. So on X11 both are set here as well.

#include <SDL.h>

#include <string>
#include <string_view>

namespace tolmerak {

void SetWindowTitle(SDL_Window& window, const std::string& utf8);

// `utf8` for WM_NAME, which holds Latin-1: a dash for a dash, '?' for any other character beyond
// ASCII.
std::string LatinTitle(std::string_view utf8);

}  // namespace tolmerak

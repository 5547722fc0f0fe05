#pragma once
// The window's icon, as the desktop shows it in task bars and window lists (_NET_WM_ICON on X11).

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tolmerak {

// An icon in 8-bit RGBA, four bytes a pixel, row after row; empty for none.
struct WindowIcon {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Sets `icon` as the icon of `window`; nothing for an empty icon or one SDL can't take.
void SetWindowIcon(SDL_Window& window, const WindowIcon& icon);

}  // namespace tolmerak

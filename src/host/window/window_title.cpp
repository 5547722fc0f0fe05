#include "host/window/window_title.h"

#include <SDL_syswm.h>

namespace tolmerak {

std::string LatinTitle(std::string_view utf8) {
  std::string latin;
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      latin.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    size_t length = 1;
    while (i + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80)
      ++length;
    // U+2013 and U+2014, the en and em dashes.
    const std::string_view character = utf8.substr(i, length);
    latin.push_back(character == "\u2013" || character == "\u2014" ? '-' : '?');
    i += length;
  }
  return latin;
}

void SetWindowTitle(SDL_Window& window, const std::string& utf8) {
  SDL_SetWindowTitle(&window, utf8.c_str());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(&window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window xWindow = info.info.x11.window;
  const std::string latin = LatinTitle(utf8);
  XChangeProperty(display, xWindow, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  XChangeProperty(display, xWindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin.data()),
                  static_cast<int>(latin.size()));
  XFlush(display);
}

}  // namespace tolmerak

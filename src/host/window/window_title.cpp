/*
 * Sets the title through SDL, then on X11 overwrites both title properties directly, one with the
 * UTF-8 bytes and one with LatinTitle's reduced text.
 */
#include "host/window/window_title.h"

#include <SDL_syswm.h>

#include "pc/cp865.h"

namespace tolmerak {

std::string LatinTitle(std::string_view utf8) {
  // Text that doesn't decode becomes '?' too; "Blå – 2" gives "Bl? - 2".
  std::string latin;
  while (!utf8.empty()) {
    // The loop ends only because DecodeUtf8 takes what it reads off the front of `utf8`.
    const auto codePoint = DecodeUtf8(utf8);
    // U+2013 and U+2014, the en and em dashes.
    if (codePoint && *codePoint < 0x80)
      latin.push_back(static_cast<char>(*codePoint));
    else
      latin.push_back(codePoint == U'\u2013' || codePoint == U'\u2014' ? '-' : '?');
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
  // This must follow SDL's call, which would otherwise replace these values.
  XChangeProperty(display, xWindow, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  XChangeProperty(display, xWindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin.data()),
                  static_cast<int>(latin.size()));
  // Xlib buffers requests; without this the title could wait there.
  XFlush(display);
}

}  // namespace tolmerak

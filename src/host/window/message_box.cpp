#include "host/window/message_box.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

namespace tolmerak {

bool WantsMessageBox(bool headless) {
  if (headless || ::isatty(STDERR_FILENO)) return false;
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::string ShowErrorBox(const std::string& message) {
  // The first line in the title too, where window lists and task bars show it.
  const std::string title = "tolmerak: " + message.substr(0, message.find('\n'));
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0)
    return {};
  const std::string why = SDL_GetError();
  return why.empty() ? "the display refused it" : why;
}

}  // namespace tolmerak

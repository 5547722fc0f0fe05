/*
 * Picks the SDL renderer from the name the display's OpenGL gives itself. ProbeOpenGlRenderer
 * reads that name; ChooseRenderer uses it only when no renderer was requested, and leaves it to
 * IsSoftwareRasteriser to recognise drawing on the CPU.
 */
#include "host/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "host/sdl_handles.h"

namespace tolmerak {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // Through unsigned char, because std::tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kMarks = {"llvmpipe", "softpipe", "swrast", "software"};
  return std::any_of(kMarks.begin(), kMarks.end(),
                     [&](std::string_view mark) { return lower.find(mark) != std::string::npos; });
}

std::string ChooseRenderer(std::string_view requested, std::string_view glRenderer) {
  if (!requested.empty()) return std::string(requested);
  if (glRenderer.empty() || IsSoftwareRasteriser(glRenderer)) return "software";
  return {};
}

std::string ProbeOpenGlRenderer() {
  WindowHandle window(SDL_CreateWindow("tolmerak", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
  if (!window) return {};
  // Declared after the window, so it is destroyed first. Creating it also makes it current, which
  // glGetString needs.
  GlContextHandle context(SDL_GL_CreateContext(window.get()));
  if (!context) return {};
  constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  // Copied, because the text belongs to OpenGL and the context goes on return.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace tolmerak

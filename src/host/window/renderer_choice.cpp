/*
 * Finds out whether a renderer draws on the CPU, first from SDL's flags and, for the OpenGL ones,
 * from the driver's own renderer string. It also checks a renderer name against SDL's list and
 * words the error.
 */
#include "host/window/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tolmerak {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kMarks = {"llvmpipe", "softpipe", "swrast", "software"};
  // A mark may stand anywhere in the string and in any case: "Mesa LLVMpipe" matches.
  return std::any_of(kMarks.begin(), kMarks.end(),
                     [&](std::string_view mark) { return lower.find(mark) != std::string::npos; });
}

bool RendersInSoftware(SDL_Renderer& renderer) {
  SDL_RendererInfo info;
  // A renderer that can't be asked counts as not software.
  if (SDL_GetRendererInfo(&renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (!std::string_view(info.name).starts_with("opengl")) return false;
  constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time, so the program needs no link to an OpenGL library.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  // Without an answer, nothing says it is slow.
  return text && IsSoftwareRasteriser(reinterpret_cast<const char*>(text));
}

std::string UnknownRenderer(std::string_view name) {
  std::string known;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    // A match drops the names gathered so far; the empty string means found.
    if (name == info.name) return {};
    known += (known.empty() ? "" : ", ") + std::string(info.name);
  }
  return "no renderer named '" + std::string(name) + "' (there are: " + known + ")";
}

}  // namespace tolmerak

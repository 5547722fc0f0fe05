#pragma once
// Which SDL renderer shows the window. With a graphics card, its accelerated renderer. Without
// one (a virtual X server, a remote display) OpenGL is rasterised on the CPU, which costs a large
// part of a core for every frame; SDL's software renderer drawing straight into the window's
// frame buffer costs far less there.

#include <string>
#include <string_view>

namespace tolmerak {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// The renderer to ask SDL for: `requested` if not empty; else "software" when the display's
// OpenGL runs on the CPU or there is none (`glRenderer` empty); else empty, for SDL's first
// accelerated one.
std::string ChooseRenderer(std::string_view requested, std::string_view glRenderer);

// GL_RENDERER of the display's OpenGL, found through a hidden window; empty if OpenGL can't be
// had. SDL's video subsystem must be running.
std::string ProbeOpenGlRenderer();

}  // namespace tolmerak

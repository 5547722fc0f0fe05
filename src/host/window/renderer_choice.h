#pragma once
// Which way the window gets its pixels to the display. With a graphics card, SDL's accelerated
// renderer scales the picture. Without one (a virtual X server, a remote display) that renderer
// rasterises on the CPU, which costs a large part of a core for every frame; the program's own
// scaler drawing straight into the window's frame buffer costs far less there. SDL's renderer is
// made and asked what it is, in this process.

#include <SDL.h>

#include <string>
#include <string_view>

namespace tolmerak {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Whether `renderer` draws on the CPU: SDL's own software renderer, or an OpenGL one whose
// driver rasterises in software. For an OpenGL renderer its context must be current, as it is
// right after SDL_CreateRenderer.
bool RendersInSoftware(SDL_Renderer& renderer);

// Empty if SDL has a renderer called `name`; else one line that says so and names those there
// are. Asks only SDL's list, so no window is needed.
std::string UnknownRenderer(std::string_view name);

}  // namespace tolmerak

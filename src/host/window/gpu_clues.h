#pragma once
// Whether SDL's accelerated renderer would draw on the CPU, as far as that is known without making
// an OpenGL context: making one loads the whole driver (with a software rasteriser, a compiler
// and a pool of threads) only to find that out.

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tolmerak {

// What the process and the machine say about the graphics it would get.
struct GpuClues {
  std::optional<std::string> alwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE, if set
  std::optional<std::string> galliumDriver;   // GALLIUM_DRIVER, if set
  bool renderNode = false;                    // a /dev/dri/renderD* to draw through
  bool vendorDevice = false;   // a graphics driver's own device that bypasses DRM (/dev/nvidiactl)
  bool xServer = false;        // the window is on an X server ...
  bool xServerHasDri = false;  // ... which offers DRI3 or DRI2 to its clients
};

// True where the clues leave no doubt that OpenGL would rasterise on the CPU: software asked for
// in the environment, or no device to reach a graphics card through, or an X server that lets no
// client reach one.
bool CluesSayCpu(const GpuClues& clues);

// Whether `dev` (/dev) holds a render node (dri/renderD*), or a device of a driver that
// bypasses DRM.
bool HasRenderNode(const std::filesystem::path& dev);
bool HasVendorDevice(const std::filesystem::path& dev);

// The clues for `window`, from the environment, /dev and its X server.
GpuClues GatherGpuClues(SDL_Window& window);

}  // namespace tolmerak

#pragma once
// Which SDL renderer shows the window. With a graphics card, its accelerated renderer. Without
// one (a virtual X server, a remote display) OpenGL is rasterised on the CPU, which costs a large
// part of a core for every frame; SDL's software renderer drawing straight into the window's
// frame buffer costs far less there.

#include <chrono>
#include <string>
#include <string_view>

namespace tolmerak {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// The renderer to ask SDL for: `requested` if not empty; else "software" when the display's
// OpenGL runs on the CPU or there is none (`glRenderer` empty); else empty, for SDL's first
// accelerated one.
std::string ChooseRenderer(std::string_view requested, std::string_view glRenderer);

// Whether this machine shows a graphics device (a DRM node or an NVIDIA device). Without one
// OpenGL can only run on the CPU, and there is no need to ask it.
bool GraphicsDeviceVisible();

// Finds GL_RENDERER of the display's OpenGL through a hidden window in a child process, so that
// this process never loads an OpenGL driver it may not use. The child is started at once but
// connects to the display only when Result asks it to: by then this process should have its own
// connection, since an X server without clients resets and refuses connections for a moment.
class OpenGlProbe {
 public:
  OpenGlProbe();
  ~OpenGlProbe();
  OpenGlProbe(const OpenGlProbe&) = delete;
  OpenGlProbe& operator=(const OpenGlProbe&) = delete;

  // The renderer's name; empty if OpenGL can't be had or the answer doesn't come in `timeout`.
  std::string Result(std::chrono::milliseconds timeout);

 private:
  void Reap();

  int child_ = -1;
  int go_ = -1;      // closing it lets the child start
  int answer_ = -1;  // what the child found
};

}  // namespace tolmerak

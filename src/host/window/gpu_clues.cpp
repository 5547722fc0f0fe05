/*
 * Gathers cheap hints about the machine's graphics and judges from them whether OpenGL would end
 * up drawing on the CPU. GatherGpuClues fills a GpuClues from two environment variables, the
 * device directory and, for an X11 window, the server's extensions; CluesSayCpu then judges that
 * struct alone. A false answer means only that the clues don't prove it.
 */
#include "host/window/gpu_clues.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace tolmerak {
namespace {

// A variable set to nothing gives an empty string, not nullopt.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// As Mesa reads a yes-or-no variable: only these are a yes, anything else leaves the default.
bool MesaYes(const std::string& value) {
  constexpr std::array<std::string_view, 4> kYes = {"1", "true", "y", "yes"};
  const std::string lower = Lower(value);
  return std::find(kYes.begin(), kYes.end(), lower) != kYes.end();
}

bool XServerHasDri(Display* display) {
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
         XQueryExtension(display, "DRI2", &opcode, &event, &error);
}

}  // namespace

bool CluesSayCpu(const GpuClues& clues) {
  // The environment is asked first, so "TRUE" here decides even where a render node exists, while
  // "0" leaves the question to the checks below.
  if (clues.alwaysSoftware && MesaYes(*clues.alwaysSoftware)) return true;
  if (clues.galliumDriver) {
    constexpr std::array<std::string_view, 3> kCpu = {"llvmpipe", "softpipe", "swr"};
    const std::string driver = Lower(*clues.galliumDriver);
    if (std::find(kCpu.begin(), kCpu.end(), driver) != kCpu.end()) return true;
  }
  // A driver of its own (NVIDIA's) may offer neither a render node nor DRI: nothing is known.
  if (clues.vendorDevice) return false;
  if (!clues.renderNode) return true;
  // xServerHasDri is also false when no X server was asked, so it counts only together with
  // xServer.
  return clues.xServer && !clues.xServerHasDri;
}

bool HasRenderNode(const std::filesystem::path& dev) {
  std::error_code ec;
  // A missing or unreadable directory sets `ec`, which ends the loop and counts as no render node.
  for (std::filesystem::directory_iterator it(dev / "dri", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().filename().string().starts_with("renderD")) return true;
  return false;
}

bool HasVendorDevice(const std::filesystem::path& dev) {
  std::error_code ec;
  return std::filesystem::exists(dev / "nvidiactl", ec);
}

GpuClues GatherGpuClues(SDL_Window& window) {
  GpuClues clues;
  clues.alwaysSoftware = Env("LIBGL_ALWAYS_SOFTWARE");
  clues.galliumDriver = Env("GALLIUM_DRIVER");
  clues.renderNode = HasRenderNode("/dev");
  clues.vendorDevice = HasVendorDevice("/dev");
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the struct, so it has to be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) && info.subsystem == SDL_SYSWM_X11) {
    clues.xServer = true;
    clues.xServerHasDri = XServerHasDri(info.info.x11.display);
  }
  return clues;
}

}  // namespace tolmerak

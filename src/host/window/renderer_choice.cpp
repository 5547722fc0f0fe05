#include "host/window/renderer_choice.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "host/window/sdl_handles.h"

namespace tolmerak {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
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

namespace {

// Runs in the child: SDL, a hidden OpenGL window, the renderer's name.
std::string AskOpenGl() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return {};
  WindowHandle window(SDL_CreateWindow("tolmerak", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
  if (!window) return {};
  GlContextHandle context(SDL_GL_CreateContext(window.get()));
  if (!context) return {};
  constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

bool GraphicsDeviceVisible() {
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidia0", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

OpenGlProbe::OpenGlProbe() {
  int go[2];
  int answer[2];
  if (pipe2(go, O_CLOEXEC) != 0) return;
  if (pipe2(answer, O_CLOEXEC) != 0) {
    close(go[0]);
    close(go[1]);
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(go[1]);
    close(answer[0]);
    char byte;
    ssize_t got;
    while ((got = read(go[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    // One byte: go ahead. The end of the pipe: the answer is no longer wanted.
    if (got == 1) {
      const std::string name = AskOpenGl();
      [[maybe_unused]] ssize_t written = write(answer[1], name.data(), name.size());
    }
    _exit(0);  // nothing of the parent's to clean up here
  }
  close(go[0]);
  close(answer[1]);
  go_ = go[1];
  answer_ = answer[0];
  child_ = child;
  if (child < 0) {
    CloseIfOpen(go_);
    CloseIfOpen(answer_);
  }
}

OpenGlProbe::~OpenGlProbe() {
  if (child_ > 0) kill(child_, SIGKILL);
  Reap();
}

void OpenGlProbe::Reap() {
  CloseIfOpen(go_);
  CloseIfOpen(answer_);
  if (child_ > 0)
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
  child_ = -1;
}

std::string OpenGlProbe::Result(std::chrono::milliseconds timeout) {
  if (child_ <= 0) return {};
  const char go = 1;
  if (write(go_, &go, 1) != 1) {
    kill(child_, SIGKILL);
    Reap();
    return {};
  }
  std::string name;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{answer_, POLLIN, 0};
    const int count = poll(&ready, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {  // no answer in time
      kill(child_, SIGKILL);
      name.clear();
      break;
    }
    char buffer[256];
    const ssize_t got = read(answer_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    name.append(buffer, static_cast<size_t>(got));
  }
  Reap();
  return name;
}

}  // namespace tolmerak

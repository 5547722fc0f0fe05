#pragma once
// A virtual X server of its own for a test (Xvfb, 1920 × 1080 at 24 bits unless told), and what a
// client of it sees of the program's window: where it is, how large, its pixels and properties.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tolmerak::testing {

// Why a test fails without a server: the test set of scripts/install-deps has Xvfb, so a missing
// one is a broken set-up, never a reason to skip.
inline constexpr const char* kNoXvfb = "Xvfb did not start (scripts/install-deps test installs it)";

class XServer {
 public:
  // Starts the server with a screen of `size` ("WxH") and `extra` arguments, and waits until it
  // takes clients; Ok() tells whether it did.
  explicit XServer(const std::string& size = "1920x1080",
                   const std::vector<std::string>& extra = {}) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    constexpr int kReadyFd = 9;  // where the server writes its display number
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -noreset: the server stays as it is when its last client leaves.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(kReadyFd),
                                     "-screen",   "0",          size + "x24",
                                     "-nolisten", "tcp",        "-noreset"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(ready[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~XServer() { Stop(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ok() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }

  // Ends the server, as a display that goes away.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// A client of the server, looking at the program's window.
class XClient {
 public:
  // Windows come and go while the client looks (the program makes its window anew for OpenGL):
  // a request about one that just went fails, and is taken as no answer.
  explicit XClient(const std::string& display)
      : previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })),
        display_(XOpenDisplay(display.c_str())) {}
  ~XClient() {
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(previous_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  Display* get() const { return display_; }

  // The program's top-level window once it is there (within ten seconds), else 0.
  Window FindWindow(bool mapped = true) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Window found = Look(mapped)) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  // The first top-level window whose name (WM_NAME) starts with `prefix`, within ten seconds.
  Window FindNamed(const std::string& prefix) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& [window, name] : TopLevel())
        if (name.starts_with(prefix)) return window;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  // The named top-level windows, with their names (UTF-8).
  std::vector<std::pair<Window, std::string>> TopLevel() const {
    std::vector<std::pair<Window, std::string>> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
      return found;
    for (unsigned i = 0; i < count; ++i) {
      // _NET_WM_NAME where there is one: a WM_NAME in another encoding than Latin-1 (SDL's
      // message box) is no name to XFetchName.
      if (std::string name = StringProperty(children[i], "_NET_WM_NAME"); !name.empty()) {
        found.emplace_back(children[i], name);
        continue;
      }
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) && name) {
        found.emplace_back(children[i], name);
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // A property of `window` as 8-bit bytes (a string), or as 32-bit values (longs); empty if
  // there is none.
  std::string StringProperty(Window window, const char* name) const {
    std::string text;
    for (const unsigned long byte : Property(window, name, 8))
      text.push_back(static_cast<char>(byte));
    return text;
  }
  std::vector<unsigned long> Property(Window window, const char* name, int format = 32) const {
    std::vector<unsigned long> values;
    Atom type;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1 << 20, False,
                           AnyPropertyType, &type, &actualFormat, &count, &after,
                           &data) != Success ||
        !data)
      return values;
    if (actualFormat == format) {
      for (unsigned long i = 0; i < count; ++i)
        values.push_back(format == 8 ? data[i] : reinterpret_cast<unsigned long*>(data)[i]);
    }
    XFree(data);
    return values;
  }

  XWindowAttributes Attributes(Window window) const {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) attributes = {};
    return attributes;
  }

  // What the server shows of the window.
  Shot Screenshot(Window window) const {
    const XWindowAttributes a = Attributes(window);
    Shot shot;
    XImage* image = XGetImage(display_, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = a.width;
    shot.height = a.height;
    shot.rgb.resize(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        shot.rgb[static_cast<size_t>(y) * a.width + x] =
            static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return shot;
  }

 private:
  Window Look(bool mapped) const {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
      return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) && name) {
        if (std::string(name) == "tolmerak" &&
            (!mapped || Attributes(children[i]).map_state == IsViewable))
          found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  }

  XErrorHandler previous_;
  Display* display_;
};

}  // namespace tolmerak::testing

#include "host/window/window_host.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "host/process/signal_watch.h"
#include "host/process/terminal_keys.h"
#include "host/window/display_probe.h"
#include "host/window/gpu_clues.h"
#include "host/window/key_map.h"
#include "host/window/presenter.h"
#include "host/window/renderer_choice.h"
#include "host/window/sdl_handles.h"
#include "host/window/window_icon.h"
#include "host/window/window_placement.h"
#include "host/window/window_title.h"
#include "host/window/x11_errors.h"
#include "pc/cp865.h"
#include "scaling/window_layout.h"

namespace tolmerak {
namespace {

using namespace std::chrono_literals;

// What to run instead, as the end of the line that says no window can be opened.
std::string Instead() {
  const std::string recording = "--headless --record FILE.gif or --headless --frames DIR";
  if (isatty(STDOUT_FILENO)) return "run with --terminal to watch it here, or with " + recording;
  return "run with " + recording;
}

// A wait sleeps at most this long at a stretch, so that a signal is noticed soon even if the
// wait inside SDL resumes after it.
constexpr auto kLongestSleep = 100ms;
// While waiting for a key in both the window and the terminal, each is looked at this often.
constexpr auto kKeyLookInterval = 20ms;
// While the window is hidden, whether it still exists is asked this often.
constexpr auto kHiddenLookInterval = 250ms;
// How long an X server has to answer the start of a connection.
constexpr auto kDisplayAnswer = 3s;
// A window's borders and title bar, both sides added up.
constexpr WindowSize kFrameAllowance{16, 48};
// NextEvent looks at the display's events at most this often.
constexpr auto kPumpInterval = 1ms;
// While the window is hidden nothing is typed into it: the display is asked this often, and
// waits are plain sleeps, so that a hidden window costs next to nothing. Being shown again is
// noticed this soon.
constexpr auto kHiddenPumpInterval = 20ms;

// The pointer hides over the window after this long without moving.
constexpr auto kPointerRest = 1s;
// The title says where a screenshot went for this long.
constexpr auto kSavedTitleTime = 4s;
constexpr const char* kTitle = "tolmerak";
// Between the parts of the title.
constexpr const char* kTitleDash = " \u2014 ";

// Before the first picture the PC is in text mode: 80 × 25 cells of 8 × 16.
constexpr int kTextModeWidth = 640;
constexpr int kTextModeHeight = 400;

bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

[[noreturn]] void Fail(const std::string& what) {
  throw NoDisplay("cannot open a window: " + what + "; " + Instead());
}

// The size for the window to open at, on the first display: its borders and title bar are not
// known before it is shown, so room is left for a usual frame.
WindowSize OpeningSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return kMinimumWindow;
  return DefaultWindowSize({usable.w, usable.h}, kFrameAllowance);
}

}  // namespace

struct WindowHost::Impl {
  explicit Impl(const WindowOptions& options);
  ~Impl();

  void Pump();
  void HandleQueued();
  void WaitForEvent(std::chrono::milliseconds timeout);
  void TakeSignals();
  void Handle(const SDL_Event& event);
  void Push(InputEvent event);
  void Render();
  void ToggleFullscreen();
  void SaveShot(bool exact);
  void SetTitle();
  void KeepTitleAndPointer();
  void PointerMoved();
  void KeepMinimumSize();
  bool Hidden() const;
  void LookWhetherGone();
  void StartVideo();
  void OpenWindow();
  std::unique_ptr<Presenter> ChoosePresenter(const std::string& renderer);

  X11Errors xErrors;  // outlives SDL's connections: closing them may fail too
  bool fullscreen = false;
  Scaling scaling = Scaling::kSharp;
  std::optional<SdlVideo> video;  // started once the hints are set
  WindowHandle window;
  std::unique_ptr<Presenter> presenter;
  uint64_t timesDrawn = 0;
  Nanos lastGoneLook{0};

  // Made once the window is up: until then a signal ends the process at once, as by default,
  // whatever SDL or the display is waiting for (no file is open yet).
  std::optional<SignalWatch> signals;
  // The video driver SDL is to use, the same each time it starts; empty: SDL_VIDEODRIVER's.
  std::string videoDriver;
  std::function<std::filesystem::path(const Picture&, bool)> saveScreenshot;
  WindowIcon icon;
  // The title: "tolmerak", or what a stop's prompt waits for while it does; for a moment after a
  // screenshot, where it went.
  std::string title = kTitle;
  std::string promptTitle;  // what the prompt waits for, once a stop said
  bool prompting = false;
  std::string flash;
  Nanos flashUntil{0};
  Nanos pointerMovedAt{0};
  bool pointerShown = true;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  Nanos lastPump{-kPumpInterval};
  std::deque<InputEvent> pending;
  bool quitting = false;
  uint8_t typedScanCode = 0;  // of the last key down, for the text it types

  // The last picture, kept for showing again and for screenshots.
  bool havePicture = false;
  VideoMode mode = VideoMode::k13h;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  Palette palette{};
};

WindowHost::Impl::Impl(const WindowOptions& options)
    : fullscreen(options.fullscreen),
      scaling(options.scaling),
      saveScreenshot(options.saveScreenshot),
      icon(options.icon) {
  const bool x11 = HasEnv("DISPLAY");
  const bool wayland = HasEnv("WAYLAND_DISPLAY");
  if (!HasEnv("SDL_VIDEODRIVER")) {
    if (!x11 && !wayland)
      throw NoDisplay(std::string("no display to open a window on (DISPLAY is not set); ") +
                      Instead());
    // An X server that doesn't answer is no display (Xlib would wait for it for ever); Wayland
    // is there where it is named.
    const std::string display = x11 ? std::getenv("DISPLAY") : "";
    const std::string xProblem = x11 ? XDisplayProblem(display, kDisplayAnswer) : "";
    if (!xProblem.empty() && !wayland)
      throw NoDisplay("no display: the X display " + display + " " + xProblem + "; " + Instead());
    const bool useX = x11 && xProblem.empty();
    // Only the display named in the environment, never SDL's fallback that draws nowhere.
    videoDriver = useX && wayland ? "x11,wayland" : useX ? "x11" : "wayland";
  }
  StartVideo();
  if (!options.renderer.empty()) {
    if (const std::string unknown = UnknownRenderer(options.renderer); !unknown.empty())
      throw NoDisplay(unknown);
  }

  OpenWindow();
  presenter = ChoosePresenter(options.renderer);
  SDL_SetWindowMinimumSize(window.get(), kMinimumWindow.w, kMinimumWindow.h);
  LetWindowManagerPlace(*window);
  xErrors.Watch(*window);
  SDL_ShowWindow(window.get());
  if (options.fullscreen) {
    SDL_ShowCursor(SDL_DISABLE);
    pointerShown = false;
  }
  SDL_StartTextInput();
  signals.emplace();

  Render();
}

// SDL's video with the hints the window needs, given anew each time: ending SDL clears them.
void WindowHost::Impl::StartVideo() {
  if (!videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver.c_str());
  // SIGINT and SIGTERM are ours (SignalWatch), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's class (X11) and app id (Wayland), which the desktop entry names; SDL 2 reads
  // them from the environment only.
  setenv("SDL_VIDEO_X11_WMCLASS", "tolmerak", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tolmerak", 0);
  // The PC presents at its own retrace; a renderer that waits for the display's would block it.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  video.emplace();
  if (!video->Ok()) {
    const char* display = std::getenv(HasEnv("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
    Fail(std::string("the display ") + (display ? display : "") + " can't be reached (" +
         SDL_GetError() + ")");
  }
}

// Hidden until the presenter is there: a window that can't be drawn is never seen.
void WindowHost::Impl::OpenWindow() {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const WindowSize size = OpeningSize();
  // Where the window manager puts it, as it does any new window (see LetWindowManagerPlace).
  window.reset(SDL_CreateWindow("tolmerak", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                size.w, size.h, flags));
  if (!window) Fail(SDL_GetError());
  SetWindowIcon(*window, icon);
}

// The renderer asked for; else SDL's accelerated one where it has a graphics card to draw with,
// and the program's own scaler where it would draw on the CPU. Where the clues don't tell, the
// accelerated one is made and asked; if it draws on the CPU, SDL's video is ended and started
// again, which unloads the driver and ends its threads.
std::unique_ptr<Presenter> WindowHost::Impl::ChoosePresenter(const std::string& renderer) {
  if (!renderer.empty()) return MakePresenter(*window, renderer, scaling);
  if (!CluesSayCpu(GatherGpuClues(*window))) {
    if (auto accelerated = MakeAcceleratedPresenter(*window, scaling)) return accelerated;
    window.reset();
    video.reset();
    StartVideo();
    OpenWindow();
  }
  return MakePresenter(*window, "software", scaling);
}

WindowHost::Impl::~Impl() {
  if (!xErrors.DisplayLost()) return;
  // Closing the window and SDL would wait for a display that no longer answers; the process is
  // ending, and its memory and connections go with it.
  [[maybe_unused]] Presenter* abandonedPresenter = presenter.release();
  [[maybe_unused]] SDL_Window* abandonedWindow = window.release();
  video->Abandon();
}

void WindowHost::Impl::Push(InputEvent event) {
  if (event.kind == InputEvent::Kind::kQuit) {
    if (quitting) return;
    quitting = true;
  }
  pending.push_back(event);
}

void WindowHost::Impl::TakeSignals() {
  if (!signals) return;
  if (auto kind = signals->TakeSignal()) Push(InputEvent{*kind, {}});
}

void WindowHost::Impl::Pump() {
  TakeSignals();
  lastPump = std::chrono::steady_clock::now() - start;
  if (xErrors.DisplayLost()) {  // nothing more comes from it
    LookWhetherGone();
    return;
  }
  SDL_PumpEvents();
  HandleQueued();
  KeepTitleAndPointer();
  if (xErrors.DisplayLost() || (Hidden() && lastPump - lastGoneLook >= kHiddenLookInterval))
    LookWhetherGone();
}

bool WindowHost::Impl::Hidden() const {
  return xErrors.DisplayLost() ||
         SDL_GetWindowFlags(window.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED);
}

// A window destroyed by another client, or a display gone, ends the program as closing it does.
void WindowHost::Impl::LookWhetherGone() {
  lastGoneLook = std::chrono::steady_clock::now() - start;
  if (xErrors.WindowExists()) return;
  if (xErrors.DisplayLost() && !quitting)
    std::fprintf(stderr, "tolmerak: lost the connection to the display\n");
  Push({InputEvent::Kind::kQuit, {}});
}

// A window made smaller than the picture's own size where no window manager keeps it from that.
void WindowHost::Impl::KeepMinimumSize() {
  if (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window.get(), &w, &h);
  if (w < kMinimumWindow.w || h < kMinimumWindow.h)
    SDL_SetWindowSize(window.get(), std::max(w, kMinimumWindow.w), std::max(h, kMinimumWindow.h));
}

void WindowHost::Impl::HandleQueued() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
}

// Waits for the display's next event at most `timeout` and takes it and those queued after it.
void WindowHost::Impl::WaitForEvent(std::chrono::milliseconds timeout) {
  if (xErrors.DisplayLost()) {
    LookWhetherGone();
    if (pending.empty()) std::this_thread::sleep_for(timeout);
    return;
  }
  // Looks at the display's events first and returns at once if there are any.
  SDL_Event event;
  const bool got = SDL_WaitEventTimeout(&event, static_cast<int>(timeout.count()));
  lastPump = std::chrono::steady_clock::now() - start;
  if (got) {
    Handle(event);
    HandleQueued();
  }
  KeepTitleAndPointer();
  if (xErrors.DisplayLost()) LookWhetherGone();
}

void WindowHost::Impl::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Push({InputEvent::Kind::kQuit, {}});
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Push({InputEvent::Kind::kQuit, {}});
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          KeepMinimumSize();
          Render();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          // The picture may have changed while nobody saw it.
          Render();
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          LookWhetherGone();  // destroying a window hides it first
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      presenter->DeviceReset();
      Render();
      break;
    case SDL_KEYDOWN: {
      const KeyAction action = TranslateKeyDown(event.key.keysym, event.key.repeat != 0);
      typedScanCode = PcScanCode(event.key.keysym.scancode);
      switch (action.kind) {
        case KeyAction::Kind::kKey:
          Push({InputEvent::Kind::kKey, action.key});
          break;
        case KeyAction::Kind::kBreak:
          Push({InputEvent::Kind::kBreak, {}});
          break;
        case KeyAction::Kind::kToggleFullscreen:
          ToggleFullscreen();
          break;
        case KeyAction::Kind::kScreenshot:
          SaveShot(false);
          break;
        case KeyAction::Kind::kExactScreenshot:
          SaveShot(true);
          break;
        case KeyAction::Kind::kNone:
          break;
      }
      break;
    }
    case SDL_MOUSEMOTION:
      PointerMoved();
      break;
    case SDL_TEXTINPUT:
      for (char byte : Utf8ToCp865(event.text.text)) {
        Push({InputEvent::Kind::kKey, Key{static_cast<uint8_t>(byte), typedScanCode}});
        typedScanCode = 0;  // the rest of a longer text came from no key of its own
      }
      break;
    default:
      break;
  }
}

// Puts the picture together in 32-bit pixels and shows it; nothing while the window can't be
// seen.
void WindowHost::Impl::Render() {
  if (Hidden()) return;
  const int w = havePicture ? width : kTextModeWidth;
  const int h = havePicture ? height : kTextModeHeight;
  int pitch = 0;
  const std::span<uint32_t> out = presenter->Begin(w, h, pitch);
  if (out.empty()) return;
  const SDL_PixelFormat& format = presenter->Format();
  if (havePicture) {
    std::array<uint32_t, 256> colours;
    for (size_t i = 0; i < colours.size(); ++i)
      colours[i] = SDL_MapRGB(&format, Widen6To8(palette[i].r), Widen6To8(palette[i].g),
                              Widen6To8(palette[i].b));
    for (int y = 0; y < h; ++y) {
      const uint8_t* from = &pixels[static_cast<size_t>(y) * w];
      uint32_t* to = &out[static_cast<size_t>(y) * pitch];
      for (int x = 0; x < w; ++x) to[x] = colours[from[x]];
    }
  } else {
    for (int y = 0; y < h; ++y)
      std::fill_n(&out[static_cast<size_t>(y) * pitch], w, SDL_MapRGB(&format, 0, 0, 0));
  }
  presenter->Show();
  ++timesDrawn;
}

void WindowHost::Impl::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Back in a window the pointer shows until it rests again.
  if (full) {
    PointerMoved();
  } else {
    SDL_ShowCursor(SDL_DISABLE);
    pointerShown = false;
  }
  Render();
}

void WindowHost::Impl::PointerMoved() {
  pointerMovedAt = std::chrono::steady_clock::now() - start;
  if (pointerShown || SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) return;
  SDL_ShowCursor(SDL_ENABLE);
  pointerShown = true;
}

// Hides the resting pointer, and takes "saved ..." out of the title once its moment is over.
void WindowHost::Impl::KeepTitleAndPointer() {
  const Nanos now = std::chrono::steady_clock::now() - start;
  if (pointerShown && now - pointerMovedAt >= kPointerRest) {
    SDL_ShowCursor(SDL_DISABLE);
    pointerShown = false;
  }
  if (!flash.empty() && now >= flashUntil) {
    flash.clear();
    SetTitle();
  }
}

void WindowHost::Impl::SetTitle() {
  std::string wanted = prompting && !promptTitle.empty() ? promptTitle : std::string(kTitle);
  if (!flash.empty()) wanted = std::string(kTitle) + kTitleDash + flash;
  // A display that is gone answers nothing.
  if (wanted == title || xErrors.DisplayLost()) return;
  title = wanted;
  SetWindowTitle(*window, title);
}

void WindowHost::Impl::SaveShot(bool exact) {
  if (!havePicture || !saveScreenshot) return;
  try {
    const std::filesystem::path file =
        saveScreenshot(Picture{mode, width, height, pixels, &palette}, exact);
    flash = "saved " + file.string();
  } catch (const std::exception& error) {
    flash = std::string("no screenshot: ") + error.what();
  }
  flashUntil = std::chrono::steady_clock::now() - start + kSavedTitleTime;
  SetTitle();
}

WindowHost::WindowHost(const WindowOptions& options) : impl_(std::make_unique<Impl>(options)) {}

WindowHost::~WindowHost() = default;

Nanos WindowHost::Now() {
  return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now() - impl_->start);
}

void WindowHost::WaitUntil(Nanos until) {
  Impl& s = *impl_;
  for (;;) {
    s.TakeSignals();
    if (!s.pending.empty()) return;
    const Nanos left = until - Now();
    if (left <= 0ns) return;
    if (left < 1ms) {
      // SDL waits in whole milliseconds; the last fraction is a plain sleep.
      std::this_thread::sleep_for(left);
      return;
    }
    if (s.Hidden()) {
      std::this_thread::sleep_for(std::min<Nanos>(left, kHiddenPumpInterval));
      if (Now() - s.lastPump >= kHiddenPumpInterval) s.Pump();
      continue;
    }
    const auto slice = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                                std::chrono::milliseconds(kLongestSleep));
    s.WaitForEvent(slice);
  }
}

void WindowHost::Present(const Picture& picture, Nanos) {
  Impl& s = *impl_;
  s.havePicture = true;
  s.mode = picture.mode;
  s.width = picture.width;
  s.height = picture.height;
  s.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  s.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  if (picture.palette) s.palette = *picture.palette;
  s.Render();
}

std::optional<InputEvent> WindowHost::NextEvent() {
  // The program polls in tight loops; asking the display more often than this costs much and
  // brings nothing new.
  const Nanos interval = impl_->Hidden() ? Nanos(kHiddenPumpInterval) : Nanos(kPumpInterval);
  if (Now() - impl_->lastPump >= interval) {
    impl_->Pump();
  } else {
    impl_->TakeSignals();
  }
  if (impl_->pending.empty()) return std::nullopt;
  const InputEvent event = impl_->pending.front();
  impl_->pending.pop_front();
  return event;
}

void WindowHost::WaitForAnyKey() {
  Impl& s = *impl_;
  // Keys pressed before the prompt don't answer it; an end asked for does.
  s.Pump();
  const bool quit = s.quitting;
  s.pending.clear();
  if (quit) {
    s.pending.push_back({InputEvent::Kind::kQuit, {}});
    return;
  }
  // The wait may last hours: the title says what for, and the screensaver may come on.
  s.prompting = true;
  s.SetTitle();
  if (!s.xErrors.DisplayLost()) SDL_EnableScreenSaver();
  TerminalKeys terminal;
  for (;;) {
    s.WaitForEvent(terminal.Available() ? kKeyLookInterval : kLongestSleep);
    s.Pump();
    if (!s.pending.empty()) break;  // a key, the break or the end
    if (terminal.WaitForKey(0ms)) break;
  }
  if (!s.xErrors.DisplayLost()) SDL_DisableScreenSaver();
  s.prompting = false;
  s.SetTitle();
  const bool quitNow = s.quitting;
  s.pending.clear();
  if (quitNow) s.pending.push_back({InputEvent::Kind::kQuit, {}});
}

void WindowHost::SayWhatStopped(std::string_view what, std::string_view detail) {
  std::string title = std::string(kTitle) + kTitleDash + Cp865ToUtf8(what);
  if (!detail.empty()) title += kTitleDash + std::string(detail);
  impl_->promptTitle = title + kTitleDash + "press a key to close";
}

std::string WindowHost::RendererName() const { return impl_->presenter->Name(); }

uint64_t WindowHost::TimesDrawn() const { return impl_->timesDrawn; }

}  // namespace tolmerak

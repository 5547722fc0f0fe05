#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "host/web/web_keys.h"

namespace tolmerak {
namespace {

// The page keeps its state in Module.tolmerak: keys typed since the last look (code, key and
// modifiers), the requests `restart` and `save`, and `wake`, which ends a wait early.

// clang-format off
EM_JS(int, TakePageKey, (char* code, int codeSize, char* key, int keySize), {
  const k = Module.tolmerak.keys.shift();
  if (!k) return -1;
  stringToUTF8(k.code, code, codeSize);
  stringToUTF8(k.key, key, keySize);
  return (k.ctrl ? 1 : 0) | (k.alt ? 2 : 0) | (k.shift ? 4 : 0);
});
// clang-format on

// clang-format off
EM_JS(void, DropPageKeys, (), { Module.tolmerak.keys.length = 0; });
// clang-format on

// 1 when the page asks for a new run, 2 for the recording, 0 for neither. A request is taken.
// clang-format off
EM_JS(int, TakePageRequest, (), {
  const t = Module.tolmerak;
  if (t.restart) {
    t.restart = false;
    t.save = false;
    return 1;
  }
  if (t.save) {
    t.save = false;
    return 2;
  }
  return 0;
});
// clang-format on

// clang-format off
EM_JS(int, PageHasSomething, (), {
  const t = Module.tolmerak;
  return t.keys.length > 0 || t.restart || t.save;
});
// clang-format on

// Resolves after `ms` milliseconds (never sooner), or as soon as the page has something.
// clang-format off
EM_ASYNC_JS(void, SleepOnPage, (double ms), {
  const t = Module.tolmerak;
  if (t.keys.length > 0 || t.restart || t.save) return;
  await new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      t.wake = null;
      resolve();
    };
    const timer = ms >= 0 ? setTimeout(done, ms) : undefined;
    t.wake = done;
  });
});
// clang-format on

// clang-format off
EM_JS(void, PutPicture, (const uint8_t* rgba, int width, int height, double at), {
  const canvas = Module.canvas;
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
    Module.tolmerak.context = null;
  }
  const t = Module.tolmerak;
  if (!t.context) t.context = canvas.getContext('2d', {alpha : false});
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  t.context.putImageData(new ImageData(bytes, width, height), 0, 0);
  if (t.onPresent) t.onPresent(at);
});
// clang-format on

// clang-format off
EM_JS(void, PutRunState, (const char* state, const char* text),
      { Module.tolmerak.runState(UTF8ToString(state), UTF8ToString(text)); });

EM_JS(void, Download, (const char* path, const char* name), {
  const bytes = FS.readFile(UTF8ToString(path));
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {
    type:
      'image/gif'
  }));
  link.download = UTF8ToString(name);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});
// clang-format on

constexpr int64_t kNanosPerMilli = 1'000'000;
constexpr Nanos kLongestLag = std::chrono::milliseconds(250);
constexpr Nanos kStillFor = std::chrono::milliseconds(250);
constexpr Nanos kStillStep = std::chrono::milliseconds(100);

}  // namespace

WebHost::WebHost(std::vector<ScriptedInput> script, std::function<void(Nanos)> saveGif)
    : start_(emscripten_get_now()), script_(std::move(script)), saveGif_(std::move(saveGif)) {}

Nanos WebHost::PageClock() const {
  return Nanos(static_cast<int64_t>((emscripten_get_now() - start_) * kNanosPerMilli));
}

void WebHost::CatchUp(Nanos reached) {
  now_ = std::max(now_, reached);
  // Far behind the page's clock (the page was hidden, or the machine stalled): jump to it.
  const Nanos page = PageClock();
  if (page - now_ > kLongestLag) now_ = page;
}

void WebHost::WaitUntil(Nanos until) {
  if (const auto next = script_.NextAt()) until = std::min(until, *next);
  // While the picture stands still, the page wakes on a coarser step and the PC catches up on the
  // retraces in between at once: the same times and frames, fewer wakes of the browser.
  Nanos wake = until;
  if (now_ - lastPresent_ >= kStillFor)
    wake = (until + kStillStep - Nanos(1)) / kStillStep * kStillStep;
  for (;;) {
    const Nanos page = PageClock();
    if (page >= wake) return CatchUp(until);
    // Something from the page comes at the moment it came.
    if (PageHasSomething()) return CatchUp(page);
    SleepOnPage(std::ceil(static_cast<double>((wake - page).count()) / kNanosPerMilli));
  }
}

void WebHost::Present(const Picture& picture, Nanos at) {
  lastPresent_ = at;
  std::array<uint32_t, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = (*picture.palette)[i];
    // Bytes R, G, B, A in memory.
    colours[i] = 0xFF000000u | uint32_t{Widen6To8(c.b)} << 16 | uint32_t{Widen6To8(c.g)} << 8 |
                 Widen6To8(c.r);
  }
  rgba_.resize(picture.pixels.size());
  std::transform(picture.pixels.begin(), picture.pixels.end(), rgba_.begin(),
                 [&](uint8_t index) { return colours[index]; });
  PutPicture(reinterpret_cast<const uint8_t*>(rgba_.data()), picture.width, picture.height,
             std::chrono::duration<double, std::milli>(at).count());
}

void WebHost::TakeRequests() {
  switch (TakePageRequest()) {
    case 1:
      throw RestartRequested{};
    case 2:
      saveGif_(Now());
      break;
    default:
      break;
  }
}

std::optional<InputEvent> WebHost::PageKey() {
  std::array<char, 32> code{}, key{};
  for (int mods; (mods = TakePageKey(code.data(), code.size(), key.data(), key.size())) >= 0;) {
    const auto event = TranslateWebKey(
        {code.data(), key.data(), (mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0});
    if (event) return event;
  }
  return std::nullopt;
}

std::optional<InputEvent> WebHost::NextEvent() {
  TakeRequests();
  if (auto key = PageKey()) return key;
  return script_.Take(Now());
}

void WebHost::WaitForAnyKey() {
  DropPageKeys();
  for (;;) {
    TakeRequests();
    if (PageKey()) return CatchUp(PageClock());
    SleepOnPage(-1);
  }
}

void ShowRunState(std::string_view state, std::string_view text) {
  PutRunState(std::string(state).c_str(), std::string(text).c_str());
}

void WaitForRestart(const std::function<void()>& saveGif) {
  for (;;) {
    switch (TakePageRequest()) {
      case 1:
        return;
      case 2:
        saveGif();
        break;
      default:
        break;
    }
    // Keys typed now mean nothing to anyone.
    DropPageKeys();
    SleepOnPage(-1);
  }
}

void OfferDownload(const std::string& path, const std::string& name) {
  Download(path.c_str(), name.c_str());
}

}  // namespace tolmerak

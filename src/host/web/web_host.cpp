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

// 1 when the page asks for the picture to be drawn again (it is seen again, or resized); taken.
// clang-format off
EM_JS(int, TakeRedraw, (), {
  const t = Module.tolmerak;
  const asked = t.redraw;
  t.redraw = false;
  return asked ? 1 : 0;
});
// clang-format on

// Resolves after `ms` milliseconds (never sooner), or as soon as the page has something. With
// `always`, it lets the browser have its turn first even then.
// clang-format off
EM_ASYNC_JS(void, SleepOnPage, (double ms, int always), {
  const t = Module.tolmerak;
  if (!always && (t.keys.length > 0 || t.restart || t.save || t.redraw)) return;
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
EM_JS(void, PutRunState, (const char* state, const char* text),
      { Module.tolmerak.runState(UTF8ToString(state), UTF8ToString(text)); });

EM_JS(void, PutRunEnd, (double at), { Module.tolmerak.runEnd = at; });

EM_JS(void, PutRunStart, (double hundredths), { Module.tolmerak.setRunStart(hundredths); });

EM_JS(void, PutTakenKey, (double at, int isBreak, int character, int scanCode),
      { Module.tolmerak.tookKey(at, isBreak, character, scanCode); });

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
constexpr Nanos kStillFor = std::chrono::milliseconds(250);
constexpr Nanos kStillStep = std::chrono::milliseconds(100);
// Further behind the page's clock than this, the PC is catching up: pictures are kept, not drawn.
constexpr Nanos kBehind = std::chrono::milliseconds(100);
// How long one wake of the page catches up before the browser has its turn again.
constexpr double kCatchUpMillis = 40;

}  // namespace

WebHost::WebHost(std::vector<ScriptedInput> script, std::function<void(Nanos)> saveGif,
                 PagePicture& shown)
    : start_(emscripten_get_now()),
      wokeAt_(start_),
      script_(std::move(script)),
      saveGif_(std::move(saveGif)),
      shown_(shown) {}

Nanos WebHost::PageClock() const {
  return Nanos(static_cast<int64_t>((emscripten_get_now() - start_) * kNanosPerMilli));
}

void WebHost::Sleep(double ms) {
  SleepOnPage(ms, 0);
  wokeAt_ = emscripten_get_now();
  if (TakeRedraw()) shown_.Draw();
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
    if (page >= wake) {
      const bool wasBehind = behind_;
      behind_ = page - until > kBehind;
      if (behind_ && emscripten_get_now() - wokeAt_ > kCatchUpMillis) {
        // This wake has caught up long enough: the page has its turn. The picture stays the last
        // one drawn until the PC has caught up: then it is that moment's.
        SleepOnPage(0, 1);
        wokeAt_ = emscripten_get_now();
        TakeRedraw();
        continue;
      }
      if (wasBehind && !behind_) shown_.Draw();
      now_ = std::max(now_, until);
      return;
    }
    // Something from the page comes at the moment it came.
    if (PageHasSomething()) {
      now_ = std::max(now_, page);
      return;
    }
    Sleep(std::ceil(static_cast<double>((wake - page).count()) / kNanosPerMilli));
  }
}

void WebHost::Present(const Picture& picture, Nanos at) {
  lastPresent_ = at;
  shown_.Keep(picture, at);
  if (!behind_) shown_.Draw();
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

void WebHost::Took(Nanos at, const InputEvent& event) {
  // Nanoseconds of a run are whole numbers a double holds exactly.
  PutTakenKey(static_cast<double>(at.count()), event.kind == InputEvent::Kind::kBreak ? 1 : 0,
              event.key.character, event.key.scanCode);
}

std::optional<InputEvent> WebHost::NextEvent() {
  TakeRequests();
  auto key = PageKey();
  if (!key) key = script_.Take(Now());
  if (key) Took(Now(), *key);
  return key;
}

void WebHost::WaitForAnyKey() {
  // The stop's text stands on the picture, even when the stop came while catching up.
  behind_ = false;
  shown_.Draw();
  DropPageKeys();
  for (;;) {
    TakeRequests();
    if (PageKey()) {
      // The stop waited in real time.
      now_ = std::max(now_, PageClock());
      return;
    }
    Sleep(-1);
  }
}

void ShowRunState(std::string_view state, std::string_view text) {
  PutRunState(std::string(state).c_str(), std::string(text).c_str());
}

void ShowRunEnd(Nanos at) { PutRunEnd(std::chrono::duration<double, std::milli>(at).count()); }

void ShowRunStart(Nanos timeOfDay) {
  PutRunStart(static_cast<double>(timeOfDay / std::chrono::milliseconds(10)));
}

void WaitForRestart(const std::function<void()>& saveGif, PagePicture& shown) {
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
    SleepOnPage(-1, 0);
    if (TakeRedraw()) shown.Draw();
  }
}

void OfferDownload(const std::string& path, const std::string& name) {
  Download(path.c_str(), name.c_str());
}

}  // namespace tolmerak

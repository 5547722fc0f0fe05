#pragma once
// What the emulated PC needs from whatever it runs on: a clock, a way to idle, a screen, input,
// and the person at the console for the error stop.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/video/picture.h"

namespace tolmerak {

using Nanos = std::chrono::nanoseconds;

struct InputEvent {
  enum class Kind : uint8_t { kKey, kBreak, kQuit };
  Kind kind = Kind::kKey;
  Key key{};
};

class Host {
 public:
  virtual ~Host() = default;

  // Time since the run started. Never goes backwards.
  virtual Nanos Now() = 0;

  // Idles until Now() >= until or an input event is ready, whichever comes first. Returns at once
  // when `until` has already passed or an event is waiting. Never busy-waits.
  virtual void WaitUntil(Nanos until) = 0;

  // Shows a picture; `at` is Now() at presentation. Called at most once per retrace.
  virtual void Present(const Picture& picture, Nanos at) = 0;

  // The next input event, if one is ready; never blocks.
  virtual std::optional<InputEvent> NextEvent() = 0;

  // The error stop's console text (bytes in code page 865, CR LF line ends) for the person to read
  // wherever the host shows the console, besides standard output.
  virtual void ShowConsoleText(std::string_view text) = 0;

  // Waits, in real time, for the person to press any key (console or window). Returns at once if
  // nobody can press one.
  virtual void WaitForAnyKey() = 0;
};

}  // namespace tolmerak

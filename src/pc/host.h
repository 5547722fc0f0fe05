#pragma once
// What the emulated PC needs from whatever it runs on: a clock, a way to idle, a screen, input,
// and the person at the console for the stop's key.

#include <chrono>
#include <cstdint>
#include <optional>

#include "pc/keyboard.h"
#include "pc/vga/picture.h"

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

  // Waits, in real time, for the person to press any key (terminal or window); keys pressed before
  // don't count. A break or an end asked for ends the wait as well; the end stays waiting for
  // NextEvent. Returns at once if nobody can press one.
  virtual void WaitForAnyKey() = 0;
};

}  // namespace tolmerak

#pragma once
// Ctrl+C in the terminal (SIGINT) and a request to terminate (SIGTERM), turned into input events.
// While a SignalWatch lives, both signals only raise a flag; the old handlers come back when it
// goes. One watch at a time.

#include <signal.h>

#include <optional>

#include "platform/host.h"

namespace tolmerak {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // What the signals since the last call ask for: kQuit after SIGTERM (it wins over a break),
  // kBreak after SIGINT, nothing when neither came. Several of one kind count as one.
  std::optional<InputEvent::Kind> TakeSignal();

 private:
  struct sigaction oldInterrupt_ {};
  struct sigaction oldTerminate_ {};
};

}  // namespace tolmerak

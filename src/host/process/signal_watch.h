#pragma once
// The signals a run answers, turned into input events: Ctrl+C in the terminal (SIGINT) is the
// break; a request to terminate (SIGTERM), the terminal closing (SIGHUP) and Ctrl+\ (SIGQUIT) end
// the run. SIGPIPE is ignored: a write to a closed pipe fails where it happens instead. While a
// SignalWatch lives, these signals only raise a flag; the old handlers come back when it goes.
// One watch at a time.

#include <signal.h>

#include <array>
#include <optional>

#include "pc/host.h"

namespace tolmerak {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // What the signals since the last call ask for: kQuit after one that ends the run (it wins
  // over a break), kBreak after SIGINT, nothing when neither came. Several count as one.
  std::optional<InputEvent::Kind> TakeSignal();

  // The signals watched, and what was there before.
  static constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

 private:
  std::array<struct sigaction, kSignals.size()> old_{};
};

}  // namespace tolmerak

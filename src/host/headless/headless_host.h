#pragma once
// The PC without a window, on virtual time: the clock starts at zero and moves only when the PC
// idles or waits for a retrace, so the same key script always gives the same frames. SIGINT in
// the terminal is the break and SIGTERM ends the run, as in the window.

#include <vector>

#include "host/headless/key_script.h"
#include "host/process/signal_watch.h"
#include "pc/host.h"

namespace tolmerak {

class HeadlessHost : public Host {
 public:
  // `script` in any order; each event arrives at its time.
  explicit HeadlessHost(std::vector<ScriptedInput> script);

  Nanos Now() override { return now_; }
  void WaitUntil(Nanos until) override;
  void Present(const Picture&, Nanos) override {}
  std::optional<InputEvent> NextEvent() override;
  void WaitForAnyKey() override;

 private:
  KeyScript script_;
  SignalWatch signals_;
  Nanos now_{0};
};

}  // namespace tolmerak

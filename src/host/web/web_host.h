#pragma once
// The PC in a web page: real time, idling on timers, the picture on the page's canvas, keys typed
// on the page. The page's own requests (restart, save the recording) arrive with the input.
//
// Time moves as on the headless host, from one wait's end to the next, and each wait lasts until
// the page's clock has reached its end. So the program sees the times it would see on virtual
// time, never the few milliseconds a timer fires late, and shows the frames of the headless run
// from the same start, each at its time; a key comes at the moment it was typed. While the
// picture stands still, the page wakes only every 100 ms: the retraces in between pass at once when
// it does, and a new picture after a hold may come that much late.

#include <functional>
#include <string_view>
#include <vector>

#include "host/headless/key_script.h"
#include "pc/host.h"

namespace tolmerak {

// The page asked for a new run: thrown out of the host's calls, so that the run unwinds.
struct RestartRequested {};

class WebHost final : public Host {
 public:
  // `script`: keys at times of the run, as on the command line. `saveGif` writes out and hands
  // over the recording as of the given time, when the page asks for it.
  WebHost(std::vector<ScriptedInput> script, std::function<void(Nanos)> saveGif);

  Nanos Now() override { return now_; }
  // Waits on a timer rounded up to the next millisecond, so that a wake is never early; a key or
  // a request from the page ends the wait sooner.
  void WaitUntil(Nanos until) override;
  void Present(const Picture& picture, Nanos at) override;
  // Throws RestartRequested when the page asked for a new run.
  std::optional<InputEvent> NextEvent() override;
  // Keys typed before don't count. Throws RestartRequested when the page asks for a new run
  // instead.
  void WaitForAnyKey() override;

 private:
  std::optional<InputEvent> PageKey();
  void TakeRequests();
  // Time since the start on the page's clock.
  Nanos PageClock() const;
  // Time moves on to `reached`, or to the page's clock when it is far behind that.
  void CatchUp(Nanos reached);

  double start_;  // the page's clock at the start of the run, in milliseconds
  Nanos now_{0};
  Nanos lastPresent_{0};
  KeyScript script_;
  std::function<void(Nanos)> saveGif_;
  std::vector<uint32_t> rgba_;
};

// Tells the page how the run stands: "running", "stopped" (with the console's text) or "ended".
void ShowRunState(std::string_view state, std::string_view text = {});

// Waits until the page asks for a new run; hands over the recording with `saveGif` whenever the
// page asks for it meanwhile.
void WaitForRestart(const std::function<void()>& saveGif);

// Hands the file to the visitor as a download named `name`.
void OfferDownload(const std::string& path, const std::string& name);

}  // namespace tolmerak

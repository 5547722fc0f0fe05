#pragma once
// The one place where capture sees what is shown: a host that hands every presented picture to
// capture as well, whichever host it wraps.

#include "capture/capture.h"
#include "pc/host.h"

namespace tolmerak {

class CapturedHost final : public Host {
 public:
  CapturedHost(Host& inner, Capture& capture) : inner_(inner), capture_(capture) {}

  Nanos Now() override { return inner_.Now(); }
  void WaitUntil(Nanos until) override { inner_.WaitUntil(until); }
  void Present(const Picture& picture, Nanos at) override {
    inner_.Present(picture, at);
    capture_.Frame(picture, at);
  }
  std::optional<InputEvent> NextEvent() override { return inner_.NextEvent(); }
  void WaitForAnyKey() override { inner_.WaitForAnyKey(); }

 private:
  Host& inner_;
  Capture& capture_;
};

}  // namespace tolmerak

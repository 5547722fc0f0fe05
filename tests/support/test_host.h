#pragma once
// A host for tests: virtual time, keys at chosen times, and a record of what was presented.

#include <functional>
#include <vector>

#include "capture/captured_host.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "program/program.h"

namespace tolmerak::testing {

// A frame as it was presented.
struct PresentedFrame {
  Nanos at{};
  VideoMode mode{};
  std::vector<uint8_t> pixels;
  Palette palette{};
};

class RecordingSink : public FrameSink {
 public:
  RecordingSink(std::vector<PresentedFrame>& frames, std::function<void()>& onFrame)
      : frames_(frames), onFrame_(onFrame) {}
  void Frame(const Picture& picture, Nanos at) override {
    frames_.push_back(
        {at, picture.mode, {picture.pixels.begin(), picture.pixels.end()}, *picture.palette});
    if (onFrame_) onFrame_();
  }
  void Finish(Nanos) override {}

 private:
  std::vector<PresentedFrame>& frames_;
  std::function<void()>& onFrame_;
};

inline Key Space() { return {' ', 0x39}; }

inline ScriptedInput KeyAt(double seconds, Key key = Space()) {
  return {Nanos(static_cast<int64_t>(seconds * 1e9)), {InputEvent::Kind::kKey, key}};
}

// A PC on virtual time with the font loaded and the 320-pixel screen, at noon unless told
// otherwise.
struct TestMachine {
  explicit TestMachine(std::vector<ScriptedInput> script = {},
                       Nanos timeOfDay = std::chrono::hours(12), std::filesystem::path driveC = ".",
                       Console console = {})
      : headless(std::move(script)),
        host(headless, capture),
        pc(host, timeOfDay, std::move(driveC), std::move(console)),
        program(pc) {
    capture.Add(std::make_unique<RecordingSink>(frames, onFrame));
    for (int i = 0; i < 8; ++i) program.font.bitWeight[i] = static_cast<float>(1 << i);
    LoadFont(program.font);
    program.screenWidth = 320;
  }

  double Seconds() { return std::chrono::duration<double>(host.Now()).count(); }

  std::vector<PresentedFrame> frames;
  // Runs at every presented frame: a way to press a key "while the picture is being painted".
  std::function<void()> onFrame;
  Capture capture;
  HeadlessHost headless;
  CapturedHost host;
  Pc pc;
  Program program;
};

}  // namespace tolmerak::testing

#include "pc/pc.h"

#include "pc/stops.h"

namespace tolmerak {

namespace {

// The adapter's 25.175 MHz dot clock draws 800 dots a line; mode 13h has 449 lines a frame
// (70.086 Hz), mode 12h 525 (59.94 Hz).
constexpr int64_t kDotClockHz = 25'175'000;
constexpr int64_t kDotsPerLine = 800;

int64_t LinesPerFrame(VideoMode mode) { return mode == VideoMode::k13h ? 449 : 525; }

// Calls of the clock or the keyboard in a row, with nothing else happening, that make a wait.
constexpr int kIdleAfter = 3;

// Frame k of the current mode starts at k * lines * 800 / 25.175e6 seconds after the start of
// the run, rounded up to the nanosecond.
struct FrameClock {
  __int128 dotNanosPerFrame;  // dots a frame, times 10^9

  explicit FrameClock(VideoMode mode)
      : dotNanosPerFrame(static_cast<__int128>(LinesPerFrame(mode) * kDotsPerLine) *
                         1'000'000'000) {}

  int64_t FrameAt(Nanos t) const {
    return static_cast<int64_t>(static_cast<__int128>(t.count()) * kDotClockHz / dotNanosPerFrame);
  }
  Nanos Start(int64_t frame) const {
    return Nanos(static_cast<int64_t>((frame * dotNanosPerFrame + kDotClockHz - 1) / kDotClockHz));
  }
};

}  // namespace

Pc::Pc(Host& host, Nanos timeOfDayAtStart, std::filesystem::path driveC, Console console)
    // A long file answers the break and the end while it is read.
    : files(std::move(driveC), [this] { PumpEvents(); }),
      host_(host),
      console_(std::move(console)),
      clock_(timeOfDayAtStart) {}

Nanos Pc::RetraceStart(Nanos now) const {
  const FrameClock frames(vga.Mode());
  return frames.Start(frames.FrameAt(now));
}

Nanos Pc::NextRetrace(Nanos now) const {
  const FrameClock frames(vga.Mode());
  return frames.Start(frames.FrameAt(now) + 1);
}

void Pc::PumpEvents() {
  while (auto event = host_.NextEvent()) {
    switch (event->kind) {
      case InputEvent::Kind::kKey:
        keyboard_.Press(event->key);
        break;
      case InputEvent::Kind::kBreak:
        keyboard_.Flush();
        throw Break{};
      case InputEvent::Kind::kQuit:
        throw EndOfProgram{};
    }
  }
}

void Pc::PresentIfChanged(bool atRetrace) {
  if (vga.Changes() == changesPresented_) return;
  const Nanos now = host_.Now();
  // At most one picture per retrace: outside the retrace, only if none was shown in this frame.
  if (!atRetrace && lastPresent_ && *lastPresent_ >= RetraceStart(now)) return;
  host_.Present(vga.View(), now);
  changesPresented_ = vga.Changes();
  lastPresent_ = now;
}

void Pc::Idle() {
  const Nanos retrace = NextRetrace(host_.Now());
  host_.WaitUntil(retrace);
  PumpEvents();
  if (host_.Now() >= retrace) PresentIfChanged(true);
  waitStreak_ = 0;
}

void Pc::NoteWait() {
  PumpEvents();
  if (vga.Changes() != changesSeen_) {
    // Something was drawn since the last wait: show it if this frame has not shown one yet.
    changesSeen_ = vga.Changes();
    waitStreak_ = 0;
    PresentIfChanged(false);
  }
  if (++waitStreak_ >= kIdleAfter) Idle();
}

float Pc::Timer() {
  NoteWait();
  return BiosClock::Seconds(clock_.TicksAt(host_.Now()));
}

std::optional<Key> Pc::InKey() {
  NoteWait();
  auto key = keyboard_.Take();
  if (key) waitStreak_ = 0;
  return key;
}

void Pc::Sleep(int32_t seconds) {
  NoteWait();
  const uint64_t presses = keyboard_.Presses();
  const int64_t start = clock_.TicksAt(host_.Now());
  const int64_t ticks = BiosClock::SleepTicks(seconds);
  while (keyboard_.Presses() == presses &&
         (seconds == 0 || BiosClock::TicksBetween(start, clock_.TicksAt(host_.Now())) < ticks)) {
    Idle();
  }
  waitStreak_ = 0;
}

void Pc::WaitRetrace() {
  PumpEvents();
  const Nanos retrace = NextRetrace(host_.Now());
  while (host_.Now() < retrace) {
    host_.WaitUntil(retrace);
    PumpEvents();
  }
  PresentIfChanged(true);
  changesSeen_ = vga.Changes();
  waitStreak_ = 0;
}

void Pc::EndProgram() { throw EndOfProgram{}; }

}  // namespace tolmerak

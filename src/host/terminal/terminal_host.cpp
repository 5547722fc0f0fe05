#include "host/terminal/terminal_host.h"

#include <deque>
#include <string>
#include <vector>

#include "host/process/signal_watch.h"
#include "host/process/terminal_keys.h"
#include "host/terminal/block_painter.h"
#include "host/terminal/image_encoder.h"
#include "host/terminal/terminal_input.h"

namespace tolmerak {
namespace {

using namespace std::chrono_literals;

// A wait sleeps at most this long at a stretch, so that a signal is noticed soon.
constexpr auto kLongestSleep = 100ms;
// The program polls the keyboard in tight loops; the terminal is read at most this often.
constexpr auto kReadInterval = 1ms;

constexpr std::string_view kBeginPicture = "\x1b[?2026h";
constexpr std::string_view kEndPicture = "\x1b[?2026l";

CellStyle StyleFor(const TerminalChoice& choice) {
  if (choice.graphics == TerminalGraphics::kAscii) return CellStyle::kAscii;
  return choice.trueColour ? CellStyle::kTrueColour : CellStyle::k256Colour;
}

}  // namespace

struct TerminalHost::Impl {
  explicit Impl(const TerminalOptions& options);

  void TakeSignals();
  void ReadKeys();
  void Draw();
  void Send(std::string_view picture);
  // Sleeps until a key, a signal, room for output that waits, an image made, or `timeout`.
  void Wait(Nanos timeout);

  SignalWatch signals;
  TerminalScreen screen;
  TerminalChoice choice;
  std::optional<BlockPainter> blocks;
  std::optional<ImageEncoder> images;
  TerminalInput input;
  std::deque<InputEvent> pending;
  bool quitting = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  Nanos lastRead{-kReadInterval};

  // The last picture presented, and whether the terminal has been sent it.
  bool havePicture = false;
  bool drawn = true;
  VideoMode mode = VideoMode::k13h;
  int width = 0, height = 0;
  std::vector<uint8_t> picturePixels;
  Palette palette{};
  TerminalSize size;
  std::string bytes;  // a picture's bytes, kept from one picture to the next
};

TerminalHost::Impl::Impl(const TerminalOptions& options) {
  const TerminalEnvironment& env = options.environment;
  TerminalAnswers answers;
  if (WorthAsking(env)) {
    const std::string answer = screen.Ask(kTerminalQueries, AnswersComplete, options.answerTimeout);
    answers = ParseAnswers(answer);
    input.Feed(answer, pending);  // anything typed meanwhile
  }
  choice = ChooseGraphics(env, answers, options.graphics);
  screen.SetCellPixels(answers.cellWidth, answers.cellHeight);
  if (choice.graphics == TerminalGraphics::kKitty || choice.graphics == TerminalGraphics::kSixel)
    images.emplace(choice.graphics, choice.passThrough);
  else
    blocks.emplace(StyleFor(choice));
  size = screen.Size();
}

void TerminalHost::Impl::TakeSignals() {
  if (auto kind = signals.TakeSignal()) {
    if (*kind == InputEvent::Kind::kQuit) {
      if (quitting) return;
      quitting = true;
    }
    pending.push_back({*kind, {}});
  }
}

void TerminalHost::Impl::ReadKeys() {
  lastRead = std::chrono::steady_clock::now() - start;
  const std::string typed = screen.ReadTyped();
  if (!typed.empty()) input.Feed(typed, pending);
}

// Sends the latest picture, fitted to the terminal's size now, if the terminal has taken the one
// before. An image is made on the encoder's thread and sent when it is done.
void TerminalHost::Impl::Draw() {
  if (screen.Left() || !screen.Flush()) return;
  if (screen.TakeResize()) {
    size = screen.Size();
    drawn = false;
  }
  if (images) {
    if (auto image = images->TakeImage()) {
      Send(*image);
      if (!screen.Flush()) return;
    }
    if (drawn || !havePicture || !images->Idle()) return;
    images->Start({mode, width, height, picturePixels, &palette}, size);
    drawn = true;
    return;
  }
  if (drawn || !havePicture) return;
  std::string cells;
  blocks->Paint({mode, width, height, picturePixels, &palette}, size, cells);
  drawn = true;
  Send(cells);
}

// Between the marks of synchronised output, a terminal that knows them shows the picture whole
// once it has come; the others pass over them.
void TerminalHost::Impl::Send(std::string_view picture) {
  bytes.assign(kBeginPicture);
  bytes += picture;
  bytes += kEndPicture;
  screen.Send(bytes);
}

void TerminalHost::Impl::Wait(Nanos timeout) {
  screen.Wait(timeout, screen.Busy(), images ? images->WakeFd() : -1);
}

TerminalHost::TerminalHost(const TerminalOptions& options)
    : impl_(std::make_unique<Impl>(options)) {}

TerminalHost::~TerminalHost() { LeaveScreen(); }

Nanos TerminalHost::Now() {
  return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now() - impl_->start);
}

void TerminalHost::WaitUntil(Nanos until) {
  Impl& s = *impl_;
  for (;;) {
    s.TakeSignals();
    s.ReadKeys();
    s.Draw();
    if (!s.pending.empty()) return;
    const Nanos left = until - Now();
    if (left <= 0ns) return;
    s.Wait(std::min<Nanos>(left, kLongestSleep));
  }
}

void TerminalHost::Present(const Picture& picture, Nanos) {
  Impl& s = *impl_;
  s.havePicture = true;
  s.drawn = false;
  s.mode = picture.mode;
  s.width = picture.width;
  s.height = picture.height;
  s.picturePixels.assign(picture.pixels.begin(), picture.pixels.end());
  s.picturePixels.resize(static_cast<size_t>(picture.width) * picture.height);
  if (picture.palette) s.palette = *picture.palette;
  s.Draw();
}

std::optional<InputEvent> TerminalHost::NextEvent() {
  Impl& s = *impl_;
  s.TakeSignals();
  if (Now() - s.lastRead >= kReadInterval) s.ReadKeys();
  if (s.pending.empty()) return std::nullopt;
  const InputEvent event = s.pending.front();
  s.pending.pop_front();
  return event;
}

void TerminalHost::WaitForAnyKey() {
  Impl& s = *impl_;
  // Keys typed before the prompt don't answer it; an end asked for does.
  s.TakeSignals();
  const bool quit = s.quitting;
  s.pending.clear();
  if (quit) {
    s.pending.push_back({InputEvent::Kind::kQuit, {}});
    return;
  }
  const auto answered = [&] {
    s.TakeSignals();
    return !s.pending.empty();
  };
  if (s.screen.Left()) {
    // The terminal as found, with typing neither echoed nor held for Enter; Ctrl+C is SIGINT.
    TerminalKeys keys;
    while (keys.Available() && !answered() && !keys.WaitForKey(kLongestSleep)) {
    }
  } else {
    s.screen.DropTyped();
    while (!answered()) {
      s.Draw();
      s.Wait(kLongestSleep);
      if (!s.screen.ReadTyped().empty()) break;
    }
  }
  const bool quitNow = s.quitting;
  s.pending.clear();
  if (quitNow) s.pending.push_back({InputEvent::Kind::kQuit, {}});
}

void TerminalHost::LeaveScreen() {
  Impl& s = *impl_;
  if (s.screen.Left()) return;
  // kitty keeps its images on the main screen too.
  if (s.choice.graphics == TerminalGraphics::kKitty)
    s.screen.Send(s.choice.passThrough ? ForTmux(kKittyDeleteAll) : std::string(kKittyDeleteAll));
  s.screen.Leave();
}

TerminalChoice TerminalHost::Choice() const { return impl_->choice; }

uint64_t TerminalHost::BytesWritten() const { return impl_->screen.BytesWritten(); }

}  // namespace tolmerak

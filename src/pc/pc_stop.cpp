// The last steps of the program: the end, the break and the error stop.

#include <chrono>

#include "pc/pc.h"
#include "pc/vga/console_screen.h"

namespace tolmerak {

int Pc::Run(const std::function<void()>& program) {
  try {
    program();
  } catch (const EndOfProgram&) {
    return 0;
  } catch (const Break&) {
    keyboard_.Flush();
    ConsoleScreen screen(vga.Width(), vga.Height());
    ShowStopText(screen, kBreakText);
    AskForStopKey(screen, kBreakText, {});
    return 0;
  } catch (const ErrorStop& stop) {
    ConsoleScreen screen(vga.Width(), vga.Height());
    ShowStopText(screen, ErrorStopText(stop));
    if (!stop.hostDetail.empty() && console_.log) console_.log(stop.hostDetail);
    AskForStopKey(screen, stop.message, stop.hostDetail);
    return 1;
  }
  return 0;
}

// Writes to the console and, as the BIOS prints into a graphics screen, into the screen, and
// shows it at the next retrace.
void Pc::ShowStopText(ConsoleScreen& screen, std::string_view text) {
  if (console_.print) console_.print(text);
  screen.Write(text);
  screen.Paint(vga);
  StopWait(NextRetrace(host_.Now()));
  if (!endAsked_) PresentIfChanged(true);
}

void Pc::AskForStopKey(ConsoleScreen& screen, std::string_view what, std::string_view detail) {
  if (!console_.attended || endAsked_) return;
  ShowStopText(screen, kHitAnyKeyText);
  StopWait(host_.Now() + std::chrono::milliseconds(500));
  keyboard_.Flush();
  if (endAsked_) return;
  if (console_.prompt) console_.prompt(what, detail);
  host_.WaitForAnyKey();
  if (console_.print) console_.print("\r\n");
}

// Waits until `until`. Keys and breaks that come meanwhile are dropped; an end asked for cuts the
// stop short.
void Pc::StopWait(Nanos until) {
  while (!endAsked_ && host_.Now() < until) {
    host_.WaitUntil(until);
    while (const auto event = host_.NextEvent())
      if (event->kind == InputEvent::Kind::kQuit) endAsked_ = true;
  }
}

}  // namespace tolmerak

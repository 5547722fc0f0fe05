#pragma once
// The emulated PC: the adapter, the BIOS clock and keyboard, the runtime's random generator and
// DOS files, bundled with the host they run on.
//
// Waiting is idling. The program waits by polling the clock and the keyboard in tight loops; when
// it has done so three times in a row with nothing drawn, no key taken and no retrace waited for
// in between, the PC presents what changed and idles until the next retrace or the next key.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "pc/bios_clock.h"
#include "pc/dos/dos_files.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/random.h"
#include "pc/stops.h"
#include "pc/vga/vga.h"

namespace tolmerak {

class ConsoleScreen;

// The console around the screen: where its text goes besides the screen, and whether someone is
// there to answer the stop's "Hit any key" (a window, or a terminal on both standard input and
// standard output).
struct Console {
  // The console's bytes, code page 865 with CR LF line ends (standard output).
  std::function<void(std::string_view)> print;
  // One line from the host about an error stop, naming what it tried (standard error).
  std::function<void(std::string_view)> log;
  bool attended = false;
  // Called as the prompt after a stop starts to wait for a key: what stopped the program (the
  // runtime's message, or "*Break*", code page 865) and the host's line about it (may be empty).
  std::function<void(std::string_view what, std::string_view detail)> prompt = {};
};

class Pc {
 public:
  Pc(Host& host, Nanos timeOfDayAtStart, std::filesystem::path driveC, Console console = {});

  Vga vga;
  Random random;
  DosFiles files;

  // Seconds since midnight, in steps of the BIOS tick.
  float Timer();

  // The oldest waiting key, taken out of the buffer, or nothing.
  std::optional<Key> InKey();

  // Waits BiosClock::SleepTicks(seconds) ticks, or until a key is pressed during the sleep (it
  // stays in the buffer). A sleep of 0 seconds waits for a key only.
  void Sleep(int32_t seconds);

  // Waits for the start of the next vertical retrace, presenting the picture if it changed.
  void WaitRetrace();

  // Ends the program normally.
  [[noreturn]] void EndProgram();

  // Runs the program to its end and carries out the stop it ended with. The break and the error
  // stop write their text to the console and into the screen and present it; when someone is at
  // the console, the key prompt follows, a short pause, the buffer emptied and a key. Returns the
  // exit status: 0 at the end and after a break, 1 after an error stop.
  int Run(const std::function<void()>& program);

  Keyboard& keyboard() { return keyboard_; }
  Host& host() { return host_; }

 private:
  void PumpEvents();
  void NoteWait();
  void Idle();
  void PresentIfChanged(bool atRetrace);
  Nanos NextRetrace(Nanos now) const;
  Nanos RetraceStart(Nanos now) const;
  void ShowStopText(ConsoleScreen& screen, std::string_view text);
  void AskForStopKey(ConsoleScreen& screen, std::string_view what, std::string_view detail);
  void StopWait(Nanos until);

  Host& host_;
  Console console_;
  BiosClock clock_;
  Keyboard keyboard_;
  int waitStreak_ = 0;
  uint64_t changesSeen_ = 0;
  uint64_t changesPresented_ = UINT64_MAX;
  std::optional<Nanos> lastPresent_;
  bool endAsked_ = false;  // the end was asked for during a stop
};

}  // namespace tolmerak

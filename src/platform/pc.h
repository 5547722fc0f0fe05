#pragma once
// The emulated PC: the adapter, the BIOS clock and keyboard, the runtime's random generator and
// DOS files, bundled with the host they run on.
//
// Waiting is idling. The program waits by polling the clock and the keyboard in tight loops; when
// it has done so three times in a row with nothing drawn, no key taken and no retrace waited for
// in between, the PC presents what changed and idles until the next retrace or the next key.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/bios_clock.h"
#include "platform/dos/dos_files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/stops.h"
#include "platform/video/vga.h"

namespace tolmerak {

class Pc {
 public:
  Pc(Host& host, Nanos timeOfDayAtStart, std::filesystem::path driveC);

  Vga vga;
  Random random;
  DosFiles files;

  // Seconds since midnight, in steps of the BIOS tick.
  float Timer();

  // The oldest waiting key, taken out of the buffer, or nothing.
  std::optional<Key> InKey();

  // Waits SleepTicks(n) ticks, or until a key is pressed during the sleep (it stays in the
  // buffer). n = 0 waits for a key only.
  void Sleep(int32_t seconds);

  // Waits for the start of the next vertical retrace, presenting the picture if it changed.
  void WaitRetrace();

  // Ends the program normally.
  [[noreturn]] void EndProgram();

  // For the error stop: a short pause, the buffer emptied, then a key from the person.
  void WaitForStopKey();

  Keyboard& keyboard() { return keyboard_; }
  Host& host() { return host_; }

 private:
  void PumpEvents();
  void NoteWait();
  void Idle();
  void PresentIfChanged(bool atRetrace);
  Nanos NextRetrace(Nanos now) const;
  Nanos RetraceStart(Nanos now) const;

  Host& host_;
  BiosClock clock_;
  Keyboard keyboard_;
  int waitStreak_ = 0;
  uint64_t changesSeen_ = 0;
  uint64_t changesPresented_ = UINT64_MAX;
  std::optional<Nanos> lastPresent_;
};

}  // namespace tolmerak

#pragma once
// What the terminal sends when keys are typed, in raw mode, turned into the PC's keys through the
// one key table: characters as the keys that type them, control keys by their bytes, function
// and cursor keys by their escape sequences with Shift, Alt and Ctrl as xterm encodes them;
// Ctrl+C is the break. The terminal's answers to queries are passed over.

#include <deque>
#include <string>
#include <string_view>

#include "pc/host.h"

namespace tolmerak {

class TerminalInput {
 public:
  // Takes the bytes read from the terminal and adds the events they make to `out`. A sequence cut
  // off at the end waits for the next bytes; an Esc on its own at the end is the Esc key.
  void Feed(std::string_view bytes, std::deque<InputEvent>& out);

 private:
  // Takes one sequence from the front of `bytes`; false when it is not complete yet.
  bool TakeOne(std::string_view& bytes, std::deque<InputEvent>& out);

  std::string pending_;
};

}  // namespace tolmerak

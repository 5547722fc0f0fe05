#pragma once
// The console's text on standard output and the host's lines on standard error. A terminal gets
// the text as a terminal expects it: line ends as LF alone where the terminal adds its own CR,
// characters in UTF-8 where its locale is UTF-8; anything else gets the DOS bytes as they are.
// Output that can't be written (a closed pipe, a full disk) is dropped: it is not the run's error.

#include <string>
#include <string_view>

namespace tolmerak {

struct TerminalTraits {
  bool addsCarriageReturn = false;  // the terminal turns LF into CR LF
  bool utf8 = false;
};

// `cp865` as it should reach a terminal with these traits.
std::string ForTerminal(std::string_view cp865, TerminalTraits traits);

// Writes the console's text to standard output.
void PrintConsole(std::string_view cp865);

// Writes "tolmerak: LINE" and a line end to standard error.
void LogLine(std::string_view line);

}  // namespace tolmerak

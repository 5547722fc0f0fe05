#pragma once
// The person at the terminal, for the error stop's "Hit any key".

#include <chrono>

namespace tolmerak {

// True when standard input and standard output are both a terminal.
bool ConsoleIsTerminal();

// Waits up to `timeout` for a key on standard input, read raw (no Enter needed, no echo); the
// terminal's settings are restored afterwards. True when a key came or none can come any more
// (the input was closed).
bool WaitForTerminalKey(std::chrono::milliseconds timeout);

}  // namespace tolmerak

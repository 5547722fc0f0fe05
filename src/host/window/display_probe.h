#pragma once
// Whether an X server answers before SDL connects to it: Xlib waits for the server's first reply
// without a time limit, so a server that takes the connection and never answers would hang the
// start for good.

#include <chrono>
#include <string>

namespace tolmerak {

// Connects to the X display `display` (as DISPLAY names it), sends the start of a connection and
// waits at most `timeout` for any reply. Empty when one came, else what went wrong, for a line
// ("does not answer", "can't be reached: ...").
std::string XDisplayProblem(const std::string& display, std::chrono::milliseconds timeout);

}  // namespace tolmerak

#pragma once
// An error for a person who started the program without a terminal (from a desktop menu, say),
// where standard error is seen by nobody: shown in a message box of its own as well.

#include <string>

namespace tolmerak {

// Whether an error before the window should go into a message box too: standard error is not a
// terminal, the run was to have a window, and there is a display to show a box on.
bool WantsMessageBox(bool headless);

// Shows `message` in a message box titled "tolmerak: " and its first line, and returns once it is
// closed: nothing then, else why no box could be shown (an X server without the fonts it needs,
// say).
[[nodiscard]] std::string ShowErrorBox(const std::string& message);

}  // namespace tolmerak

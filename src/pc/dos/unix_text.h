#pragma once
// Text files written on Unix, as DOS would not read them: lines ended by LF alone (DOS sees one
// long line) and letters in UTF-8 (DOS sees two or three characters of code page 865 for each).
// A file is taken for Unix text only when that is plain: no CR anywhere beside its LFs, or UTF-8
// that is valid throughout and has letters code page 865 has. Anything else is left as DOS text.

#include <string>
#include <string_view>

namespace tolmerak {

struct UnixText {
  bool lineEnds = false;  // LF line ends and no CR
  bool utf8 = false;      // valid UTF-8 with characters code page 865 has
  bool Any() const { return lineEnds || utf8; }
};

UnixText LooksLikeUnixText(std::string_view bytes);

// The same text as DOS text: every LF a CR LF (with `what.lineEnds`), every character in code page
// 865 (with `what.utf8`; a character it lacks becomes "?"). Other bytes stay as they are.
std::string ToDosText(std::string_view bytes, UnixText what);

// "Unix line ends", "UTF-8" or "Unix line ends and UTF-8".
std::string DescribeUnixText(UnixText what);

}  // namespace tolmerak

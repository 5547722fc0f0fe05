#include "pc/dos/unix_text.h"

#include <optional>

#include "pc/cp865.h"

namespace tolmerak {
namespace {

// Each character of `bytes` as code page 865, when all of it is valid UTF-8; `letters` is set when
// a character beyond ASCII is one code page 865 has.
std::optional<std::string> Utf8AsCp865(std::string_view bytes, bool& letters) {
  std::string out;
  letters = false;
  while (!bytes.empty()) {
    if (static_cast<uint8_t>(bytes[0]) < 0x80) {
      out.push_back(bytes[0]);
      bytes.remove_prefix(1);
      continue;
    }
    const auto codePoint = DecodeUtf8(bytes);
    // One malformed sequence rejects the whole text. DecodeUtf8 has to shorten the view itself, as
    // nothing else here moves past a character beyond ASCII.
    if (!codePoint) return std::nullopt;
    const auto byte = Cp865FromUnicode(*codePoint);
    letters = letters || byte.has_value();
    out.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return out;
}

}  // namespace

UnixText LooksLikeUnixText(std::string_view bytes) {
  UnixText what;
  what.lineEnds =
      bytes.find('\n') != std::string_view::npos && bytes.find('\r') == std::string_view::npos;
  bool letters = false;
  // Plain ASCII converts too, but leaves letters false and so doesn't count as UTF-8.
  what.utf8 = Utf8AsCp865(bytes, letters) && letters;
  return what;
}

std::string ToDosText(std::string_view bytes, UnixText what) {
  std::string text(bytes);
  if (what.utf8) {
    bool letters = false;
    if (auto converted = Utf8AsCp865(text, letters)) text = std::move(*converted);
  }
  if (!what.lineEnds) return text;
  std::string dos;
  dos.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // "a", LF becomes "a", CR, LF. A CR already there would be doubled, which is why lineEnds
    // requires that there is none.
    if (c == '\n') dos.push_back('\r');
    dos.push_back(c);
  }
  return dos;
}

std::string DescribeUnixText(UnixText what) {
  // Expects at least one flag; with neither set the answer is still "UTF-8".
  if (what.lineEnds && what.utf8) return "Unix line ends and UTF-8";
  return what.lineEnds ? "Unix line ends" : "UTF-8";
}

}  // namespace tolmerak

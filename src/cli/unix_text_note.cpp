#include "cli/unix_text_note.h"

#include <fstream>
#include <string>

#include "pc/dos/unix_text.h"

namespace tolmerak {
namespace {

// The start-up files the demo lists, as they lie in drive C's folder (any case).
constexpr std::string_view kListedFiles[] = {"AUTOEXEC.BAT", "CONFIG.SYS"};
// Enough of a file to tell how it was written.
constexpr std::streamsize kLookAt = 1 << 20;

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

void NoteUnixText(const std::filesystem::path& driveC,
                  const std::function<void(std::string_view)>& log) {
  for (std::string_view listed : kListedFiles) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(driveC, error)) {
      if (!SameNameAnyCase(entry.path().filename().string(), listed) ||
          !entry.is_regular_file(error) || entry.is_symlink(error))
        continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(static_cast<size_t>(kLookAt), '\0');
      in.read(head.data(), kLookAt);
      head.resize(static_cast<size_t>(in.gcount()));
      const UnixText what = LooksLikeUnixText(head);
      if (what.Any())
        log("drive C: " + entry.path().string() + " is Unix text (" + DescribeUnixText(what) +
            ") and is listed as DOS reads it; unix2dos and iconv -t CP865 make it DOS text");
    }
  }
}

}  // namespace tolmerak

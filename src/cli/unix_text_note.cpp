#include "cli/unix_text_note.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pc/dos/beneath.h"
#include "pc/dos/unique_fd.h"
#include "pc/dos/unix_text.h"

namespace tolmerak {
namespace {

// The start-up files the demo lists, as they lie in drive C's folder (any case).
constexpr std::string_view kListedFiles[] = {"AUTOEXEC.BAT", "CONFIG.SYS"};
// Enough of a file to tell how it was written.
constexpr size_t kLookAt = 1 << 20;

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
  const UniqueFd root(open(driveC.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root) return;
  for (std::string_view listed : kListedFiles) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(driveC, error)) {
      const std::string name = entry.path().filename().string();
      if (!SameNameAnyCase(name, listed)) continue;
      // By the drive's own rules, and only a regular file: a FIFO must never be opened here.
      struct stat st {};
      if (StatBeneath(root.get(), name, st) != 0 || !S_ISREG(st.st_mode)) continue;
      const UniqueFd file = OpenBeneath(root.get(), name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (!file || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      std::string head(kLookAt, '\0');
      size_t got = 0;
      while (got < head.size()) {
        const ssize_t n = read(file.get(), head.data() + got, head.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      head.resize(got);
      const UnixText what = LooksLikeUnixText(head);
      if (what.Any())
        log("drive C: " + entry.path().string() + " is Unix text (" + DescribeUnixText(what) +
            ") and is listed as DOS reads it; unix2dos and iconv -t CP865 make it DOS text");
    }
  }
}

}  // namespace tolmerak

#include "cli/unix_text_note.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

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

// The first kLookAt bytes of `path` when it is a regular file (not a link, a FIFO or a device:
// nothing but a plain file is opened, so opening never blocks); nothing otherwise. The type is
// looked at before the open too, for the node build, whose files drop O_NONBLOCK and O_NOFOLLOW.
std::optional<std::string> HeadOfPlainFile(const std::filesystem::path& path) {
  struct stat before {};
  if (::lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return std::nullopt;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat about {};
  if (!fd || ::fstat(fd.get(), &about) != 0 || !S_ISREG(about.st_mode)) return std::nullopt;
  std::string head(kLookAt, '\0');
  size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd.get(), head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  head.resize(got);
  return head;
}

}  // namespace

void NoteUnixText(const std::filesystem::path& driveC,
                  const std::function<void(std::string_view)>& log) {
  for (std::string_view listed : kListedFiles) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(driveC, error)) {
      if (!SameNameAnyCase(entry.path().filename().string(), listed)) continue;
      const auto head = HeadOfPlainFile(entry.path());
      if (!head) continue;
      const UnixText what = LooksLikeUnixText(*head);
      if (what.Any())
        log("drive C: " + entry.path().string() + " is Unix text (" + DescribeUnixText(what) +
            ") and is listed as DOS reads it; unix2dos and iconv -t CP865 make it DOS text");
    }
  }
}

}  // namespace tolmerak

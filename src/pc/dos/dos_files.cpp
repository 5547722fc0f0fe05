#include "pc/dos/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "pc/dos/beneath.h"
#include "pc/stops.h"

namespace tolmerak {

namespace fs = std::filesystem;

namespace {

constexpr int kCtrlZ = 0x1A;
constexpr const char* kAccessError = "Path/File access error";

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

[[noreturn]] void Fail(const char* message, const fs::path& tried) {
  throw MakeErrorStop(message, "drive C: could not open " + tried.string());
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The name of the entry of `folder` (open with O_PATH) that is `name` in any case; an exact
// match wins. A folder that may not be searched or listed is an access error.
std::optional<std::string> FindEntry(int folder, const std::string& name,
                                     const fs::path& hostFolder) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  if (errno == EACCES) Fail(kAccessError, hostFolder / name);
  UniqueFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) Fail(kAccessError, hostFolder);
  const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listing.get()));
  if (!dir) Fail(kAccessError, hostFolder);
  listing.release();  // the listing closes it now
  std::optional<std::string> found;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (SameNameIgnoringCase(entry->d_name, name)) found = entry->d_name;
  }
  if (errno != 0) Fail(kAccessError, hostFolder);
  return found;
}

// What a failed open of an entry that was listed means: a link that leads nowhere or out of the
// drive, or no permission.
const char* OpenFailure(int error) {
  switch (error) {
    case ENOENT:
      return "File not found";
    case EXDEV:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return "Path not found";
    default:
      return kAccessError;
  }
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TextFile::TextFile(UniqueFd fd, fs::path hostPath, WhileReading whileReading)
    : fd_(std::move(fd)),
      hostPath_(std::move(hostPath)),
      whileReading_(std::move(whileReading)),
      buffer_(kChunk) {}

// The next chunk of the file into buffer_; false at the end.
bool TextFile::Fill() {
  if (atEof_) return false;
  if (whileReading_) whileReading_();
  next_ = end_ = 0;
  // A hole in a sparse file holds only NUL bytes, which no line keeps and which end nothing, so
  // it reads as one NUL whatever its length.
#ifdef SEEK_DATA
  const off_t data = ::lseek(fd_.get(), offset_, SEEK_DATA);
#else
  // No holes where the system cannot seek to data (the web builds): reading goes on as usual.
  const off_t data = -1;
  errno = EINVAL;
#endif
  off_t skipTo = data > offset_ ? data : -1;
  if (data < 0 && errno == ENXIO) {
    struct stat st {};
    if (::fstat(fd_.get(), &st) == 0 && st.st_size > offset_) skipTo = st.st_size;
  }
  if (skipTo > offset_) {
    buffer_[0] = '\0';
    end_ = 1;
    offset_ = skipTo;
    return true;
  }
  ssize_t count = 0;
  do {
    count = ::pread(fd_.get(), buffer_.data(), buffer_.size(), offset_);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    throw MakeErrorStop("Device I/O error", "drive C: could not read " + hostPath_.string() + ": " +
                                                std::strerror(errno));
  }
  if (count == 0) {
    atEof_ = true;
    return false;
  }
  end_ = static_cast<size_t>(count);
  offset_ += count;
  return true;
}

int TextFile::Peek() {
  if (next_ == end_ && !Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[next_]);
}

int TextFile::Get() {
  const int ch = Peek();
  if (ch != EOF) ++next_;
  return ch;
}

bool TextFile::AtEnd() {
  if (!fd_) return true;
  const int ch = Peek();
  return ch == EOF || ch == kCtrlZ;
}

std::string TextFile::ReadLine() {
  if (AtEnd()) throw MakeErrorStop("Input past end of file");
  std::string line;
  bool afterLoneLf = false;
  for (;;) {
    const int ch = Peek();
    if (ch == EOF || ch == kCtrlZ) break;
    Get();
    if (ch == '\r' && !afterLoneLf) {
      if (Peek() == '\n') Get();
      break;
    }
    afterLoneLf = ch == '\n';
    if (ch != 0 && line.size() < TextFile::kLineKeep) line.push_back(static_cast<char>(ch));
  }
  return line;
}

TextFile DosFiles::OpenForInput(std::string_view dosPath) const {
  // DOS sees the name up to its first NUL.
  std::string_view rest = dosPath.substr(0, dosPath.find('\0'));
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'c' && rest[0] != 'C') Fail("Path not found", driveC_ / std::string(rest));
    rest.remove_prefix(2);
  }
  std::vector<std::string> names;
  std::string current;
  for (char ch : rest) {
    if (ch == '\\' || ch == '/') {
      names.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(ch);
    }
  }
  names.push_back(std::move(current));

  const UniqueFd root(::open(driveC_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root) Fail(errno == EACCES ? kAccessError : "Path not found", driveC_);
  std::string relative;  // the entries found so far, from the drive's root
  const auto hostPath = [&] { return relative.empty() ? driveC_ : driveC_ / relative; };
  const auto enter = [&](const std::string& entry) {
    relative += (relative.empty() ? "" : "/") + entry;
  };
  UniqueFd folder = OpenBeneath(root.get(), ".", O_PATH | O_DIRECTORY);
  if (!folder) Fail(kAccessError, driveC_);
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty() || name == ".") continue;  // "\x" from the root, or "c:.\x"
    if (name == "..") Fail("Path not found", hostPath() / name);
    const auto entry = FindEntry(folder.get(), name, hostPath());
    if (!entry) Fail("Path not found", hostPath() / name);
    enter(*entry);
    folder = OpenBeneath(root.get(), relative, O_PATH | O_DIRECTORY);
    if (!folder) Fail(errno == EACCES ? kAccessError : "Path not found", hostPath());
  }
  const std::string& name = names.back();
  if (name.empty() || name == "." || name == "..") Fail("Path not found", hostPath() / name);
  const auto entry = FindEntry(folder.get(), name, hostPath());
  if (!entry) Fail("File not found", hostPath() / name);
  enter(*entry);

  // What the name leads to is looked at before it is opened for reading, so that opening never
  // blocks (a FIFO) or wakes a device; it is looked at again once open, in case it was swapped.
  const UniqueFd probe = OpenBeneath(root.get(), relative, O_PATH);
  if (!probe) Fail(OpenFailure(errno), hostPath());
  if (!IsRegularFile(probe.get())) Fail(kAccessError, hostPath());
  UniqueFd file = OpenBeneath(root.get(), relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!file) Fail(OpenFailure(errno), hostPath());
  if (!IsRegularFile(file.get())) Fail(kAccessError, hostPath());
  return TextFile(std::move(file), hostPath(), whileReading_);
}

}  // namespace tolmerak

#include "pc/dos/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The name of the entry of the folder `relative` beneath `root` (open with O_PATH as `folder`)
// that is `name` in any case. The spellings are tried in a fixed order, the exact one first, then
// the others in the order of their bytes; the first that leads to what is wanted (a regular file,
// or a folder) wins, else the first of all. A folder that may not be searched or listed is an
// access error.
std::optional<std::string> FindEntry(int root, const std::string& relative, int folder,
                                     const std::string& name, bool wantFile,
                                     const fs::path& hostFolder) {
  const auto wanted = [&](const std::string& spelling) {
    const std::string path = relative.empty() ? spelling : relative + "/" + spelling;
    struct stat st {};
    return StatBeneath(root, path, st) == 0 &&
           (wantFile ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode));
  };
  std::vector<std::string> spellings;
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (wanted(name)) return name;
    spellings.push_back(name);
  } else if (errno == EACCES) {
    Fail(kAccessError, hostFolder / name);
  }
  UniqueFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) Fail(kAccessError, hostFolder);
  const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listing.get()));
  if (!dir) Fail(kAccessError, hostFolder);
  listing.release();  // the listing closes it now
  std::vector<std::string> others;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (entry->d_name != name && SameNameIgnoringCase(entry->d_name, name))
      others.emplace_back(entry->d_name);
  }
  if (errno != 0) Fail(kAccessError, hostFolder);
  std::sort(others.begin(), others.end());
  spellings.insert(spellings.end(), others.begin(), others.end());
  if (spellings.empty()) return std::nullopt;
  for (const std::string& spelling : others) {
    if (wanted(spelling)) return spelling;
  }
  return spellings.front();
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

bool AllNul(const char* bytes, size_t count) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + sizeof any <= count; i += sizeof any) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    any |= word;
  }
  for (; i < count; ++i) any |= static_cast<unsigned char>(bytes[i]);
  return any == 0;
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
  // The system cannot seek to data (the web builds): see below.
  const off_t data = -1;
  errno = EINVAL;
#endif
  off_t skipTo = data > offset_ ? data : -1;
  if (data < 0 && errno == ENXIO) {
    struct stat st {};
    if (::fstat(fd_.get(), &st) == 0 && st.st_size > offset_) skipTo = st.st_size;
  } else if (data < 0 && errno == EINVAL) {
    // No holes to be found here (the web builds): a large file without a block on disk is one
    // hole. (A small one may keep its bytes beside its inode and show no block.)
    struct stat st {};
    if (::fstat(fd_.get(), &st) == 0 && st.st_blocks == 0 &&
        st.st_size > static_cast<off_t>(kLargestChunk) && st.st_size > offset_)
      skipTo = st.st_size;
  }
  if (skipTo > offset_) {
    buffer_[0] = '\0';
    end_ = 1;
    offset_ = skipTo;
    return true;
  }
  // A seek and a read, not pread: the web builds' pread takes only the low 32 bits of the offset.
  ssize_t count = -1;
  if (::lseek(fd_.get(), offset_, SEEK_SET) == offset_) {
    if (buffer_.size() < chunk_) buffer_.resize(chunk_);
    do {
      count = ::read(fd_.get(), buffer_.data(), chunk_);
    } while (count < 0 && errno == EINTR);
  }
  if (count < 0) {
    throw MakeErrorStop("Device I/O error", "drive C: could not read " + hostPath_.string() + ": " +
                                                std::strerror(errno));
  }
  if (count == 0) {
    atEof_ = true;
    return false;
  }
  offset_ += count;
  // Where holes can't be found (the web builds), a run of NUL bytes reads as one NUL too, in
  // ever larger chunks, so that a sparse file costs little more than its data.
  if (AllNul(buffer_.data(), static_cast<size_t>(count))) {
    end_ = 1;
    chunk_ = std::min(chunk_ * 2, kLargestChunk);
    return true;
  }
  end_ = static_cast<size_t>(count);
  chunk_ = kChunk;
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
    const auto entry = FindEntry(root.get(), relative, folder.get(), name, false, hostPath());
    if (!entry) Fail("Path not found", hostPath() / name);
    enter(*entry);
    folder = OpenBeneath(root.get(), relative, O_PATH | O_DIRECTORY);
    if (!folder) Fail(errno == EACCES ? kAccessError : "Path not found", hostPath());
  }
  const std::string& name = names.back();
  if (name.empty() || name == "." || name == "..") Fail("Path not found", hostPath() / name);
  const auto entry = FindEntry(root.get(), relative, folder.get(), name, true, hostPath());
  if (!entry) Fail("File not found", hostPath() / name);
  enter(*entry);

  // What the name leads to is looked at before it is opened for reading, so that opening never
  // blocks (a FIFO) or wakes a device; it is looked at again once open, in case it was swapped.
  struct stat probe {};
  if (StatBeneath(root.get(), relative, probe) != 0) Fail(OpenFailure(errno), hostPath());
  if (!S_ISREG(probe.st_mode)) Fail(kAccessError, hostPath());
  UniqueFd file = OpenBeneath(root.get(), relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!file) Fail(OpenFailure(errno), hostPath());
  if (!IsRegularFile(file.get())) Fail(kAccessError, hostPath());
  return TextFile(std::move(file), hostPath(), whileReading_);
}

}  // namespace tolmerak

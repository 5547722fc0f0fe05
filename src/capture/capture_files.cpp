/*
 * Writes files so that their final name appears only once the data is complete. A ReplacingFile
 * creates a uniquely named temporary file in the target's folder, hands out its stream, and then
 * either renames it over the target or gives it a new name that is still free. A non-empty
 * `temporary_` means there is still a file to remove, and Discard, which the destructor calls,
 * acts on that. The test for leftover names relies on the same mark and random length that the
 * constructor uses.
 */
#include "capture/capture_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace tolmerak {

namespace {

// ".NAME.tolmerak-XXXXXX": hidden, and never a name the program writes for itself.
constexpr std::string_view kTemporaryMark = ".tolmerak-";
constexpr size_t kRandomLength = 6;

// Six letters or digits for a temporary name.
std::string RandomLetters() {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // Six characters out of 62 make about 5.7e10 names, more than 32 bits can tell apart, hence two
  // draws. Each turn of the loop takes one base-62 digit off `bits`.
  uint64_t bits = (static_cast<uint64_t>(random()) << 32) | random();
  std::string letters;
  for (size_t i = 0; i < kRandomLength; ++i, bits /= kLetters.size())
    letters.push_back(kLetters[bits % kLetters.size()]);
  return letters;
}

}  // namespace

CaptureError CaptureFailure(std::string_view action, const std::filesystem::path& path, int error) {
  std::string message = "cannot ";
  message += action;
  message += ' ';
  message += path.string();
  message += ": ";
  // Zero means that no call left a cause, as when only the stream's error flag tells of an earlier
  // failed write.
  message += error != 0 ? std::strerror(error) : "write failed";
  return CaptureError(message);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return false;
  const size_t mark = name.rfind(kTemporaryMark);
  // For ".a.png.tolmerak-Ab12Cd" the mark is at 6 and the size is 6 + 10 + 6 = 22. A mark at 0
  // would leave no target name before it.
  return mark != std::string_view::npos && mark > 0 &&
         name.size() == mark + kTemporaryMark.size() + kRandomLength;
}

bool IsFramesFile(std::string_view name) {
  const bool frame =
      name.size() == 10 && name.ends_with(".png") &&
      std::all_of(name.begin(), name.begin() + 6, [](char ch) { return ch >= '0' && ch <= '9'; });
  return frame || name == "frames.tsv" || IsTemporaryName(name);
}

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
  // Only a file is ever replaced: a device, a FIFO, a socket or a folder at the target stays.
  struct stat there {};
  if (::lstat(target_.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
    throw CaptureError("cannot write " + target_.string() + ": not a regular file");
  std::string name(1, '.');
  name += target_.filename().string();
  name += kTemporaryMark;
  // Made new, never opened if there (a link planted under the name), with the permissions the
  // umask leaves of rw-rw-rw-, as any new file.
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temporary_ = target_.parent_path() / (name + RandomLetters());
    fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    temporary_.clear();
    throw CaptureFailure("write", target_, error);
  }
  // A file replaced keeps its permissions.
  struct stat earlier {};
  // stat follows a link, so the permissions come from the file it points to, although the link
  // itself is what gets replaced.
  if (::stat(target_.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode))
    ::fchmod(fd, earlier.st_mode & 07777);
  file_.reset(::fdopen(fd, "w+b"));
  if (!file_) {
    const int error = errno;
    ::close(fd);
    // The destructor does not run when a constructor throws, so the temporary file has to go here.
    Discard();
    throw CaptureFailure("write", target_, error);
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      file_(std::move(other.file_)) {
  // A moved-from path may keep its value; left set, the other object's destructor would unlink the
  // file now owned here.
  other.temporary_.clear();
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    file_ = std::move(other.file_);
    other.temporary_.clear();
  }
  return *this;
}

void ReplacingFile::Fail(const std::filesystem::path& name, int error) {
  Discard();
  throw CaptureFailure("write", name, error);
}

void ReplacingFile::Close() {
  if (temporary_.empty()) throw CaptureError("cannot write " + target_.string() + ": not open");
  if (!file_) return;  // closed for an earlier name that was taken
  errno = 0;
  // ferror also catches a write that failed earlier, which a flush that succeeds now would hide.
  const bool flushed = std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
  int error = errno;
  // release() hands the stream over because fclose ends it even when it fails; the deleter must
  // not close it again.
  const bool closed = std::fclose(file_.release()) == 0;
  if (error == 0) error = errno;
  if (!flushed || !closed) Fail(target_, error);
}

void ReplacingFile::Commit() {
  Close();
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(target_, errno);
  temporary_.clear();
}

bool ReplacingFile::CommitAsNew(const std::filesystem::path& name) {
  Close();
  const std::filesystem::path newName = target_.parent_path() / name;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0) {
    temporary_.clear();
    return true;
  }
  // The temporary file stays, already closed, so the caller can try another name; Close then
  // returns early.
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) Fail(newName, errno);
#endif
  // Where the folder can't rename that way: a second name for the file succeeds only where there
  // was none; then the first goes.
  if (::link(temporary_.c_str(), newName.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(newName, errno);
  }
  // Removes only the temporary name; the data stays under the new link.
  Discard();
  return true;
}

void ReplacingFile::Discard() {
  file_.reset();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

namespace {

void MadeFolder(const std::filesystem::path& dir, std::error_code ec) {
  if (ec) throw CaptureError("cannot create folder " + dir.string() + ": " + ec.message());
  // Follows links, so a link to a folder passes. The overload with `ec` returns false on failure
  // instead of throwing.
  if (!std::filesystem::is_directory(dir, ec)) {
    throw CaptureError("cannot create folder " + dir.string() + ": " + std::strerror(ENOTDIR));
  }
}

}  // namespace

void CreateFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  MadeFolder(dir, ec);
}

void CreateLastFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directory(dir, ec);
  MadeFolder(dir, ec);
}

}  // namespace tolmerak

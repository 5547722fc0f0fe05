#include "capture/video/video_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/capture_files.h"

namespace tolmerak {

namespace {

// The mode a file made by open(2) with 0666 would have under the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

VideoFile::VideoFile(std::filesystem::path target) : target_(std::move(target)) {
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw CaptureFailure("write", target_, errno);
  temporary_ = name.data();
  ::fchmod(fd_, NewFileMode());
}

VideoFile::~VideoFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void VideoFile::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw CaptureFailure("write", target_, written < 0 ? errno : ENOSPC);
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
}

int64_t VideoFile::Seek(int64_t offset, int whence) {
  const off_t at = ::lseek(fd_, offset, whence);
  if (at < 0) throw CaptureFailure("write", target_, errno);
  return at;
}

int64_t VideoFile::Size() const {
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return -1;
  return status.st_size;
}

void VideoFile::Truncate(int64_t size) noexcept {
  if (fd_ >= 0 && size >= 0) (void)::ftruncate(fd_, size);
}

void VideoFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    throw CaptureFailure("write", target_, error);
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    throw CaptureFailure("write", target_, error);
  }
}

}  // namespace tolmerak

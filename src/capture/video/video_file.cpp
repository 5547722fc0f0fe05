#include "capture/video/video_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tolmerak {

VideoFile::VideoFile(std::filesystem::path target) : file_(std::move(target)) {
  // Nothing is kept back in stdio's buffer: each write reaches the file.
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

int VideoFile::Descriptor() const { return file_.get() ? ::fileno(file_.get()) : -1; }

void VideoFile::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(Descriptor(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw CaptureFailure("write", Target(), written < 0 ? errno : ENOSPC);
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
}

int64_t VideoFile::Seek(int64_t offset, int whence) {
  const off_t at = ::lseek(Descriptor(), offset, whence);
  if (at < 0) throw CaptureFailure("write", Target(), errno);
  return at;
}

int64_t VideoFile::Size() const {
  struct stat status {};
  if (::fstat(Descriptor(), &status) != 0) return -1;
  return status.st_size;
}

void VideoFile::Truncate(int64_t size) noexcept {
  if (Descriptor() >= 0 && size >= 0) (void)::ftruncate(Descriptor(), size);
}

void VideoFile::Close() {
  if (closed_) return;
  closed_ = true;
  // The writes went around stdio, which has nothing of them to flush or to report.
  std::clearerr(file_.get());
  file_.Commit();
}

}  // namespace tolmerak

#include "capture/capture_files.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace tolmerak {

CaptureError CaptureFailure(std::string_view action, const std::filesystem::path& path, int error) {
  std::string message = "cannot ";
  message += action;
  message += ' ';
  message += path.string();
  message += ": ";
  message += error != 0 ? std::strerror(error) : "write failed";
  return CaptureError(message);
}

FilePtr OpenForWriting(const std::filesystem::path& file) {
  FilePtr opened(std::fopen(file.c_str(), "wb"));
  if (!opened) throw CaptureFailure("write", file, errno);
  return opened;
}

void CloseWritten(FilePtr file, const std::filesystem::path& path) {
  errno = 0;
  const bool flushed = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
  int error = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (error == 0) error = errno;
  if (!flushed || !closed) throw CaptureFailure("write", path, error);
}

namespace {

void MadeFolder(const std::filesystem::path& dir, std::error_code ec) {
  if (ec) throw CaptureError("cannot create folder " + dir.string() + ": " + ec.message());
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

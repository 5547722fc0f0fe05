// Single PNG files: WritePng and F12 screenshots.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

#include "capture/capture.h"
#include "capture/capture_files.h"
#include "capture/png_encode.h"

namespace tolmerak {
namespace {

constexpr std::string_view kScreenshotPrefix = "tolmerak-";
constexpr std::string_view kScreenshotSuffix = ".png";

// The number in "tolmerak-NNNN.png" or "tolmerak-NNNN-WxH.png", or 0 for any other name.
long ScreenshotNumber(const std::string& name) {
  if (name.size() <= kScreenshotPrefix.size() + kScreenshotSuffix.size() ||
      !name.starts_with(kScreenshotPrefix) || !name.ends_with(kScreenshotSuffix)) {
    return 0;
  }
  const char* first = name.data() + kScreenshotPrefix.size();
  const char* last = name.data() + name.size() - kScreenshotSuffix.size();
  long number = 0;
  const auto [end, ec] = std::from_chars(first, last, number);
  if (ec != std::errc() || (end != last && *end != '-')) return 0;
  return number;
}

// One past the highest screenshot number in the folder, so new shots sort after old ones.
long NextScreenshotNumber(const std::filesystem::path& dir) {
  long highest = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    highest = std::max(highest, ScreenshotNumber(entry.path().filename().string()));
  }
  return highest + 1;
}

std::filesystem::path ScreenshotPath(const std::filesystem::path& dir, long number,
                                     const std::string& tail) {
  char name[40];
  std::snprintf(name, sizeof name, "tolmerak-%04ld", number);
  return dir / (name + tail + ".png");
}

// Writes a new screenshot with `encode`; `tail` follows the number in its name.
template <typename Encode>
std::filesystem::path SaveNumbered(const std::filesystem::path& dir, const std::string& tail,
                                   const Encode& encode) {
  CreateLastFolder(dir);
  for (long number = NextScreenshotNumber(dir);; ++number) {
    const std::filesystem::path file = ScreenshotPath(dir, number, tail);
    // Exclusive creation: a file that appeared meanwhile is never overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw CaptureFailure("write", file, errno);
    FilePtr out(::fdopen(fd, "wb"));
    if (!out) {
      const int error = errno;
      ::close(fd);
      throw CaptureFailure("write", file, error);
    }
    try {
      encode(out.get(), file);
      CloseWritten(std::move(out), file);
    } catch (const CaptureError&) {
      // The half-written file is ours alone: don't leave it looking like a screenshot.
      std::error_code ec;
      std::filesystem::remove(file, ec);
      throw;
    }
    return file;
  }
}

}  // namespace

void WritePng(const Picture& picture, const std::filesystem::path& file) {
  FilePtr out = OpenForWriting(file);
  EncodePng(picture, out.get(), file);
  CloseWritten(std::move(out), file);
}

std::filesystem::path SaveScreenshot(const Picture& picture, const std::filesystem::path& dir) {
  char size[32];
  std::snprintf(size, sizeof size, "-%dx%d", picture.width, picture.height);
  return SaveNumbered(dir, size, [&](std::FILE* out, const std::filesystem::path& file) {
    EncodePng(picture, out, file);
  });
}

std::filesystem::path SaveScreenshot(const RgbImage& image, const std::filesystem::path& dir) {
  return SaveNumbered(dir, "", [&](std::FILE* out, const std::filesystem::path& file) {
    EncodePng(image, out, file);
  });
}

}  // namespace tolmerak

// Single PNG files: WritePng and F12 screenshots.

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

// Numbers above this are not taken for the program's own: the next one must still fit.
constexpr long kLargestNumber = 999'999'999;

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
  return number <= kLargestNumber ? number : 0;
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

// "tolmerak-NNNN" and `tail` and ".png".
std::string ScreenshotName(long number, const std::string& tail) {
  char name[40];
  std::snprintf(name, sizeof name, "tolmerak-%04ld", number);
  return name + tail + ".png";
}

// Writes a new screenshot with `encode` under the next free number, `tail` after the number in
// its name: a file that appeared meanwhile is never overwritten. Past the largest number, the
// free ones below are tried from the first.
template <typename Encode>
std::filesystem::path SaveNumbered(const std::filesystem::path& dir, const std::string& tail,
                                   const Encode& encode) {
  CreateLastFolder(dir);
  const long first = NextScreenshotNumber(dir);
  ReplacingFile out(dir / ScreenshotName(first, tail));
  encode(out.get(), out.Target());
  long number = first;
  for (long tried = 0; tried < kLargestNumber; ++tried) {
    const std::string name = ScreenshotName(number, tail);
    if (out.CommitAsNew(name)) return dir / name;
    number = number < kLargestNumber ? number + 1 : 1;
  }
  throw CaptureFailure("write", dir / ScreenshotName(first, tail), EEXIST);
}

}  // namespace

void WritePng(const Picture& picture, const std::filesystem::path& file) {
  ReplacingFile out(file);
  EncodePng(picture, out.get(), file);
  out.Commit();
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

/*
 * Finds the folder for screenshots and turns a palette picture into the image saved there. The
 * folder search runs from the command line's choice through the environment and the desktop's
 * settings file to a fixed name under the home folder. Saving passes the indexed picture on as it
 * is, or first converts it to 24-bit colour at the fixed size. Nothing is kept between calls, so
 * each lookup reads the environment anew.
 */
#include "main/screenshots.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "scaling/picture_scale.h"
#include "scaling/window_layout.h"

namespace tolmerak {
namespace {

// The value of `XDG_PICTURES_DIR="..."` in a user-dirs.dirs line, $HOME put in; empty if the
// line sets something else or no absolute folder.
std::filesystem::path PicturesLine(std::string_view line, std::string_view home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  const size_t start = line.find_first_not_of(" \t");
  // A commented-out line stops here as well, since its first character after the blanks is '#'.
  if (start == std::string_view::npos || line.substr(start, kKey.size()) != kKey) return {};
  std::string_view value = line.substr(start + kKey.size());
  const size_t end = value.find('"');
  if (end == std::string_view::npos) return {};
  value = value.substr(0, end);
  std::string folder;
  // The slash matters: "$HOMEPAGE/x" is not under $HOME, so it goes to the other branch and is
  // refused below as not absolute.
  if (value == "$HOME" || value.starts_with("$HOME/")) {
    if (home.empty()) return {};
    // Dropping the five characters of "$HOME" turns "$HOME/Bilder" into "/home/u/Bilder" when home
    // is "/home/u".
    folder = std::string(home) + std::string(value.substr(5));
  } else {
    folder = value;
  }
  if (folder.empty() || folder[0] != '/') return {};
  return folder;
}

}  // namespace

RgbImage AsTheWindowShowsIt(const Picture& picture) {
  std::vector<uint32_t> in(static_cast<size_t>(picture.width) * picture.height);
  std::array<uint32_t, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = (*picture.palette)[i];
    // Packed as 0xRRGGBB, the order in which the loop at the end takes the bytes apart.
    colours[i] = uint32_t{Widen6To8(c.r)} << 16 | uint32_t{Widen6To8(c.g)} << 8 | Widen6To8(c.b);
  }
  // If there are fewer pixels than width × height, the rest stay 0, which is black; surplus pixels
  // are ignored.
  for (size_t i = 0; i < in.size() && i < picture.pixels.size(); ++i)
    in[i] = colours[picture.pixels[i]];
  std::vector<uint32_t> out(static_cast<size_t>(kScreenshotWidth) * kScreenshotHeight);
  SharpScaler scaler;
  scaler.Scale(in, picture.width, picture.height, picture.width, out, kScreenshotWidth,
               PictureRect(kScreenshotWidth, kScreenshotHeight));
  RgbImage image{kScreenshotWidth, kScreenshotHeight, {}};
  image.rgb.reserve(out.size() * 3);
  for (const uint32_t pixel : out) {
    image.rgb.push_back(static_cast<uint8_t>(pixel >> 16));
    image.rgb.push_back(static_cast<uint8_t>(pixel >> 8));
    image.rgb.push_back(static_cast<uint8_t>(pixel));
  }
  return image;
}

std::filesystem::path PicturesFolder(const std::function<const char*(const char*)>& env) {
  const auto get = [&](const char* name) -> std::string {
    const char* value = env(name);
    return value ? value : "";
  };
  const std::string home = get("HOME");
  if (const std::string set = get("XDG_PICTURES_DIR"); !set.empty() && set[0] == '/') return set;
  std::filesystem::path config = get("XDG_CONFIG_HOME");
  if (config.empty() || !config.is_absolute())
    config = home.empty() ? std::filesystem::path() : std::filesystem::path(home) / ".config";
  if (!config.empty()) {
    std::ifstream dirs(config / "user-dirs.dirs");
    std::filesystem::path found;
    // The last valid line wins, as it would if a shell read the file. A missing file gives no
    // lines, and the search goes on.
    for (std::string line; std::getline(dirs, line);)
      if (auto folder = PicturesLine(line, home); !folder.empty()) found = folder;
    if (!found.empty()) return found;
  }
  if (!home.empty()) return std::filesystem::path(home) / "Pictures";
  // Without a home folder, the current directory is all that is left.
  return ".";
}

std::filesystem::path ScreenshotFolder(const std::optional<std::filesystem::path>& captureDir) {
  if (captureDir) return *captureDir;
  return PicturesFolder([](const char* name) { return std::getenv(name); }) / "tolmerak";
}

std::filesystem::path SaveWindowScreenshot(const Picture& picture, bool exact,
                                           const std::filesystem::path& folder, bool makeParents) {
  if (makeParents) {
    std::error_code ec;
    // Makes only the folders above the last one, and the error code keeps a failure from throwing
    // here.
    std::filesystem::create_directories(folder.parent_path(), ec);  // SaveScreenshot says why not
  }
  if (exact) return SaveScreenshot(picture, folder);
  return SaveScreenshot(AsTheWindowShowsIt(picture), folder);
}

}  // namespace tolmerak

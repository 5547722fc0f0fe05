#pragma once
// F12's screenshots: where they go, and the picture as the window shows it.
//
// F12 saves the picture as the sharp scaler shows it at 1280 × 960, whatever the window's size:
// 4:3 as on the monitor, every pixel of the 320 × 200 screen four pixels wide and 4.8 tall and of
// the 640 × 480 screen a block of 2 × 2, so a shot is the same from any window, full screen or
// not, and looks right in any viewer. Shift+F12 saves the PC's own indexed picture.

#include <filesystem>
#include <functional>
#include <optional>

#include "capture/capture.h"
#include "pc/vga/picture.h"

namespace tolmerak {

inline constexpr int kScreenshotWidth = 1280;
inline constexpr int kScreenshotHeight = 960;

// `picture` through its palette, scaled sharp to kScreenshotWidth × kScreenshotHeight.
RgbImage AsTheWindowShowsIt(const Picture& picture);

// The desktop's pictures folder: XDG_PICTURES_DIR from the environment, else from the
// user-dirs.dirs file in XDG_CONFIG_HOME (or ~/.config), else ~/Pictures. `env` reads a
// variable (null when unset).
std::filesystem::path PicturesFolder(const std::function<const char*(const char*)>& env);

// Where screenshots go: `captureDir` if given, else a tolmerak folder in the pictures folder.
std::filesystem::path ScreenshotFolder(const std::optional<std::filesystem::path>& captureDir);

// Saves a screenshot of `picture` into `folder` (as the window shows it, or `exact`); returns
// its path; throws CaptureError. A default folder is made with its parents, one given on the
// command line only as its last folder.
std::filesystem::path SaveWindowScreenshot(const Picture& picture, bool exact,
                                           const std::filesystem::path& folder, bool makeParents);

}  // namespace tolmerak

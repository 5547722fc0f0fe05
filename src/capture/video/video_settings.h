#pragma once
// What a video recording is made of: its container and codec (from the file's extension), the
// frame's size, the frame rate as an exact fraction, and how the picture is scaled to the frame.

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "scaling/picture_scale.h"

namespace tolmerak {

enum class VideoFormat : uint8_t {
  kMp4,   // H.264 High, 4:2:0, BT.709, fragmented with the movie header first
  kWebm,  // VP9, 4:2:0, BT.709
  kMkv,   // H.264 4:4:4 in RGB at quantiser 0: lossless
};

// A frame rate as frames per `den` seconds.
struct FrameRate {
  int64_t num = 0;
  int64_t den = 1;
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// The VGA's mode 13h rate, 25.175 MHz / (800 dots × 449 lines), reduced: 70.086... Hz.
inline constexpr FrameRate kVgaRate{125'875, 1'796};

struct VideoSettings {
  VideoFormat format = VideoFormat::kMp4;
  int width = 1440;
  int height = 1080;
  FrameRate rate = kVgaRate;
  Scaling scaling = Scaling::kSharp;
};

// A file's extension in lower case (".mp4"), empty if it has none.
inline std::string LowerExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return extension;
}

// The format a file name asks for by its extension (in any case), or nothing for one that is
// not a video's.
inline std::optional<VideoFormat> VideoFormatOf(const std::filesystem::path& file) {
  const std::string extension = LowerExtension(file);
  if (extension == ".mp4") return VideoFormat::kMp4;
  if (extension == ".webm") return VideoFormat::kWebm;
  if (extension == ".mkv") return VideoFormat::kMkv;
  return std::nullopt;
}

// The sizes a video may have: even, 640 × 480 to 3840 × 2880, 4:3 within a pixel.
constexpr bool IsVideoSize(int width, int height) {
  const int off = 3 * width - 4 * height;
  return width % 2 == 0 && height % 2 == 0 && width >= 640 && width <= 3840 && height >= 480 &&
         height <= 2880 && off >= -4 && off <= 4;
}

}  // namespace tolmerak

#pragma once
// FFmpeg's libraries encoding frames of 32-bit pixels (0x00RRGGBB) into a video file: the codec,
// the container and its layout for the format, and the conversion to the codec's pixels.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "capture/video/video_settings.h"

namespace tolmerak {

class VideoEncoder {
 public:
  // Opens the file and the encoder, and writes the container's header. Throws CaptureError.
  VideoEncoder(const std::filesystem::path& file, const VideoSettings& settings);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The next frame's pixels, settings.width × settings.height, row after row; written into the
  // frame the codec gets by `fill`, which is handed a row pitch in pixels.
  std::span<uint32_t> Pixels(int& pitch);
  // Encodes the pixels as the next `count` frames. Throws CaptureError.
  void Encode(int64_t count = 1);

  // Drains the encoder, completes the container and puts the file in place. Throws
  // CaptureError.
  void Finish();
  // After a failure: completes what can be completed and puts what was written in place,
  // without reporting anything more.
  void Abandon() noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmerak

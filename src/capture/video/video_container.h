#pragma once
// The file a recording's packets go to: the container for its format and its layout (a
// fragmented MP4 with the movie header first, Matroska clusters of at most a second), every
// packet in the file as soon as the container has written it.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "capture/video/video_codec.h"
#include "capture/video/video_settings.h"

namespace tolmerak {

class VideoContainer {
 public:
  // Opens the file and writes the container's header for the stream `codec` makes. Throws
  // CaptureError.
  VideoContainer(const std::filesystem::path& file, const VideoSettings& settings,
                 const VideoCodec& codec);
  ~VideoContainer();
  VideoContainer(const VideoContainer&) = delete;
  VideoContainer& operator=(const VideoContainer&) = delete;

  // Whether the container keeps the stream's headers apart from its packets.
  static bool WantsGlobalHeader(VideoFormat format);

  // Writes a packet the encoder made (its times in the codec's time base). Throws CaptureError.
  void Write(AVPacket& packet);
  // Completes the container and puts the file in place. Throws CaptureError.
  void Finish();
  // After a failure: completes what can be completed and puts what was written in place,
  // without reporting anything more.
  void Abandon() noexcept;

  // The text every error of `file` begins with.
  static std::string Context(const std::filesystem::path& file);
  std::string Context() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmerak

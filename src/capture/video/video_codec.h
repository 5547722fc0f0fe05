#pragma once
// One of FFmpeg's encoders, set up for a recording's format: it takes frames of 32-bit pixels
// (0x00RRGGBB), converts them to the codec's pixels and gives back the packets it makes. A
// recording uses one for each of its segments; each starts with a key frame and they all have
// the same settings, so their packets follow one another in a single stream.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "capture/video/video_settings.h"

extern "C" {
struct AVCodecContext;
struct AVPacket;
}

namespace tolmerak {

struct PacketFree {
  void operator()(AVPacket* p) const;
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

class VideoCodec {
 public:
  // Opens the encoder with `threads` threads of its own (0: as many as there are cores);
  // `globalHeader` when the container keeps the stream's headers apart. Throws CaptureError,
  // whose text is prefixed with `context`.
  VideoCodec(const VideoSettings& settings, bool globalHeader, int threads,
             const std::string& context);
  ~VideoCodec();
  VideoCodec(const VideoCodec&) = delete;
  VideoCodec& operator=(const VideoCodec&) = delete;

  const AVCodecContext& Context() const;
  // The stream's headers as the encoder gave them (empty for a codec without any).
  std::span<const uint8_t> Headers() const;

  // The next frame's pixels, settings.width × settings.height, row after row.
  std::span<uint32_t> Pixels();
  // Encodes the pixels as frames `first` … `first + count - 1`, adding the packets made to
  // `out`; the same pixels may go on in further calls. Throws CaptureError.
  void Encode(int64_t first, int64_t count, std::vector<Packet>& out);
  // Ends the encoding: the packets still held go to `out`. Throws CaptureError.
  void Drain(std::vector<Packet>& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// FFmpeg's text for an error code.
std::string AvError(int error);

}  // namespace tolmerak

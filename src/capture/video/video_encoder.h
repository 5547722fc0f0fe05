#pragma once
// A recording's frames encoded in segments of a few seconds, several at once: each segment has an
// encoder of its own, opened with the same settings and starting with a key frame, so that the
// segments' packets, written in order, make one stream. This keeps every core busy where one
// encoder alone would leave most of them waiting on it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "capture/capture.h"
#include "capture/video/video_codec.h"
#include "capture/video/video_container.h"
#include "capture/video/video_queue.h"
#include "capture/video/video_settings.h"

namespace tolmerak {

// How the encoding is spread over the machine's cores.
struct VideoParallelism {
  int segments = 1;  // encoded at once
  int threads = 0;   // each segment's encoder's own (0: as many as there are cores)
  int64_t segmentFrames = INT64_MAX;

  // Whole segments that may wait to be written besides those being encoded: one slow segment at
  // the front then does not hold up the encoders of those behind it.
  static constexpr int kSpareSegments = 2;
  // The most frames the file may trail the run by, when the frames go in segments.
  int64_t FramesAhead() const { return (segments + kSpareSegments) * segmentFrames; }
};
// As fast as the machine allows, for a run that waits for the encoders: segments of
// kSegmentFrames, as many at once as the cores keep busy and the memory holds (`memory` bytes,
// frames of width × height). The file then trails the run by the segments being encoded.
VideoParallelism VideoParallelismFor(unsigned cores, uint64_t memory, int width, int height);
// The cores this process may run on (its affinity, as taskset and containers set it).
unsigned UsableCores();
// The memory this process may use: the machine's, or its control group's limit if lower.
uint64_t UsableMemory();
// One encoder for the whole recording, its packets in the file as it makes them: for a run in
// real time, where the file trails the run by the encoder's own delay.
inline constexpr VideoParallelism kOneEncoder{};

class VideoEncoder {
 public:
  // Frames a segment holds: as many as the encoders' longest distance between key frames, so
  // that a segment's first key frame is one the encoder might have placed there itself.
  static constexpr int64_t kSegmentFrames = 250;

  // Opens the file and the first segment's encoder, and writes the container's header. Throws
  // CaptureError.
  VideoEncoder(const std::filesystem::path& file, const VideoSettings& settings,
               VideoParallelism parallelism);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // `picture` for its next `picture.frames` frames (its pixels are taken). Waits while every
  // segment's encoder is busy and one more segment waits; throws CaptureError.
  void Add(SampledPicture& picture);
  // Encodes what is left, completes the container and puts the file in place. Throws
  // CaptureError.
  void Finish();
  // After a failure: stops the encoders, completes what can be completed and puts what was
  // written in place, without reporting anything more.
  void Abandon() noexcept;

 private:
  struct Segment {
    int64_t first = 0;  // its first frame
    int64_t frames = 0;
    std::deque<SampledPicture> pictures;  // the worker takes them from the front
    bool closed = false;                  // no more pictures come
    std::vector<Packet> packets;          // made, not yet written
    bool started = false;
    bool done = false;
  };

  using Lock = std::unique_lock<std::mutex>;
  Segment& Filling();
  void StopWorkers() noexcept;
  void Work();
  void Encode(Segment& segment, std::unique_ptr<VideoCodec> codec, Lock& lock);
  void Hand(Segment& segment, std::vector<Packet>& made);
  void WriteFront();

  VideoSettings settings_;
  VideoParallelism parallelism_;
  std::unique_ptr<VideoCodec> first_;  // the first segment's, opened with the file
  VideoContainer container_;
  std::vector<uint8_t> headers_;  // the stream's headers, the same from every encoder
  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  // In the order of their frames: the front one's packets go to the file as they are made, the
  // others' when they reach the front. The last one is being filled.
  std::deque<std::unique_ptr<Segment>> inFlight_;
  int64_t next_ = 0;  // the next frame added
  std::optional<CaptureError> failure_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tolmerak

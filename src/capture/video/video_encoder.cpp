#include "capture/video/video_encoder.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <ranges>

#include "capture/video/video_frame.h"

namespace tolmerak {

namespace {

// Pictures the one encoder of a recording in real time may have waiting: enough to keep it busy,
// few enough that a slow encoder soon fills the recorder's own queue.
constexpr size_t kWaitingPictures = 8;

// Leaves `lock` for a while: for what takes long and needs no one else's state.
class Unlocked {
 public:
  explicit Unlocked(std::unique_lock<std::mutex>& lock) : lock_(lock) { lock_.unlock(); }
  ~Unlocked() { lock_.lock(); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  std::unique_lock<std::mutex>& lock_;
};

}  // namespace

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

uint64_t UsableMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  uint64_t memory = pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * pageSize : 0;
  // A limit of the control group (a container, a systemd slice): a number, or "max".
  std::ifstream limit("/sys/fs/cgroup/memory.max");
  if (uint64_t bytes = 0; limit >> bytes && bytes > 0) memory = std::min(memory, bytes);
  return memory;
}

VideoParallelism VideoParallelismFor(unsigned cores, uint64_t memory, int width, int height) {
  const int n = std::max(1, static_cast<int>(cores));
  // Two threads to a segment's encoder (x264 keeps two frame threads busier than more), and a
  // third more threads than cores: a segment done early then leaves its cores to those still
  // encoding instead of idle. On 15 cores the whole demo took 6.2 to 6.3 s with 10 segments of
  // two threads, 7.0 to 7.9 s with 7 (three runs each, taken in turn).
  const int threads = n >= 4 ? 2 : 1;
  int segments = std::max(2, n * 2 / 3);
  // An encoder at the default settings holds up to 300 bytes a pixel (its look-ahead, its
  // reference frames, each in several planes): 470 MB at 1440 × 1080, 1.8 GB at 2880 × 2160,
  // counted as 320 to be safe. The encoders together take no more than half the memory, one at
  // the least.
  constexpr uint64_t kEncoderBytesPerPixel = 320;
  const uint64_t perEncoder = kEncoderBytesPerPixel * static_cast<uint64_t>(width) * height;
  if (perEncoder > 0)
    segments = std::clamp(static_cast<int>(std::min<uint64_t>(memory / 2 / perEncoder, 1024)), 1,
                          segments);
  return {segments, threads, VideoEncoder::kSegmentFrames};
}

VideoEncoder::VideoEncoder(const std::filesystem::path& file, const VideoSettings& settings,
                           VideoParallelism parallelism)
    : settings_(settings),
      parallelism_(parallelism),
      first_(std::make_unique<VideoCodec>(settings,
                                          VideoContainer::WantsGlobalHeader(settings.format),
                                          parallelism.threads, VideoContainer::Context(file))),
      container_(file, settings, *first_) {
  const std::span<const uint8_t> headers = first_->Headers();
  headers_.assign(headers.begin(), headers.end());
  for (int i = 0; i < std::max(1, parallelism_.segments); ++i)
    workers_.emplace_back([this] { Work(); });
}

VideoEncoder::~VideoEncoder() { StopWorkers(); }

// The segment taking pictures, begun when there is none (with the lock held).
VideoEncoder::Segment& VideoEncoder::Filling() {
  if (inFlight_.empty() || inFlight_.back()->closed) {
    auto segment = std::make_unique<Segment>();
    segment->first = next_;
    inFlight_.push_back(std::move(segment));
    queued_.notify_all();
  }
  return *inFlight_.back();
}

void VideoEncoder::Add(SampledPicture& picture) {
  Lock lock(mutex_);
  int64_t left = picture.frames;
  while (left > 0) {
    // Room: no more whole segments to encode than there are encoders, a few done but waiting
    // for the one before them, and one filling; a segment without an end (one encoder) is kept a
    // few pictures ahead of its encoder.
    finished_.wait(lock, [&] {
      if (failure_ || inFlight_.empty()) return true;
      const Segment& last = *inFlight_.back();
      if (parallelism_.segmentFrames == kOneEncoder.segmentFrames)
        return !last.started || last.pictures.size() < kWaitingPictures;
      const auto toEncode =
          std::ranges::count_if(inFlight_, [](const auto& s) { return s->closed && !s->done; });
      const size_t whole = inFlight_.size() - (last.closed ? 0 : 1);
      return toEncode <= parallelism_.segments &&
             whole <= static_cast<size_t>(parallelism_.segments + parallelism_.kSpareSegments);
    });
    if (failure_) throw *failure_;
    Segment& segment = Filling();
    const int64_t frames = std::min(left, parallelism_.segmentFrames - segment.frames);
    left -= frames;
    if (left == 0) {
      segment.pictures.push_back(std::move(picture));
    } else {
      segment.pictures.push_back(picture);
    }
    segment.pictures.back().frames = frames;
    segment.frames += frames;
    next_ = segment.first + segment.frames;
    if (segment.frames == parallelism_.segmentFrames) segment.closed = true;
    queued_.notify_all();
  }
}

void VideoEncoder::Finish() {
  {
    Lock lock(mutex_);
    if (!inFlight_.empty()) inFlight_.back()->closed = true;
    queued_.notify_all();
    finished_.wait(lock, [&] { return failure_ || inFlight_.empty(); });
    if (failure_) throw *failure_;
  }
  StopWorkers();
  container_.Finish();
}

void VideoEncoder::Abandon() noexcept {
  StopWorkers();
  container_.Abandon();
}

void VideoEncoder::StopWorkers() noexcept {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

// A worker: the next segment no one encodes yet, with an encoder of its own.
void VideoEncoder::Work() {
  Lock lock(mutex_);
  for (;;) {
    const auto waiting = [&] {
      return std::ranges::find_if(inFlight_, [](const auto& s) { return !s->started; });
    };
    queued_.wait(lock, [&] { return stopping_ || waiting() != inFlight_.end(); });
    if (stopping_) return;
    Segment& segment = **waiting();
    segment.started = true;
    std::unique_ptr<VideoCodec> codec = segment.first == 0 ? std::move(first_) : nullptr;
    try {
      Encode(segment, std::move(codec), lock);
    } catch (const CaptureError& e) {
      if (!failure_) failure_ = e;
    } catch (const std::exception& e) {
      if (!failure_) failure_ = CaptureError(e.what());
    }
    if (stopping_) return;
    segment.done = true;
    WriteFront();
    finished_.notify_all();
  }
}

// Encodes the segment's pictures as they come; called and returning with `lock` held.
void VideoEncoder::Encode(Segment& segment, std::unique_ptr<VideoCodec> codec, Lock& lock) {
  std::vector<Packet> made;
  if (!codec) {
    const Unlocked unlocked(lock);
    codec =
        std::make_unique<VideoCodec>(settings_, VideoContainer::WantsGlobalHeader(settings_.format),
                                     parallelism_.threads, container_.Context());
    if (!std::ranges::equal(codec->Headers(), headers_))
      throw CaptureError(container_.Context() + ": the encoder changed the stream's headers");
  }
  VideoFramePainter painter(settings_.scaling);
  int64_t at = segment.first;
  for (;;) {
    queued_.wait(
        lock, [&] { return stopping_ || failure_ || !segment.pictures.empty() || segment.closed; });
    if (stopping_ || failure_) return;
    if (segment.pictures.empty()) break;
    SampledPicture picture = std::move(segment.pictures.front());
    segment.pictures.pop_front();
    finished_.notify_all();
    {
      const Unlocked unlocked(lock);
      painter.Paint(picture, codec->Pixels(), settings_.width, settings_.height, settings_.width);
    }
    // A picture may stand for many frames (one held for long, or a queue that overflowed):
    // what they make goes to the file a few frames at a time.
    for (int64_t left = picture.frames; left > 0;) {
      const int64_t frames = std::min<int64_t>(left, kWaitingPictures);
      {
        const Unlocked unlocked(lock);
        codec->Encode(at, frames, made);
      }
      at += frames;
      left -= frames;
      Hand(segment, made);
      if (stopping_) return;
    }
  }
  {
    const Unlocked unlocked(lock);
    codec->Drain(made);
    codec.reset();
  }
  Hand(segment, made);
}

// Packets a segment's encoder made: written at once if the segment is at the front.
void VideoEncoder::Hand(Segment& segment, std::vector<Packet>& made) {
  std::ranges::move(made, std::back_inserter(segment.packets));
  made.clear();
  WriteFront();
}

// Writes what the segments at the front have made, in order; a segment done leaves the front to
// the next. Nothing more is written after a failure.
void VideoEncoder::WriteFront() {
  while (!failure_ && !inFlight_.empty()) {
    Segment& front = *inFlight_.front();
    try {
      for (const Packet& packet : front.packets) container_.Write(*packet);
    } catch (const CaptureError& e) {
      failure_ = e;
      break;
    }
    front.packets.clear();
    if (!front.done) break;
    inFlight_.pop_front();
    finished_.notify_all();
  }
}

}  // namespace tolmerak

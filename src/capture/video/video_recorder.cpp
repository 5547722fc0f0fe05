#include "capture/video/video_recorder.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "capture/video/video_encoder.h"

namespace tolmerak {

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;

// Pictures waiting for the encoder: about half a second at 70 frames a second.
constexpr size_t kQueueCapacity = 32;

class VideoRecorder final : public FrameSink {
 public:
  VideoRecorder(const std::filesystem::path& file, const VideoSettings& settings, Nanos from,
                WhenBehind whenBehind)
      : settings_(settings),
        from_(from),
        queue_(kQueueCapacity, whenBehind),
        encoder_(file, settings,
                 // Virtual time waits for the encoders: as many as the machine takes. Real time
                 // needs one, and its packets in the file as they come.
                 whenBehind == WhenBehind::kWait
                     ? VideoParallelismFor(UsableCores(), UsableMemory(), settings.width,
                                           settings.height)
                     : kOneEncoder) {
    // Before anything is presented the screen is black.
    const std::vector<uint8_t> black(320 * 200, 0);
    const Palette dark{};
    latest_.Assign({VideoMode::k13h, 320, 200, black, &dark});
    thread_ = std::thread([this] { EncodeQueued(); });
  }

  ~VideoRecorder() override {
    if (done_) return;
    try {
      Finish(lastAt_);
    } catch (const std::exception& e) {
      std::cerr << "tolmerak: " << e.what() << "\n";
    }
  }

  void Frame(const Picture& picture, Nanos at) override {
    if (done_) return;
    Guarded([&] {
      SampleBefore(at);
      latest_.Assign(picture);
      latestSampled_ = false;
      lastAt_ = std::max(lastAt_, at);
    });
  }

  void Finish(Nanos at) override {
    if (done_) return;
    Guarded([&] {
      const Nanos end = std::max(at, lastAt_);
      // Every frame up to the end, the end's own included.
      SampleBefore(end + Nanos(1));
      if (!latestSampled_) {
        // The run's last picture came after the last frame's time: it takes that frame, so
        // that the video ends with it and is as long as the run.
        if (pending_) --pending_->frames;
        Queue(1);
      }
      Send();
      Stop();
      if (const int64_t repeated = queue_.Repeated(); repeated > 0)
        std::cerr << "tolmerak: the encoder fell behind the window: " << repeated
                  << " pictures left out of the video, the one before shown instead\n";
    });
  }

 private:
  template <typename Step>
  void Guarded(Step step) {
    try {
      ThrowIfFailed();
      step();
    } catch (...) {
      Stop(false);
      throw;
    }
  }

  // Queues the frames before `at` (in the run): they show the latest picture.
  void SampleBefore(Nanos at) {
    const Nanos sinceStart = at - from_;
    if (sinceStart <= Nanos(0)) return;
    const int64_t before = FramesBefore(settings_.rate, sinceStart);
    if (before > next_) Queue(before - next_);
  }

  // The latest picture for the next `frames` frames. It waits here until the next is queued:
  // the last frame may still go to a later picture.
  void Queue(int64_t frames) {
    Send();
    pending_ = latest_;
    pending_->frames = frames;
    next_ += frames;
    latestSampled_ = true;
  }

  void Send() {
    if (!pending_) return;
    const bool queued = pending_->frames <= 0 || queue_.Push(*pending_);
    pending_.reset();
    if (!queued) ThrowIfFailed();
  }

  // Ends the encoding thread: after the queued pictures (`drain`), or at once.
  void Stop(bool drain = true) {
    if (done_) return;
    done_ = true;
    if (drain) {
      queue_.Close();
    } else {
      queue_.Stop();
    }
    thread_.join();
    ThrowIfFailed();
  }

  void ThrowIfFailed() {
    if (failed_.load()) throw *failure_;
  }

  // The encoding thread: every queued picture, then the end of the file.
  void EncodeQueued() {
    try {
      while (auto picture = queue_.Pop()) encoder_.Add(*picture);
      encoder_.Finish();
    } catch (const CaptureError& e) {
      Fail(e);
    } catch (const std::exception& e) {
      Fail(CaptureError(e.what()));
    }
  }

  void Fail(const CaptureError& e) {
    failure_ = e;
    failed_.store(true);
    queue_.Stop();
    encoder_.Abandon();
  }

  VideoSettings settings_;
  Nanos from_;
  VideoQueue queue_;
  VideoEncoder encoder_;
  SampledPicture latest_;
  std::optional<SampledPicture> pending_;  // queued last, not yet handed to the encoder
  bool latestSampled_ = false;
  int64_t next_ = 0;  // the next frame to queue
  Nanos lastAt_{0};
  bool done_ = false;
  std::optional<CaptureError> failure_;  // written before failed_ is set
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace

Nanos FrameTime(const FrameRate& rate, int64_t k) {
  const __int128 scaled = static_cast<__int128>(k) * rate.den * kNanosPerSecond;
  return Nanos(static_cast<int64_t>((scaled + rate.num - 1) / rate.num));
}

int64_t FramesBefore(const FrameRate& rate, Nanos t) {
  // Frame k is before t when ceil(k * den * 1e9 / num) < t, that is k * den * 1e9 <= (t-1) * num.
  if (t <= Nanos(0)) return 0;
  const __int128 limit = static_cast<__int128>(t.count() - 1) * rate.num;
  return static_cast<int64_t>(limit / (static_cast<__int128>(rate.den) * kNanosPerSecond)) + 1;
}

std::unique_ptr<FrameSink> MakeVideoRecorder(const std::filesystem::path& file,
                                             const VideoSettings& settings, Nanos from,
                                             WhenBehind whenBehind) {
  return std::make_unique<VideoRecorder>(file, settings, from, whenBehind);
}

}  // namespace tolmerak

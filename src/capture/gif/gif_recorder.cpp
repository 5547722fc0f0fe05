// --record FILE.gif: the run as one animated GIF that looks like the window. The picture is
// sampled 50 times a second of run time from where the recording starts (--record-from); a sample
// shows the last picture presented at or before it, and samples that look alike make one image
// shown longer. Images are written as soon as
// their delay is known, so at most one waits in memory.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "capture/capture.h"
#include "capture/gif/gif_canvas.h"
#include "capture/gif/gif_file.h"
#include "capture/gif/gif_lzw.h"

namespace tolmerak {
namespace {

// One sample every 20 ms: 2 hundredths, the shortest delay browsers play as written.
constexpr int64_t kSampleNanos = 20'000'000;
constexpr int64_t kHundredthNanos = 10'000'000;
constexpr int kSampleHundredths = 2;
constexpr int kLongestDelay = 65535;

int64_t Hundredths(Nanos t) { return (t.count() + kHundredthNanos / 2) / kHundredthNanos; }

// Where the recording stands, apart from its file.
struct RecorderState {
  GlobalTable global_;
  GifCanvas canvas_;
  bool begun_ = false;
  CanvasPicture latest_;
  bool haveLatest_ = false;
  bool latestSampled_ = false;
  int64_t nextSample_ = 0;
  Nanos lastAt_{0};
  GifImage pending_;
  GifImage scratch_;
  bool havePending_ = false;
  int64_t pendingStart_ = 0;
  bool done_ = false;
};

class GifRecorder final : public GifRecording, private RecorderState {
 public:
  GifRecorder(const std::filesystem::path& file, Nanos from) : file_(file), from_(from) {}
  GifRecorder(const RecorderState& state, GifFile file, Nanos from)
      : RecorderState(state), file_(std::move(file)), from_(from) {}

  ~GifRecorder() override {
    if (done_) return;
    try {
      Finish(lastAt_);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tolmerak: %s\n", e.what());
    }
  }

  void Frame(const Picture& picture, Nanos at) override {
    if (done_) return;
    Guarded([&] {
      SampleBefore(at - from_);
      latest_.Assign(picture);
      haveLatest_ = true;
      latestSampled_ = false;
      lastAt_ = std::max(lastAt_, at);
    });
  }

  void WriteSoFar(Nanos at, const std::filesystem::path& copy) override {
    if (done_) throw CaptureError("the recording " + file_.Path().string() + " has ended");
    GifRecorder soFar(*this, file_.CopyTo(copy), from_);
    soFar.Finish(at);
  }

  void Finish(Nanos at) override {
    if (done_) return;
    Guarded([&] {
      const Nanos end = std::max(at, lastAt_) - from_;
      SampleBefore(end);
      // The last picture is always shown, even when it came after the last sample.
      if (haveLatest_ && !latestSampled_) Sample();
      if (!begun_) WriteBlackScreen();
      WritePending(std::max(Hundredths(end), pendingStart_ + kSampleHundredths));
      file_.Close();
    });
    done_ = true;
  }

 private:
  // A failed write ends the recording: nothing more goes to the file, and the error is reported
  // once.
  template <typename Step>
  void Guarded(Step step) {
    try {
      step();
    } catch (...) {
      done_ = true;
      throw;
    }
  }

  // Takes every sample before `at` (after the start of the recording; before it there are
  // none): they show the latest picture.
  void SampleBefore(Nanos at) {
    if (!haveLatest_) return;
    if (!latestSampled_ && nextSample_ * kSampleNanos < at.count()) Sample();
    // Later samples before `at` show the same picture again.
    nextSample_ = std::max(nextSample_, (at.count() + kSampleNanos - 1) / kSampleNanos);
  }

  // The sample at nextSample_ shows the latest picture.
  void Sample() {
    const int64_t start = nextSample_ * kSampleHundredths;
    ++nextSample_;
    latestSampled_ = true;
    if (!Show(latest_)) return;
    if (havePending_) WritePending(start);
    std::swap(pending_, scratch_);
    havePending_ = true;
    pendingStart_ = start;
  }

  // Turns the canvas into `picture` in the next image, scratch_; false if nothing changes. The
  // first picture begins the file.
  bool Show(const CanvasPicture& picture) {
    if (!begun_) {
      // The global table starts empty and is completed as colours appear.
      canvas_.Change(picture, global_, scratch_);
      file_.Begin(global_);
      begun_ = true;
      return true;
    }
    if (!canvas_.Change(picture, global_, scratch_)) return false;
    file_.Update(global_);
    return true;
  }

  // The waiting image, shown until `end` (hundredths after the start).
  void WritePending(int64_t end) {
    if (!havePending_) return;
    int64_t delay = std::max<int64_t>(end - pendingStart_, kSampleHundredths);
    file_.Put(pending_, static_cast<int>(std::min<int64_t>(delay, kLongestDelay)));
    // A hold beyond the longest delay goes on in images that change nothing.
    for (delay -= kLongestDelay; delay > 0; delay -= kLongestDelay) {
      file_.Put(Still(), static_cast<int>(std::min<int64_t>(delay, kLongestDelay)));
    }
    havePending_ = false;
  }

  // An image that changes nothing: one transparent pixel.
  static GifImage Still() {
    GifImage still;
    still.width = still.height = 1;
    still.transparent = 0;
    const uint16_t pixel = 0;
    LzwEncoder().Encode({&pixel, 1}, 0, 2, false, still.data);
    return still;
  }

  // Nothing was presented: the recording is one black screen.
  void WriteBlackScreen() {
    CanvasPicture black;
    const std::vector<uint8_t> pixels(320 * 200, 0);
    const Palette dark{};
    black.Assign({VideoMode::k13h, 320, 200, pixels, &dark});
    Show(black);
    std::swap(pending_, scratch_);
    havePending_ = true;
    pendingStart_ = 0;
  }

  GifFile file_;
  Nanos from_;  // where in the run the recording starts
};

}  // namespace

std::unique_ptr<GifRecording> MakeGifRecorder(const std::filesystem::path& file, Nanos from) {
  return std::make_unique<GifRecorder>(file, from);
}

}  // namespace tolmerak

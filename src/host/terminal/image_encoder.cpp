/*
 * Passes one picture at a time to a worker thread and its image back, through fields guarded by
 * mutex_. Start() copies the picture in and sets busy_; Work() paints it with the lock released,
 * then trades busy_ for done_ and writes to the eventfd; TakeImage() clears done_. Idle() is true
 * only when both flags are down.
 */
#include "host/terminal/image_encoder.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace tolmerak {

ImageEncoder::ImageEncoder(TerminalGraphics graphics, bool passThrough)
    : painter_(graphics, passThrough),
      wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      thread_([this] { Work(); }) {}

ImageEncoder::~ImageEncoder() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  started_.notify_one();
  // Work() looks at stop_ only between pictures, so this waits for one being painted. The thread
  // writes to wake_, which is therefore closed only after the join.
  thread_.join();
  if (wake_ >= 0) close(wake_);
}

bool ImageEncoder::Idle() {
  std::lock_guard lock(mutex_);
  return !busy_ && !done_;
}

void ImageEncoder::Start(const Picture& picture, const TerminalSize& size) {
  {
    std::lock_guard lock(mutex_);
    mode_ = picture.mode;
    width_ = picture.width;
    height_ = picture.height;
    pixels_.assign(picture.pixels.begin(), picture.pixels.end());
    // A short picture is filled up with index 0 and a long one cut, so the copy holds exactly
    // width × height bytes.
    pixels_.resize(static_cast<size_t>(picture.width) * picture.height);
    if (picture.palette) palette_ = *picture.palette;
    size_ = size;
    busy_ = true;
  }
  started_.notify_one();
}

std::optional<std::string> ImageEncoder::TakeImage() {
  std::lock_guard lock(mutex_);
  if (!done_) return std::nullopt;
  done_ = false;
  uint64_t count = 0;
  // Reading sets the eventfd's count back to zero, so WakeFd() is no longer readable.
  [[maybe_unused]] ssize_t ignored = read(wake_, &count, sizeof count);
  return std::move(image_);
}

void ImageEncoder::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    started_.wait(lock, [this] { return stop_ || (busy_ && !done_); });
    if (stop_) return;
    // The picture is this thread's until it is done: Start() is called only when Idle().
    const Picture picture{mode_, width_, height_, pixels_, &palette_};
    const TerminalSize size = size_;
    lock.unlock();
    std::string image;
    painter_.Paint(picture, size, image);
    lock.lock();
    image_ = std::move(image);
    busy_ = false;
    done_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = write(wake_, &one, sizeof one);
  }
}

}  // namespace tolmerak

#pragma once
// The pictures a video recording has sampled and not yet encoded, handed from the thread that
// presents them to the one that encodes them. The queue holds a bounded number of pictures;
// each stands for one or more frames of the video.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "pc/vga/picture.h"

namespace tolmerak {

// A copy of a presented picture, for `frames` frames of the video.
struct SampledPicture {
  VideoMode mode = VideoMode::k13h;
  int width = 320;
  int height = 200;
  std::vector<uint8_t> pixels;
  Palette palette{};
  int64_t frames = 1;

  void Assign(const Picture& picture) {
    mode = picture.mode;
    width = picture.width;
    height = picture.height;
    pixels.assign(picture.pixels.begin(), picture.pixels.end());
    palette = *picture.palette;
  }
};

// What the presenting side does when the queue is full.
enum class WhenBehind : uint8_t {
  kWait,    // wait for the encoder (virtual time: nothing is lost)
  kRepeat,  // never wait: the picture queued last stands for the new frames as well
};

class VideoQueue {
 public:
  VideoQueue(size_t capacity, WhenBehind whenBehind)
      : capacity_(capacity), whenBehind_(whenBehind) {}

  // Queues `picture` (taking its pixels); false if the queue has been stopped.
  bool Push(SampledPicture& picture) {
    std::unique_lock lock(mutex_);
    if (queue_.size() >= capacity_ && whenBehind_ == WhenBehind::kRepeat && !queue_.empty()) {
      queue_.back().frames += picture.frames;
      ++repeated_;
      return !stopped_;
    }
    spaceFreed_.wait(lock, [&] { return queue_.size() < capacity_ || stopped_; });
    if (stopped_) return false;
    queue_.push_back(std::move(picture));
    pictureQueued_.notify_one();
    return true;
  }

  // The next picture, waiting for one; nothing once the queue is closed and empty.
  std::optional<SampledPicture> Pop() {
    std::unique_lock lock(mutex_);
    pictureQueued_.wait(lock, [&] { return !queue_.empty() || closed_ || stopped_; });
    if (queue_.empty() || stopped_) return std::nullopt;
    SampledPicture next = std::move(queue_.front());
    queue_.pop_front();
    spaceFreed_.notify_one();
    return next;
  }

  // No more pictures: Pop returns what is queued, then nothing.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    pictureQueued_.notify_all();
  }
  // The encoder has given up: nothing is queued any more, and no one waits.
  void Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    queue_.clear();
    pictureQueued_.notify_all();
    spaceFreed_.notify_all();
  }

  // How many times a full queue made the picture before stand for a new one.
  int64_t Repeated() {
    std::lock_guard lock(mutex_);
    return repeated_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable pictureQueued_, spaceFreed_;
  std::deque<SampledPicture> queue_;
  size_t capacity_;
  WhenBehind whenBehind_;
  bool closed_ = false;
  bool stopped_ = false;
  int64_t repeated_ = 0;
};

}  // namespace tolmerak

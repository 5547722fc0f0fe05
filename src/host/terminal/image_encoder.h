#pragma once
// Kitty and sixel images made on a thread of their own: making one of a large terminal takes
// longer than a retrace, and the demo's time must not wait for it. One picture at a time: Start()
// hands over a copy of a picture when Idle(); its image is then taken with TakeImage(), and
// WakeFd() is readable while one waits to be taken.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal/pixel_painter.h"

namespace tolmerak {

class ImageEncoder {
 public:
  ImageEncoder(TerminalGraphics graphics, bool passThrough);
  ~ImageEncoder();
  ImageEncoder(const ImageEncoder&) = delete;
  ImageEncoder& operator=(const ImageEncoder&) = delete;

  // Neither making an image nor holding one that was not taken.
  bool Idle();
  // Makes the image of `picture` for a terminal of `size`. Only when Idle().
  void Start(const Picture& picture, const TerminalSize& size);
  // The image made, if it is done.
  std::optional<std::string> TakeImage();
  int WakeFd() const { return wake_; }

 private:
  void Work();

  PixelPainter painter_;
  int wake_ = -1;  // an eventfd
  std::mutex mutex_;
  std::condition_variable started_;
  bool stop_ = false, busy_ = false, done_ = false;
  VideoMode mode_ = VideoMode::k13h;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  Palette palette_{};
  TerminalSize size_;
  std::string image_;
  std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace tolmerak

/*
 * Holds the pixels and the DAC in memory and counts changes to them. The buffer is allocated once
 * for the larger mode and never resized; the current mode's width sets the row stride, so drawing
 * and reading check against width_ and height_ first. The drawing calls pass colours through
 * MaskColour before storing them.
 */
#include "pc/vga/vga.h"

#include <algorithm>
#include <utility>

#include "pc/stops.h"

namespace tolmerak {

Vga::Vga() : pixels_(640 * 480, 0), dac_(DefaultPalette()) {}

void Vga::SelectMode(VideoMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  width_ = mode == VideoMode::k13h ? 320 : 640;
  height_ = mode == VideoMode::k13h ? 200 : 480;
  std::fill(pixels_.begin(), pixels_.end(), 0);
  dac_ = DefaultPalette();
  // A half-sent colour is forgotten too, so the next data byte is taken as red.
  dacIndex_ = 0;
  dacComponent_ = 0;
  ++changes_;
}

void Vga::Clear() {
  std::fill_n(pixels_.begin(), width_ * height_, 0);
  ++changes_;
}

uint8_t Vga::MaskColour(int colour) const {
  const auto low = static_cast<uint8_t>(colour & 0xFF);
  // In mode 12h, 16 becomes 15, but 256 becomes 0 because the low byte is taken first.
  return mode_ == VideoMode::k12h && low > 15 ? 15 : low;
}

void Vga::SetPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[y * width_ + x] = MaskColour(colour);
  ++changes_;
}

int Vga::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[y * width_ + x];
}

void Vga::FillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  // A box wholly outside ends up reversed by the clamping: columns 330 to 340 at width 320 become
  // 330 to 319. It counts as no change.
  if (x1 > x2 || y1 > y2) return;
  const uint8_t c = MaskColour(colour);
  for (int y = y1; y <= y2; ++y) {
    std::fill_n(pixels_.begin() + y * width_ + x1, x2 - x1 + 1, c);
  }
  ++changes_;
}

void Vga::FloodFill(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const uint8_t c = MaskColour(colour);
  uint8_t* const px = pixels_.data();
  if (px[y * width_ + x] == c) return;
  // Scanline fill with an explicit stack of seeds: each seed grows into its whole run, and the
  // runs above and below it seed further runs.
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    uint8_t* row = px + sy * width_;
    // Another run may have covered this seed since it was pushed. Each run that passes here
    // colours at least its seed, so the loop ends.
    if (row[sx] == c) continue;
    int left = sx;
    while (left > 0 && row[left - 1] != c) --left;
    int right = sx;
    while (right < width_ - 1 && row[right + 1] != c) ++right;
    std::fill(row + left, row + right + 1, c);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height_) continue;
      const uint8_t* next = px + ny * width_;
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        const bool open = next[i] != c;
        // One seed for each open stretch is enough, since it grows sideways when popped: open
        // columns 3 to 5 and 8 to 9 give seeds at 3 and 8.
        if (open && !inRun) seeds.emplace_back(i, ny);
        inRun = open;
      }
    }
  }
  ++changes_;
}

void Vga::OutPort(uint16_t port, uint8_t value) {
  if (port == kDacWriteIndexPort) {
    dacIndex_ = value;
    dacComponent_ = 0;
  } else if (port == kDacDataPort) {
    const auto v = static_cast<uint8_t>(value & 63);
    if (dacComponent_ == 0) dacLatch_.r = v;
    if (dacComponent_ == 1) dacLatch_.g = v;
    if (dacComponent_ == 2) {
      dacLatch_.b = v;
      // The entry changes only with its third byte, so a picture never shows a partly written
      // colour. The 8-bit index wraps from 255 to 0.
      dac_[dacIndex_] = dacLatch_;
      ++dacIndex_;
      ++changes_;
    }
    dacComponent_ = static_cast<uint8_t>((dacComponent_ + 1) % 3);
  }
}

std::span<const uint8_t> Vga::FrameBuffer() const {
  if (mode_ != VideoMode::k13h) throw MakeErrorStop("Illegal function call");
  return {pixels_.data(), kFrameBufferBytes};
}

Picture Vga::View() const {
  return Picture{mode_, width_, height_,
                 std::span<const uint8_t>(pixels_.data(), static_cast<size_t>(width_ * height_)),
                 &dac_};
}

}  // namespace tolmerak

#pragma once
// The VGA adapter in the two modes the program uses: 13h (320 × 200, a byte per pixel, 256
// colours) and 12h (640 × 480, 16 colours, held here as a byte per pixel of value 0 to 15).

#include <cstdint>
#include <span>
#include <vector>

#include "pc/vga/picture.h"

namespace tolmerak {

// The palette the BIOS loads with every mode change.
const Palette& DefaultPalette();

class Vga {
 public:
  static constexpr uint16_t kDacWriteIndexPort = 0x3C8;
  static constexpr uint16_t kDacDataPort = 0x3C9;
  static constexpr int kFrameBufferBytes = 320 * 200;

  Vga();

  // Selecting another mode clears every pixel and reloads the default palette; selecting the
  // current mode again changes nothing.
  void SelectMode(VideoMode mode);
  VideoMode Mode() const { return mode_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Every pixel to colour 0; the palette stays.
  void Clear();

  // Points outside the screen draw nothing.
  void SetPixel(int x, int y, int colour);
  int GetPixel(int x, int y) const;

  // Corners in any order, both included; what lies outside the screen is dropped.
  void FillBox(int x1, int y1, int x2, int y2, int colour);

  // Every pixel reachable from (x, y) through horizontally or vertically adjacent pixels that are
  // not of `colour` takes `colour`. A start outside the screen does nothing.
  void FloodFill(int x, int y, int colour);

  // Port writes: 0x3C8 takes the entry index, then 0x3C9 takes red, green and blue; after the
  // third the index moves on by one. Other ports are ignored.
  void OutPort(uint16_t port, uint8_t value);
  const Palette& Dac() const { return dac_; }

  // The 64000 bytes of mode 13h at segment A000h, pixel (x, y) at y * 320 + x. Mode 13h only.
  std::span<const uint8_t> FrameBuffer() const;

  // Hands the same bytes to `write`, which returns whether it wrote into them; a write counts as
  // a change. Mode 13h only.
  template <typename Write>
  void WriteFrameBuffer(Write&& write) {
    const std::span<const uint8_t> bytes = FrameBuffer();
    if (write(std::span<uint8_t>(pixels_.data(), bytes.size()))) ++changes_;
  }

  // The screen as it stands, for presenting.
  Picture View() const;

  // Counts every change to the picture or the DAC; the PC presents when it has moved.
  uint64_t Changes() const { return changes_; }

 private:
  uint8_t MaskColour(int colour) const;

  VideoMode mode_ = VideoMode::k13h;
  int width_ = 320;
  int height_ = 200;
  std::vector<uint8_t> pixels_;
  Palette dac_{};
  uint8_t dacIndex_ = 0;
  uint8_t dacComponent_ = 0;
  Rgb dacLatch_{};
  uint64_t changes_ = 0;
};

}  // namespace tolmerak

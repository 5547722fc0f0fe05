#pragma once
// Pictures made up for the capture tests, and readers for what capture writes: GIF images played
// onto a canvas, PNG files with their palette and pixel aspect.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/vga/picture.h"

namespace tolmerak::testing {

// A picture the test owns.
struct TestPicture {
  VideoMode mode = VideoMode::k13h;
  int width = 320;
  int height = 200;
  std::vector<uint8_t> pixels;
  Palette palette{};

  Picture View() const { return {mode, width, height, pixels, &palette}; }
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
  void Fill(int x, int y, int w, int h, uint8_t index);
};

// A 320 × 200 or 640 × 480 picture of one index, with a palette whose 256 colours all differ.
TestPicture MakePicture(VideoMode mode, uint8_t index = 0);
Palette DistinctPalette();

// 0xRRGGBB of a DAC entry widened to 8 bits.
uint32_t Colour(const Rgb& dac);

// The 640 × 480 canvas the window would show: each canvas pixel (x, y) shows picture pixel
// (x * width / 640, y * height / 480).
std::vector<uint32_t> OnCanvas(const TestPicture& picture);
// Pixel (x, y) of that canvas.
uint32_t CanvasPixel(const TestPicture& picture, int x, int y);

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay = 0;         // hundredths
  int start = 0;         // hundredths after the start of the recording
  int transparent = -1;  // index, or -1
  int disposal = 0;
  int localSize = 0;  // entries in its own colour table, 0 without one
  std::vector<uint8_t> indices;
  std::vector<uint32_t> colours;  // the table it uses
};

struct DecodedGif {
  int width = 0, height = 0;
  int globalSize = 0;
  bool loopsForever = false;
  std::vector<GifFrame> frames;
  int Duration() const;
};

// Reads every image of a GIF; fails the test and returns nothing if it does not decode.
std::optional<DecodedGif> ReadGif(const std::filesystem::path& file);

// Decodes one image's LZW data (minimum code size, sub-blocks, terminator) of width × height
// pixels with giflib; fails the test and returns nothing if it does not decode.
std::optional<std::vector<uint8_t>> DecodeImageData(const std::vector<uint8_t>& data, int width,
                                                    int height);

// Plays the frames one by one onto a canvas, as a viewer would.
class GifPlayer {
 public:
  explicit GifPlayer(const DecodedGif& gif);
  // Paints frame `index` over the canvas; frames are played in order.
  void Play(size_t index);
  const std::vector<uint32_t>& Canvas() const { return canvas_; }

 private:
  const DecodedGif& gif_;
  std::vector<uint32_t> canvas_;
};

struct DecodedPng {
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<uint32_t> palette;
  uint32_t physX = 0, physY = 0;
  int physUnit = -1;
  std::vector<uint8_t> indices;
};

// Reads a PNG as indices; fails the test and returns nothing if it does not decode.
std::optional<DecodedPng> ReadPng(const std::filesystem::path& file);

std::string ReadText(const std::filesystem::path& file);

}  // namespace tolmerak::testing

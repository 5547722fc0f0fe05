/*
 * Builds pictures with known pixels and decodes GIF and PNG files with giflib and libpng, so that
 * tests can compare what was written with what was meant. Colours end up as 0xRRGGBB numbers on
 * both sides: Colour widens palette entries, while the readers pack the bytes of the file's
 * tables. ReadGif copies the frames out of giflib's memory, and GifPlayer then paints them in
 * order onto one canvas, which can be compared with OnCanvas. A file that can't be opened or
 * decoded adds a test failure and yields nullopt, so callers must check the result before using
 * it.
 */
#include "capture_helpers.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tolmerak::testing {

// Nothing is clipped: the rectangle must lie inside the picture, since at() does not check its
// index.
void TestPicture::Fill(int x, int y, int w, int h, uint8_t index) {
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) at(col, row) = index;
  }
}

// Red holds the low six bits of the index and green the top two, so these two alone make every
// entry unique, and all parts stay within the DAC's 0 to 63. Index 200 gives red 8, green 3, blue
// 56.
Palette DistinctPalette() {
  Palette palette;
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>(i >> 6),
                                       static_cast<uint8_t>((i * 7) & 63)};
  }
  return palette;
}

TestPicture MakePicture(VideoMode mode, uint8_t index) {
  TestPicture picture;
  picture.mode = mode;
  picture.width = mode == VideoMode::k13h ? 320 : 640;
  picture.height = mode == VideoMode::k13h ? 200 : 480;
  picture.pixels.assign(static_cast<size_t>(picture.width * picture.height), index);
  picture.palette = DistinctPalette();
  return picture;
}

uint32_t Colour(const Rgb& dac) {
  return static_cast<uint32_t>(Widen6To8(dac.r)) << 16 |
         static_cast<uint32_t>(Widen6To8(dac.g)) << 8 | Widen6To8(dac.b);
}

// Integer division repeats picture pixels to fill the canvas. From 320 × 200 each column shows
// twice and rows show three or two times: canvas rows 0 to 2 show picture row 0, rows 3 and 4 show
// row 1. The last canvas pixel (639, 479) maps to (319, 199), still inside.
uint32_t CanvasPixel(const TestPicture& picture, int x, int y) {
  const int sx = x * picture.width / 640;
  const int sy = y * picture.height / 480;
  return Colour(picture.palette[picture.pixels[static_cast<size_t>(sy * picture.width + sx)]]);
}

std::vector<uint32_t> OnCanvas(const TestPicture& picture) {
  std::vector<uint32_t> canvas(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      canvas[static_cast<size_t>(y * 640 + x)] = CanvasPixel(picture, x, y);
  return canvas;
}

int DecodedGif::Duration() const {
  int total = 0;
  for (const GifFrame& frame : frames) total += frame.delay;
  return total;
}

namespace {

std::vector<uint32_t> Colours(const ColorMapObject* map) {
  std::vector<uint32_t> colours;
  if (map == nullptr) return colours;
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    colours.push_back(static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 |
                      c.Blue);
  }
  return colours;
}

// The loop request spans two neighbouring blocks: the application name, then a sub-block with 1
// and a 16-bit repeat count, where 0 means without end. A finite count therefore returns false.
// The bound i + 1 < count also covers an image with no blocks.
bool LoopsForever(const ExtensionBlock* blocks, int count) {
  for (int i = 0; i + 1 < count; ++i) {
    const ExtensionBlock& app = blocks[i];
    const ExtensionBlock& data = blocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<DecodedGif> ReadGif(const std::filesystem::path& file) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "cannot open " << file << ": " << GifErrorString(error);
    return std::nullopt;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    ADD_FAILURE() << "cannot decode " << file << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  DecodedGif decoded;
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  decoded.globalSize = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
  int start = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // giflib keeps extensions with the image that follows them, so a loop request ahead of all
    // frames is found on the first.
    if (i == 0)
      decoded.loopsForever = LoopsForever(image.ExtensionBlocks, image.ExtensionBlockCount);
    GraphicsControlBlock control{};
    // A frame without a graphics control block leaves `control` as set here. Zero would wrongly
    // make index 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.delay = control.DelayTime;
    frame.start = start;
    frame.transparent = control.TransparentColor;
    frame.disposal = control.DisposalMode;
    frame.localSize = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap->ColorCount : 0;
    // The pixels are copied because DGifCloseFile frees giflib's own.
    frame.indices.assign(image.RasterBits, image.RasterBits + frame.width * frame.height);
    frame.colours = Colours(image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap);
    // Each frame starts when the delays before it have passed: delays of 5, 10 and 5 give starts
    // 0, 5 and 15.
    start += frame.delay;
    decoded.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

namespace {

struct MemoryReader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
};

// Hands over at most what is left. At the end of the bytes the count falls short of `length`,
// which giflib takes as a read error, so truncated data fails to decode.
int ReadFromMemory(GifFileType* gif, GifByteType* into, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const size_t count = std::min(static_cast<size_t>(length), reader->bytes.size() - reader->at);
  std::memcpy(into, reader->bytes.data() + reader->at, count);
  reader->at += count;
  return static_cast<int>(count);
}

// GIF words are little-endian: 320 goes out as 0x40, 0x01.
void PutWord(std::vector<uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::optional<std::vector<uint8_t>> DecodeImageData(const std::vector<uint8_t>& data, int width,
                                                    int height) {
  // A file of that one image: a 256-entry global table, then the image.
  std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(file, width);
  PutWord(file, height);
  // 0xF7 announces the global table, its low three bits 7 meaning 2^(7 + 1) = 256 entries. The
  // colours can all stay zero, as only indices are returned.
  file.insert(file.end(), {0xF7, 0, 0});
  file.resize(file.size() + 3 * 256, 0);
  file.push_back(0x2C);
  for (const int value : {0, 0, width, height}) PutWord(file, value);
  file.push_back(0);
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(0x3B);

  // The reader refers to `file` without copying it, so both must stay alive until the GIF is
  // closed.
  MemoryReader reader{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "cannot open the image: " << GifErrorString(error);
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> pixels;
  if (DGifSlurp(gif) == GIF_ERROR || gif->ImageCount != 1) {
    ADD_FAILURE() << "cannot decode the image: " << GifErrorString(gif->Error);
  } else {
    const GifByteType* raster = gif->SavedImages[0].RasterBits;
    pixels.emplace(raster, raster + static_cast<size_t>(width) * static_cast<size_t>(height));
  }
  DGifCloseFile(gif, &error);
  return pixels;
}

// Keeps a reference to `gif`, which must outlive the player. The canvas starts black.
GifPlayer::GifPlayer(const DecodedGif& gif)
    : gif_(gif), canvas_(static_cast<size_t>(gif.width * gif.height), 0) {}

void GifPlayer::Play(size_t index) {
  const GifFrame& frame = gif_.frames[index];
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int i = frame.indices[static_cast<size_t>(y * frame.width + x)];
      // A transparent pixel keeps what earlier frames painted, which is why the order of play
      // matters. A frame without transparency has -1 here, which no index equals.
      if (i == frame.transparent) continue;
      ASSERT_LT(static_cast<size_t>(i), frame.colours.size()) << "frame " << index;
      canvas_[static_cast<size_t>((frame.top + y) * gif_.width + frame.left + x)] =
          frame.colours[static_cast<size_t>(i)];
    }
  }
}

namespace {

void OnPngError(png_structp png, png_const_charp message) {
  ADD_FAILURE() << "libpng: " << message;
  // libpng does not allow an error handler to return, so this jumps back to the setjmp in Decode.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Plain data only between setjmp and longjmp.
bool Decode(std::FILE* file, DecodedPng& out, std::vector<uint8_t>& pixels) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call lands here with a nonzero value. The vectors being filled
  // belong to ReadPng, so the jump skips none of their destructors.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.bitDepth = png_get_bit_depth(png, info);
  out.colourType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) != 0) {
    out.palette.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      out.palette[static_cast<size_t>(i)] = static_cast<uint32_t>(palette[i].red) << 16 |
                                            static_cast<uint32_t>(palette[i].green) << 8 |
                                            palette[i].blue;
    }
  }
  png_uint_32 x = 0, y = 0;
  int unit = -1;
  // Without a pHYs chunk, physUnit stays -1, which tells a missing aspect from one that was
  // stored.
  if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
    out.physX = x;
    out.physY = y;
    out.physUnit = unit;
  }
  // At other bit depths no rows are read: the call still succeeds with size, palette and aspect,
  // but the indices stay empty.
  if (out.bitDepth == 8) {
    pixels.resize(static_cast<size_t>(out.width * out.height));
    for (int row = 0; row < out.height; ++row) {
      png_read_row(png, pixels.data() + static_cast<size_t>(row * out.width), nullptr);
    }
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<DecodedPng> ReadPng(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    ADD_FAILURE() << "cannot open " << file;
    return std::nullopt;
  }
  DecodedPng decoded;
  std::vector<uint8_t> pixels;
  const bool ok = Decode(in, decoded, pixels);
  // libpng leaves a file given to png_init_io open, so it is closed here, before the result is
  // looked at.
  std::fclose(in);
  if (!ok) return std::nullopt;
  decoded.indices = std::move(pixels);
  return decoded;
}

// A file that can't be opened gives an empty string, the same as an empty file, and adds no test
// failure.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tolmerak::testing

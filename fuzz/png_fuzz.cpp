// The PNG encoder round-tripped through libpng: the file decodes to the picture's indices, its
// DAC widened to 8 bits (16 entries in the 16-colour mode), and its pixel aspect.

#include <fuzzer/FuzzedDataProvider.h>
#include <png.h>
#include <stdio.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "capture/png_encode.h"
#include "fuzz_check.h"
#include "fuzz_pictures.h"

namespace {

struct Reader {
  const char* bytes;
  size_t size, at = 0;
};

// libpng takes the full `length` as delivered, so the check must come before the copy: a file that
// ends too early fails here instead of being read past its end.
void ReadBytes(png_structp png, png_bytep into, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  Check(reader->at + length <= reader->size);
  std::memcpy(into, reader->bytes + reader->at, length);
  reader->at += length;
}

// libpng requires that its error handler not return. Aborting meets that without a setjmp and
// turns any file libpng rejects into a fault.
void OnError(png_structp, png_const_charp) { std::abort(); }
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolmerak;
  FuzzedDataProvider input(data, size);
  fuzz::OwnPicture picture;
  // The extra step lets NextPicture also run on input already used up: a single byte gives either
  // the default picture or one made with nothing left to read. Only the last picture is encoded.
  if (input.ConsumeBool()) picture = fuzz::NextPicture(input, picture);
  while (input.remaining_bytes() > 0) picture = fuzz::NextPicture(input, picture);

  char* bytes = nullptr;
  size_t length = 0;
  FILE* memory = open_memstream(&bytes, &length);
  Check(memory != nullptr);
  EncodePng(picture.View(), memory, "memory");
  Check(std::fclose(memory) == 0);

  // open_memstream settles `bytes` and `length` only at a flush or close, so this has to follow
  // the fclose. The reader must outlive `png`, which keeps its address.
  Reader reader{bytes, length};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &reader, ReadBytes);
  png_read_info(png, info);
  Check(png_get_image_width(png, info) == static_cast<png_uint_32>(picture.width) &&
        png_get_image_height(png, info) == static_cast<png_uint_32>(picture.height) &&
        png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_bit_depth(png, info) == 8);
  png_colorp colours = nullptr;
  int count = 0;
  Check(png_get_PLTE(png, info, &colours, &count) != 0);
  const bool sixteen = picture.mode == VideoMode::k12h;
  Check(count == (sixteen ? 16 : 256));
  for (int i = 0; i < count; ++i) {
    const Rgb& dac = picture.palette[static_cast<size_t>(i)];
    Check(colours[i].red == Widen6To8(dac.r) && colours[i].green == Widen6To8(dac.g) &&
          colours[i].blue == Widen6To8(dac.b));
  }
  png_uint_32 physX = 0, physY = 0;
  int unit = 0;
  const PixelsPerUnit aspect = PixelAspect(picture.width, picture.height);
  Check(png_get_pHYs(png, info, &physX, &physY, &unit) != 0 && physX == aspect.x &&
        physY == aspect.y);
  // Depth 8 means one byte per index, even with 16 colours, so rows lie `width` bytes apart: at
  // width 640, row 2 starts at byte 1280.
  std::vector<uint8_t> pixels(static_cast<size_t>(picture.width * picture.height));
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    rows[static_cast<size_t>(y)] = &pixels[static_cast<size_t>(y * picture.width)];
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixel data fails too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(bytes);
  Check(pixels == picture.pixels);
  return 0;
}

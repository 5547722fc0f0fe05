/*
 * Decodes a PNG in memory to RGBA with libpng's simplified reader, returning nullopt if the header
 * or the pixels cannot be read.
 */
#include <png.h>

#include "capture/capture.h"

namespace tolmerak {

std::optional<RgbaImage> DecodePngRgba(std::span<const uint8_t> png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  RgbaImage decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  // PNG_IMAGE_SIZE depends on the format set above: four bytes a pixel.
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return decoded;
}

}  // namespace tolmerak

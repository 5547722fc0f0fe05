#include "capture/png_encode.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <numeric>

#include "capture/capture_files.h"

namespace tolmerak {
namespace {

// Everything the encoder needs, in plain data: libpng reports errors by longjmp, which must not
// cross anything with a destructor.
struct PngJob {
  std::FILE* file = nullptr;
  const uint8_t* pixels = nullptr;
  bool rgb = false;  // 3 bytes a pixel, no palette
  int width = 0;
  int height = 0;
  png_color palette[256]{};
  int paletteSize = 0;
  PixelsPerUnit aspect;
  char message[160]{};
  int error = 0;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  job->error = errno;
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Returns false with job.message (and job.error when the system said why) set on failure.
bool RunPngJob(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, job.file);
  // Indexed pictures compress best unfiltered; a middling level keeps a frame a millisecond.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 6);
  // Scaled pictures repeat rows and columns, which the filters turn into runs of zeros.
  if (job.rgb) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height),
               8, job.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (!job.rgb) png_set_PLTE(png, info, job.palette, job.paletteSize);
  png_set_pHYs(png, info, job.aspect.x, job.aspect.y, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  const size_t rowBytes = static_cast<size_t>(job.width) * (job.rgb ? 3 : 1);
  for (int y = 0; y < job.height; ++y)
    png_write_row(png, job.pixels + static_cast<size_t>(y) * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

void Encode(PngJob& job, const std::filesystem::path& path) {
  errno = 0;
  if (RunPngJob(job)) return;
  if (job.error != 0) throw CaptureFailure("write", path, job.error);
  throw CaptureError("cannot write " + path.string() + ": " +
                     (job.message[0] != 0 ? job.message : "out of memory"));
}

}  // namespace

PixelsPerUnit PixelAspect(int width, int height) {
  // Pixels per unit across and down are as width / 4 to height / 3.
  const auto x = static_cast<uint32_t>(3 * width);
  const auto y = static_cast<uint32_t>(4 * height);
  const uint32_t g = std::gcd(x, y);
  return {x / g, y / g};
}

void EncodePng(const Picture& picture, std::FILE* file, const std::filesystem::path& path) {
  auto job = std::make_unique<PngJob>();
  job->file = file;
  job->pixels = picture.pixels.data();
  job->width = picture.width;
  job->height = picture.height;
  job->aspect = PixelAspect(picture.width, picture.height);
  // The 16-colour mode shows the first 16 DAC entries only.
  const bool sixteen =
      picture.mode == VideoMode::k12h &&
      std::all_of(picture.pixels.begin(), picture.pixels.end(), [](uint8_t p) { return p < 16; });
  job->paletteSize = sixteen ? 16 : 256;
  for (int i = 0; i < job->paletteSize; ++i) {
    const Rgb& c = (*picture.palette)[static_cast<size_t>(i)];
    job->palette[i] = {Widen6To8(c.r), Widen6To8(c.g), Widen6To8(c.b)};
  }
  Encode(*job, path);
}

void EncodePng(const RgbImage& image, std::FILE* file, const std::filesystem::path& path) {
  auto job = std::make_unique<PngJob>();
  job->file = file;
  job->pixels = image.rgb.data();
  job->rgb = true;
  job->width = image.width;
  job->height = image.height;
  Encode(*job, path);
}

}  // namespace tolmerak

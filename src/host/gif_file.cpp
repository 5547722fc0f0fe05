/*
 * Writes an animated GIF through giflib, whose bytes come back through the Write callback into a
 * file this class owns. The constructor opens both, Begin puts the screen header and loop block,
 * Put adds one image, and Close writes the end. Begin must precede the first Put, and nothing may
 * be put after Close. A failed write is kept in writeErrno_ until Check or Close turns it into an
 * exception.
 */
#include "host/gif_file.h"

#include <gif_lib.h>

#include <cerrno>
#include <optional>

namespace tolmerak {
namespace {

// A giflib colour map built from our table, freed with it.
struct ColourMap {
  // giflib returns null for a size that is not a power of two as well as when memory runs out, so
  // callers test map first.
  ColourMap(const ColourTable& colours, int size) : map(GifMakeMapObject(size, nullptr)) {
    if (map == nullptr) return;
    for (int i = 0; i < size; ++i) {
      const uint32_t c = colours[static_cast<size_t>(i)];
      // The casts keep the low 8 bits: 0x123456 gives 0x12, 0x34 and 0x56.
      map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                        static_cast<GifByteType>(c)};
    }
  }
  ~ColourMap() { GifFreeMapObject(map); }
  ColourMap(const ColourMap&) = delete;
  ColourMap& operator=(const ColourMap&) = delete;
  ColorMapObject* map;
};

}  // namespace

GifFile::GifFile(std::filesystem::path path) : path_(std::move(path)) {
  file_ = OpenForWriting(path_);
  int error = 0;
  gif_ = EGifOpen(this, &GifFile::Write, &error);
  if (gif_ == nullptr) Fail(error);
  // True selects GIF89a, the version that has the extensions Begin and Put write.
  EGifSetGifVersion(gif_, true);
}

// Runs only where Close has not taken gif_; errors are dropped because a destructor must not
// throw. file_ is still open here, since members are destroyed after this body.
GifFile::~GifFile() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

int GifFile::Write(GifFileType* gif, const unsigned char* bytes, int length) {
  auto* self = static_cast<GifFile*>(gif->UserData);
  // After one failure nothing more is written, so the first cause is the one reported.
  if (self->writeErrno_ != 0 || !self->file_) return 0;
  // Cleared so that a short write that sets no errno becomes EIO, not some older error.
  errno = 0;
  const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), self->file_.get());
  if (written != static_cast<size_t>(length)) self->writeErrno_ = errno != 0 ? errno : EIO;
  return static_cast<int>(written);
}

void GifFile::Check(int result) {
  // giflib ignores failed writes in places, so the write callback's record is checked too.
  if (result == GIF_ERROR || writeErrno_ != 0) Fail(gif_->Error);
}

void GifFile::Fail(int giflibError) {
  if (writeErrno_ != 0) throw CaptureFailure("write", path_, writeErrno_);
  const char* cause = GifErrorString(giflibError);
  throw CaptureError("cannot write " + path_.string() + ": " + (cause ? cause : "GIF error"));
}

void GifFile::Begin(const ColourTable& global, int size) {
  ColourMap colours(global, size);
  if (colours.map == nullptr) Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  Check(EGifPutScreenDesc(gif_, kCanvasWidth, kCanvasHeight, 8, 0, colours.map));
  // NETSCAPE2.0: loop forever.
  static constexpr GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                                 'P', 'E', '2', '.', '0'};
  // Sub-block number 1, then a two-byte repeat count, low byte first, where 0 means endless.
  static constexpr GifByteType kLoopForever[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
  Check(EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication));
  Check(EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever));
  Check(EGifPutExtensionTrailer(gif_));
}

void GifFile::Put(GifImage& image, int delay) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // In hundredths of a second, so 50 is half a second.
  control.DelayTime = delay;
  control.TransparentColor = image.transparent >= 0 ? image.transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
  std::optional<ColourMap> local;
  if (image.localSize > 0) {
    local.emplace(image.local, image.localSize);
    if (local->map == nullptr) Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  }
  if (!local && gif_->Image.ColorMap != nullptr) {
    // giflib drops the previous image's table here without freeing it.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  Check(EGifPutImageDesc(gif_, image.left, image.top, image.width, image.height, false,
                         local ? local->map : nullptr));
  // giflib masks the indices in place to the table's size; ours fit it already.
  Check(EGifPutLine(gif_, image.pixels.data(), image.width * image.height));
}

void GifFile::Close() {
  int error = 0;
  // Forgotten before closing, so that when Fail throws the destructor does not close the handle
  // again.
  GifFileType* gif = gif_;
  gif_ = nullptr;
  // giflib writes the trailer through Write and leaves our file open.
  if (EGifCloseFile(gif, &error) == GIF_ERROR || writeErrno_ != 0) Fail(error);
  CloseWritten(std::move(file_), path_);
}

}  // namespace tolmerak

/*
 * Writes the GIF as a stream that grows at its end, while the colour table near its start is
 * filled in later. Begin writes all 256 entries, used or not, so Update can overwrite them in
 * place without moving what follows. entriesWritten_ marks where the next update starts. Put and
 * Close write at the current position, so Update and CopyTo seek back to the end when they are
 * done.
 */
#include "capture/gif/gif_file.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tolmerak {
namespace {

// Where the global table starts: after the signature and the logical screen descriptor.
constexpr long kGlobalTableOffset = 13;

constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kGraphicControl = 0xF9;
constexpr uint8_t kApplication = 0xFF;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kLeaveInPlace = 1 << 2;  // disposal method 1
constexpr uint8_t kHasTransparency = 1;
constexpr uint8_t kHasColourTable = 0x80;

// Low byte first, as GIF stores its words: 640 becomes 0x80, 0x02.
void PutWord(std::vector<uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutColours(std::vector<uint8_t>& bytes, const uint32_t* colours, int count) {
  for (int i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(colours[i] >> 16));
    bytes.push_back(static_cast<uint8_t>(colours[i] >> 8));
    bytes.push_back(static_cast<uint8_t>(colours[i]));
  }
}

// The size field of a colour table of `size` entries (2 to 256, a power of two).
uint8_t SizeBits(int size) {
  // A field of n stands for 2 << n entries, so 16 gives 3 and 256 gives 7.
  uint8_t bits = 0;
  while (2 << bits < size) ++bits;
  return bits;
}

}  // namespace

// path_ is declared before file_ and so is copied before the argument is moved from.
GifFile::GifFile(std::filesystem::path path) : path_(path), file_(std::move(path)) {}

void GifFile::Write(const void* bytes, size_t length) {
  // Cleared first so that a failure which sets no errno does not report an older error.
  errno = 0;
  if (std::fwrite(bytes, 1, length, file_.get()) != length) {
    throw CaptureFailure("write", path_, errno);
  }
}

void GifFile::Seek(long offset, int origin) {
  errno = 0;
  if (std::fseek(file_.get(), offset, origin) != 0) throw CaptureFailure("write", path_, errno);
}

void GifFile::Begin(const GlobalTable& global) {
  // These 6 bytes and the 7 of the screen descriptor make up kGlobalTableOffset; Update relies on
  // that sum.
  std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(bytes, kCanvasWidth);
  PutWord(bytes, kCanvasHeight);
  // A global table of 256 entries, 8 bits a component; background 0, no aspect.
  bytes.insert(
      bytes.end(),
      {static_cast<uint8_t>(kHasColourTable | 7 << 4 | SizeBits(GlobalTable::kSize)), 0, 0});
  PutColours(bytes, global.Colours().data(), GlobalTable::kSize);
  // NETSCAPE2.0: loop forever.
  bytes.insert(bytes.end(), {kExtension, kApplication, 11});
  for (const char c : {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}) {
    bytes.push_back(static_cast<uint8_t>(c));
  }
  bytes.insert(bytes.end(), {3, 1, 0, 0, 0});
  Write(bytes.data(), bytes.size());
  entriesWritten_ = global.Used();
}

void GifFile::Update(const GlobalTable& global) {
  // A table that was full at Begin ends here each time, so such a file is never rewritten.
  if (global.Used() == entriesWritten_) return;
  std::vector<uint8_t> bytes;
  PutColours(bytes, global.Colours().data() + entriesWritten_, global.Used() - entriesWritten_);
  // Three bytes an entry: with 10 entries written, the next one lies at 13 + 30 = 43.
  Seek(kGlobalTableOffset + 3 * entriesWritten_, SEEK_SET);
  Write(bytes.data(), bytes.size());
  Seek(0, SEEK_END);
  entriesWritten_ = global.Used();
}

void GifFile::Put(const GifImage& image, int delay) {
  std::vector<uint8_t> bytes = {kExtension, kGraphicControl, 4};
  bytes.push_back(kLeaveInPlace | (image.transparent >= 0 ? kHasTransparency : 0));
  PutWord(bytes, delay);
  // With no transparent index, -1 is written as 0, which readers ignore because the flag is not
  // set.
  bytes.insert(bytes.end(), {static_cast<uint8_t>(std::max(image.transparent, 0)), 0});
  bytes.push_back(kImageSeparator);
  PutWord(bytes, image.left);
  PutWord(bytes, image.top);
  PutWord(bytes, image.width);
  PutWord(bytes, image.height);
  if (image.localSize > 0) {
    bytes.push_back(kHasColourTable | SizeBits(image.localSize));
    PutColours(bytes, image.local.data(), image.localSize);
  } else {
    bytes.push_back(0);
  }
  Write(bytes.data(), bytes.size());
  // The data brings its own code size byte and closing empty block, so nothing goes between it and
  // the descriptor.
  Write(image.data.data(), image.data.size());
}

GifFile GifFile::CopyTo(const std::filesystem::path& copy) {
  errno = 0;
  if (std::fflush(file_.get()) != 0) throw CaptureFailure("write", path_, errno);
  // The position is the length because writing goes on at the end of the file.
  const long length = std::ftell(file_.get());
  if (length < 0) throw CaptureFailure("write", path_, errno);
  GifFile copied{ReplacingFile(copy)};
  std::vector<uint8_t> chunk(64 * 1024);
  // A stream open for both needs a seek between writing and reading, and another before it writes
  // again.
  Seek(0, SEEK_SET);
  for (long left = length; left > 0;) {
    const size_t want = static_cast<size_t>(std::min<long>(left, static_cast<long>(chunk.size())));
    errno = 0;
    if (std::fread(chunk.data(), 1, want, file_.get()) != want) {
      // Saved because Seek clears errno.
      const int error = errno;
      Seek(0, SEEK_END);
      throw CaptureFailure("read", path_, error);
    }
    copied.Write(chunk.data(), want);
    left -= static_cast<long>(want);
  }
  Seek(0, SEEK_END);
  // Lets Update on the copy go on from the same entry.
  copied.entriesWritten_ = entriesWritten_;
  return copied;
}

void GifFile::Close() {
  Write(&kTrailer, 1);
  file_.Commit();
}

}  // namespace tolmerak

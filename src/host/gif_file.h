#pragma once
// An animated GIF being written, image by image, through giflib.

#include <cstdio>
#include <filesystem>

#include "host/capture_files.h"
#include "host/gif_canvas.h"

struct GifFileType;

namespace tolmerak {

class GifFile {
 public:
  // Creates or truncates the file; throws CaptureError naming it if that fails.
  explicit GifFile(std::filesystem::path path);
  // Closes without completing if Close was not called.
  ~GifFile();
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  // The logical screen, kCanvasWidth × kCanvasHeight, with the first `size` (a power of two)
  // entries of `global` as the global colour table, set to loop forever. Once, before any image.
  void Begin(const ColourTable& global, int size);

  // One image shown for `delay` hundredths (at most 65535), left in place for the next.
  void Put(GifImage& image, int delay);

  // Writes the trailer and closes the file.
  void Close();

  const std::filesystem::path& Path() const { return path_; }

 private:
  static int Write(GifFileType* gif, const unsigned char* bytes, int length);
  void Check(int giflibResult);
  [[noreturn]] void Fail(int giflibError);

  std::filesystem::path path_;
  FilePtr file_;
  GifFileType* gif_ = nullptr;
  int writeErrno_ = 0;
};

}  // namespace tolmerak

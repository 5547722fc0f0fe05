#pragma once
// An animated GIF being written, image by image: the logical screen with its global colour table,
// one graphic control block and image per picture, and the trailer.

#include <cstdio>
#include <filesystem>

#include "capture/capture_files.h"
#include "capture/gif/gif_global_table.h"
#include "capture/gif/gif_image.h"

namespace tolmerak {

class GifFile {
 public:
  // Begins the file under a temporary name beside `path` (see ReplacingFile); throws
  // CaptureError naming it if that fails.
  explicit GifFile(std::filesystem::path path);

  // The logical screen, kCanvasWidth × kCanvasHeight, with the global table as it stands, set to
  // loop forever. Once, before any image.
  void Begin(const GlobalTable& global);

  // Writes the entries the global table took since Begin or the last Update, before an image uses
  // them (the file is a plain one of its own until it is whole, so its start can be rewritten).
  void Update(const GlobalTable& global);

  // One image shown for `delay` hundredths (at most 65535), left in place for the next.
  void Put(const GifImage& image, int delay);

  // Writes the trailer, closes the file and puts it in its place. A file not closed never
  // replaces what was there.
  void Close();

  // The file as written so far copied to `copy`, which is opened to go on from there as this
  // file would. Throws CaptureError naming the file that failed.
  GifFile CopyTo(const std::filesystem::path& copy);

  const std::filesystem::path& Path() const { return path_; }

 private:
  explicit GifFile(ReplacingFile file) : path_(file.Target()), file_(std::move(file)) {}
  void Write(const void* bytes, size_t length);
  void Seek(long offset, int origin);

  std::filesystem::path path_;
  ReplacingFile file_;
  int entriesWritten_ = 0;
};

}  // namespace tolmerak

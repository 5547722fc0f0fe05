#pragma once
// The file a video is written to: capture's replacing file (a temporary file beside the target,
// renamed over it when the recording ends), written straight through to the disk at every write
// (nothing waits in a buffer of ours), and put in place both when the recording ends whole and
// when the disk fills up, cut back to what plays. A run killed outright leaves the temporary
// file, which plays up to its last complete cluster or fragment.

#include <cstdint>
#include <filesystem>
#include <span>

#include "capture/capture_files.h"

namespace tolmerak {

class VideoFile {
 public:
  // Creates the temporary file; throws CaptureError naming the target if that fails.
  explicit VideoFile(std::filesystem::path target);

  // Writes all of `bytes` at the current offset; throws CaptureError naming the target.
  void Write(std::span<const uint8_t> bytes);
  // Moves the offset as lseek does; returns the new one, or throws.
  int64_t Seek(int64_t offset, int whence);
  int64_t Size() const;
  // Cuts the file back to `size` bytes (a failed write may have left part of a cluster).
  void Truncate(int64_t size) noexcept;

  // Closes the file and puts it in the target's place. Throws CaptureError if that fails.
  void Close();

  const std::filesystem::path& Target() const { return file_.Target(); }

 private:
  int Descriptor() const;

  ReplacingFile file_;
  bool closed_ = false;
};

}  // namespace tolmerak

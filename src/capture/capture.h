#pragma once
// Capture watches what the host presents: every distinct frame as a PNG (--frames), the run as
// an animated GIF (--record), and single screenshots. Only this layer knows libpng; GIF files it
// writes itself.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/vga/picture.h"

namespace tolmerak {

// A capture file could not be opened or written. what() names the file and the cause.
class CaptureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // A presented picture, `at` after the start of the run.
  virtual void Frame(const Picture& picture, Nanos at) = 0;
  // The run ends at `at`: complete the files. A sink destroyed without Finish completes them
  // as of its last frame.
  virtual void Finish(Nanos at) = 0;
};

// Every distinct frame as DIR/000001.png, 000002.png, ..., and DIR/frames.tsv with one row per
// frame: number, seconds since the start, mode; frames.tsv is put in place anew every few frames
// and when the run ends.
// Creates DIR, or empties it of an earlier run's frames (the names IsFramesFile accepts); throws
// CaptureError if it can't.
std::unique_ptr<FrameSink> MakeFramesWriter(const std::filesystem::path& dir);

// Whether a file of that name in a --frames folder is a run's: NNNNNN.png, frames.tsv, or one
// being written when its run was killed.
bool IsFramesFile(std::string_view name);

// A GIF recording that can be written out as it stands while it goes on.
class GifRecording : public FrameSink {
 public:
  // Writes `copy` as Finish(at) would leave the recording, which goes on unchanged. Throws
  // CaptureError.
  virtual void WriteSoFar(Nanos at, const std::filesystem::path& copy) = 0;
};

// The run as one animated GIF on a 640 × 480 canvas, from `from` into the run on: its first
// image shows the picture presented last at or before then. Opens the file at once; throws
// CaptureError if it can't.
std::unique_ptr<GifRecording> MakeGifRecorder(const std::filesystem::path& file, Nanos from = {});

// An 8-bit indexed PNG of the picture with the DAC palette and its pixel aspect (pHYs).
void WritePng(const Picture& picture, const std::filesystem::path& file);

// A picture in 8-bit RGB, three bytes a pixel, row after row: the picture as a window shows it.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Saves a screenshot as DIR/tolmerak-NNNN.png, NNNN the next free number, and returns its path:
// an RGB picture as it is, an indexed one exactly as the PC holds it as tolmerak-NNNN-WxH.png
// (its size). DIR is made if it is missing, but not its parent.
std::filesystem::path SaveScreenshot(const RgbImage& image, const std::filesystem::path& dir);

// A picture in 8-bit RGBA, four bytes a pixel, row after row.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The PNG file `png` (its bytes) as RGBA; nothing if it is no PNG that can be read.
std::optional<RgbaImage> DecodePngRgba(std::span<const uint8_t> png);
std::filesystem::path SaveScreenshot(const Picture& picture, const std::filesystem::path& dir);

// All sinks of a run together.
class Capture {
 public:
  void Add(std::unique_ptr<FrameSink> sink) { sinks_.push_back(std::move(sink)); }
  void Frame(const Picture& picture, Nanos at) {
    for (auto& sink : sinks_) sink->Frame(picture, at);
  }
  void Finish(Nanos at) {
    for (auto& sink : sinks_) sink->Finish(at);
  }

 private:
  std::vector<std::unique_ptr<FrameSink>> sinks_;
};

}  // namespace tolmerak

// --frames DIR: every distinct presented frame as a numbered PNG, and frames.tsv listing when
// each was presented and in which mode.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "capture/capture.h"
#include "capture/capture_files.h"

namespace tolmerak {
namespace {

class FramesWriter final : public FrameSink {
 public:
  explicit FramesWriter(std::filesystem::path dir)
      : dir_(std::move(dir)), tsvPath_(dir_ / "frames.tsv") {
    CreateFolder(dir_);
    tsv_ = OpenForWriting(tsvPath_);
  }

  ~FramesWriter() override = default;  // the rows are on disk already; closing loses nothing

  void Frame(const Picture& picture, Nanos at) override {
    if (!tsv_ || SameAsPrevious(picture)) return;
    const int number = count_ + 1;
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", number);
    WritePng(picture, dir_ / name);
    WriteRow(number, at, picture.mode);
    count_ = number;
    Remember(picture);
  }

  void Finish(Nanos) override {
    if (tsv_) CloseWritten(std::move(tsv_), tsvPath_);
  }

 private:
  bool SameAsPrevious(const Picture& picture) const {
    return count_ > 0 && picture.mode == mode_ && picture.width == width_ &&
           picture.height == height_ && *picture.palette == palette_ &&
           std::equal(picture.pixels.begin(), picture.pixels.end(), pixels_.begin(), pixels_.end());
  }

  void Remember(const Picture& picture) {
    mode_ = picture.mode;
    width_ = picture.width;
    height_ = picture.height;
    palette_ = *picture.palette;
    pixels_.assign(picture.pixels.begin(), picture.pixels.end());
  }

  // "7<TAB>1.234567<TAB>13h", flushed at once so an interrupted run keeps every row.
  void WriteRow(int number, Nanos at, VideoMode mode) {
    const int64_t micros = (at.count() + 500) / 1000;
    errno = 0;
    const bool written =
        std::fprintf(tsv_.get(), "%d\t%" PRId64 ".%06" PRId64 "\t%s\n", number, micros / 1000000,
                     micros % 1000000, mode == VideoMode::k12h ? "12h" : "13h") > 0 &&
        std::fflush(tsv_.get()) == 0;
    if (!written) throw CaptureFailure("write", tsvPath_, errno);
  }

  std::filesystem::path dir_;
  std::filesystem::path tsvPath_;
  FilePtr tsv_;
  int count_ = 0;
  VideoMode mode_ = VideoMode::k13h;
  int width_ = 0;
  int height_ = 0;
  Palette palette_{};
  std::vector<uint8_t> pixels_;
};

}  // namespace

std::unique_ptr<FrameSink> MakeFramesWriter(const std::filesystem::path& dir) {
  return std::make_unique<FramesWriter>(dir);
}

}  // namespace tolmerak

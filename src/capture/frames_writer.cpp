// --frames DIR: every distinct presented frame as a numbered PNG, and frames.tsv listing when
// each was presented and in which mode. An earlier run's frames go first, the index before the
// pictures, so that what stays of them while they go is never listed wrongly.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "capture/capture.h"
#include "capture/capture_files.h"

namespace tolmerak {
namespace {

constexpr std::string_view kIndexName = "frames.tsv";

bool IsFrameName(std::string_view name) {
  if (name.size() != 10 || !name.ends_with(".png")) return false;
  return std::all_of(name.begin(), name.begin() + 6,
                     [](char ch) { return ch >= '0' && ch <= '9'; });
}

void RemoveEarlierFrames(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::remove(dir / kIndexName, ec); ec)
    throw CaptureFailure("remove", dir / kIndexName, ec.value());
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!IsFramesFile(entry.path().filename().string())) continue;
    std::error_code removed;
    if (std::filesystem::remove(entry.path(), removed); removed)
      throw CaptureFailure("remove", entry.path(), removed.value());
  }
  if (ec) throw CaptureFailure("list", dir, ec.value());
}

class FramesWriter final : public FrameSink {
 public:
  explicit FramesWriter(std::filesystem::path dir) : dir_(std::move(dir)) {
    CreateFolder(dir_);
    RemoveEarlierFrames(dir_);
    tsv_.emplace(dir_ / kIndexName);
  }

  // The index of the frames written so far, as Finish would leave it; after a failed write too,
  // for the frames that were whole by then.
  ~FramesWriter() override {
    try {
      Finish({});
    } catch (const CaptureError&) {
      // Said already, or the same disk that just failed: the index is left out.
    }
  }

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
    if (!tsv_) return;
    ReplacingFile index = std::move(*tsv_);
    tsv_.reset();
    index.Commit();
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

  // "7<TAB>1.234567<TAB>13h", flushed at once so that a full disk is found at the frame that
  // filled it.
  void WriteRow(int number, Nanos at, VideoMode mode) {
    const int64_t micros = (at.count() + 500) / 1000;
    errno = 0;
    const bool written =
        std::fprintf(tsv_->get(), "%d\t%" PRId64 ".%06" PRId64 "\t%s\n", number, micros / 1000000,
                     micros % 1000000, mode == VideoMode::k12h ? "12h" : "13h") > 0 &&
        std::fflush(tsv_->get()) == 0;
    if (!written) throw CaptureFailure("write", tsv_->Target(), errno);
  }

  std::filesystem::path dir_;
  std::optional<ReplacingFile> tsv_;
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

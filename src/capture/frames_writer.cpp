// --frames DIR: every distinct presented frame as a numbered PNG, and frames.tsv listing when
// each was presented and in which mode. An earlier run's frames go first, the index before the
// pictures, so that what stays of them while they go is never listed wrongly; the new index is
// put in place whole every few frames and at the end, listing only frames that are whole.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "capture/capture.h"
#include "capture/capture_files.h"

namespace tolmerak {
namespace {

constexpr std::string_view kIndexName = "frames.tsv";
// frames.tsv is put in place anew after this many frames, and at the end.
constexpr int kRowsPerIndex = 50;

void RemoveEarlierFrames(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::remove(dir / kIndexName, ec); ec)
    throw CaptureFailure("remove", dir / kIndexName, ec.value());
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    // Only files go: what the command line would have refused (a folder, a FIFO) stays.
    const auto type = entry.symlink_status(ec).type();
    if (ec || !IsFramesFile(entry.path().filename().string()) ||
        (type != std::filesystem::file_type::regular &&
         type != std::filesystem::file_type::symlink))
      continue;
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
    if (finished_ || SameAsPrevious(picture)) return;
    const int number = count_ + 1;
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", number);
    WritePng(picture, dir_ / name);
    AddRow(number, at, picture.mode);
    count_ = number;
    Remember(picture);
    if (count_ % kRowsPerIndex == 0) PutIndex();
  }

  void Finish(Nanos) override {
    if (finished_) return;
    finished_ = true;
    PutIndex();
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

  // "7<TAB>1.234567<TAB>13h".
  void AddRow(int number, Nanos at, VideoMode mode) {
    const int64_t micros = (at.count() + 500) / 1000;
    char row[64];
    std::snprintf(row, sizeof row, "%d\t%" PRId64 ".%06" PRId64 "\t%s\n", number, micros / 1000000,
                  micros % 1000000, mode == VideoMode::k12h ? "12h" : "13h");
    index_ += row;
  }

  // The index as it stands, put in place whole: a reader always finds every frame it lists.
  void PutIndex() {
    ReplacingFile tsv(dir_ / kIndexName);
    errno = 0;
    if (std::fwrite(index_.data(), 1, index_.size(), tsv.get()) != index_.size())
      throw CaptureFailure("write", tsv.Target(), errno);
    tsv.Commit();
  }

  std::filesystem::path dir_;
  std::string index_;  // frames.tsv
  bool finished_ = false;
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

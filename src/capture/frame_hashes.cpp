/*
 * Writes the time and a hash of each presented picture into a ReplacingFile, which reaches its
 * final name when Finish commits it. The optional holds the file only while recording is open, so
 * later frames and a second Finish do nothing.
 */
#include "capture/frame_hashes.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

#include "capture/capture_files.h"

namespace tolmerak {
namespace {

uint64_t Fnv1a(const Picture& picture) {
  uint64_t h = 1469598103934665603ull;
  // The XOR comes before the multiplication, which wraps modulo 2^64, so the order in which bytes
  // are added changes the hash.
  const auto add = [&](uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
  add(static_cast<uint8_t>(picture.mode));
  for (uint8_t p : picture.pixels) add(p);
  for (const Rgb& c : *picture.palette) {
    add(c.r);
    add(c.g);
    add(c.b);
  }
  return h;
}

class FrameHashes final : public FrameSink {
 public:
  explicit FrameHashes(std::filesystem::path file) : file_(std::in_place, std::move(file)) {}
  ~FrameHashes() override {
    try {
      Finish({});
    } catch (const CaptureError&) {
      // The run has said what failed; the file is left out.
    }
  }

  void Frame(const Picture& picture, Nanos at) override {
    if (!file_) return;
    std::fprintf(file_->get(), "%.9f\t%" PRIu64 "\n", std::chrono::duration<double>(at).count(),
                 Fnv1a(picture));
  }
  void Finish(Nanos) override {
    if (!file_) return;
    // Taken out before Commit, which may throw, so that the destructor's Finish finds nothing left
    // to commit. The move alone would leave the optional engaged.
    ReplacingFile done = std::move(*file_);
    file_.reset();
    done.Commit();
  }

 private:
  std::optional<ReplacingFile> file_;
};

}  // namespace

std::unique_ptr<FrameSink> MakeFrameHashes(const std::filesystem::path& file) {
  return std::make_unique<FrameHashes>(file);
}

}  // namespace tolmerak

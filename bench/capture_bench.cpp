// Recording cost: a fire-like caption burning for ten seconds of run time, presented 70 times a
// second, as a GIF (sampled 50 times a second) and as --frames PNGs. The flames are made up in
// advance, so only the recording is timed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "pc/vga/vga.h"

namespace tolmerak {
namespace {

constexpr int kPresentsPerSecond = 70;
constexpr int kSeconds = 10;

// Flames over a 180 × 22 area, the size of the widest caption's: a random bottom row, each pixel
// above the cooled average of the ones below it, over DAC entries 1 to 63 ramped towards orange.
class FakeFire {
 public:
  FakeFire() : pixels_(320 * 200, 0), palette_(DefaultPalette()) {
    for (int i = 1; i < 64; ++i) {
      palette_[static_cast<size_t>(i)] = {static_cast<uint8_t>(i),
                                          static_cast<uint8_t>(i * 10 / 64), 0};
    }
  }

  void Pass() {
    for (int x = kLeft; x < kLeft + kWidth; ++x) {
      At(x, kBottom) = static_cast<uint8_t>(random_() % 2 ? 63 : 20);
    }
    for (int y = kBottom - kHeight; y < kBottom; ++y) {
      for (int x = kLeft; x < kLeft + kWidth; ++x) {
        const int sum = At(x - 1, y + 1) + At(x, y + 1) + At(x + 1, y + 1) + At(x, y + 2);
        At(x, y) = static_cast<uint8_t>(std::max(0, sum / 4 - static_cast<int>(random_() % 3)));
      }
    }
  }

  Picture View() const { return {VideoMode::k13h, 320, 200, pixels_, &palette_}; }

 private:
  static constexpr int kLeft = 70, kWidth = 180, kBottom = 120, kHeight = 21;
  uint8_t& At(int x, int y) { return pixels_[static_cast<size_t>(y * 320 + x)]; }

  std::vector<uint8_t> pixels_;
  Palette palette_;
  std::minstd_rand random_{42};
};

std::filesystem::path MakeScratchFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "tolmerak-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A second's worth of passes, played over and over.
std::vector<FakeFire> FireFrames() {
  std::vector<FakeFire> frames;
  FakeFire fire;
  for (int i = 0; i < kPresentsPerSecond; ++i) {
    fire.Pass();
    frames.push_back(fire);
  }
  return frames;
}

template <typename MakeSink>
void RecordFire(benchmark::State& state, MakeSink makeSink) {
  const std::filesystem::path folder = MakeScratchFolder();
  const std::vector<FakeFire> frames = FireFrames();
  const int presents = kPresentsPerSecond * kSeconds;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder / "out");
    state.ResumeTiming();
    auto sink = makeSink(folder / "out");
    for (int i = 0; i < presents; ++i) {
      sink->Frame(frames[static_cast<size_t>(i % kPresentsPerSecond)].View(),
                  Nanos(int64_t{1'000'000'000} * i / kPresentsPerSecond));
    }
    sink->Finish(std::chrono::seconds(kSeconds));
  }
  state.SetItemsProcessed(state.iterations() * presents);
  std::error_code ec;
  if (std::filesystem::is_regular_file(folder / "out", ec)) {
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "out"));
  }
  std::filesystem::remove_all(folder);
}

void BM_RecordGifOfFire(benchmark::State& state) {
  RecordFire(state, [](const std::filesystem::path& file) { return MakeGifRecorder(file); });
}
BENCHMARK(BM_RecordGifOfFire)->Unit(benchmark::kMillisecond);

void BM_WriteFramesOfFire(benchmark::State& state) {
  RecordFire(state, [](const std::filesystem::path& dir) { return MakeFramesWriter(dir); });
}
BENCHMARK(BM_WriteFramesOfFire)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolmerak

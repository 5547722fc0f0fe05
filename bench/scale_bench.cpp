// The program's own scaler, filling the 1440 × 1080 picture of a 1920 × 1080 full screen.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "scaling/picture_scale.h"

namespace tolmerak {
namespace {

constexpr int kOutWidth = 1440;
constexpr int kOutHeight = 1080;

void Scale(benchmark::State& state, Scaling scaling) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<uint32_t> in(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint32_t>(i * 2654435761u);
  std::vector<uint32_t> out(static_cast<size_t>(kOutWidth) * kOutHeight);
  const ScreenRect to{0, 0, kOutWidth, kOutHeight};
  SharpScaler sharp;
  for (auto _ : state) {
    if (scaling == Scaling::kSharp)
      sharp.Scale(in, width, height, width, out, kOutWidth, to);
    else
      ScaleNearest(in, width, height, width, out, kOutWidth, to);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kOutWidth * kOutHeight);
}

void BM_ScaleSharpTo1440x1080(benchmark::State& state) { Scale(state, Scaling::kSharp); }
void BM_ScaleNearestTo1440x1080(benchmark::State& state) { Scale(state, Scaling::kNearest); }
BENCHMARK(BM_ScaleSharpTo1440x1080)
    ->Args({320, 200})
    ->Args({640, 480})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleNearestTo1440x1080)
    ->Args({320, 200})
    ->Args({640, 480})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolmerak

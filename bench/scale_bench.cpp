// The program's own scaler, filling the 1440 × 1080 picture of a 1920 × 1080 full screen and
// the 1280 × 960 window it opens at there (args: picture width, height, output width).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "scaling/picture_scale.h"

namespace tolmerak {
namespace {

// Both scalers run through this one loop, on the same input and output sizes, so their figures
// compare directly.
void Scale(benchmark::State& state, Scaling scaling) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int outWidth = static_cast<int>(state.range(2));
  // The output is 4:3 whatever the shape of the input: 1440 gives 1080 rows and 1280 gives 960.
  const int outHeight = outWidth * 3 / 4;
  std::vector<uint32_t> in(static_cast<size_t>(width) * height);
  // An odd multiplier modulo 2^32 gives every input pixel a different value, so there are no runs
  // of equal pixels.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint32_t>(i * 2654435761u);
  std::vector<uint32_t> out(static_cast<size_t>(outWidth) * outHeight);
  const ScreenRect to{0, 0, outWidth, outHeight};
  // Made outside the loop, so its construction isn't timed and anything it keeps carries over
  // between iterations.
  SharpScaler sharp;
  for (auto _ : state) {
    if (scaling == Scaling::kSharp)
      sharp.Scale(in, width, height, width, out, outWidth, to);
    else
      ScaleNearest(in, width, height, width, out, outWidth, to);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Items are output pixels, 1,555,200 per iteration at width 1440, so rates for 320 × 200 and 640
  // × 480 inputs share one scale.
  state.SetItemsProcessed(state.iterations() * outWidth * outHeight);
}

void BM_ScaleSharp(benchmark::State& state) { Scale(state, Scaling::kSharp); }
void BM_ScaleNearest(benchmark::State& state) { Scale(state, Scaling::kNearest); }
BENCHMARK(BM_ScaleSharp)
    ->Args({320, 200, 1440})
    ->Args({640, 480, 1440})
    ->Args({320, 200, 1280})
    ->Args({640, 480, 1280})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleNearest)
    ->Args({320, 200, 1440})
    ->Args({640, 480, 1440})
    ->Args({320, 200, 1280})
    ->Args({640, 480, 1280})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolmerak

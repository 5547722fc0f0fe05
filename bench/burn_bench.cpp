/*
 * Times repeated fire passes over one caption-sized area of a noise-filled frame 320 pixels wide.
 * The frame, the decay cursor and the random generator carry over, so each timed pass works on
 * what the one before it left.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "render/fire_pass.h"

namespace tolmerak {
namespace {

// One pass over the widest caption, "og STOERRELSER" at scale 2 and y 120: rows 101 to 121,
// columns 71 to 249 (regionWidth 178, so 179 columns), 21 × 179 pixels.
void BM_FirePassWidestCaption(benchmark::State& state) {
  std::vector<uint8_t> frame(320 * 200, 0);
  Random random;
  // The noise reaches beyond the burnt area on all four sides, so pixels just outside it aren't
  // blank either.
  for (int row = 100; row < 200; ++row) {
    for (int column = 60; column < 260; ++column) {
      frame[row * 320 + column] = static_cast<uint8_t>(random.Next() * 64.0f);
    }
  }
  std::array<int16_t, 10> decayTable{};
  for (int16_t& entry : decayTable) entry = static_cast<int16_t>(random.Next() * 8.0f + 2);
  const FireArea area{101, 121, 71, 249};
  const int64_t pixels = int64_t{21} * (area.lastColumn - area.firstColumn + 1);
  int cursor = 0;
  for (auto _ : state) {
    FirePass(frame, area, decayTable, cursor, random);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  // The inverted rate is the time divided by iterations × 3759 pixels (21 × 179).
  state.counters["ns_per_pixel"] = benchmark::Counter(
      static_cast<double>(pixels),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_FirePassWidestCaption);

}  // namespace
}  // namespace tolmerak

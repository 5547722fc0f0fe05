#include "render/fire_pass.h"

#include <algorithm>

namespace tolmerak {

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;

// One draw step s -> a s + c, and the same step taken four times over. The state is carried in
// 32 bits and masked to its 24 when used.
constexpr uint32_t kM = Random::kMultiplier;
constexpr uint32_t kC = Random::kIncrement;
constexpr uint32_t kM4 = kM * kM * kM * kM;
constexpr uint32_t kC4 = kC * (1 + kM + kM * kM + kM * kM * kM);

uint8_t Cool(uint8_t v, uint8_t amount) {
  return static_cast<uint8_t>(v > amount ? v - amount : 0);
}

// The pass's cursor and generator state, kept apart from the frame buffer so that they stay in
// registers while its bytes are written.
class Scan {
 public:
  Scan(const std::array<int16_t, 10>& decayTable, int decayCursor, uint32_t state)
      : cursor_(decayCursor), state_(state) {
    // Pixel j after the cursor stood at c uses entry (c + 1 + j) mod 9, which is cooling_[c + 1 +
    // j].
    for (size_t i = 0; i < cooling_.size(); ++i) {
      cooling_[i] = static_cast<uint8_t>(decayTable[i % 9]);
    }
  }

  int Cursor() const { return cursor_; }
  uint32_t State() const { return state_; }

  // Pixels that are neither read nor written still take their step and their draw.
  void Skip(int64_t pixels) {
    cursor_ = static_cast<int>((cursor_ + pixels) % 9);
    state_ = Random::Advanced(state_, static_cast<uint64_t>(pixels));
  }

  // Columns lo to hi (lo <= hi + 1) of a row on the screen, source row `row` (1 to 199), whose
  // destinations may fall beside the screen.
  void AtEdge(uint8_t* frame, int32_t row, int32_t lo, int32_t hi) {
    const uint8_t* source = frame + row * kWidth;
    uint8_t* target = frame + (row - 1) * kWidth;
    for (int32_t c = lo; c <= hi; ++c) {
      cursor_ = cursor_ == 8 ? 0 : cursor_ + 1;
      state_ = (state_ * kM + kC) & Random::kStateMask;
      const int32_t to = c + SidewaysOffset(state_, c);
      if (to >= 0 && to < kWidth) target[to] = Cool(source[c], cooling_[cursor_]);
    }
  }

  // Columns lo to hi (lo <= hi + 1) of a row on the screen whose destinations all lie on it too:
  // 1 <= lo, hi <= 317. Four generator sequences, each a step of four draws, run side by side so
  // that no pixel waits for the draw before it.
  void Inside(uint8_t* frame, int32_t row, int32_t lo, int32_t hi) {
    if (hi < lo) return;
    // Indexed from column lo.
    const uint8_t* source = frame + row * kWidth + lo;
    uint8_t* target = frame + (row - 1) * kWidth + lo;
    const uint8_t* cooling = cooling_.data() + cursor_ + 1;
    const auto send = [&](int32_t j, uint32_t state) {
      target[j + SidewaysOffset(state & Random::kStateMask, lo + j)] = Cool(source[j], cooling[j]);
    };
    uint32_t s = state_;
    uint32_t s0 = s * kM + kC;
    uint32_t s1 = s0 * kM + kC;
    uint32_t s2 = s1 * kM + kC;
    uint32_t s3 = s2 * kM + kC;
    const int32_t count = hi - lo + 1;
    int32_t j = 0;
    for (; j + 4 <= count; j += 4) {
      send(j, s0);
      send(j + 1, s1);
      send(j + 2, s2);
      send(j + 3, s3);
      s = s3;
      s0 = s0 * kM4 + kC4;
      s1 = s1 * kM4 + kC4;
      s2 = s2 * kM4 + kC4;
      s3 = s3 * kM4 + kC4;
    }
    for (; j < count; ++j) {
      s = s * kM + kC;
      send(j, s);
    }
    state_ = s & Random::kStateMask;
    cursor_ = (cursor_ + count) % 9;
  }

 private:
  int cursor_;
  uint32_t state_;
  std::array<uint8_t, 9 + kWidth> cooling_{};
};

}  // namespace

bool FirePass(std::span<uint8_t> frameBuffer, const FireArea& area,
              const std::array<int16_t, 10>& decayTable, int& decayCursor, Random& random) {
  const int64_t first = area.firstColumn;
  const int64_t last = area.lastColumn;
  const int64_t width = last - first + 1;
  if (width <= 0 || area.lastRow < area.firstRow) return false;

  Scan scan(decayTable, decayCursor, random.State());
  // The part of each row on the screen, the part of that whose destinations are all on it too,
  // and what lies left and right of the screen.
  const auto onLo = static_cast<int32_t>(std::max<int64_t>(first, 0));
  const auto onHi = static_cast<int32_t>(std::min<int64_t>(last, kWidth - 1));
  const int32_t inLo = std::max(onLo, 1);
  const int32_t inHi = std::min(onHi, kWidth - 3);
  const int64_t leftOff = std::clamp<int64_t>(-first, 0, width);
  const int64_t rightOff = std::clamp<int64_t>(last - (kWidth - 1), 0, width - leftOff);
  uint8_t* frame = frameBuffer.data();

  bool wrote = false;
  for (int64_t r = area.firstRow; r <= area.lastRow; ++r) {
    // Row 0 sends everything above the screen, so it is as good as off it.
    if (r < 1 || r >= kHeight || onLo > onHi) {
      scan.Skip(width);
      continue;
    }
    const auto row = static_cast<int32_t>(r);
    wrote = true;
    scan.Skip(leftOff);
    if (inLo <= inHi) {
      scan.AtEdge(frame, row, onLo, inLo - 1);
      scan.Inside(frame, row, inLo, inHi);
      scan.AtEdge(frame, row, inHi + 1, onHi);
    } else {
      scan.AtEdge(frame, row, onLo, onHi);
    }
    scan.Skip(rightOff);
  }

  decayCursor = scan.Cursor();
  random.Resume(scan.State());
  return wrote;
}

}  // namespace tolmerak

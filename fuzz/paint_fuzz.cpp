// The painter and the fire with arbitrary arguments against plain reference versions: DrawText
// against set font pixels painted box by box with the screen's edges checked at every pixel, the
// fire pass against its formula, and the fire's ramp against its formula. The screen lives in
// buffers of its exact size, so anything written outside them is caught.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fire_reference.h"
#include "fuzz_check.h"
#include "pc/numbers.h"
#include "render/draw_text.h"
#include "render/fire_pass.h"
#include "test_host.h"

namespace tolmerak {
namespace {

// What DrawText paints on a cleared screen, or nothing when centring overflows.
std::optional<std::vector<uint8_t>> ReferenceText(const Font& font, const std::string& text,
                                                  int64_t x, int64_t y, int64_t colour,
                                                  int64_t scale, bool shadow, VideoMode mode,
                                                  int64_t screenWidth) {
  const int64_t w = mode == VideoMode::k13h ? 320 : 640, h = mode == VideoMode::k13h ? 200 : 480;
  // The range of a 16-bit integer. The centring below tests each intermediate result against it,
  // not just the final one: 80 characters at scale 40 take 19200 pixels, which fits, but a screen
  // width of -20000 leaves -39200, which doesn't.
  const auto fits = [](int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
  if (x == kCentre) {
    const auto n = static_cast<int64_t>(text.size());
    if (!fits(n) || !fits(n * scale) || !fits(n * scale * 6)) return std::nullopt;
    const int64_t free = screenWidth - n * scale * 6;
    if (!fits(free)) return std::nullopt;
    // Halves round to the even neighbour in the default rounding mode: 3 free pixels give x = 2,
    // and 5 give 2 as well.
    x = static_cast<int64_t>(std::nearbyint(static_cast<double>(free) / 2.0));
  }
  std::vector<uint8_t> screen(static_cast<size_t>(w * h), 0);
  // The offset counts font pixels, not screen pixels, so it grows with the scale.
  const auto paint = [&](int64_t offset, auto colourOfRow) {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      // A character without a glyph paints nothing but still takes up its six columns, since
      // positions come from i.
      if (c < Font::kFirstCode || c > Font::kLastCode) continue;
      for (int k = 0; k < 6; ++k) {
        for (int r = 0; r < 8; ++r) {
          // The font is stored by columns, six bytes to a glyph, with bit r standing for row r
          // counted from the top.
          if ((font.fontColumns[(c - Font::kFirstCode) * 6 + k] >> r & 1) == 0) continue;
          const int64_t left = x + (6 * static_cast<int64_t>(i) + k + offset) * scale;
          const int64_t top = y + (r + offset) * scale;
          // Ordering the two ends covers scales of zero and below. From left = 10, scale 3 covers
          // 10 to 12, scale 0 covers 9 to 10, and scale -2 covers 7 to 10.
          const int64_t x1 = std::min(left, left + scale - 1),
                        x2 = std::max(left, left + scale - 1);
          const int64_t y1 = std::min(top, top + scale - 1), y2 = std::max(top, top + scale - 1);
          const int64_t low = colourOfRow(r) & 0xFF;
          // Only the low byte of a colour counts, and mode 12h caps it at 15: colour 300 becomes
          // 44 in mode 13h and 15 in mode 12h.
          const auto value = static_cast<uint8_t>(mode == VideoMode::k12h && low > 15 ? 15 : low);
          // Clipping happens in 64 bits, so boxes far off the screen neither wrap around nor reach
          // the buffer.
          for (int64_t py = std::max<int64_t>(y1, 0); py <= std::min(y2, h - 1); ++py) {
            for (int64_t px = std::max<int64_t>(x1, 0); px <= std::min(x2, w - 1); ++px) {
              screen[static_cast<size_t>(py * w + px)] = value;
            }
          }
        }
      }
    }
  };
  // The shadow lies one font pixel right and down, and goes first so that the text covers it.
  // Being colour 0 on a cleared screen, it leaves no mark of its own.
  if (shadow) paint(1, [](int) { return 0; });
  paint(0, [&](int r) { return colour == kRowTone ? (r == 2 ? 15 : 7) : colour; });
  return screen;
}

// Draws once on a fresh machine and compares the whole screen with the reference, including
// whether the call should overflow at all.
void FuzzDrawText(FuzzedDataProvider& input) {
  testing::TestMachine m;
  const VideoMode mode = input.ConsumeBool() ? VideoMode::k13h : VideoMode::k12h;
  m.pc.vga.SelectMode(mode);
  // A width unlike the mode's own shifts only centred text; the reference still clips at the
  // mode's real edges.
  m.program.screenWidth = input.ConsumeBool() ? m.pc.vga.Width() : input.ConsumeIntegral<int16_t>();
  const auto scale = input.ConsumeIntegralInRange<int16_t>(-40, 40);
  const auto shadow = input.ConsumeIntegral<int16_t>();
  int16_t colour = input.ConsumeIntegral<int16_t>();
  // Fire is a different way of drawing, which the reference doesn't model; FuzzBurnText covers it.
  if (colour == kFire) colour = 0;
  int16_t x = input.ConsumeBool() ? kCentre : input.ConsumeIntegral<int16_t>();
  const auto y = input.ConsumeIntegral<int16_t>();
  const std::string text = input.ConsumeRandomLengthString(80);
  // Worked out before the call, while x still holds what was asked for.
  const auto expected = ReferenceText(m.program.font, text, x, y, colour, scale, shadow != 0, mode,
                                      m.program.screenWidth);
  try {
    DrawText(m.program, text, x, y, colour, scale, shadow, 0.0f);
  } catch (const ErrorStop& stop) {
    // An overflow is right only where the reference overflows too; the check after the try block
    // holds the other direction.
    Check(stop.message == "Overflow" && !expected);
    return;
  }
  Check(expected.has_value());
  const auto pixels = m.pc.vga.View().pixels;
  // With both ends given, this also fails when the two screens differ in size.
  Check(std::equal(pixels.begin(), pixels.end(), expected->begin(), expected->end()));
}

// Runs one pass and its reference from identical copies of the frame, cursor and random state,
// then compares all three.
void FuzzFirePass(FuzzedDataProvider& input) {
  // Anywhere, or mostly near the screen, where the edges are.
  const bool near = input.ConsumeBool();
  // The last row and column are inclusive, so 0 here means a single row and a negative number an
  // empty area.
  const int64_t rows = input.ConsumeIntegralInRange<int>(-2, 240);
  const int64_t columns = input.ConsumeIntegralInRange<int>(-2, 400);
  const int64_t firstRow =
      near ? input.ConsumeIntegralInRange<int32_t>(-30, 230) : input.ConsumeIntegral<int32_t>();
  const int64_t firstColumn =
      near ? input.ConsumeIntegralInRange<int32_t>(-30, 350) : input.ConsumeIntegral<int32_t>();
  // The ends are added in 64 bits and then clamped, so an area starting near INT32_MAX stops there
  // and doesn't wrap to a negative end.
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const FireArea area{clamp(firstRow), clamp(firstRow + rows), clamp(firstColumn),
                      clamp(firstColumn + columns)};
  std::array<int16_t, 10> decayTable{};
  for (int16_t& entry : decayTable) entry = input.ConsumeIntegralInRange<int16_t>(0, 255);
  int cursor = input.ConsumeIntegralInRange<int>(0, 8), expectedCursor = cursor;
  Random random, expectedRandom;
  random.Resume(input.ConsumeIntegral<uint32_t>());
  // Resuming from the first generator's state rather than the raw seed makes both start equal,
  // however the seed is taken in.
  expectedRandom.Resume(random.State());
  std::vector<uint8_t> frame(64000), expected;
  uint32_t fill = input.ConsumeIntegral<uint32_t>();
  // Four bytes of input fill all 64000 pixels. The top byte is taken because the low bits of such
  // a generator repeat after short periods.
  for (uint8_t& pixel : frame)
    pixel = static_cast<uint8_t>((fill = fill * 1664525 + 1013904223) >> 24);
  expected = frame;
  FirePass(frame, area, decayTable, cursor, random);
  testing::ReferencePass(expected, area, decayTable, expectedCursor, expectedRandom);
  // Comparing the cursor and the random state catches a pass that paints the right pixels but uses
  // up a different number of decay entries or random numbers, which would throw off the passes
  // after it.
  Check(frame == expected && cursor == expectedCursor && random.State() == expectedRandom.State());
}

// A caption in fire: the ramp in DAC entries 1 to 63, and the region cleared at the end.
void FuzzBurnText(FuzzedDataProvider& input) {
  testing::TestMachine m;
  m.program.rampRed = input.ConsumeFloatingPointInRange<float>(0, 64);
  m.program.rampGreen = input.ConsumeFloatingPointInRange<float>(0, 64);
  m.program.rampBlue = input.ConsumeFloatingPointInRange<float>(0, 64);
  const auto scale = input.ConsumeIntegralInRange<int16_t>(1, 3);
  int16_t x = input.ConsumeBool() ? kCentre : input.ConsumeIntegral<int16_t>();
  const auto y = input.ConsumeIntegralInRange<int16_t>(-100, 300);
  // The hold is kept to 0.2 at most.
  const float hold = input.ConsumeFloatingPointInRange<float>(0, 0.2f);
  const std::string text = input.ConsumeRandomLengthString(24);
  try {
    DrawText(m.program, text, x, y, kFire, scale, 1, hold);
  } catch (const ErrorStop& stop) {
    Check(stop.message == "Overflow");
    return;
  }
  // The decay table must be gone once the caption has burnt out.
  Check(!m.program.decayTable.has_value());
  const Palette& dac = *m.pc.vga.View().palette;
  for (int g = 1; g <= 63; ++g) {
    const auto component = [g](float ramp) {
      // Each component is the entry's share of the ramp, rounded down: with a ramp of 32, entry 63
      // gives 31.5 and so 31. Entry 0 is left out of the loop and not checked.
      return static_cast<uint8_t>(static_cast<int>(std::floor(g * double{ramp} / 64.0)) & 0x3F);
    };
    Check(dac[g] == Rgb{component(m.program.rampRed), component(m.program.rampGreen),
                        component(m.program.rampBlue)});
  }
  // The region, from five columns left of the text to five right, is black again.
  const int64_t top = int64_t{y} + scale - 1 - 20, bottom = int64_t{y} + scale - 1 + 8 * scale;
  const int64_t right = int64_t{x} - 5 + static_cast<int64_t>(text.size()) * scale * 6 + 10;
  // Only the part of the region that lies on the 320 × 200 screen can be read back.
  for (int64_t row = std::max<int64_t>(top, 0); row <= std::min<int64_t>(bottom, 199); ++row) {
    for (int64_t column = std::max<int64_t>(x - 5, 0); column <= std::min<int64_t>(right, 319);
         ++column) {
      Check(m.pc.vga.GetPixel(static_cast<int>(column), static_cast<int>(row)) == 0);
    }
  }
}

}  // namespace
}  // namespace tolmerak

// The first choice shares out the runs: one value in eight burns a caption, three compare fire
// passes, and the remaining four compare drawn text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      tolmerak::FuzzBurnText(input);
      break;
    case 1:
    case 2:
    case 3:
      tolmerak::FuzzFirePass(input);
      break;
    default:
      tolmerak::FuzzDrawText(input);
      break;
  }
  return 0;
}

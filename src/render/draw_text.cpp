#include "render/draw_text.h"

#include <algorithm>

#include "pc/bios_clock.h"
#include "pc/numbers.h"
#include "render/burn_text.h"

namespace tolmerak {

namespace {

// The decay table lives from BurnText until the painter returns, however it returns.
struct DecayTableRelease {
  Program& program;
  ~DecayTableRelease() { program.decayTable.reset(); }
};

// Positions far off the screen are drawn nowhere; pulling them in to a bound well outside it
// keeps them in range of the adapter's int coordinates without changing what is drawn.
int OnPlane(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 20), 1 << 20)); }

// Row-tone mode: light grey letters with a white line through font row 2.
constexpr int kBaseTone = 7;
constexpr int kBrightTone = 15;
constexpr int kBrightRow = 2;

bool HasGlyph(unsigned char code) { return code >= Font::kFirstCode && code <= Font::kLastCode; }

// Paints every set font pixel of `text`, character by character, column by column, row by row,
// each as a pixel (scale 1) or a scale × scale box anchored at its top-left corner. `offset` is
// 1 for the shadow, moved one font pixel right and down, and 0 for the glyphs.
template <typename ColourOfRow>
void PaintPass(Program& program, const Text& text, int x, int y, int scale, int offset,
               ColourOfRow colourOfRow) {
  Vga& vga = program.pc.vga;
  const Font& font = program.font;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!HasGlyph(c)) continue;
    const int g = c - Font::kFirstCode;
    for (int k = 0; k < Font::kColumns; ++k) {
      const int column = font.fontColumns[g * Font::kColumns + k];
      for (int r = 0; r < Font::kRows; ++r) {
        // The row's weight is a single-precision value, rounded to an integer for every pixel as
        // the painter always did; it holds whole numbers, so the rounding never changes it.
        if ((column & static_cast<int32_t>(RoundHalfEven(font.bitWeight[r]))) == 0) continue;
        const int colour = colourOfRow(r);
        const int64_t cellColumn = Font::kColumns * static_cast<int64_t>(i) + k + offset;
        if (scale == 1) {
          vga.SetPixel(OnPlane(x + cellColumn), y + r + offset, colour);
        } else {
          const int64_t left = x + cellColumn * scale;
          const int64_t top = y + int64_t{r + offset} * scale;
          vga.FillBox(OnPlane(left), OnPlane(top), OnPlane(left + scale - 1),
                      OnPlane(top + scale - 1), colour);
        }
      }
    }
  }
}

}  // namespace

void DrawText(Program& program, const Text& text, int16_t& x, int16_t y, int16_t colour,
              int16_t scale, int16_t shadow, float hold) {
  DecayTableRelease release{program};
  Pc& pc = program.pc;

  while (pc.InKey()) {
  }

  if (x == kCentre) {
    const int16_t n = CheckedInt16(static_cast<int64_t>(text.size()));
    const int16_t width = CheckedInt16(int64_t{CheckedInt16(int64_t{n} * scale)} * Font::kColumns);
    const int16_t free = CheckedInt16(int64_t{program.screenWidth} - width);
    x = RoundToInt16(free / 2.0);
  }

  for (int r = 0; r < 8; ++r) program.rowColour[r] = r == kBrightRow ? kBrightTone : kBaseTone;
  const int16_t drawColour = colour == kFire ? 63 : colour;

  if (shadow != 0) PaintPass(program, text, x, y, scale, 1, [](int) { return 0; });
  if (colour == kRowTone) {
    PaintPass(program, text, x, y, scale, 0, [&](int r) { return program.rowColour[r]; });
  } else {
    PaintPass(program, text, x, y, scale, 0, [&](int) { return drawColour; });
  }

  if (colour == kFire) {
    BurnText(program, text, x, y, scale, hold);
    return;
  }
  const float t0 = pc.Timer();
  for (;;) {
    const bool running = BiosClock::Elapsed(t0, pc.Timer()) < hold;
    const bool key = pc.InKey().has_value();
    if (!running || key) break;
  }
}

}  // namespace tolmerak

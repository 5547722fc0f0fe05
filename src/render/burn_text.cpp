#include "render/burn_text.h"

#include <cmath>

#include "pc/numbers.h"
#include "render/fire_pass.h"

namespace tolmerak {

namespace {

constexpr int16_t kRegionHeight = 20;

// floor(g × ramp ÷ 64) as a 16-bit integer, of which the port takes the low byte; g ÷ 64 times a
// single-precision value is exact in double precision. Ramps of 0 to 64 give 0 to 63.
int16_t RampComponent(int g, float ramp) {
  const double value = std::floor(g * static_cast<double>(ramp) / 64.0);
  if (!(value >= INT16_MIN && value <= INT16_MAX)) ThrowOverflow();
  return static_cast<int16_t>(value);
}

// DAC entries 1 to 63: entry g shows g/64 of the target colour, rounded down.
void WriteRamp(Vga& vga, const Program& program) {
  for (int g = 1; g <= 63; ++g) {
    vga.OutPort(Vga::kDacWriteIndexPort, static_cast<uint8_t>(g));
    for (const float ramp : {program.rampRed, program.rampGreen, program.rampBlue}) {
      vga.OutPort(Vga::kDacDataPort, static_cast<uint8_t>(RampComponent(g, ramp) & 0xFF));
    }
  }
}

// Ten cooling amounts of 2 to 9, from the next ten draws.
void FillDecayTable(std::array<int16_t, 10>& decayTable, Random& random) {
  for (int16_t& entry : decayTable) {
    const float r = random.Next();
    entry = static_cast<int16_t>(std::floor(r * 8.0f) + 2);
  }
}

}  // namespace

void BurnText(Program& program, const Text& text, int16_t x, int16_t y, int16_t scale, float hold) {
  Pc& pc = program.pc;

  // The region spans regionWidth + 1 columns from regionLeft, and rows sourceRow - 20 to
  // sourceRow.
  const int16_t length = CheckedInt16(static_cast<int64_t>(text.size()));
  const int16_t regionLeft = CheckedInt16(x - 5);
  const int16_t regionWidth =
      CheckedInt16(CheckedInt16(CheckedInt16(length * scale) * Font::kColumns) + 10);
  const int16_t baseRow = CheckedInt16(CheckedInt16(scale - 1) + y);

  WriteRamp(pc.vga, program);

  std::array<int16_t, 10>& decayTable = program.decayTable.emplace();
  FillDecayTable(decayTable, pc.random);

  int decayCursor = 0;
  int16_t frameCount = 0;
  bool holdPassed = false;
  const float startTime = pc.Timer();
  for (;;) {
    const int16_t sourceRow = CheckedInt16(baseRow + frameCount / 10);
    const FireArea area{CheckedInt16(sourceRow - kRegionHeight), sourceRow, regionLeft,
                        CheckedInt16(regionLeft + regionWidth)};
    pc.vga.WriteFrameBuffer([&](std::span<uint8_t> frameBuffer) {
      return FirePass(frameBuffer, area, decayTable, decayCursor, pc.random);
    });

    // Paced: one pass per retrace, so that the burning can be seen; the clock and the keyboard are
    // read after the wait, as they would be after a pass that took that long.
    pc.WaitRetrace();

    if (hold < BiosClock::Elapsed(startTime, pc.Timer())) {
      if (holdPassed) {
        frameCount = CheckedInt16(frameCount + 1);
        if (frameCount >= CheckedInt16(CheckedInt16(60 * scale) + 40)) break;
      } else {
        holdPassed = true;
      }
    }
    if (pc.InKey()) break;
  }

  // A box from (regionLeft, baseRow + 8 scale), reaching regionWidth columns right and
  // 20 + 8 scale rows up.
  const int16_t eightScale = CheckedInt16(8 * scale);
  const int16_t x1 = regionLeft;
  const int16_t y1 = CheckedInt16(baseRow + eightScale);
  const int16_t x2 = CheckedInt16(x1 + regionWidth);
  const int16_t y2 = CheckedInt16(y1 + CheckedInt16(-CheckedInt16(kRegionHeight + eightScale)));
  pc.vga.FillBox(x1, y1, x2, y2, 0);
}

}  // namespace tolmerak

#include <cstddef>

#include "font/font.h"

namespace tolmerak {

void LoadFont(Font& font) {
  // Every call reads the glyph data from its first value. The counter is single precision, as
  // the program's counters are; it steps through whole numbers exactly, so it is kept as it was.
  const auto& data = GlyphData();
  for (float i = 0; i <= 839; i += 1) {
    const auto index = static_cast<std::size_t>(i);
    font.fontColumns[index] = data[index];
  }
}

}  // namespace tolmerak

#include <cstddef>

#include "font/font.h"

namespace tolmerak {

void LoadFont(Font& font) {
  // Every call reads the glyph data from its first value.
  const auto& data = GlyphData();
  for (float i = 0; i <= 839; i += 1) {
    const auto index = static_cast<std::size_t>(i);
    font.fontColumns[index] = data[index];
  }
}

}  // namespace tolmerak

#pragma once
// The window's console font: 8 × 8 cells for printing the error stop's lines over the picture,
// as the PC's console prints into a graphics screen. It covers printable ASCII and the Danish
// letters; other bytes show as an empty frame.

#include <array>
#include <cstdint>

namespace tolmerak {

// One cell: eight rows from the top, bit 7 the leftmost column.
using ConsoleGlyph = std::array<uint8_t, 8>;

const ConsoleGlyph& ConsoleGlyphFor(uint8_t cp865);

}  // namespace tolmerak

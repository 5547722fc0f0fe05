#pragma once
// The PC's console font: 8 × 8 cells in which the BIOS prints the break and the error stop into
// a graphics screen (doubled in height for 8 × 16 cells). It covers printable ASCII and the Danish
// letters; other bytes show as an empty frame.

#include <array>
#include <cstdint>

namespace tolmerak {

// One cell: eight rows from the top, bit 7 the leftmost column.
using ConsoleGlyph = std::array<uint8_t, 8>;

const ConsoleGlyph& ConsoleGlyphFor(uint8_t cp865);

}  // namespace tolmerak

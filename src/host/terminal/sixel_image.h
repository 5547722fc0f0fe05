#pragma once
// A sixel image of an RGB image whose colours are those of a palette, or close to them (the sharp
// scaler's blends at the edges of its blocks): each pixel takes the register of the palette's
// colour nearest to it, so the colours of the picture come out as they are, to the percent that
// sixel colours are given in.

#include <cstdint>
#include <span>
#include <string>

#include "pc/vga/picture.h"

namespace tolmerak {

// Appends the sixel image (DCS ... ST) of `pixels`, `width` × `height` of them, bytes R, G, B, A
// in memory, to `out`, in the colours of `palette`.
void AppendSixelImage(std::span<const uint32_t> pixels, int width, int height,
                      const Palette& palette, std::string& out);

}  // namespace tolmerak

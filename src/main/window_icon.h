#pragma once
// The window's icon, the program's own ("ILD!" burning, data/icons/64.png), built into it.

#include <cstdint>
#include <span>

namespace tolmerak {

extern const std::span<const uint8_t> kWindowIconPng;

}  // namespace tolmerak

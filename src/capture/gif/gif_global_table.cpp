/*
 * Keeps the colours by entry beside a map from colour to entry, so Find needs no scan; Add extends
 * both together.
 */
#include "capture/gif/gif_global_table.h"

#include <cstddef>

namespace tolmerak {

GlobalTable::GlobalTable(const ColourTable& colours) : colours_(colours), used_(kSize) {
  // A colour in several entries is found in the first.
  for (int i = kSize - 1; i >= 0; --i) {
    // Going down, the lowest entry is stored last: a colour in 3 and 9 is found in 3.
    entryOf_[colours[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
  }
}

int GlobalTable::Find(uint32_t colour) const {
  const auto found = entryOf_.find(colour);
  return found == entryOf_.end() ? -1 : found->second;
}

int GlobalTable::Add(uint32_t colour) {
  const int entry = used_++;
  colours_[static_cast<size_t>(entry)] = colour;
  entryOf_.emplace(colour, static_cast<uint8_t>(entry));
  return entry;
}

}  // namespace tolmerak

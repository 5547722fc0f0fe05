#pragma once
// The recording's global colour table. In a file that can be rewritten in place, it starts empty
// and a colour takes the next free entry the first time an image shows it through the table:
// the colours of all the DACs of a run share it, and entries no image has used yet may still be
// filled in. Otherwise it is the first picture's DAC, fixed from the start.

#include <cstdint>
#include <unordered_map>

#include "capture/gif/gif_image.h"

namespace tolmerak {

class GlobalTable {
 public:
  // Every entry free, to be filled in as images need them.
  GlobalTable() = default;
  // Every entry taken at once by `colours`.
  explicit GlobalTable(const ColourTable& colours);

  // The entry showing `colour`, or -1.
  int Find(uint32_t colour) const;
  // Entries still free.
  int Free() const { return kSize - used_; }
  // Takes the next free entry for `colour` and returns it. Only while Free() > 0.
  int Add(uint32_t colour);

  // Entries 0 to Used() - 1 are taken; the others show black.
  int Used() const { return used_; }
  const ColourTable& Colours() const { return colours_; }

  static constexpr int kSize = 256;

 private:
  ColourTable colours_{};
  int used_ = 0;
  std::unordered_map<uint32_t, uint8_t> entryOf_;
};

}  // namespace tolmerak

#include "capture/gif/gif_image_encoder.h"

#include <algorithm>

namespace tolmerak {
namespace {

bool Flexible(uint16_t pixel) { return (pixel & kOrTransparent) != 0; }

// Where two or more runs of different colours side by side could all be transparent, they
// rather are, as one run; a single run keeps its colour.
void PreferTransparentRuns(std::span<uint16_t> pixels) {
  for (size_t start = 0; start < pixels.size();) {
    if (!Flexible(pixels[start])) {
      ++start;
      continue;
    }
    size_t end = start + 1;
    bool mixed = false;
    for (; end < pixels.size() && Flexible(pixels[end]); ++end) {
      mixed = mixed || (pixels[end] & 0xFF) != (pixels[start] & 0xFF);
    }
    if (mixed) {
      for (size_t i = start; i < end; ++i) pixels[i] |= kRatherTransparent;
    }
    start = end;
  }
}

// A pixel that could be transparent rather keeps its colour where that goes on with the pixel
// before it, as written.
void PreferContinuingRuns(std::span<uint16_t> pixels, int transparent) {
  int before = -1;
  for (uint16_t& pixel : pixels) {
    const int own = pixel & 0xFF;
    if (Flexible(pixel) && own != before) {
      pixel |= kRatherTransparent;
      before = transparent;
    } else {
      before = own;
    }
  }
}

}  // namespace

void GifImageEncoder::Encode(const CanvasChange& change, GlobalTable& global, GifImage& image) {
  const Usage usage = Count(change.cells);
  std::optional<Plan> plan = ThroughGlobal(usage, *change.colours, global);
  // Only colours the global table has no room for make an image bring its own.
  if (!plan) plan = ThroughLocal(usage, *change.colours);
  Compress(change, *plan, image.data);
  for (const uint32_t colour : plan->newColours) global.Add(colour);

  image.left = change.left;
  image.top = change.top;
  image.width = change.width;
  image.height = change.height;
  image.transparent = plan->transparent;
  image.localSize = plan->localSize;
  image.local = plan->local;
}

GifImageEncoder::Usage GifImageEncoder::Count(std::span<const uint16_t> cells) {
  Usage usage;
  for (const uint16_t cell : cells) {
    if (cell & kUnchanged) {
      usage.unchanged[cell & 0xFF] = true;
      usage.anyUnchanged = true;
    } else {
      usage.changed[cell] = true;
    }
  }
  return usage;
}

// Changed pixels take the entries of their colours, new colours the next free ones. The
// transparent index is the lowest entry no changed pixel shows, so that the codes stay short;
// an unchanged pixel whose entry is within the codes' reach may be written as that entry too.
std::optional<GifImageEncoder::Plan> GifImageEncoder::ThroughGlobal(const Usage& usage,
                                                                    const ColourTable& colours,
                                                                    const GlobalTable& global) {
  Plan plan;
  const auto entryOf = [&](uint32_t colour) {
    const int entry = global.Find(colour);
    if (entry >= 0) return entry;
    const auto added = std::find(plan.newColours.begin(), plan.newColours.end(), colour);
    if (added == plan.newColours.end()) return -1;
    return global.Used() + static_cast<int>(added - plan.newColours.begin());
  };

  std::array<bool, 256> shown{};
  int highest = 0;
  for (int i = 0; i < 256; ++i) {
    if (!usage.changed[static_cast<size_t>(i)]) continue;
    const uint32_t colour = colours[static_cast<size_t>(i)];
    int entry = entryOf(colour);
    if (entry < 0) {
      if (static_cast<int>(plan.newColours.size()) == global.Free()) return std::nullopt;
      entry = global.Used() + static_cast<int>(plan.newColours.size());
      plan.newColours.push_back(colour);
    }
    plan.pixelOf[static_cast<size_t>(i)] = static_cast<uint16_t>(entry);
    shown[static_cast<size_t>(entry)] = true;
    highest = std::max(highest, entry);
  }
  if (!usage.anyUnchanged) {
    plan.minCodeSize = MinimumCodeSize(highest);
    return plan;
  }

  const auto free = std::find(shown.begin(), shown.end(), false);
  plan.transparent = free == shown.end() ? -1 : static_cast<int>(free - shown.begin());
  if (plan.transparent >= 0) highest = std::max(highest, plan.transparent);
  for (int i = 0; i < 256; ++i) {
    if (!usage.unchanged[static_cast<size_t>(i)]) continue;
    const int entry = entryOf(colours[static_cast<size_t>(i)]);
    // Without a transparent index every unchanged pixel is written as its colour.
    if (plan.transparent < 0) {
      if (entry < 0) return std::nullopt;
      highest = std::max(highest, entry);
    }
  }
  plan.minCodeSize = MinimumCodeSize(highest);
  const int reach = 1 << plan.minCodeSize;
  for (int i = 0; i < 256; ++i) {
    if (!usage.unchanged[static_cast<size_t>(i)]) continue;
    const int entry = entryOf(colours[static_cast<size_t>(i)]);
    uint16_t pixel = static_cast<uint16_t>(plan.transparent);
    if (plan.transparent < 0) {
      pixel = static_cast<uint16_t>(entry);
    } else if (entry >= 0 && entry < reach && entry != plan.transparent) {
      pixel = static_cast<uint16_t>(entry) | kOrTransparent;
    }
    plan.pixelOf[static_cast<size_t>(i) | kUnchanged] = pixel;
  }
  return plan;
}

// The image's own colours first, then the transparent index, then as many of the colours
// unchanged pixels show as the table has room for.
GifImageEncoder::Plan GifImageEncoder::ThroughLocal(const Usage& usage,
                                                    const ColourTable& colours) {
  Plan plan;
  int count = 0;
  int transparent = -1;
  // The entry showing `colour`, or -1; the transparent one shows nothing.
  const auto entryOf = [&](uint32_t colour) {
    for (int e = 0; e < count; ++e) {
      if (e != transparent && plan.local[static_cast<size_t>(e)] == colour) return e;
    }
    return -1;
  };
  for (int i = 0; i < 256; ++i) {
    if (!usage.changed[static_cast<size_t>(i)]) continue;
    const uint32_t colour = colours[static_cast<size_t>(i)];
    int entry = entryOf(colour);
    if (entry < 0) {
      entry = count++;
      plan.local[static_cast<size_t>(entry)] = colour;
    }
    plan.pixelOf[static_cast<size_t>(i)] = static_cast<uint16_t>(entry);
  }
  // With 256 colours changing, the picture shows no others: every unchanged pixel has its entry.
  if (usage.anyUnchanged && count < 256) transparent = count++;
  int size = 2;
  while (size < count) size *= 2;
  for (int i = 0; i < 256 && count < size; ++i) {
    const uint32_t colour = colours[static_cast<size_t>(i)];
    if (usage.unchanged[static_cast<size_t>(i)] && entryOf(colour) < 0) {
      plan.local[static_cast<size_t>(count++)] = colour;
    }
  }
  for (int i = 0; i < 256; ++i) {
    if (!usage.unchanged[static_cast<size_t>(i)]) continue;
    const int entry = entryOf(colours[static_cast<size_t>(i)]);
    uint16_t pixel = static_cast<uint16_t>(transparent);
    if (transparent < 0) {
      pixel = static_cast<uint16_t>(entry);
    } else if (entry >= 0) {
      pixel = static_cast<uint16_t>(entry) | kOrTransparent;
    }
    plan.pixelOf[static_cast<size_t>(i) | kUnchanged] = pixel;
  }
  plan.transparent = transparent;
  plan.localSize = size;
  plan.minCodeSize = MinimumCodeSize(size - 1);
  return plan;
}

// Which unchanged pixels go transparent is tried two ways, each the better on some pictures:
// runs of mixed colours made one transparent run, the codes chosen looking ahead; and colours
// kept where they go on with the pixel before. The smaller result is kept.
void GifImageEncoder::Compress(const CanvasChange& change, const Plan& plan,
                               std::vector<uint8_t>& data) {
  pixels_.resize(change.cells.size());
  std::transform(change.cells.begin(), change.cells.end(), pixels_.begin(),
                 [&](uint16_t cell) { return plan.pixelOf[cell]; });
  data.clear();
  if (!std::any_of(pixels_.begin(), pixels_.end(), Flexible)) {
    lzw_.Encode(pixels_, plan.transparent, plan.minCodeSize, true, data);
    return;
  }
  spare_ = pixels_;
  PreferTransparentRuns(pixels_);
  PreferContinuingRuns(spare_, plan.transparent);
  lzw_.Encode(pixels_, plan.transparent, plan.minCodeSize, true, data);
  spareData_.clear();
  lzw_.Encode(spare_, plan.transparent, plan.minCodeSize, false, spareData_);
  if (spareData_.size() < data.size()) std::swap(data, spareData_);
}

}  // namespace tolmerak

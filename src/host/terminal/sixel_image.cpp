#include "host/terminal/sixel_image.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace tolmerak {
namespace {

int Red(uint32_t c) { return static_cast<int>(c & 0xFF); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// A run of `count` sixels `c`, repeated with ! where that is shorter.
void AppendRun(std::string& out, char c, int count) {
  if (count > 3) {
    out += '!';
    AppendNumber(out, count);
    out += c;
  } else {
    out.append(static_cast<size_t>(count), c);
  }
}

}  // namespace

void AppendSixelImage(std::span<const uint32_t> pixels, int width, int height,
                      const Palette& palette, std::string& out) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return;
  // The palette's distinct colours, in the memory order of `pixels`.
  std::vector<uint32_t> colours;
  for (const Rgb& entry : palette) {
    const uint32_t c =
        uint32_t{Widen6To8(entry.b)} << 16 | uint32_t{Widen6To8(entry.g)} << 8 | Widen6To8(entry.r);
    bool known = false;
    for (uint32_t have : colours) known = known || have == c;
    if (!known) colours.push_back(c);
  }
  // Each pixel's register: its colour's place among `colours`, or the nearest one's.
  std::unordered_map<uint32_t, uint8_t> registerOf;
  for (size_t i = 0; i < colours.size(); ++i)
    registerOf.emplace(colours[i], static_cast<uint8_t>(i));
  const auto nearest = [&](uint32_t c) {
    const auto found = registerOf.find(c & 0xFFFFFF);
    if (found != registerOf.end()) return found->second;
    size_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < colours.size(); ++i) {
      const int dr = Red(c) - Red(colours[i]), dg = Green(c) - Green(colours[i]),
                db = Blue(c) - Blue(colours[i]);
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) best = i, bestDistance = distance;
    }
    registerOf.emplace(c & 0xFFFFFF, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
  };
  std::vector<uint8_t> registers(static_cast<size_t>(width) * height);
  std::array<bool, 256> used{};
  // Neighbours mostly share a colour: the last one's register is kept at hand.
  uint32_t lastColour = pixels[0];
  uint8_t lastRegister = nearest(lastColour);
  for (size_t i = 0; i < registers.size(); ++i) {
    if (pixels[i] != lastColour) {
      lastColour = pixels[i];
      lastRegister = nearest(lastColour);
    }
    registers[i] = lastRegister;
    used[lastRegister] = true;
  }

  // DCS with pixel aspect 1:1 and unset pixels left as they are; the size; the registers used.
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, width);
  out += ';';
  AppendNumber(out, height);
  for (size_t i = 0; i < colours.size(); ++i) {
    if (!used[i]) continue;
    out += '#';
    AppendNumber(out, static_cast<int>(i));
    out += ";2;";
    AppendNumber(out, (Red(colours[i]) * 100 + 127) / 255);
    out += ';';
    AppendNumber(out, (Green(colours[i]) * 100 + 127) / 255);
    out += ';';
    AppendNumber(out, (Blue(colours[i]) * 100 + 127) / 255);
  }
  // Band by band of six rows: for each register in the band, its sixels across the band, the
  // registers laid over one another with $ (back to the band's start).
  std::vector<uint8_t> bits(static_cast<size_t>(width));
  for (int top = 0; top < height; top += 6) {
    const int rows = std::min(6, height - top);
    std::array<bool, 256> inBand{};
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < width; ++x)
        inBand[registers[static_cast<size_t>(top + y) * width + x]] = true;
    bool first = true;
    for (size_t r = 0; r < colours.size(); ++r) {
      if (!inBand[r]) continue;
      std::fill(bits.begin(), bits.end(), uint8_t{0});
      for (int y = 0; y < rows; ++y) {
        const uint8_t* row = &registers[static_cast<size_t>(top + y) * width];
        for (int x = 0; x < width; ++x)
          if (row[x] == r) bits[x] |= static_cast<uint8_t>(1 << y);
      }
      if (!first) out += '$';
      first = false;
      out += '#';
      AppendNumber(out, static_cast<int>(r));
      // Trailing empty sixels need not be sent.
      int end = width;
      while (end > 0 && bits[end - 1] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[x + run] == bits[x]) ++run;
        AppendRun(out, static_cast<char>('?' + bits[x]), run);
        x += run;
      }
    }
    out += '-';
  }
  out += "\x1b\\";
}

}  // namespace tolmerak

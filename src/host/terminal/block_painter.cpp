/*
 * Draws a picture in a terminal through escape sequences, each cell standing for two picture
 * samples, one above the other. Paint sends only the cells that differ from those it last sent,
 * and MoveTo and SetColours leave out codes for what is already in force. So the output must reach
 * the terminal complete and in order, with nothing else moving the cursor or changing colours
 * between calls. A new size discards this memory and clears the screen.
 */
#include "host/terminal/block_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scaling/picture_scale.h"

namespace tolmerak {
namespace {

constexpr std::string_view kUpperHalf = "\xe2\x96\x80";  // U+2580
// Letters from dark to light.
constexpr std::string_view kRamp = " .:-=+*#%@";

constexpr std::array<uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// A tie goes to the darker level: 115 lies 20 from both 95 and 135 and gives step 1.
int CubeStep(uint8_t v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

// Squared, which is enough for comparing.
int Distance(int r, int g, int b, int r2, int g2, int b2) {
  return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
}

uint32_t Pack(const Rgb& c) {
  return uint32_t{Widen6To8(c.r)} << 16 | uint32_t{Widen6To8(c.g)} << 8 | Widen6To8(c.b);
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

// The largest 4:3 area that fits, centred, in cells. For 80 × 25 with unknown cell sizes (taken as
// 1 × 2), 240 >= 200, so all 25 rows are used and w = 403 / 6 = 67, starting at column 6.
ScreenRect BlockRect(const TerminalSize& size) {
  if (size.cols <= 0 || size.rows <= 0) return {};
  // A cell's width and height, in any unit.
  const int64_t cw = size.cellWidth > 0 && size.cellHeight > 0 ? size.cellWidth : 1;
  const int64_t ch = size.cellWidth > 0 && size.cellHeight > 0 ? size.cellHeight : 2;
  int w = size.cols, h = size.rows;
  if (int64_t{size.cols} * cw * 3 >= int64_t{size.rows} * ch * 4) {
    // The height is what limits: as many columns as make 4:3 with all the rows, rounded.
    w = static_cast<int>((int64_t{size.rows} * ch * 8 + 3 * cw) / (6 * cw));
    w = std::clamp(w, 1, size.cols);
  } else {
    // The width limits: 40 × 25 cells of 1 × 2 give 248 / 16 = 15 rows. Adding half the divisor
    // rounds to nearest.
    h = static_cast<int>((int64_t{size.cols} * cw * 6 + 4 * ch) / (8 * ch));
    h = std::clamp(h, 1, size.rows);
  }
  return {(size.cols - w) / 2, (size.rows - h) / 2, w, h};
}

// Returns 16 to 255 only; the first 16 entries are left out because terminals let their users
// redefine them.
uint8_t Nearest256(uint8_t r, uint8_t g, uint8_t b) {
  const int cr = CubeStep(r), cg = CubeStep(g), cb = CubeStep(b);
  const int cube = Distance(r, g, b, kCubeLevels[cr], kCubeLevels[cg], kCubeLevels[cb]);
  // The grey ramp: 8, 18, ..., 238.
  const int mean = (r + g + b) / 3;
  // The + 5 rounds to the nearest grey: a mean of 128 gives step 12, which is grey 128 and index
  // 244.
  const int step = std::clamp((mean - 8 + 5) / 10, 0, 23);
  const int grey = 8 + 10 * step;
  // On a tie the cube wins.
  if (Distance(r, g, b, grey, grey, grey) < cube) return static_cast<uint8_t>(232 + step);
  return static_cast<uint8_t>(16 + 36 * cr + 6 * cg + cb);
}

void BlockPainter::MoveTo(int col, int row, std::string& out) {
  if (row == cursorRow_ && col == cursorCol_) return;
  // Along the same row a relative move is shorter than a full position; a count of 1 is the
  // default and is left out.
  if (row == cursorRow_ && col > cursorCol_ && cursorCol_ >= 0) {
    out += "\x1b[";
    if (col - cursorCol_ > 1) AppendNumber(out, col - cursorCol_);
    out += 'C';
  } else {
    out += "\x1b[";
    // The terminal counts rows and columns from 1.
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, col + 1);
    out += 'H';
  }
  cursorCol_ = col;
  cursorRow_ = row;
}

// Appends only the parameters; SetColours supplies the opening, the separator and the final m.
void BlockPainter::Colour(bool foreground, uint32_t rgb, std::string& out) const {
  out += foreground ? "38;" : "48;";
  const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  if (style_ == CellStyle::k256Colour) {  // the colour is already the palette's index
    out += "5;";
    AppendNumber(out, static_cast<int>(rgb));
    return;
  }
  out += "2;";
  AppendNumber(out, r);
  out += ';';
  AppendNumber(out, g);
  out += ';';
  AppendNumber(out, b);
}

void BlockPainter::SetColours(uint32_t fg, uint32_t bg, std::string& out) {
  const bool setFg = !coloursKnown_ || fg != fg_;
  const bool setBg = !coloursKnown_ || bg != bg_;
  if (!setFg && !setBg) return;
  out += "\x1b[";
  if (setFg) Colour(true, fg, out);
  if (setFg && setBg) out += ';';
  if (setBg) Colour(false, bg, out);
  out += 'm';
  fg_ = fg;
  bg_ = bg;
  coloursKnown_ = true;
}

void BlockPainter::Paint(const Picture& picture, const TerminalSize& size, std::string& out) {
  const bool whole = size != size_;
  if (whole) {
    size_ = size;
    rect_ = BlockRect(size);
    // All bits set is a value no cell can take, since each half holds at most 24 bits, so every
    // cell is drawn the first time.
    cells_.assign(static_cast<size_t>(rect_.w) * rect_.h, ~uint64_t{0});
    // Attributes are reset before clearing, because many terminals erase with the current
    // background colour.
    out += "\x1b[0m\x1b[2J";
    coloursKnown_ = false;
    cursorCol_ = cursorRow_ = -1;
  }
  // The cells keep their marker here, so the next call with a picture still draws them all.
  if (rect_.w <= 0 || picture.pixels.empty() || !picture.palette) return;
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = Pack((*picture.palette)[i]);
  // In 256 colours, a cell holds the palette's indices: two colours that come out the same need
  // no new cell.
  if (style_ == CellStyle::k256Colour)
    for (uint32_t& c : colours)
      c = Nearest256(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                     static_cast<uint8_t>(c));

  std::vector<int> sourceColumn(static_cast<size_t>(rect_.w));
  for (int x = 0; x < rect_.w; ++x) sourceColumn[x] = NearestSource(x, rect_.w, picture.width);
  const auto at = [&](int x, int sourceRow) {
    return colours[picture.pixels[static_cast<size_t>(sourceRow) * picture.width +
                                  static_cast<size_t>(sourceColumn[x])]];
  };
  // The weights add up to 1000, so white stays 255.
  const auto brightness = [&](uint32_t c) {
    return (299 * (c >> 16 & 0xFF) + 587 * (c >> 8 & 0xFF) + 114 * (c & 0xFF)) / 1000;
  };
  const auto original = [&](int x, int sourceRow) {
    return Pack((*picture.palette)[picture.pixels[static_cast<size_t>(sourceRow) * picture.width +
                                                  static_cast<size_t>(sourceColumn[x])]]);
  };

  for (int y = 0; y < rect_.h; ++y) {
    // Sampled as if there were twice as many rows, the even ones for the upper halves and the odd
    // ones for the lower.
    const int upperRow = NearestSource(2 * y, 2 * rect_.h, picture.height);
    const int lowerRow = NearestSource(2 * y + 1, 2 * rect_.h, picture.height);
    for (int x = 0; x < rect_.w; ++x) {
      uint64_t cell;
      if (style_ == CellStyle::kAscii) {
        const uint32_t light =
            (brightness(original(x, upperRow)) + brightness(original(x, lowerRow))) / 2;
        // Light of 0 to 255 maps to letters 0 to 9: 128 gives 5, a plus sign.
        cell = kRamp[light * kRamp.size() / 256];
      } else {
        // The upper sample becomes the foreground, which the half block fills, and the lower one
        // the background.
        cell = uint64_t{at(x, upperRow)} << 32 | at(x, lowerRow);
      }
      uint64_t& shown = cells_[static_cast<size_t>(y) * rect_.w + x];
      if (shown == cell) continue;
      shown = cell;
      MoveTo(rect_.x + x, rect_.y + y, out);
      if (style_ == CellStyle::kAscii) {
        out += static_cast<char>(cell);
      } else if ((cell >> 32) == (cell & 0xFFFFFFFF)) {
        // One colour: a blank in it, whatever the foreground.
        SetColours(coloursKnown_ ? fg_ : 0, static_cast<uint32_t>(cell), out);
        out += ' ';
      } else {
        SetColours(static_cast<uint32_t>(cell >> 32), static_cast<uint32_t>(cell), out);
        out += kUpperHalf;
      }
      // Either character takes one column, though the half block is three bytes.
      ++cursorCol_;
      // At the last column the cursor stays there (autowrap is off), so its place is not known.
      if (cursorCol_ >= size_.cols) cursorCol_ = cursorRow_ = -1;
    }
  }
}

}  // namespace tolmerak

/*
 * Turns a picture of palette indices into terminal output that draws it as a sixel or kitty image.
 * PlaceImage() works out the cells and pixels once per size, and Paint() keeps that place, the
 * image buffer and the chafa canvas until the size changes or Forget() is called. Each Paint()
 * looks the indices up in the palette, scales them into image_, encodes that, and puts a cursor
 * move before it.
 */
#include "host/terminal/pixel_painter.h"

#include <chafa.h>

#include <algorithm>
#include <array>

#include "host/terminal/sixel_image.h"

namespace tolmerak {

// Owns the chafa objects, each of which may still be null. Only a kitty painter ever gets a config
// and a canvas.
struct PixelPainter::Chafa {
  ChafaTermInfo* info = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;
  ~Chafa() {
    if (canvas) chafa_canvas_unref(canvas);
    if (config) chafa_canvas_config_unref(config);
    if (info) chafa_term_info_unref(info);
  }
};

ImagePlace PlaceImage(const TerminalSize& size, bool sixel) {
  const bool known = size.cellWidth > 0 && size.cellHeight > 0;
  const int cw = known ? size.cellWidth : kAssumedCellWidth;
  const int ch = known ? size.cellHeight : kAssumedCellHeight;
  const int rows = sixel && size.rows > 1 ? size.rows - 1 : size.rows;
  // Integer division drops the rows that do not fill a band: 23 rows of 16 pixels are 368, cut to
  // 366.
  const int height = sixel ? rows * ch / 6 * 6 : rows * ch;
  const ScreenRect inArea = PictureRect(size.cols * cw, height);
  if (inArea.w <= 0 || inArea.h <= 0) return {};
  ImagePlace place;
  // The start is rounded down to a whole cell and the end up, so the cells cover the whole
  // picture. With 8-pixel cells, a picture at x 76 and 488 wide starts in cell 9 and ends before
  // cell 71: 62 cells, an image 496 wide, with the picture 4 pixels inside it.
  place.cells.x = inArea.x / cw;
  place.cells.y = inArea.y / ch;
  place.cells.w = (inArea.x + inArea.w + cw - 1) / cw - place.cells.x;
  place.cells.h = (inArea.y + inArea.h + ch - 1) / ch - place.cells.y;
  place.width = place.cells.w * cw;
  place.height = place.cells.h * ch;
  place.picture = {inArea.x - place.cells.x * cw, inArea.y - place.cells.y * ch, inArea.w,
                   inArea.h};
  return place;
}

std::string ForTmux(std::string_view sequence) {
  std::string wrapped = "\x1bPtmux;";
  for (char c : sequence) {
    if (c == '\x1b') wrapped += '\x1b';
    wrapped += c;
  }
  wrapped += "\x1b\\";
  return wrapped;
}

PixelPainter::PixelPainter(TerminalGraphics graphics, bool passThrough)
    : graphics_(graphics), passThrough_(passThrough), chafa_(std::make_unique<Chafa>()) {
  // The images are made on a thread of their own already; the demo keeps the other core.
  chafa_set_n_threads(1);
  // The sequences of a terminal that has both; only those of the chosen kind are used.
  chafa_->info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  // The lookup is given an environment made up of TERM alone, so the real one has no say in which
  // sequences are found. Supplementing copies into info what it lacks, after which this reference
  // can be dropped.
  ChafaTermInfo* capable = chafa_term_db_detect(
      chafa_term_db_get_default(),
      const_cast<gchar**>(std::array<const gchar*, 2>{"TERM=mlterm", nullptr}.data()));
  chafa_term_info_supplement(chafa_->info, capable);
  chafa_term_info_unref(capable);
  ChafaTermInfo* kitty = chafa_term_db_detect(
      chafa_term_db_get_default(),
      const_cast<gchar**>(std::array<const gchar*, 2>{"TERM=xterm-kitty", nullptr}.data()));
  chafa_term_info_supplement(chafa_->info, kitty);
  chafa_term_info_unref(kitty);
}

PixelPainter::~PixelPainter() = default;

void PixelPainter::Paint(const Picture& picture, const TerminalSize& size, std::string& out) {
  // Everything made for the old place goes here: the canvas has a fixed geometry and image_ a
  // fixed size, so neither fits a new one.
  if (size != size_ || !placed_) {
    size_ = size;
    placed_ = true;
    place_ = PlaceImage(size, graphics_ == TerminalGraphics::kSixel);
    if (chafa_->canvas) chafa_canvas_unref(chafa_->canvas);
    if (chafa_->config) chafa_canvas_config_unref(chafa_->config);
    chafa_->canvas = nullptr;
    chafa_->config = nullptr;
    out += "\x1b[0m\x1b[2J";
    // With no room for a picture only the clearing is sent. placed_ is already set, so later calls
    // at this size stop at the next check and add nothing.
    if (place_.width <= 0) return;
    // Opaque black, filled in only at a new place and not for each picture.
    image_.assign(static_cast<size_t>(place_.width) * place_.height, 0xFF000000u);
  }
  if (place_.width <= 0 || picture.pixels.empty() || !picture.palette) return;
  // Made at the first picture after a new place, then used again for those that follow.
  if (graphics_ == TerminalGraphics::kKitty && !chafa_->canvas) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_geometry(config, place_.cells.w, place_.cells.h);
    // These divide evenly, as the image is a whole number of cells, and give back the cell size
    // PlaceImage() used.
    chafa_canvas_config_set_cell_geometry(config, place_.width / place_.cells.w,
                                          place_.height / place_.cells.h);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    // The picture's own colours, not stretched for contrast; and the least work that keeps them.
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_work_factor(config, 0.0F);
    chafa_->config = config;
    chafa_->canvas = chafa_canvas_new(config);
  }

  // The picture in 32-bit pixels, bytes R, G, B, A in memory as chafa reads them.
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = (*picture.palette)[i];
    // Red goes into the lowest byte, which is the first in memory on a little-endian machine: full
    // red is 0xFF0000FF.
    colours[i] = 0xFF000000u | uint32_t{Widen6To8(c.b)} << 16 | uint32_t{Widen6To8(c.g)} << 8 |
                 Widen6To8(c.r);
  }
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  indexed_.resize(count);
  for (size_t i = 0; i < count && i < picture.pixels.size(); ++i)
    indexed_[i] = colours[picture.pixels[i]];
  scaler_.Scale(indexed_, picture.width, picture.height, picture.width, image_, place_.width,
                place_.picture);
  std::string sequence;
  if (graphics_ == TerminalGraphics::kSixel) {
    // The palette goes along because scaling can blend colours at block edges, and each blend has
    // to be mapped to an entry.
    AppendSixelImage(image_, place_.width, place_.height, *picture.palette, sequence);
  } else {
    chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(image_.data()), place_.width,
                                 place_.height, place_.width * 4);
    GString* printed = chafa_canvas_print(chafa_->canvas, chafa_->info);
    // kitty keeps every image it is sent: the one before goes as the next comes.
    sequence += kKittyDeleteAll;
    sequence.append(printed->str, printed->len);
    g_string_free(printed, TRUE);
  }
  // The cursor position counts from 1, row before column. It is sent outside the wrapping, so tmux
  // carries out the move itself.
  out += "\x1b[";
  out += std::to_string(place_.cells.y + 1);
  out += ';';
  out += std::to_string(place_.cells.x + 1);
  out += 'H';
  out += passThrough_ ? ForTmux(sequence) : sequence;
}

}  // namespace tolmerak

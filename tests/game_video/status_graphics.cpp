// Synthetic graphics for the video routine tests (status_graphics.h).
#include "tests/game_video/status_graphics.h"

#include <cstring>

#include "game/graphics/graphics_data.h"

namespace {

// Colours of the synthetic pictures (indices into the test palette).
constexpr uint8_t PANEL_BACKGROUND = 1;
constexpr uint8_t PANEL_BORDER = 9;
constexpr uint8_t FIELD_BACKGROUND = 0;
constexpr uint8_t ITEM_BOX_LIGHT = 3;
constexpr uint8_t ITEM_BOX_DARK = 2;
// Each font has its own letter and shadow colours (15 and 8, 14 and 6, 11 and 3, 10 and 2), so a
// glyph drawn from the wrong table doesn't match even where the shape is the same.
constexpr uint8_t TEXT_COLOUR = 15;
constexpr uint8_t TEXT_SHADOW = 8;
constexpr uint8_t DIGIT_COLOUR = 14;
constexpr uint8_t DIGIT_SHADOW = 6;
constexpr uint8_t TALLY_DIGIT_COLOUR = 11;
constexpr uint8_t TALLY_DIGIT_SHADOW = 3;
constexpr uint8_t LETTER_COLOUR = 10;
constexpr uint8_t LETTER_SHADOW = 2;
constexpr uint8_t FULL_HEART = 12;
constexpr uint8_t EMPTY_HEART = 7;
constexpr uint8_t ITEM_BORDER = 15;
constexpr uint8_t ITEM_COLOURS[ITEM_COUNT] = {4, 5, 10, 11, 13};

// 5x7 shapes, bit 4 the leftmost column.
struct Shape {
  char c;
  uint8_t rows[7];
};

// The order counts: text_glyph_8x12 takes the font index as the position here, so 0-40 must stay
// the digits, '<' to '@' and 'A' to 'Z'. The percent sign comes last, at 41, outside the text
// font, for the letter sprites.
const Shape SHAPES[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'@', {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
};

const Shape& shape_of(char c) {
  for (const Shape& shape : SHAPES) {
    if (shape.c == c) return shape;
  }
  // A character without a shape comes out as '0' instead of failing, so a wrong one shows up only
  // in the picture.
  return SHAPES[0];
}

ColourBitmap blank(int width, int height, uint8_t colour) {
  ColourBitmap b;
  b.width = width;
  b.height = height;
  b.colours.assign(size_t(width) * height, colour);
  return b;
}

void put(ColourBitmap* b, int x, int y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < b->width && y < b->height) {
    b->colours[size_t(y) * b->width + x] = colour;
  }
}

// The shape of `c` stretched by `x_scale` across and to `lines` down (rows repeated
// evenly), placed at (left, top): the letter in `colour` with a shadow one pixel right
// and down in `shadow`.
ColourBitmap lettered(char c, int width, int height, int left, int top, int x_scale, int lines,
                      uint8_t colour, uint8_t shadow) {
  ColourBitmap b = blank(width, height, 0);
  const Shape& shape = shape_of(c);
  auto inked = [&](int x, int y) {
    // Must come before the lookup: it keeps the row index within 0-6 and the shift within 0-4, and
    // makes the pixels around the shape count as empty.
    if (x < 0 || y < 0 || x >= 5 * x_scale || y >= lines) return false;
    // With 11 lines, y 10 gives row 70 / 11 = 6, and y 2 and 3 both give row 1; at x_scale 2, x 2
    // and 3 both give column 1, which is bit 3.
    return ((shape.rows[y * 7 / lines] >> (4 - x / x_scale)) & 1) != 0;
  };
  // One line and one column more than the letter has, for the shadow of its last row and column.
  // Ink wins where letter and shadow meet.
  for (int y = 0; y <= lines; ++y) {
    for (int x = 0; x <= 5 * x_scale; ++x) {
      if (inked(x, y)) {
        put(&b, left + x, top + y, colour);
      } else if (inked(x - 1, y - 1)) {
        put(&b, left + x, top + y, shadow);
      }
    }
  }
  return b;
}

const uint16_t HEART_ROWS[12] = {0x0000, 0x3870, 0x7CF8, 0xFFFC, 0xFFFC, 0xFFFC,
                                 0x7FF8, 0x3FF0, 0x1FE0, 0x0FC0, 0x0780, 0x0300};

int in_heart(int x, int y) {
  // Outside counts as empty, so glyph_16x12 can ask for the neighbours of a pixel on the bitmap's
  // rim and takes that pixel for an edge.
  if (x < 0 || y < 0 || x >= 16 || y >= 12) return 0;
  return (HEART_ROWS[y] >> (15 - x)) & 1;
}

void append(std::vector<uint8_t>* out, const std::vector<uint8_t>& bytes) {
  out->insert(out->end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> planar_bytes(const ColourBitmap& bitmap) {
  // The width must be a multiple of 8; a remainder would be cut off here while the loop below
  // still wrote its pixels, into the next line's bytes.
  const int bytes_per_line = bitmap.width / 8;
  std::vector<uint8_t> out(size_t(4) * bytes_per_line * bitmap.height, 0);
  for (int p = 0; p < 4; ++p) {
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        if ((bitmap.at(x, y) >> p) & 1) {
          const size_t at = (size_t(p) * bitmap.height + y) * bytes_per_line + x / 8;
          out[at] = uint8_t(out[at] | (0x80 >> (x % 8)));
        }
      }
    }
  }
  return out;
}

ColourBitmap text_glyph_8x12(int g) {
  return lettered(SHAPES[g].c, 8, 12, 1, 2, 1, 7, TEXT_COLOUR, TEXT_SHADOW);
}

ColourBitmap glyph_16x12(int n) {
  if (n < GLYPH_FULL_HEART) {
    return lettered(char('0' + n), 16, 12, 3, 0, 2, 11, DIGIT_COLOUR, DIGIT_SHADOW);
  }
  ColourBitmap b = blank(16, 12, 0);
  if (n == GLYPH_FULL_HEART || n == GLYPH_EMPTY_HEART) {
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (!in_heart(x, y)) continue;
        // The empty heart is the same shape with only its rim drawn: a pixel belongs to the rim
        // when one of its four neighbours lies outside the heart.
        const int edge = !in_heart(x - 1, y) || !in_heart(x + 1, y) || !in_heart(x, y - 1) ||
                         !in_heart(x, y + 1);
        if (n == GLYPH_FULL_HEART || edge) put(&b, x, y, n == GLYPH_FULL_HEART ? FULL_HEART : EMPTY_HEART);
      }
    }
    return b;
  }
  // An item icon: a framed square in the item's colour, smaller for each later item.
  const int item = n - GLYPH_FIRST_ITEM;
  for (int y = 1; y < 11; ++y) {
    for (int x = 2; x < 14; ++x) {
      const int border = y == 1 || y == 10 || x == 2 || x == 13;
      // item / 2 takes a pixel off both sides at every second item, which gives widths of 8, 8, 6,
      // 6 and 4. Items of equal width differ by colour.
      const int inner = x >= 4 + item / 2 && x < 12 - item / 2 && y >= 3 && y < 9;
      put(&b, x, y, border ? ITEM_BORDER : inner ? ITEM_COLOURS[item] : 0);
    }
  }
  return b;
}

ColourBitmap digit_16x11(int n) {
  return lettered(char('0' + n), 16, 11, 3, 0, 2, 10, TALLY_DIGIT_COLOUR, TALLY_DIGIT_SHADOW);
}

ColourBitmap font_sprite_16x11(int n) {
  // The percent sign has to be singled out: 'A' + 26 is '[', which has no shape and would turn
  // into '0'.
  const char c = n == FONT_SPRITE_PERCENT_SIGN ? '%' : char('A' + n);
  return lettered(c, 16, 11, 3, 0, 2, 10, LETTER_COLOUR, LETTER_SHADOW);
}

ColourBitmap status_panel() {
  // Later puts overwrite earlier ones, so the order is background, border, fields, item box; the
  // box covers the border lines at x 264 to 311 as well.
  ColourBitmap b = blank(320, STATUS_PANEL_LINES, PANEL_BACKGROUND);
  for (int x = 0; x < 320; ++x) {
    put(&b, x, 0, PANEL_BORDER);
    put(&b, x, STATUS_PANEL_LINES - 1, PANEL_BORDER);
  }
  // Dark fields behind the lives (x 40), the score (x 72, seven glyphs) and the hearts
  // (x 200, three glyphs), lines 9-20 of the panel (lines 185-196 of the page).
  const int fields[][2] = {{40, 16}, {72, 112}, {200, 48}};
  for (const auto& field : fields) {
    for (int y = 8; y < 22; ++y) {
      for (int x = field[0] - 2; x < field[0] + field[1] + 2; ++x) put(&b, x, y, FIELD_BACKGROUND);
    }
  }
  // The item box (x 264-311): a checkerboard of 4x4 squares.
  for (int y = 0; y < STATUS_PANEL_LINES; ++y) {
    for (int x = 264; x < 312; ++x) {
      put(&b, x, y, ((x / 4 + y / 4) & 1) ? ITEM_BOX_LIGHT : ITEM_BOX_DARK);
    }
  }
  return b;
}

std::vector<uint8_t> status_graphics_file() {
  std::vector<uint8_t> file;
  for (int g = 0; g < TEXT_FONT_GLYPHS; ++g) append(&file, planar_bytes(text_glyph_8x12(g)));
  // resize pads with zeros up to the next table's offset. It would also cut, so the tables must be
  // appended in rising offsets and none may run past the start of the next: the font takes 41 * 48
  // = 1968 bytes, the panel 3680.
  file.resize(STATUS_PANEL, 0);
  append(&file, planar_bytes(status_panel()));
  file.resize(STATUS_GLYPHS_16X12, 0);
  for (int n = 0; n < GLYPHS_16X12; ++n) append(&file, planar_bytes(glyph_16x12(n)));
  file.resize(STATUS_DIGITS_16X11, 0);
  for (int n = 0; n < 10; ++n) append(&file, planar_bytes(digit_16x11(n)));
  file.resize(STATUS_GRAPHICS_FILE_SIZE, 0);
  return file;
}

std::vector<uint8_t> font_sprite_data(int n) {
  const ColourBitmap letter = font_sprite_16x11(n);
  ColourBitmap mask = blank(16, letter.height, 0);
  // Shadow pixels are set in the mask too, as they are not colour 0. Colour 1 puts the mask wholly
  // in plane 0, the first 2 * 11 = 22 bytes of the planar form; the letter's 88 bytes follow, 110
  // in all.
  for (size_t i = 0; i < letter.colours.size(); ++i) mask.colours[i] = letter.colours[i] ? 1 : 0;
  std::vector<uint8_t> data = planar_bytes(mask);
  data.resize(FONT_SPRITE_MASK_SIZE);  // plane 0 of the mask picture: one bit a pixel
  append(&data, planar_bytes(letter));
  return data;
}

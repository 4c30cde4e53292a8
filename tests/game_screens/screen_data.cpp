// Synthetic data of the front-end screen tests (screen_data.h).
#include "tests/game_screens/screen_data.h"

#include "game/screens/menu_screens.h"

namespace {

// Builds guest files and the matching expected pixels from the same arithmetic, so a test can load
// one and compare the screen with the other. Pixel functions and bitmaps come first; the file
// builders put a palette before 256-colour pixels, or cut bitmaps into bit planes through
// put_planes. Menu glyphs are widened from the status graphics' 8x12 text glyphs and then packed
// into the font. Nothing here keeps state, so the same arguments give the same bytes.
constexpr int PICTURE_BYTES = DAC_BYTES + SCREEN_WIDTH * SCREEN_HEIGHT;
constexpr int PLANAR_PALETTE_OFFSET = 0x7D00;
constexpr int PLANAR_PICTURE_BYTES = 0x8000;
constexpr int MENU_BACKGROUND_BYTES = 16000;
constexpr int GLYPH_SIZE = 16;
constexpr int GLYPH_FILE_BYTES = 64;  // two planes of 16 rows of 2 bytes
constexpr int FIRST_SHOWN_ROW = 2;
// Not 0, so a hidden row drawn by mistake changes the text bits on screen.
constexpr uint8_t HIDDEN_ROW_COLOUR = 1;
// The 8x12 text glyphs of the status graphics: 0-9 the digits, 15 on 'A' to 'Z'.
constexpr int TEXT_GLYPH_FIRST_LETTER = 15;
constexpr int MENU_GLYPH_FIRST_LETTER = 10;
constexpr int MENU_GLYPH_BRACKET = 36;
constexpr int LETTERS = 26;
constexpr uint8_t TEXT_LIGHT = 15, TEXT_SHADE = 8;  // the text glyphs' colours
constexpr uint8_t SCAN_CODE_TABLE_SIZE = 128;

// Component values at the fades' edges.
const uint8_t EDGE_VALUES[] = {0, 1, 2, 33, 63, 62, 61, 40, 17, 58, 59, 60, 5, 12, 3, 31};

// Appends the first `planes` quarters of the bitmap's four-plane bytes. With 2 planes only bits 0
// and 1 of a colour survive, so such bitmaps must stay within colours 0-3.
void put_planes(std::vector<uint8_t>* out, const ColourBitmap& bitmap, size_t planes) {
  const std::vector<uint8_t> all = planar_bytes(bitmap);
  const size_t plane_bytes = all.size() / 4;
  out->insert(out->end(), all.begin(), all.begin() + long(plane_bytes * planes));
}

// The text glyph doubled in width: colour 3 where it is light, 2 where it is shaded.
ColourBitmap widened_text_glyph(int text_glyph) {
  const ColourBitmap small = text_glyph_8x12(text_glyph);
  ColourBitmap glyph{GLYPH_SIZE, GLYPH_SIZE, std::vector<uint8_t>(GLYPH_SIZE * GLYPH_SIZE, 0)};
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < GLYPH_SIZE; ++x) {
      const uint8_t c = small.at(x / 2, y);
      // The 12 rows land on rows 2-13 of the 16, and each source column fills two: column 3
      // becomes columns 6 and 7. A source taller than 14 rows would write past the glyph.
      glyph.colours[size_t(y + FIRST_SHOWN_ROW) * GLYPH_SIZE + x] =
          c == TEXT_LIGHT ? 3 : c == TEXT_SHADE ? 2 : 0;
    }
  }
  return glyph;
}

}  // namespace

const char* const OPTION_HEADING = "MODE";
const char* const MODE0_NAME = "EASY";
const char* const MODE1_NAME = "HARD";
const char* const PASSWORD_PROMPT = "ENTER CODE";

uint8_t vga_picture_pixel(int x, int y, int variant) {
  // x * 4 / 5 runs from 0 to 255 across a row, so each row shows all 256 indices; each band of 25
  // rows starts 29 further on, modulo 256. At (100, 60) with variant 2: 80 + 58 + 22 = 160.
  return uint8_t(x * 4 / 5 + (y / 25) * 29 + variant * 11);
}

std::vector<uint8_t> vga_picture(const std::vector<uint8_t>& palette, int variant) {
  std::vector<uint8_t> picture(palette);
  // The palette must be DAC_BYTES long: a shorter one is padded with black, and the end of a
  // longer one is overwritten by pixels.
  picture.resize(PICTURE_BYTES);
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      picture[size_t(DAC_BYTES + y * SCREEN_WIDTH + x)] = vga_picture_pixel(x, y, variant);
    }
  }
  return picture;
}

std::vector<uint8_t> edge_palette() {
  std::vector<uint8_t> palette(DAC_BYTES);
  // Within 48 components each of the 16 values meets red, green and blue once, as 3 and 16 share
  // no factor. i / 48 then shifts the next 16 entries by one value: component 48 gets value 1
  // where component 0 has 0. Without the shift, entries 16 apart would be equal and a mix-up
  // between them would go unseen.
  for (int i = 0; i < DAC_BYTES; ++i) palette[size_t(i)] = EDGE_VALUES[(i + i / 48) % 16];
  return palette;
}

// Flipping bit 7 gives an index 128 away from the picture's at the same place, so the two layers
// never share an index at a pixel.
uint8_t logo_overlay_pixel(int x, int y) { return uint8_t(vga_picture_pixel(x, y, 0) ^ 0x80); }

std::vector<uint8_t> second_logo_file(const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> file = vga_picture(palette, 0);
  // The bytes between the picture and the overlay are not read: a value no pixel takes
  // there would show.
  file.resize(LOGO_OVERLAY_OFFSET, 0xEE);
  for (int y = 0; y < LOGO_OVERLAY_ROWS; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) file.push_back(logo_overlay_pixel(x, y));
  }
  return file;
}

ColourBitmap planar_picture_bitmap() {
  ColourBitmap b{SCREEN_WIDTH, SCREEN_HEIGHT, std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT)};
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      // The modulus keeps the sum of the three terms in four planes: (100, 60) gives 5 + 6 + 1...
      // taken as 60 / 25 = 2 and 160 / 64 = 2, that is 5 + 6 + 2 = 13.
      b.colours[size_t(y * SCREEN_WIDTH + x)] = uint8_t((x / 20 + (y / 25) * 3 + (x + y) / 64) % 16);
    }
  }
  return b;
}

std::vector<uint8_t> planar_picture(const std::vector<uint8_t>& palette16) {
  std::vector<uint8_t> picture;
  put_planes(&picture, planar_picture_bitmap(), 4);
  // Four planes of 8000 bytes already end at 7D00h; the resize pins the palette's offset.
  // palette16 must hold 48 bytes for entry 16 to start at 7D30h.
  picture.resize(PLANAR_PALETTE_OFFSET, 0);
  picture.insert(picture.end(), palette16.begin(), palette16.end());
  // Entries 16-255 hold values the routine must clear before its fade.
  picture.resize(PLANAR_PICTURE_BYTES, 0x3F);
  return picture;
}

ColourBitmap menu_background_bitmap() {
  ColourBitmap b{SCREEN_WIDTH, SCREEN_HEIGHT, std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT)};
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      // The product term makes a wrong scroll visible: 64 pixels further, x >> 4 is the same
      // modulo 4, but the product adds y / 8, which changes from row to row.
      b.colours[size_t(y * SCREEN_WIDTH + x)] = uint8_t(((x >> 4) + (y >> 3) + ((x * y) >> 9)) & 3);
    }
  }
  return b;
}

std::vector<uint8_t> menu_background() {
  std::vector<uint8_t> file;
  put_planes(&file, menu_background_bitmap(), 2);
  file.resize(MENU_BACKGROUND_BYTES);
  return file;
}

ColourBitmap menu_glyph(int g) {
  ColourBitmap glyph;
  if (g < MENU_GLYPH_FIRST_LETTER) {
    glyph = widened_text_glyph(g);
  } else if (g < MENU_GLYPH_FIRST_LETTER + LETTERS) {
    // Glyph 12, 'C', is text glyph 12 - 10 + 15 = 17.
    glyph = widened_text_glyph(g - MENU_GLYPH_FIRST_LETTER + TEXT_GLYPH_FIRST_LETTER);
  } else {
    // '[' (the code field's empty place) and the glyphs after it: framed blocks.
    glyph = ColourBitmap{GLYPH_SIZE, GLYPH_SIZE, std::vector<uint8_t>(GLYPH_SIZE * GLYPH_SIZE, 0)};
    // The bracket's block is 10 pixels wide; the glyphs after it cycle through insets 2, 3, 4 and
    // 1, so neighbours differ in width.
    const int inset = g == MENU_GLYPH_BRACKET ? 3 : 1 + (g - MENU_GLYPH_BRACKET) % 4;
    for (int y = FIRST_SHOWN_ROW + 1; y < GLYPH_SIZE - FIRST_SHOWN_ROW - 1; ++y) {
      for (int x = inset; x < GLYPH_SIZE - inset; ++x) {
        const int edge = x == inset || x == GLYPH_SIZE - inset - 1 || y == FIRST_SHOWN_ROW + 1 ||
                         y == GLYPH_SIZE - FIRST_SHOWN_ROW - 2;
        glyph.colours[size_t(y * GLYPH_SIZE + x)] = edge ? 3 : uint8_t(1 + (x + y + g) % 2);
      }
    }
  }
  // Done last and for each kind of glyph, since the branches above leave these rows at 0.
  for (int x = 0; x < GLYPH_SIZE; ++x) {
    for (int y : {0, 1, GLYPH_SIZE - 2, GLYPH_SIZE - 1}) {
      glyph.colours[size_t(y * GLYPH_SIZE + x)] = HIDDEN_ROW_COLOUR;
    }
  }
  return glyph;
}

std::vector<uint8_t> menu_font() {
  std::vector<uint8_t> font;
  for (int g = 0; g < MENU_FONT_GLYPHS; ++g) {
    std::vector<uint8_t> planes;
    put_planes(&planes, menu_glyph(g), 2);
    // Fixes the stride, so glyph g starts at byte 64 * g of the font.
    planes.resize(GLYPH_FILE_BYTES);
    font.insert(font.end(), planes.begin(), planes.end());
  }
  return font;
}

int menu_glyph_of(char c) {
  if (c == ' ') return MENU_BLANK_GLYPH;
  if (c >= '0' && c <= '9') return c - '0';
  // 'A' (41h) gives 10 and '[' (5Bh) gives 36, the framed bracket. Other characters below 'A' have
  // no glyph of their own: ':' would give 3, the digit's.
  return c - 0x37;
}

std::vector<uint8_t> menu_palette() {
  std::vector<uint8_t> palette;
  for (int c = 0; c < 16; ++c) {
    const int background = c & 3, text = c >> 2;
    // Red alone tells the 16 colours apart, since the background adds at most 6 and a text step is
    // 18. Colour 6 (text 1, background 2) is 22, 19, 16. The components stay within the DAC's 6
    // bits.
    palette.push_back(uint8_t(text * 18 + background * 2));
    palette.push_back(uint8_t(text == 0 ? 8 + background * 9 : text * 17 + background));
    palette.push_back(uint8_t(text == 0 ? 30 - background * 8 : 10 + background * 3));
  }
  return palette;
}

std::vector<uint8_t> scan_code_chars() {
  std::vector<uint8_t> table(SCAN_CODE_TABLE_SIZE, KEY_ENTERS_NOTHING);
  for (int digit = 0; digit < 16; ++digit) {
    table[scan_code_of_digit(digit)] = uint8_t(digit < 10 ? '0' + digit : 'A' + digit - 10);
  }
  return table;
}

// `digit` must be 0-15; anything else indexes outside LETTER_CODES.
uint8_t scan_code_of_digit(int digit) {
  // '1'-'9' are 02h-0Ah and '0' 0Bh; A, B, C, D, E, F.
  static const uint8_t LETTER_CODES[6] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21};
  if (digit == 0) return 0x0B;
  if (digit < 10) return uint8_t(0x01 + digit);
  return LETTER_CODES[digit - 10];
}

// The front end's data of the synthetic game (front_end_files.h).
#include "tools/game_image/front_end_files.h"

#include <cmath>
#include <string>

#include "game/memory_picture.h"
#include "game/screens/game_over.h"
#include "game/screens/level_map.h"
#include "game/screens/menu_screens.h"
#include "game/screens/title_sequence.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

// Generates the front end's synthetic content: pictures, palettes, a menu font, sprites, a demo
// stream, and the texts and scripts of the data segment. Pictures are arithmetic patterns with
// lettering drawn over them, built anew on each call from constants, so the pixel functions and
// the packed files agree without shared state. game_image_front_end_files joins pictures and
// palettes into files, while game_image_front_end_data pairs bytes with data segment offsets. Both
// take the logo and grey file names from the same constants, so a name in the segment matches a
// file.
constexpr int W = GAME_IMAGE_PICTURE_WIDTH;
constexpr int H = GAME_IMAGE_PICTURE_HEIGHT;
// Counted from the start of the second logo's file, so palette and picture together must not be
// longer than this.
constexpr uint32_t LOGO_OVERLAY_OFFSET = 0x10300;
constexpr int DAC_PALETTE16_BYTES = 48;
constexpr int MENU_FONT_GLYPH_COUNT = 43;
constexpr int MENU_GLYPH_PIXELS = 16;
constexpr int MENU_GLYPH_FILE_BYTES = 64;  // two planes of 16 rows of 2 bytes
// One plane of the grey picture: 640 pixels are 80 bytes a row, times 415 rows.
constexpr int GREY_PLANE_BYTES = 33200;
constexpr int GREY_FIRST_FILE_BYTES = 0x0400;
constexpr int SPRITE_BANK_END = MARKER_SPRITE + 1;  // the marker is the bank's last sprite
constexpr int FIRST_FRONT_END_SPRITE = 8;           // after sprite_bank's set
constexpr uint16_t COMPANION_SPRITE = COMPANION_SPRITE_BASE;  // 312: frame 0 of a script

// The files' names (the data segment holds them).
const char* const FIRST_LOGO_FILE = "LOGO1.DAT";
const char* const SECOND_LOGO_FILE = "LOGO2.DAT";
const char* const GREY_FILES[3] = {"GREY0.DAT", "GREY1.DAT", "GREY2.DAT"};

// Characters of the 8x12 text font (status_graphics): its glyph numbers.
int text_font_glyph(char c) {
  // The three character ranges map to glyphs 0-9, 10-14 and 15-40 without a gap. Anything else, a
  // space included, gives -1, which callers must not pass on as a glyph number.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= '<' && c <= '@') return 10 + (c - '<');
  if (c >= 'A' && c <= 'Z') return 15 + (c - 'A');
  return -1;
}

ColourBitmap blank_bitmap(int width, int height) {
  return ColourBitmap{width, height, std::vector<uint8_t>(size_t(width) * height, 0)};
}

// `text` in the 8x12 font scaled by `scale`, its ink in `colour`, its shadow in `shadow`.
void letter_text(ColourBitmap* b, const std::string& text, int left, int top, int scale,
                 uint8_t colour, uint8_t shadow) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int g = text_font_glyph(text[i]);
    // A character without a glyph still takes up its cell, because the position comes from the
    // index `i`; this is how the space in "LOGO ONE" leaves a gap.
    if (g < 0) continue;
    const ColourBitmap glyph = text_glyph_8x12(g);
    for (int y = 0; y < glyph.height * scale; ++y) {
      for (int x = 0; x < glyph.width * scale; ++x) {
        // The integer divisions repeat every glyph pixel `scale` times across and down.
        const int v = glyph.at(x / scale, y / scale);
        if (v == 0) continue;
        const int px = left + int(i) * 8 * scale + x, py = top + y;
        // Clips at all four borders: a pixel past the right edge would otherwise land at the start
        // of the next row.
        if (px < 0 || py < 0 || px >= b->width || py >= b->height) continue;
        // Glyph value 15 is the ink; any other value that is not 0 counts as shadow.
        b->colours[size_t(py) * b->width + px] = v == 15 ? colour : shadow;
      }
    }
  }
}

// A 256-colour picture whose background is `background` and whose text is lettered over
// it in `ink` and `shadow`.
ColourBitmap vga_bitmap(uint8_t (*background)(int x, int y), const std::string& text, int left,
                        int top, int scale, uint8_t ink, uint8_t shadow) {
  ColourBitmap b = blank_bitmap(W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) b.colours[size_t(y) * W + x] = background(x, y);
  }
  letter_text(&b, text, left, top, scale, ink, shadow);
  return b;
}

// Yields 1 to 13, leaving 14 and 15 to the lettering, so the text stays distinct from the pattern
// everywhere.
uint8_t first_logo_background(int x, int y) { return uint8_t(1 + ((x / 16 + y / 20) % 13)); }
// Yields 0 to 239, below the overlay's background of 240 to 251, so a pixel's value tells which of
// the two backgrounds it came from.
uint8_t second_logo_background(int x, int y) { return uint8_t((x + 2 * y) % 240); }
uint8_t overlay_background(int x, int y) { return uint8_t(240 + (x / 40 + y / 31) % 12); }
// Yields 0 to 149; with the lettering in 158 and 159, the title palette's 160 entries cover every
// colour used.
uint8_t title_background(int x, int y) { return uint8_t((x / 2 + y / 4 * 3) % 150); }
uint8_t final_background(int x, int y) { return uint8_t(1 + (x * y / 64) % 14); }

ColourBitmap first_logo() { return vga_bitmap(first_logo_background, "LOGO ONE", 32, 76, 4, 15, 14); }
ColourBitmap second_logo() { return vga_bitmap(second_logo_background, "LOGO TWO", 32, 120, 4, 254, 253); }
ColourBitmap logo_overlay() {
  ColourBitmap b = vga_bitmap(overlay_background, "OVERLAY", 48, 20, 4, 252, 253);
  // The height must change first, since the resize below uses it. Rows are stored from the top, so
  // shortening the vector cuts off the bottom ones.
  b.height = GAME_IMAGE_LOGO_OVERLAY_ROWS;
  b.colours.resize(size_t(W) * b.height);
  return b;
}
ColourBitmap title_picture() { return vga_bitmap(title_background, "TITLE", 40, 60, 6, 159, 158); }
ColourBitmap final_picture() { return vga_bitmap(final_background, "THE END", 48, 80, 4, 15, 0); }

// A palette of `colours` entries (the rest black) whose components run through odd and
// even values, 0 and 63 among them.
std::vector<uint8_t> ramp_palette(int colours, int seed) {
  std::vector<uint8_t> p(GAME_IMAGE_DAC_BYTES, 0);
  for (int c = 0; c < colours; ++c) {
    p[size_t(3 * c)] = uint8_t((c * 5 + seed) % 64);
    p[size_t(3 * c + 1)] = uint8_t((c * 11 + 2 * seed + 17) % 64);
    p[size_t(3 * c + 2)] = uint8_t(63 - (c * 7 + seed) % 64);
  }
  return p;
}

// A DacPalette16 of distinct colours.
std::vector<uint8_t> palette16(int seed) {
  std::vector<uint8_t> p = ramp_palette(16, seed);
  // Keeps the 16 entries of three bytes that were filled and drops the black rest.
  p.resize(DAC_PALETTE16_BYTES);
  return p;
}

// The palette comes first and the pixels follow, one byte each, row by row.
std::vector<uint8_t> vga_picture_file(const std::vector<uint8_t>& palette, const ColourBitmap& b) {
  std::vector<uint8_t> file = palette;
  file.insert(file.end(), b.colours.begin(), b.colours.end());
  return file;
}

void put_word(std::vector<uint8_t>* out, uint16_t word) {
  out->push_back(uint8_t(word));
  out->push_back(uint8_t(word >> 8));
}

std::vector<uint8_t> text_bytes(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// An AnimScript at `at`: the frame words, then a jump word back to frame `loop_to`.
std::vector<uint8_t> anim_script(const std::vector<uint16_t>& frames, int loop_to, uint16_t at) {
  std::vector<uint8_t> bytes;
  for (uint16_t frame : frames) put_word(&bytes, frame);
  // `at` cancels out, leaving a byte distance from the jump word to the target frame. Four frames
  // looping to frame 1 give 2 - 8 = -6, stored as FFFAh, so frame 0 is shown just once.
  put_word(&bytes, uint16_t(at + 2 * loop_to - (at + 2 * frames.size())));
  return bytes;
}


// A letter of the game-over words: the 8x12 glyph doubled across, in `colour`.
SyntheticSprite letter_sprite(char c, uint8_t colour) {
  SyntheticSprite s;
  s.width = 16;
  s.height = 12;
  s.x_hotspot = 0;
  s.y_hotspot = 12;
  const ColourBitmap glyph = text_glyph_8x12(text_font_glyph(c));
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) s.colours.push_back(glyph.at(x / 2, y) ? colour : 0);
  }
  return s;
}

}  // namespace

SyntheticSprite framed_sprite(int width, int height, uint8_t x_hotspot, uint8_t fill, uint8_t frame) {
  SyntheticSprite s;
  s.width = width;
  s.height = height;
  s.x_hotspot = x_hotspot;
  s.y_hotspot = uint8_t(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      // The notch takes precedence over the edge. It sits in one corner only, which makes a sprite
      // drawn mirrored or upside down differ from the right one.
      const int corner = x < 4 && y < 4;
      s.colours.push_back(corner ? 0 : edge ? frame : fill);
    }
  }
  return s;
}

// Counts up from 0 in steps of 2 until the target is reached, so the result is even and an odd
// target is overshot by one: 5 gives 6. The second condition stops the count at 62, which is also
// the result for 63.
uint8_t game_image_faded_in(uint8_t target) {
  uint8_t v = 0;
  while (v < target && v <= 61) v = uint8_t(v + 2);
  return v;
}

// The pixel functions build the whole picture for a single value; a loop over many pixels repeats
// that work each time.
uint8_t game_image_first_logo_pixel(int x, int y) { return first_logo().at(x, y); }
uint8_t game_image_second_logo_pixel(int x, int y) { return second_logo().at(x, y); }
uint8_t game_image_logo_overlay_pixel(int x, int y) { return logo_overlay().at(x, y); }
uint8_t game_image_title_pixel(int x, int y) { return title_picture().at(x, y); }
uint8_t game_image_final_picture_pixel(int x, int y) { return final_picture().at(x, y); }

std::vector<uint8_t> game_image_first_logo_palette() { return ramp_palette(16, 3); }
// Colours 0 to 254 are filled, which covers the lettering's 253 and 254; entry 255 stays black.
std::vector<uint8_t> game_image_second_logo_palette() { return ramp_palette(255, 9); }
std::vector<uint8_t> game_image_title_palette() { return ramp_palette(160, 21); }

std::vector<uint8_t> game_image_morph_target() {
  const std::vector<uint8_t> palette = game_image_second_logo_palette();
  std::vector<uint8_t> target(GAME_IMAGE_DAC_BYTES);
  for (int i = 0; i < GAME_IMAGE_DAC_BYTES; ++i) {
    // Entry 255 is not faded in: it starts black.
    const int from = i < 3 * 255 ? game_image_faded_in(palette[size_t(i)]) : 0;
    // Runs through the odd numbers 1 to 15 as `i` advances, so neighbouring components lie at
    // different distances from their targets.
    const int distance = 2 * (i % 8) + 1;
    // Moving towards the middle keeps the result in the range 0 to 63: values above 31 end at 17
    // or more, the others at 45 or less. For example, 40 at distance 5 becomes 35.
    target[size_t(i)] = uint8_t(from > 31 ? from - distance : from + distance);
  }
  return target;
}

ColourBitmap game_image_intro_bitmap() {
  ColourBitmap b = blank_bitmap(W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // The ridge swings at most 12 rows around row 150, so it stays above the ground, which
      // starts at row 170.
      const int hill = 150 + int(12 * std::sin(x / 23.0));
      // The ground uses colours 6 and 7, the hills 2 and 3, and the sky bands 1, 5 and 9, so the
      // lettering's 15 and 4 occur nowhere else.
      const int colour = y >= 170 ? 6 + (x / 8 + y) % 2 : y >= hill ? 2 + (x / 12) % 2 : 1 + (y / 40) % 3 * 4;
      b.colours[size_t(y) * W + x] = uint8_t(colour);
    }
  }
  letter_text(&b, "INTRO", 60, 30, 5, 15, 4);
  return b;
}

std::vector<uint8_t> game_image_intro_palette() { return palette16(5); }

ColourBitmap game_image_menu_background_bitmap() {
  ColourBitmap b = blank_bitmap(W, H);
  for (int y = 0; y < H; ++y) {
    // The colours stay within 0 to 3, so planes 2 and 3 are empty and the menu file can leave them
    // out.
    for (int x = 0; x < W; ++x) b.colours[size_t(y) * W + x] = uint8_t(((x + y) / 16 + (x / 64)) % 4);
  }
  return b;
}

ColourBitmap game_image_panorama_bitmap() {
  ColourBitmap b = blank_bitmap(2 * W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < 2 * W; ++x) {
      // A zigzag with a period of 160 pixels: the ridge is at row 110 for x = 0, at 150 for x = 80
      // and back at 130 for x = 120.
      const int hill = 110 + (x % 160 < 80 ? x % 80 : 80 - x % 80) / 2;
      // Sky colours are 1 to 4 and ground colours 8 to 13, both apart from the lettering's 15 and
      // 0.
      b.colours[size_t(y) * 2 * W + x] = uint8_t(y < hill ? 1 + y / 40 : 8 + (x / 40) % 6);
    }
  }
  letter_text(&b, "LEVEL MAP", 360, 40, 3, 15, 0);
  return b;
}

ColourBitmap game_image_game_over_bitmap() {
  ColourBitmap b = blank_bitmap(W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) b.colours[size_t(y) * W + x] = uint8_t(1 + ((x / 20) ^ (y / 20)) % 12);
  }
  letter_text(&b, "THE END", 76, 16, 3, 15, 0);
  return b;
}

ColourBitmap game_image_grey_bitmap() {
  ColourBitmap b = blank_bitmap(2 * W, 415);
  for (int y = 0; y < b.height; ++y) {
    // Sixteen columns of 40 pixels put all 16 colours into every row, shifted by one each 26 rows.
    for (int x = 0; x < b.width; ++x) b.colours[size_t(y) * b.width + x] = uint8_t((x / 40 + y / 26) % 16);
  }
  letter_text(&b, "GREY", 200, 160, 8, 15, 0);
  return b;
}

std::vector<uint8_t> game_image_level_map_palette() { return palette16(13); }
// The menus: the background's four colours (bits 0-1) dim, the text's (bits 2-3) bright
// over any of them.
std::vector<uint8_t> game_image_menu_palette() {
  std::vector<uint8_t> p;
  for (int c = 0; c < 16; ++c) {
    // Once a text bit is set the background bits no longer matter: colours 4 to 7 are all 63, 21,
    // 42, whereas colour 0 is 6, 10, 20.
    const int background = c & 3, text = c >> 2;
    p.push_back(uint8_t(text ? 63 : 6 + 6 * background));
    p.push_back(uint8_t(text ? 21 * text : 10 + 4 * background));
    p.push_back(uint8_t(text ? 63 - 21 * text : 20 - 3 * background));
  }
  return p;
}
std::vector<uint8_t> game_image_game_over_palette() { return palette16(40); }

// These are sprite numbers, drawn by game_image_sprites at 20 to 22; the companion's frames below
// count from COMPANION_SPRITE_BASE instead.
const std::vector<uint16_t> GAME_IMAGE_WALK_FRAMES = {20, 21, 22, 21};
const std::vector<uint16_t> GAME_IMAGE_COMPANION_FRAMES = {0, 1, 2};

// Levels repeat after ten places, each 24 pixels further right and 8 rows lower. Level 3 lies at x
// = 416 and row 84, the row being stored with MARKER_ROW_BIAS added.
uint16_t game_image_map_mark_x(int level) { return uint16_t(344 + 24 * (level % 10)); }
uint16_t game_image_map_mark_row(int level) { return uint16_t(MARKER_ROW_BIAS + 60 + 8 * (level % 10)); }

const char* const GAME_IMAGE_GAME_OVER_LETTERS = "GAMEOVER";

std::vector<SyntheticSprite> game_image_sprites() {
  std::vector<SyntheticSprite> sprites = synthetic_sprite_set();
  SyntheticSprite blank;
  blank.width = 8;
  blank.height = 1;
  blank.colours.assign(8, 0);
  // Every number not drawn below gets the blank sprite. The assignments that follow are not
  // bounds-checked, so their numbers must stay below SPRITE_BANK_END.
  sprites.resize(SPRITE_BANK_END, blank);
  // The cut-scene's player (his walk) and companion, the game-over figure, the carousel's
  // actors (the companion's frames), the letters and the level map's marker.
  for (size_t k = 0; k < 3; ++k) sprites[20 + k] = framed_sprite(24, 32, 12, uint8_t(9 + k), 15);
  for (int k = 0; k < 3; ++k) sprites[size_t(COMPANION_SPRITE + k)] = framed_sprite(16, 16, 8, uint8_t(12 + k), 0);
  sprites[FIGURE_BODY_SPRITE] = framed_sprite(32, 16, 16, 5, 15);
  sprites[FIGURE_FOOT_SPRITE] = framed_sprite(40, 20, 20, 6, 15);
  for (int k = FIGURE_FIRST_FRAME; k < FIGURE_FRAME_END; ++k) {
    sprites[size_t(k)] = framed_sprite(16, 8, 8, uint8_t(k - FIGURE_FIRST_FRAME + 9), 15);
  }
  sprites[FIGURE_HEAD_SPRITE] = framed_sprite(24, 24, 12, 3, 15);
  for (const char* c = GAME_IMAGE_GAME_OVER_LETTERS; *c; ++c) {
    // The index is the character's code added to the base, so the second E of the word merely
    // writes the same sprite again.
    sprites[size_t(LETTER_SPRITE_BASE + *c)] = letter_sprite(*c, 14);
  }
  sprites[MARKER_SPRITE] = framed_sprite(16, 10, 0, 4, 15);
  // The helpers get the filled table, so they must run after the resize and the drawing above.
  game_image_add_game_data_sprites(&sprites);
  game_image_add_level_zero_sprites(&sprites);
  game_image_add_level_sprites(&sprites);
  return sprites;
}

const char* const GAME_IMAGE_YEAR_NOTICE_TEXTS[5] = {"SYNTHETIC", "THIS CLOCK SAYS YEAR", " AD",
                                                     "A GAME OF OUR OWN MAKING", "PRESS FIRE"};
const char* const GAME_IMAGE_SECRET_TEXT_LINES[9] = {
    "SECRET LINE ONE", "TWO",           "THE THIRD LINE",  "FOUR",          "FIVE AND MORE",
    "SIX",             "SEVEN",         "EIGHT IS HERE",   "NINE AT THE END"};

std::vector<uint8_t> game_image_demo_stream() {
  std::vector<uint8_t> stream(DEMO_BUFFER_SIZE, 0);
  // {input bits, frames - 1}: nothing for 512 readings (the level map takes 702), right for
  // 256, left for 64, then the end marker.
  const uint8_t pairs[][2] = {{0x00, 0xFF}, {0x00, 0xFF}, {0x02, 0xFF}, {0x01, 0x3F}};
  size_t at = 0;
  for (const auto& pair : pairs) {
    stream[at++] = pair[0];
    stream[at++] = pair[1];
  }
  // The end mark is a word with its low byte first, placed right after the four pairs, at bytes 8
  // and 9.
  stream[at++] = uint8_t(DEMO_STREAM_END);
  stream[at++] = uint8_t(DEMO_STREAM_END >> 8);
  // The end marker where a full recording has it too: a recording over the stream (the
  // controls read live before the attract demo) ends inside the buffer.
  stream[DEMO_RECORD_LIMIT] = uint8_t(DEMO_STREAM_END);
  stream[DEMO_RECORD_LIMIT + 1] = uint8_t(DEMO_STREAM_END >> 8);
  // Level and mode have fixed places in the same buffer and are written last, so neither the pairs
  // nor the end marks can overwrite them.
  stream[DEMO_STREAM_LEVEL] = uint8_t(GAME_IMAGE_LEVEL);
  stream[DEMO_STREAM_MODE] = GAME_IMAGE_DEMO_MODE;
  return stream;
}

std::vector<uint8_t> game_image_menu_font() {
  std::vector<uint8_t> font;
  for (int g = 0; g < MENU_FONT_GLYPH_COUNT; ++g) {
    ColourBitmap glyph = blank_bitmap(MENU_GLYPH_PIXELS, MENU_GLYPH_PIXELS);
    // '0'-'9' and 'A'-'Z' the text font's letters doubled across in colour 3 over 1; '['
    // (glyph 36), the code field's empty place, a bar; the others blank.
    const char c = g < 10 ? char('0' + g) : char('A' + g - 10);
    // From glyph 36 on `c` is past 'Z', so no letter is looked up.
    const int letter = g < 36 ? text_font_glyph(c) : -1;
    // Centres the 12 glyph rows in 16, leaving two blank rows above and two below; hence the y - 2
    // in the lookup.
    for (int y = 2; y < 14; ++y) {
      for (int x = 0; x < MENU_GLYPH_PIXELS; ++x) {
        uint8_t v = 0;
        if (letter >= 0) {
          const int ink = text_glyph_8x12(letter).at(x / 2, y - 2);
          // Ink sets both planes and shadow plane 0 alone, so two planes hold everything.
          v = ink == 15 ? 3 : ink != 0 ? 1 : 0;
        } else if (g == 36) {
          // The bar covers rows 11 to 13 and columns 2 to 13, in colour 2, which lies in plane 1
          // alone.
          v = y >= 11 && x >= 2 && x < 14 ? 2 : 0;
        }
        glyph.colours[size_t(y) * MENU_GLYPH_PIXELS + x] = v;
      }
    }
    std::vector<uint8_t> planes = planar_bytes(glyph);
    // Four planes of 32 bytes come back; the cut to 64 drops the last two, which are all zero
    // since no value exceeds 3.
    planes.resize(MENU_GLYPH_FILE_BYTES);
    font.insert(font.end(), planes.begin(), planes.end());
  }
  return font;
}

std::vector<GameImageFile> game_image_front_end_files() {
  std::vector<GameImageFile> files;
  files.push_back({FIRST_LOGO_FILE, vga_picture_file(game_image_first_logo_palette(), first_logo())});
  std::vector<uint8_t> second = vga_picture_file(game_image_second_logo_palette(), second_logo());
  // The padding brings the overlay to its fixed offset, whatever the length of the picture before
  // it.
  second.resize(LOGO_OVERLAY_OFFSET, 0x5A);  // bytes the routine does not read
  const ColourBitmap overlay = logo_overlay();
  second.insert(second.end(), overlay.colours.begin(), overlay.colours.end());
  files.push_back({SECOND_LOGO_FILE, second});
  files.push_back({game_image_resource_name(TITLE_PICTURE_RESOURCE), vga_picture_file(game_image_title_palette(), title_picture())});
  std::vector<uint8_t> intro = planar_bytes(game_image_intro_bitmap());
  std::vector<uint8_t> intro_palette = game_image_intro_palette();
  intro_palette.resize(GAME_IMAGE_DAC_BYTES, 0x2A);  // entries 16-255: the routine clears them
  // Here the palette follows the picture, unlike in the logo and title files, where it leads.
  intro.insert(intro.end(), intro_palette.begin(), intro_palette.end());
  files.push_back({game_image_resource_name(INTRO_PICTURE_RESOURCE), intro});
  std::vector<uint8_t> menu = planar_bytes(game_image_menu_background_bitmap());
  menu.resize(2 * GAME_IMAGE_PICTURE_WIDTH / 8 * GAME_IMAGE_PICTURE_HEIGHT);  // planes 0 and 1
  files.push_back({game_image_resource_name(MENU_BACKGROUND_RESOURCE), menu});
  files.push_back({game_image_resource_name(PANORAMA_RESOURCE), planar_bytes(game_image_panorama_bitmap())});
  files.push_back({game_image_resource_name(GAME_OVER_PICTURE_RESOURCE), planar_bytes(game_image_game_over_bitmap())});
  const std::vector<uint8_t> grey = planar_bytes(game_image_grey_bitmap());
  std::vector<uint8_t> grey_first(GREY_FIRST_FILE_BYTES);
  for (size_t i = 0; i < grey_first.size(); ++i) grey_first[i] = uint8_t(i * 13);
  files.push_back({GREY_FILES[0], grey_first});
  // The second file holds planes 0 and 1 and the third planes 2 and 3. The split relies on
  // GREY_PLANE_BYTES matching the bitmap's size.
  files.push_back({GREY_FILES[1], std::vector<uint8_t>(grey.begin(), grey.begin() + 2 * GREY_PLANE_BYTES)});
  files.push_back({GREY_FILES[2], std::vector<uint8_t>(grey.begin() + 2 * GREY_PLANE_BYTES, grey.end())});
  return files;
}

std::vector<DataSegmentBytes> game_image_front_end_data() {
  std::vector<DataSegmentBytes> data;
  data.push_back({FIRST_LOGO_FILE_NAME, text_bytes(FIRST_LOGO_FILE)});
  data.push_back({SECOND_LOGO_FILE_NAME, text_bytes(SECOND_LOGO_FILE)});
  data.push_back({MORPH_TARGET_PALETTE, game_image_morph_target()});
  // The cut-scene's scripts.
  data.push_back({PLAYER_WALK_SCRIPT, anim_script(GAME_IMAGE_WALK_FRAMES, 1, PLAYER_WALK_SCRIPT)});
  data.push_back({COMPANION_SCRIPT, anim_script(GAME_IMAGE_COMPANION_FRAMES, 0, COMPANION_SCRIPT)});
  // The year notice, the secret text, the grey picture.
  const uint16_t notice[5] = {YEAR_NOTICE_TEXT_0, YEAR_NOTICE_TEXT_1, YEAR_NOTICE_TEXT_2,
                              YEAR_NOTICE_TEXT_3, YEAR_NOTICE_TEXT_4};
  // Offsets and texts are paired by index, so both arrays must keep the same order and length.
  for (int i = 0; i < 5; ++i) data.push_back({notice[i], text_bytes(GAME_IMAGE_YEAR_NOTICE_TEXTS[i])});
  const uint16_t lines[9] = {SECRET_TEXT_LINE_0, SECRET_TEXT_LINE_1, SECRET_TEXT_LINE_2,
                             SECRET_TEXT_LINE_3, SECRET_TEXT_LINE_4, SECRET_TEXT_LINE_5,
                             SECRET_TEXT_LINE_6, SECRET_TEXT_LINE_7, SECRET_TEXT_LINE_8};
  for (int i = 0; i < 9; ++i) data.push_back({lines[i], text_bytes(GAME_IMAGE_SECRET_TEXT_LINES[i])});
  const uint16_t grey_names[3] = {GREY_PICTURE_FIRST_FILE_NAME, GREY_PICTURE_PLANES_01_FILE_NAME,
                                  GREY_PICTURE_PLANES_23_FILE_NAME};
  for (int i = 0; i < 3; ++i) data.push_back({grey_names[i], text_bytes(GREY_FILES[i])});
  std::vector<uint8_t> registers;
  // Each register selects the colour of its own number, so the picture's colours pass through
  // unchanged.
  for (int c = 0; c < 16; ++c) registers.push_back(uint8_t(c));
  registers.push_back(0);  // the overscan
  data.push_back({GREY_PICTURE_PALETTE_REGISTERS, registers});
  // The menus: palette, texts, the code field, the scan-code table.
  data.push_back({MENU_PALETTE, game_image_menu_palette()});
  data.push_back({PASSWORD_FIELD, {PASSWORD_EMPTY_PLACE, PASSWORD_EMPTY_PLACE, PASSWORD_EMPTY_PLACE,
                                   PASSWORD_EMPTY_PLACE, 0}});
  data.push_back({PASSWORD_PROMPT_TEXT, text_bytes("ENTER CODE")});
  data.push_back({OPTION_HEADING_TEXT, text_bytes("MODE")});
  data.push_back({MODE0_NAME_TEXT, text_bytes("SHORTER")});
  data.push_back({MODE1_NAME_TEXT, text_bytes("LONGER")});
  // Indexed by scan code; keys not named below keep the value KEY_ENTERS_NOTHING.
  std::vector<uint8_t> chars(0x80, KEY_ENTERS_NOTHING);
  // Position d holds the scan code of hexadecimal digit d: entry 0 is 0Bh, the 0 key, and entry 10
  // is 1Eh, the A key.
  const uint8_t digit_keys[16] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                  0x09, 0x0A, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21};
  for (int d = 0; d < 16; ++d) chars[digit_keys[d]] = uint8_t(d < 10 ? '0' + d : 'A' + d - 10);
  data.push_back({SCAN_CODE_CHAR_TABLE, chars});
  // The level map: palette and the markers' places.
  data.push_back({LEVEL_MAP_PALETTE, game_image_level_map_palette()});
  std::vector<uint8_t> marks;
  for (int level = 0; level < 10; ++level) {
    // A mark is two words, x and then row, so level n's mark starts 4 * n bytes into the table.
    put_word(&marks, game_image_map_mark_x(level));
    put_word(&marks, game_image_map_mark_row(level));
  }
  data.push_back({LEVEL_MAP_MARKS, marks});
  // The game-over screen: palette, letters, the carousel's scripts (the companion's frames,
  // each its own way round).
  data.push_back({GAME_OVER_PALETTE, game_image_game_over_palette()});
  // Exactly the eight letters are copied, without a closing zero, so a longer or shorter word
  // needs a new count here.
  data.push_back({GAME_OVER_LETTERS, std::vector<uint8_t>(GAME_IMAGE_GAME_OVER_LETTERS,
                                                          GAME_IMAGE_GAME_OVER_LETTERS + 8)});
  data.push_back({CAROUSEL_SCRIPT_0, anim_script({0, 1, 2}, 0, CAROUSEL_SCRIPT_0)});
  data.push_back({CAROUSEL_SCRIPT_1, anim_script({1, 2, 0}, 0, CAROUSEL_SCRIPT_1)});
  // With four frames the jump is -8, against -6 in the two scripts above, so this one takes a step
  // longer to come round.
  data.push_back({CAROUSEL_SCRIPT_2, anim_script({2, 1, 0, 1}, 0, CAROUSEL_SCRIPT_2)});
  return data;
}

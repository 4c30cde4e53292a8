// The front-end screen tests' fixture (front_end_fixture.h).
#include "tests/game_front_end/front_end_fixture.h"

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/screens/game_over.h"
#include "game/screens/level_map.h"
#include "game/screens/menu_screens.h"
#include "game/screens/title_sequence.h"
#include "game/system/entry_points.h"
#include "pc/vga/vga.h"

namespace {

constexpr int PLAY_AREA_WIDTH = 320;
// Our substitute for the record copy at DS:0000: push si, di, cx; mov cx, 9; rep movsw;
// pop cx, di, si; ret (18 bytes from DS:SI to ES:DI, SI and DI kept).
const std::vector<uint8_t> RECORD_COPY = {0x56, 0x57, 0x51, 0xB9, 0x09, 0x00, 0xF3, 0xA5, 0x59, 0x5F, 0x5E, 0xC3};

// The player's walk frames, the companion's and the carousel's (312 on), the figure's.
SyntheticSprite standing_sprite(int width, int height, int seed) {
  // The hotspot is at the middle of the bottom edge, so a sprite 30 high at y = 100 covers rows 70
  // to 99.
  return synthetic_sprite(width, height, uint8_t(width / 2), uint8_t(height), seed);
}

// A letter of the game-over words: the 16x11 letter of the status graphics.
SyntheticSprite letter_sprite(char c) {
  const ColourBitmap letter = font_sprite_16x11(c - 'A');
  SyntheticSprite sprite;
  sprite.width = letter.width;
  sprite.height = letter.height;
  sprite.x_hotspot = uint8_t(letter.width / 2);
  sprite.y_hotspot = uint8_t(letter.height);
  sprite.colours = letter.colours;
  return sprite;
}

}  // namespace

std::vector<uint8_t> colours_of(const ColourBitmap& bitmap) { return bitmap.colours; }

void FrontEndHarness::SetUp() {
  ScreenHarness::SetUp();
  resources[MENU_BACKGROUND_RESOURCE] = menu_background();
  stub(LOAD_RESOURCE, [this](StubContext& c) {
    // The number is recorded before the lookup, so a request for an unknown resource is listed
    // too.
    resources_loaded.push_back(c.s.cx);
    const auto found = resources.find(c.s.cx);
    // A failed assertion leaves just this lambda: nothing is copied, AX keeps its value and the
    // game code runs on.
    ASSERT_NE(found, resources.end()) << "resource " << c.s.cx;
    const uint16_t segment = ds_word(LOAD_SEGMENT);
    for (size_t i = 0; i < found->second.size(); ++i) {
      // The address is linear rather than a 16-bit offset, because a grey picture file of 66400
      // bytes is longer than one 64 KB segment.
      guest_memory[(uint32_t(segment) << 4) + i] = found->second[i];
    }
    c.s.ax = segment;
  });
  // The routine ends in a near return and copies upwards, so it needs a near call and a clear
  // direction flag.
  set_ds_bytes(RECORD_COPY_ROUTINE, RECORD_COPY);
  set_ds_bytes(CIRCLE_X_TABLE, circle_x_factors());
  set_ds_bytes(CIRCLE_Y_TABLE, circle_y_factors());
  for (int n = 0; n < SPRITE_OBJECT_COUNT; ++n) {
    set_ds_word(uint16_t(slot_address(n) + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
    set_ds_byte(uint16_t(slot_address(n) + SPRITE_OBJECT_BLINK), 0);
  }
}

void FrontEndHarness::install_screen_sprites() {
  for (size_t k = 0; k < WALK_FRAMES.size(); ++k) {
    screen_sprites[WALK_FRAMES[k]] = standing_sprite(24, 30, int(40 + WALK_FRAMES[k]));
  }
  for (int k = 0; k < 3; ++k) {
    screen_sprites[COMPANION_SPRITE_BASE + k] = standing_sprite(16, 14, 60 + k);
  }
  // Letters are numbered by character code, so 'A' is LETTER_SPRITE_BASE + 65. The second E
  // replaces the first with an equal sprite.
  for (const char* c = GAME_OVER_WORDS; *c; ++c) screen_sprites[LETTER_SPRITE_BASE + *c] = letter_sprite(*c);
  screen_sprites[FIGURE_FOOT_SPRITE] = standing_sprite(32, 20, 70);
  screen_sprites[FIGURE_HEAD_SPRITE] = standing_sprite(16, 16, 71);
  screen_sprites[FIGURE_BODY_SPRITE] = standing_sprite(24, 12, 72);
  for (uint16_t n = FIGURE_FIRST_FRAME; n < FIGURE_FRAME_END; ++n) {
    screen_sprites[n] = standing_sprite(24, 10, 80 + n);
  }
  screen_sprites[MARKER_SPRITE] = marker_sprite();
  std::vector<NumberedSprite> numbered;
  for (const auto& [number, sprite] : screen_sprites) numbered.push_back(NumberedSprite{number, sprite});
  install_numbered_sprites(numbered, FRONT_END_SPRITE_SEGMENT);
}

void FrontEndHarness::observe_frames(std::function<void()> on_frame) {
  // The stub holds its own copy of on_frame, but whatever that captures by reference must outlive
  // the frames drawn.
  stub(WAIT_NEXT_FRAME_TICK, [on_frame](StubContext& c) {
    c.s.ds = DATA_SEGMENT;  // as the wait leaves it
    on_frame();
  });
}

FrameImage FrontEndHarness::drawn_picture() {
  // The latch has to come before rendering, or the adapter would still use the earlier start
  // address.
  vga_latch_start_address();
  FrameImage image;
  vga_render_frame(&image);
  return image;
}

uint16_t FrontEndHarness::slot_address(int n) const {
  return uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * n);
}

SlotView FrontEndHarness::slot(int n) const {
  const uint16_t at = slot_address(n);
  return SlotView{ds_word(uint16_t(at + SPRITE_OBJECT_X)), ds_word(uint16_t(at + SPRITE_OBJECT_Y)),
                  ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD))};
}

void FrontEndHarness::set_slot(int n, const SlotView& view) {
  const uint16_t at = slot_address(n);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_X), view.x);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), view.y);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD), view.sprite_word);
}

std::vector<uint8_t> FrontEndHarness::with_sprites(std::vector<uint8_t> picture, int scroll_lines) const {
  // Going from last to first leaves slot 0 on top where sprites overlap.
  for (int n = SPRITE_OBJECT_COUNT - 1; n >= 0; --n) {
    const SlotView view = slot(n);
    if (view.sprite_word == SPRITE_WORD_FREE) continue;
    const auto found = screen_sprites.find(view.sprite_word & SPRITE_WORD_NUMBER);
    if (found == screen_sprites.end()) {
      ADD_FAILURE() << "slot " << n << " shows sprite " << (view.sprite_word & SPRITE_WORD_NUMBER)
                    << ", which the screens do not have";
      continue;
    }
    const SyntheticSprite& sprite = found->second;
    const int mirrored = (view.sprite_word & SPRITE_WORD_MIRRORED) != 0;
    // Mirroring measures the hotspot from the other edge: the marker, 16 wide with its hotspot at
    // 4, gets 12. The distance is taken as a signed byte, so 128 or more turns negative.
    const int hotspot = int8_t(mirrored ? sprite.width - sprite.x_hotspot : sprite.x_hotspot);
    // Slot coordinates are signed words, so x = 0xFFF0 means -16, left of the picture. With y =
    // 100, a hotspot of 10 and 8 scroll lines, the top row is 82.
    paint_sprite(&picture, sprite, int16_t(view.x) - hotspot, int16_t(view.y) - sprite.y_hotspot - scroll_lines,
                 mirrored);
  }
  return picture;
}

testing::AssertionResult FrontEndHarness::play_area_shows(const FrameImage& image,
                                                          const std::vector<uint8_t>& expected) {
  return colours_match(PLAY_AREA_WIDTH, PLAY_AREA_LINES, expected,
                       [&image](int x, int y) { return colour_at(image, x, y); });
}

// The sprite tests' fixture (sprite_fixture.h).
#include "tests/game_sprites/sprite_fixture.h"

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/sprite_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

// Sets up an emulated screen with synthetic sprites and compares what the game's drawing routine
// leaves in the back page with a picture computed separately. A test fills object slots with
// place(), runs draw() and passes the same placements to expected_picture(), whose result
// back_page_shows() checks pixel by pixel. Both sides take their backdrop from background(), so a
// pixel the routine should not have touched is caught as well.
constexpr uint8_t STATUS_BAR_COLOUR = 9;
constexpr uint16_t FOREIGN_DS = 0x2468;

}  // namespace

void SpriteHarness::SetUp() {
  VideoHarness::SetUp();
  // A fatal failure here makes the test framework skip the test body, so no test runs without the
  // video mode.
  ASSERT_TRUE(set_mode());
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) free_slot(slot);
  sprites = synthetic_sprite_set();
  install_synthetic_sprites(sprites);
  paint_background();
}

int SpriteHarness::background(int x, int y) {
  if (y >= PLAY_AREA_LINES) return STATUS_BAR_COLOUR;
  // The bands are 20 pixels wide and move one pixel left every two lines: x 100, y 60 gives 130 /
  // 20 = colour 6.
  return ((x + y / 2) / 20) % 16;  // diagonal bands of every colour
}

void SpriteHarness::paint_background() {
  // The planes are filled directly at the current draw page, not through the emulated adapter, so
  // its registers stay as they were.
  const uint16_t page = ds_word(DRAW_PAGE);
  for (int y = 0; y < SCREEN_LINES; ++y) {
    for (int column = 0; column < BYTES_PER_LINE; ++column) {
      uint8_t bytes[4] = {};
      for (int bit = 0; bit < 8; ++bit) {
        const int colour = background(column * 8 + bit, y);
        for (int p = 0; p < 4; ++p) {
          // Plane p holds bit p of the colour and the leftmost pixel is the byte's top bit: colour
          // 6 at bit 0 sets 80h in planes 1 and 2.
          if ((colour >> p) & 1) bytes[p] = uint8_t(bytes[p] | (0x80 >> bit));
        }
      }
      for (int p = 0; p < 4; ++p) vga.planes[p][page + y * BYTES_PER_LINE + column] = bytes[p];
    }
  }
}

uint16_t SpriteHarness::slot_address(int slot) const {
  return uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot);
}

uint16_t SpriteHarness::sprite_word(int slot) const {
  return ds_word(uint16_t(slot_address(slot) + SPRITE_OBJECT_SPRITE_WORD));
}

void SpriteHarness::place(int slot, const PlacedSprite& placed, uint16_t extra) {
  const SyntheticSprite& sprite = sprites[size_t(placed.sprite)];
  // Mirroring counts the hotspot from the other edge: 16 wide with hotspot 3 gives 13, so left 100
  // is stored as x 113. The result is then taken as a signed byte.
  const int x_hotspot = placed.mirrored ? (sprite.width - sprite.x_hotspot) & 0xFF : sprite.x_hotspot;
  const uint16_t address = slot_address(slot);
  set_ds_word(uint16_t(address + SPRITE_OBJECT_X), uint16_t(placed.left + int8_t(x_hotspot)));
  set_ds_word(uint16_t(address + SPRITE_OBJECT_Y), uint16_t(placed.top + sprite.y_hotspot));
  uint16_t word = uint16_t(placed.sprite | extra);
  if (placed.mirrored) word = uint16_t(word | SPRITE_WORD_MIRRORED);
  set_ds_word(uint16_t(address + SPRITE_OBJECT_SPRITE_WORD), word);
  // Blinking is cleared on every placement, so a test that wants it must set the byte after this
  // call.
  set_ds_byte(uint16_t(address + SPRITE_OBJECT_BLINK), 0);
}

void SpriteHarness::free_slot(int slot) {
  set_ds_word(uint16_t(slot_address(slot) + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
}

void SpriteHarness::draw() {
  mark_registers();
  // A data segment that is not the game's, so the routine has to load its own and restore the
  // caller's.
  cpu.ds = FOREIGN_DS;
  call_routine(DRAW_OBJECTS);
  EXPECT_TRUE(kept("ax bx cx dx si di bp es"));
  EXPECT_EQ(returned.ds, FOREIGN_DS);
  EXPECT_EQ(returned.flags & FLAG_DF, 0) << "the direction flag is clear on return";
}

int SpriteHarness::back_page_colour(int x, int y) const {
  const uint32_t at = ds_word(DRAW_PAGE) + uint32_t(y) * BYTES_PER_LINE + uint32_t(x) / 8;
  const int bit = 7 - x % 8;
  int colour = 0;
  for (int p = 0; p < 4; ++p) colour |= ((vga.planes[p][at] >> bit) & 1) << p;
  return colour;
}

// Later entries cover earlier ones, so overlapping sprites must be listed from the highest slot
// down, the order in which the routine draws them.
std::vector<uint8_t> SpriteHarness::expected_picture(const std::vector<PlacedSprite>& drawn) const {
  std::vector<uint8_t> picture(size_t(SCREEN_WIDTH) * SCREEN_LINES);
  for (int y = 0; y < SCREEN_LINES; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) picture[size_t(y) * SCREEN_WIDTH + x] = uint8_t(background(x, y));
  }
  for (const PlacedSprite& placed : drawn) {
    // -1 keeps the sprite's own colours; a flash is solid 15 and a silhouette solid 0.
    const int colour = placed.look == LOOK_NORMAL ? -1 : placed.look == LOOK_FLASH ? 15 : 0;
    paint_sprite(&picture, sprites[size_t(placed.sprite)], placed.left, placed.top, placed.mirrored, colour);
  }
  return picture;
}

testing::AssertionResult SpriteHarness::back_page_shows(const std::vector<uint8_t>& expected) const {
  return colours_match(SCREEN_WIDTH, SCREEN_LINES, expected, [this](int x, int y) { return back_page_colour(x, y); });
}

// Picture strips of the level's end sequences for a reviewer, on the playfield fixture of
// tests/game_tiles with synthetic sprites of our own at the sprite numbers the sequences
// use: the level exit's cut-scene and tally (the real clear_draw_page, draw_tally_panel and
// draw_objects) and a death (the real playfield composition and draw_objects). Each frame's
// back page is taken when the sequence flips it; the strips go beside the playfield pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "tests/game_sprites/sprite_install.h"
#include "tests/game_tiles/tile_test_support.h"

namespace {

constexpr int PLAYER_SPRITE = 1;
constexpr int DEATH_SPRITE = 33;
constexpr int PAGE_LINES = 200;
// A plain 16-colour table for the strips (colour numbers as the page holds them).
constexpr uint32_t STRIP_COLOURS[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

using PagePicture = std::vector<uint8_t>;  // 320 x 200 colour numbers

class LevelEndPictures : public TileHarness {
 protected:
  std::vector<PagePicture> frames;

  void SetUp() override {
    TileHarness::SetUp();
    std::vector<NumberedSprite> sprites = {
        {PLAYER_SPRITE, synthetic_sprite(16, 32, 8, 32, 1)},
        {DEATH_SPRITE, synthetic_sprite(24, 24, 12, 24, 2)},
        {98, synthetic_sprite(24, 30, 12, 30, 3)},
        {100, synthetic_sprite(32, 24, 16, 24, 4)}};
    for (int s = 104; s < 110; ++s) sprites.push_back({s, synthetic_sprite(20, 20, 10, 20, 5 + s)});
    for (int s = 0x6E; s < 0x78; ++s) sprites.push_back({s, synthetic_sprite(16, 16, 8, 16, 20 + s)});
    install_numbered_sprites(sprites, 0x3000);
    for (uint16_t ip : {WIPE_CLOSE_BANDS, WIPE_OPEN_FROM_CENTRE, PLAY_MUSIC, PLAY_SOUND_EFFECT,
                        WAIT_NEXT_RETRACE, INIT_LEVEL, UPDATE_DUST_PUFFS, UPDATE_ENEMIES_AND_BOSSES,
                        UPDATE_PLAYER_PROJECTILES, UPDATE_BOUNCING_ITEMS, UPDATE_RISING_POPUPS,
                        ANIMATE_TILES, UPDATE_DRAW_SPARKS, UPDATE_DRAW_SWARM, UPDATE_RAIN,
                        OVERLAY_FOREGROUND_TILES}) {
      stub(ip);
    }
    // The view at (0, 0) as a level start draws it.
    stub(SCROLL_CAMERA_FORCED);
    set_ds_word(PLAYER_X, 0);
    call_routine(SHOW_LEVEL_START);
    unstub(SCROLL_CAMERA_FORCED);
    for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
      set_ds_word(uint16_t(SPRITE_OBJECTS + slot * SPRITE_OBJECT_SIZE + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
    }
    // Each flip takes the back page.
    const StubEffect take = [this](StubContext&) { frames.push_back(back_page()); };
    stub(FLIP_PAGES_AND_WAIT_TICK, take);
    stub(FLIP_PAGES, take);
    stub(STEP_PLAYER_ANIM, [this](StubContext&) { set_ds_word(PLAYER_FRAME, PLAYER_SPRITE); });
    stub(IRIS_CLOSE_ON_PLAYER, [this](StubContext& c) {
      for (int slot = 2; slot < SPRITE_OBJECT_COUNT; ++slot) {
        set_ds_word(uint16_t(SPRITE_OBJECTS + slot * SPRITE_OBJECT_SIZE + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
      }
      c.s.es = 0xA000;
    });
    forget_calls();
  }
  PagePicture back_page() const {
    PagePicture page(size_t(PLAY_WIDTH) * PAGE_LINES);
    const uint16_t base = ds_word(DRAW_PAGE);
    for (int y = 0; y < PAGE_LINES; ++y) {
      for (int x = 0; x < PLAY_WIDTH; ++x) {
        const uint16_t at = uint16_t(base + y * BYTES_PER_LINE + x / 8);
        int colour = 0;
        for (int p = 0; p < 4; ++p) colour |= ((vga.planes[p][at] >> (7 - x % 8)) & 1) << p;
        page[size_t(y) * PLAY_WIDTH + x] = uint8_t(colour);
      }
    }
    return page;
  }
  // The chosen frames side by side, three to a row, 4 pixels apart.
  void write_strip(const std::vector<int>& chosen, const std::string& name) {
    const int columns = 3, gap = 4;
    const int rows = (int(chosen.size()) + columns - 1) / columns;
    const int width = columns * PLAY_WIDTH + (columns - 1) * gap, height = rows * PAGE_LINES + (rows - 1) * gap;
    std::vector<uint32_t> pixels(size_t(width) * height, 0x202020);
    for (size_t i = 0; i < chosen.size(); ++i) {
      ASSERT_LT(size_t(chosen[i]), frames.size());
      const PagePicture& page = frames[size_t(chosen[i])];
      const int left = int(i % columns) * (PLAY_WIDTH + gap), top = int(i / columns) * (PAGE_LINES + gap);
      for (int y = 0; y < PAGE_LINES; ++y) {
        for (int x = 0; x < PLAY_WIDTH; ++x) {
          pixels[size_t(top + y) * width + left + x] = STRIP_COLOURS[page[size_t(y) * PLAY_WIDTH + x]];
        }
      }
    }
    FrameImage image;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.pixels = pixels.data();
    write_tile_picture(image, name);
  }
  // Pixels of a frame that differ from another.
  static int differing(const PagePicture& a, const PagePicture& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

// The level exit: the walk to the panel, the actors, the tally's falling items, the walk-off.
TEST_F(LevelEndPictures, LevelExitTallyStrip) {
  set_ds_byte(LEVEL_NUMBER, 2);
  set_ds_byte(LEVEL_DONE, 1);
  set_ds_word(PLAYER_X, 120);
  set_ds_word(PLAYER_Y, 150);
  set_ds_dword(SCORE, 2500);
  set_ds_byte(ITEM_COUNTERS + 0, 3);
  set_ds_byte(ITEM_COUNTERS + 5, 2);
  set_ds_word(ITEMS_COLLECTED, 5);
  for (int kind = 0; kind < 113; ++kind) set_ds_byte(uint16_t(ITEM_POPUP_TABLE + kind), 1);
  set_ds_word(POPUP_POINTS + 2, 100);
  ASSERT_TRUE(call(CHECK_LEVEL_STATE, 4000));
  ASSERT_GT(frames.size(), size_t(250));
  // The panel's score line is on every frame; the frames change as the sequence goes on.
  EXPECT_GT(differing(frames[0], frames[60]), 0);
  const int n = int(frames.size());
  write_strip({0, 30, 75, 120, 160, n - 60}, "level_exit_tally_strip");
}

// A death: the player jumps up and falls out of the view, moving toward its middle.
TEST_F(LevelEndPictures, DeathStrip) {
  set_ds_word(PLAYER_X, 80);
  set_ds_word(PLAYER_Y, 120);
  set_ds_word(PLAYER_FRAME, PLAYER_SPRITE);
  ASSERT_TRUE(call(DEATH_SEQUENCE, 400));
  ASSERT_EQ(frames.size(), size_t(60));
  EXPECT_GT(differing(frames[0], frames[14]), 0);
  write_strip({0, 7, 14, 22, 30, 40}, "death_strip");
}

// The tally's drop scan starts at the kind in DI, which nothing saves around the pass's
// drawing: the built draw_tally_panel leaves DI at a video offset of 0410h or more (past the
// 113 kinds), so every drop's scan starts at kind 0.
TEST_F(LevelEndPictures, TheTallyPanelLeavesDiPastTheCounters) {
  for (uint32_t score : {0u, 7u, 123456u, 4000000000u}) {
    set_ds_dword(SCORE, score);
    cpu.di = 5;
    ASSERT_TRUE(call(DRAW_TALLY_PANEL));
    EXPECT_GE(returned.di, 0x0410) << score;
  }
}

// clear_draw_page: the back page's 8000 bytes zero in all four planes (all planes enabled,
// write mode 0, no rotation), the bytes after it untouched.
TEST_F(LevelEndPictures, ClearDrawPageClearsTheBackPageInAllPlanes) {
  const uint16_t page = ds_word(DRAW_PAGE);
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 8000 + 16; ++i) vga.planes[p][page + i] = uint8_t(0x5A + p);
  }
  ASSERT_TRUE(call(CLEAR_DRAW_PAGE));
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 8000; ++i) ASSERT_EQ(vga.planes[p][page + i], 0) << "plane " << p << " byte " << i;
    for (int i = 8000; i < 8000 + 16; ++i) EXPECT_EQ(vga.planes[p][page + i], 0x5A + p);
  }
}

}  // namespace

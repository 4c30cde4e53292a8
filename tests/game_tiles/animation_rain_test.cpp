// Tile animation and rain: an animation step redraws exactly the animated cells of the top
// 11 view rows in the next phase, at the game's pace; the rain schedule's curve; rain
// particles drawn as colour-15 streaks over the composed picture and gone with the next
// composition. Pictures through the emulated VGA.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "tests/game_tiles/tile_test_support.h"
#include "tools/tile_fixture/tile_fixture.h"

namespace {

constexpr uint8_t GROUP = 0x30;  // tiles 30h, 31h, 32h: an animated group of opaque tiles

class AnimationTest : public TileHarness {
 protected:
  void SetUp() override {
    TileHarness::SetUp();
    for (int phase = 0; phase < 3; ++phase) {
      std::vector<uint8_t> table(256);
      for (int t = 0; t < 256; ++t) table[t] = uint8_t(t);
      for (int k = 0; k < 3; ++k) table[GROUP + k] = uint8_t(GROUP + (k + phase) % 3);
      set_ds_bytes(uint16_t(TILE_FRAME_TABLES + TILE_FRAME_TABLE_SIZE * phase), table);
    }
    std::vector<uint8_t> flags(256, 0);
    for (int k = 0; k < 3; ++k) flags[GROUP + k] = 1;
    set_ds_bytes(ANIMATED_TILE_FLAGS, flags);
    std::vector<uint8_t> attributes(256, 0x01);
    set_ds_bytes(TILE_ATTRIBUTE_TABLE, attributes);
    // Group tiles in view rows 0, 5, 10 and 11 of the view at camera (7, 15).
    view = {7, 15, 3, 0};
    for (const auto& [vr, vc] : animated_cells) put_tile(vr, vc, uint8_t(GROUP + (vr + vc) % 3));
    place_view(view);
    call_routine(SET_WRITE_MODE1);
    for (int vr = 0; vr < 12; ++vr) {
      for (int vc = 0; vc < 20; ++vc) {
        cpu.ax = map_at(vr, vc);
        cpu.di = uint16_t(ring_cell((view.camera_y + vr) % 12, (view.camera_x + vc) % 20) - TILE_RING);
        call_routine(DRAW_TILE_AT_RING_OFFSET);
      }
    }
    set_ds_byte(ANIMATED_TILES_PRESENT, 1);
    set_ds_word(TILE_FRAME_TABLE_PTR, TILE_FRAME_TABLES);
    set_ds_byte(TILE_ANIM_COUNTER, 3);
    set_ds_word(RAIN_INTENSITY, 0);
  }
  void put_tile(int vr, int vc, uint8_t t) {
    mem_write_byte(MAP_TEST_SEGMENT, uint16_t((view.camera_y + vr) * 256 + view.camera_x + vc), t);
  }
  uint8_t map_at(int vr, int vc) const {
    return mem_read_byte(MAP_TEST_SEGMENT, uint16_t((view.camera_y + vr) * 256 + view.camera_x + vc));
  }
  void animate() {
    mark_registers();
    cpu.ds = 0x1234;
    call_routine(ANIMATE_TILES);
    EXPECT_TRUE(kept("ax bx cx dx si di bp es"));
    EXPECT_EQ(returned.ds, 0x1234);
  }
  std::map<std::pair<int, int>, std::vector<uint8_t>> view_cells() const {
    std::map<std::pair<int, int>, std::vector<uint8_t>> cells;
    for (int vr = 0; vr < 12; ++vr) {
      for (int vc = 0; vc < 20; ++vc) {
        cells[{vr, vc}] = cell_colours(ring_cell((view.camera_y + vr) % 12, (view.camera_x + vc) % 20));
      }
    }
    return cells;
  }
  ViewPlace view;
  const std::vector<std::pair<int, int>> animated_cells = {{0, 0}, {0, 19}, {5, 7}, {10, 12}, {11, 3}};
};

// A step moves to the next phase table and redraws exactly the animated cells of view rows
// 0-10 as the phase's tile; the row-11 cell and every other cell stay as they were.
TEST_F(AnimationTest, StepRedrawsExactlyAnimatedCells) {
  for (int step = 1; step <= 3; ++step) {
    const auto before = view_cells();
    animate();
    EXPECT_EQ(ds_word(TILE_FRAME_TABLE_PTR), TILE_FRAME_TABLES + TILE_FRAME_TABLE_SIZE * (step % 3));
    const auto after = view_cells();
    std::set<std::pair<int, int>> changed;
    for (const auto& [cell, colours] : after) {
      if (colours != before.at(cell)) changed.insert(cell);
    }
    std::set<std::pair<int, int>> expected;  // rows 0-10 only: (11, 3) stays
    for (int vr = 0; vr < 11; ++vr) {
      for (int vc = 0; vc < 20; ++vc) {
        if (map_at(vr, vc) >= GROUP && map_at(vr, vc) < GROUP + 3) expected.insert({vr, vc});
      }
    }
    ASSERT_GE(expected.size(), 4u);
    EXPECT_EQ(changed, expected) << "step " << step;
    for (const auto& cell : expected) {
      const uint8_t t = map_at(cell.first, cell.second);
      const uint8_t shown = uint8_t(GROUP + (t - GROUP + step) % 3);
      EXPECT_EQ(after.at(cell), expected_cell(shown, 0, 0)) << cell.first << " " << cell.second;
    }
    EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), 1);
    EXPECT_EQ(ds_byte(VIEW_ATTRIBUTE_BITS), 0x01);
    set_ds_byte(TILE_ANIM_COUNTER, 3);
  }
  EXPECT_EQ(ds_word(TILE_FRAME_TABLE_PTR), TILE_FRAME_TABLES) << "6888h goes on to 6688h";
}

// A step every fourth call, every second one from rain intensity 20 on.
TEST_F(AnimationTest, PaceFollowsRain) {
  for (const auto& [rain, steps] : {std::pair<uint16_t, int>{19, 2}, {20, 4}}) {
    set_ds_word(RAIN_INTENSITY, rain);
    set_ds_byte(TILE_ANIM_COUNTER, 0);
    int seen = 0;
    for (int call = 0; call < 8; ++call) {
      const uint16_t before = ds_word(TILE_FRAME_TABLE_PTR);
      animate();
      seen += ds_word(TILE_FRAME_TABLE_PTR) != before;
    }
    EXPECT_EQ(seen, steps) << rain;
    EXPECT_EQ(ds_byte(TILE_ANIM_COUNTER), 8);
  }
}

// A step that finds no animated tile in rows 0-10 switches the animation off: the next
// calls neither count nor step.
TEST_F(AnimationTest, NoAnimatedTileInViewStopsAnimation) {
  for (int vr = 0; vr < 11; ++vr) {
    for (int vc = 0; vc < 20; ++vc) {
      if (map_at(vr, vc) >= GROUP && map_at(vr, vc) < GROUP + 3) put_tile(vr, vc, 0x21);
    }
  }
  animate();
  EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), 0);
  const uint16_t ptr = ds_word(TILE_FRAME_TABLE_PTR);
  for (int call = 0; call < 4; ++call) animate();
  EXPECT_EQ(ds_byte(TILE_ANIM_COUNTER), 4);
  EXPECT_EQ(ds_word(TILE_FRAME_TABLE_PTR), ptr);
}

class RainTest : public TileHarness {
 protected:
  void SetUp() override {
    TileHarness::SetUp();
    set_ds_word(DRAW_PAGE, PAGE_0);  // the page on screen
    set_ds_word(CAMERA_X, 0);
    set_ds_word(FRAME_COUNTER, 1);  // no schedule step
    set_ds_word(RAIN_SCHEDULE_PTR, SCHEDULE);
    set_ds_word(SCHEDULE, RAIN_SCHEDULE_END);
  }
  void rain() {
    mark_registers();
    cpu.ds = DATA_SEGMENT;
    call_routine(UPDATE_RAIN);
    EXPECT_TRUE(kept("di"));
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
  }
  // The pixels of the play area a particle word w (before this frame's move) lights.
  static void particle_pixels(uint16_t w, int camera_x, bool second, std::set<std::pair<int, int>>* pixels) {
    const uint16_t p = uint16_t(w + 0x4F);
    const int s = (((p & 0xFF) << 1 | (p & 0xFF) >> 7) & 0xFF) & 3;
    int q = (p - camera_x) & 0x1FFF;
    if (q >= 7000) q -= 7000;
    const int line = q / 40, x0 = 8 * (q % 40);
    pixels->insert({x0 + 6 - s, line});
    if (second) {
      pixels->insert({x0 + 6 - s, line + 1});
      pixels->insert({x0 + 7 - s, line + 1});
    }
  }
  static constexpr uint16_t SCHEDULE = 0xA900;  // a free stretch of the test's data segment
};

// Intensity 5: particles 0-4 move two lines down and a byte left and are drawn in colour
// 15, the first three with a second line of two pixels; a particle that reaches line 175
// comes back to the top with the camera correction folded into its word.
TEST_F(RainTest, ParticlesDrawnAsStreaks) {
  const uint16_t words[5] = {0x0000, 0x0105, 6999 - 0x4F, 7000 - 0x4F + 3, 0x1234};
  for (int i = 0; i < 5; ++i) set_ds_word(uint16_t(RAIN_PARTICLES + 2 * i), words[i]);
  set_ds_word(RAIN_INTENSITY, 5);
  set_ds_word(CAMERA_X, 0);
  // A random state whose next particle index (the re-seeded one) is not one of these.
  set_ds_bytes(RANDOM_STATE, {0x01, 0x02, 0x03, 0x04, 0x05});
  rain();
  std::set<std::pair<int, int>> lit;
  for (int i = 0; i < 5; ++i) particle_pixels(words[i], 0, i < 3, &lit);
  const PlayArea seen = shown_play_area();
  for (int line = 0; line < PLAY_LINES; ++line) {
    for (int x = 0; x < PLAY_WIDTH; ++x) {
      ASSERT_EQ(seen[size_t(line) * PLAY_WIDTH + x], lit.count({x, line}) ? 15 : 0) << x << ", " << line;
    }
  }
  EXPECT_EQ(ds_word(RAIN_PARTICLES + 4), 6999) << "line 174 is still in the play area";
  EXPECT_EQ(ds_word(RAIN_PARTICLES + 6), 3) << "moved up by 7000 bytes";
  EXPECT_EQ(vga.gc[GC_DATA_ROTATE], 0x10);
  EXPECT_EQ(vga.gc[GC_MODE] & 3, WRITE_MODE_0);
}

// Nothing without rain: the graphics controller is not touched either.
TEST_F(RainTest, NoRainTouchesNothing) {
  set_ds_word(RAIN_INTENSITY, 0);
  const std::vector<uint8_t> entry = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};  // start 0, max 0
  set_ds_bytes(SCHEDULE, entry);
  set_ds_word(FRAME_COUNTER, 4);
  set_ds_word(RAIN_TIMER, 10);
  bus.clear();
  rain();
  EXPECT_TRUE(port_log().empty());
  EXPECT_EQ(ds_word(RAIN_TIMER), 11);
  EXPECT_EQ(ds_word(RAIN_INTENSITY), 0);
}

// Schedule {100, +2, max 40}, {500, -1, max 40}, end: no rain until the timer passes 100,
// then 2 more every fourth frame up to 40; after frame 500 one less every fourth frame,
// down to 0, where it stays.
TEST_F(RainTest, ScheduleCurve) {
  const std::vector<uint8_t> schedule = {100, 0, 2, 0, 40, 0, 0xF4, 0x01, 0xFF, 0xFF, 40, 0, 0xFF, 0xFF};
  set_ds_bytes(SCHEDULE, schedule);
  set_ds_word(RAIN_TIMER, 0);
  set_ds_word(RAIN_INTENSITY, 0);
  std::map<int, int> intensity_at;
  for (int frame = 0; frame < 760; ++frame) {
    set_ds_word(FRAME_COUNTER, uint16_t(frame));
    rain();
    intensity_at[ds_word(RAIN_TIMER)] = int16_t(ds_word(RAIN_INTENSITY));
  }
  EXPECT_EQ(intensity_at[100], 0);
  EXPECT_EQ(intensity_at[105], 4);  // frames 101 and 104 (timer 102, 105) were steps
  EXPECT_EQ(intensity_at[200], 40);
  EXPECT_EQ(intensity_at[500], 40);
  EXPECT_EQ(intensity_at[541], 30);
  EXPECT_EQ(intensity_at[700], 0);
  EXPECT_EQ(intensity_at[760], 0);
  EXPECT_EQ(ds_word(RAIN_SCHEDULE_PTR), SCHEDULE + RAIN_ENTRY_SIZE) << "the last real entry stays";
}

// Heavy rain over a composed playfield, then the next frame's composition wipes it.
TEST_F(RainTest, RainOverPlayfieldGoneNextFrame) {
  stub(WIPE_CLOSE_BANDS);
  stub(WIPE_OPEN_FROM_CENTRE, [](StubContext& c) { c.s.ds = DATA_SEGMENT; });
  stub(SCROLL_CAMERA_FORCED);
  set_ds_word(PLAYER_X, 0);
  set_ds_word(DRAW_PAGE, PAGE_1);
  call_routine(SHOW_LEVEL_START);
  for (int i = 0; i < 256; ++i) set_ds_word(uint16_t(RAIN_PARTICLES + 2 * i), uint16_t(i * 997 % 7000));
  set_ds_word(RAIN_INTENSITY, 200);
  rain();
  call_routine(FLIP_PAGES);
  FrameImage image;
  const PlayArea seen = shown_play_area(&image);
  const PlayArea clear = reference_play_area({});
  int streak_pixels = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] != clear[i]) {
      ++streak_pixels;
      EXPECT_EQ(seen[i], 15);
    }
  }
  EXPECT_GT(streak_pixels, 200);
  write_tile_picture(image, "rain");
  call_routine(COMPOSE_PLAYFIELD);
  call_routine(FLIP_PAGES);
  EXPECT_TRUE(same_play_area(shown_play_area(), clear));
}

}  // namespace

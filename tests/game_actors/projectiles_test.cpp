// The player's projectiles frame by frame (update_player_projectiles, its behaviour
// handlers through a synthetic projectile_behaviour_table, the game's draw_objects telling
// which were drawn), the search for a free projectile record, and the box test
// sprites_overlap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/actors/projectile_records.h"
#include "game/memory_picture.h"
#include "tests/game_actors/actors_fixture.h"

namespace {

// A synthetic AnimScript in the data segment: frames 101h and 102h, then a jump back 6
// bytes to frame 8103h, which only a jump reaches (bit 15 makes a word read first a jump).
constexpr uint16_t SCRIPT = 0xAA00;
constexpr uint16_t SCRIPT_WORDS[] = {0x8103, 0x0101, 0x0102, 0xFFFA};
constexpr uint16_t FRAMES[] = {0x0101, 0x0102, 0x8103};  // the frames in the order shown
constexpr uint16_t NEXT_WORDS[] = {SCRIPT + 4, SCRIPT + 6, SCRIPT + 2};
constexpr int STRAIGHT = 0, FALLING = 1, RISING = 2;

uint16_t projectile(int n) { return uint16_t(PROJECTILE_OBJECTS + SPRITE_OBJECT_SIZE * n); }

class ProjectilesTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    view(0, 0);
    // Entries 0 and 3 fly straight (the RET that ends the update), 1 falls, 2 rises.
    const uint16_t handlers[] = {PROJECTILE_STRAIGHT, PROJECTILE_BEHAVIOUR_FALL, PROJECTILE_BEHAVIOUR_RISE,
                                 PROJECTILE_STRAIGHT};
    for (int i = 0; i < 4; ++i) set_ds_word(uint16_t(PROJECTILE_BEHAVIOUR_TABLE + 2 * i), handlers[i]);
    for (int i = 0; i < 4; ++i) set_ds_word(uint16_t(SCRIPT + 2 * i), SCRIPT_WORDS[i]);
  }
  void launch(int n, uint16_t x, uint16_t y, int16_t vx, int16_t vy, int behaviour) {
    const uint16_t at = projectile(n);
    set_ds_word(uint16_t(at + SPRITE_OBJECT_X), x);
    set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), y);
    set_ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD), FRAMES[2]);
    set_ds_word(uint16_t(at + PROJECTILE_VX), uint16_t(vx));
    set_ds_word(uint16_t(at + PROJECTILE_VY), uint16_t(vy));
    set_ds_byte(uint16_t(at + PROJECTILE_BEHAVIOUR), uint8_t(behaviour));
    set_ds_word(uint16_t(at + PROJECTILE_ANIM_PTR), uint16_t(SCRIPT + 2));
  }
  uint16_t field(int n, uint16_t offset) const { return ds_word(uint16_t(projectile(n) + offset)); }
  void update() { ASSERT_TRUE(call(UPDATE_PLAYER_PROJECTILES)); }
};

TEST_F(ProjectilesTest, AProjectileFliesAnimatesAndGoesTheFirstFrameItWasNotDrawn) {
  // Right and left across the view's edge: 16 px a frame, the script's frames in a loop
  // (the jump back word), mirrored while vx is negative and always for the frame with bit
  // 15; freed by the update after the first draw that did not show it.
  const struct {
    int16_t vx;
    uint16_t x;
    uint16_t mirror;
  } cases[] = {{0x100, 0x100, 0}, {-0x100, 0x40, 0x8000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vx);
    restart();
    launch(1, c.x, 0x60, c.vx, 0, STRAIGHT);
    draw();
    ASSERT_NE(field(1, SPRITE_OBJECT_SPRITE_WORD) & SPRITE_WORD_DRAWN, 0) << "launched in view";
    uint16_t x = c.x;
    int frames = 0;
    int was_drawn = 1;
    while (frames < 40) {
      update();
      if (!was_drawn) break;
      x = uint16_t(x + c.vx / 16);
      EXPECT_EQ(field(1, SPRITE_OBJECT_X), x) << frames;
      EXPECT_EQ(field(1, SPRITE_OBJECT_Y), 0x60) << frames;
      EXPECT_EQ(field(1, SPRITE_OBJECT_SPRITE_WORD), FRAMES[frames % 3] | c.mirror) << frames;
      EXPECT_EQ(field(1, PROJECTILE_ANIM_PTR), NEXT_WORDS[frames % 3]) << frames;
      draw();
      was_drawn = (field(1, SPRITE_OBJECT_SPRITE_WORD) & SPRITE_WORD_DRAWN) != 0;
      frames += 1;
    }
    EXPECT_EQ(field(1, SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
    EXPECT_EQ(field(1, SPRITE_OBJECT_X), x) << "not moved in the frame it goes";
    EXPECT_GT(frames, 3);
    EXPECT_LT(frames, 30);
  }
}

TEST_F(ProjectilesTest, TheBehaviourHandlersSpeedChangeMovesItInTheNextFrame) {
  const struct {
    int behaviour;
    int16_t vy[3];       // after frames 1-3
    uint16_t y[3];
  } cases[] = {
      {STRAIGHT, {0x20, 0x20, 0x20}, {0x62, 0x64, 0x66}},
      {FALLING, {0x40, 0x60, 0x80}, {0x62, 0x66, 0x6C}},
      {RISING, {0x10, 0x00, -0x10}, {0x62, 0x63, 0x63}},
      {3, {0x20, 0x20, 0x20}, {0x62, 0x64, 0x66}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    restart();
    launch(0, 0x80, 0x60, 0x10, 0x20, c.behaviour);
    for (int frame = 0; frame < 3; ++frame) {
      draw();
      update();
      EXPECT_EQ(int16_t(field(0, PROJECTILE_VY)), c.vy[frame]) << frame;
      EXPECT_EQ(field(0, SPRITE_OBJECT_Y), c.y[frame]) << frame;
      EXPECT_EQ(field(0, SPRITE_OBJECT_X), 0x81 + frame) << frame;
    }
  }
}

TEST_F(ProjectilesTest, AllFourRecordsAreUpdatedAndFreeOnesLeftAlone) {
  launch(0, 0x40, 0x40, 0x20, 0, STRAIGHT);
  launch(3, 0x60, 0x40, -0x20, 0, STRAIGHT);
  draw();
  set_ds_word(uint16_t(projectile(2) + SPRITE_OBJECT_X), 0x0777);
  // Record 3 was drawn, then its drawn bit is cleared as after a frame off screen.
  set_ds_word(uint16_t(projectile(3) + SPRITE_OBJECT_SPRITE_WORD),
              uint16_t(field(3, SPRITE_OBJECT_SPRITE_WORD) & ~SPRITE_WORD_DRAWN));
  update();
  EXPECT_EQ(field(0, SPRITE_OBJECT_X), 0x42);
  EXPECT_EQ(field(3, SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  EXPECT_EQ(field(3, SPRITE_OBJECT_X), 0x60);
  EXPECT_EQ(field(2, SPRITE_OBJECT_X), 0x0777);
  EXPECT_EQ(field(2, SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
}

TEST_F(ProjectilesTest, TheFirstFreeProjectileRecordIsFoundOrCarryWithAllFourInUse) {
  const struct {
    std::vector<int> used;
    int carry;
    uint16_t si;
  } cases[] = {
      {{}, 0, projectile(0)},
      {{0}, 0, projectile(1)},
      {{0, 1, 3}, 0, projectile(2)},
      {{1, 2, 3}, 0, projectile(0)},
      {{0, 1, 2}, 0, projectile(3)},
      {{0, 1, 2, 3}, 1, 0x4F76},
  };
  for (const auto& c : cases) {
    restart();
    for (int n : c.used) set_ds_word(uint16_t(projectile(n) + SPRITE_OBJECT_SPRITE_WORD), 0x0101);
    ASSERT_TRUE(call(FIND_FREE_PROJECTILE_SLOT));
    EXPECT_EQ(returned.flags & FLAG_CF ? 1 : 0, c.carry) << c.used.size();
    EXPECT_EQ(returned.si, c.si) << c.used.size();
  }
}

TEST_F(ProjectilesTest, SpritesOverlapWhenNearEnoughAndTheirBoxesMeet) {
  // Sprite 10h: 20 wide, 20 high, x hotspot 0; 11h: 40 wide, 8 high, hotspot 4; 12h: 254
  // wide, 80 high, hotspot 80h (above 7Fh: subtracted as an unsigned byte); 13h: 1 wide.
  const struct {
    uint16_t sprite, width, height, hotspot;
  } sprites[] = {{0x10, 20, 20, 0}, {0x11, 40, 8, 4}, {0x12, 254, 80, 0x80}, {0x13, 1, 20, 0}};
  struct Box {
    uint16_t x, y, sprite;
  };
  const struct {
    const char* what;
    Box si, di;
    int overlap;
  } cases[] = {
      {"the same place", {100, 100, 0x10}, {100, 100, 0x10}, 1},
      {"40h apart in x: never", {100, 100, 0x12}, {100 + 0x40, 100, 0x12}, 0},
      {"3Fh apart in x", {300, 100, 0x12}, {300 + 0x3F, 100, 0x12}, 1},
      {"46h apart in y: never", {100, 100, 0x12}, {100, 100 + 0x46, 0x12}, 0},
      {"45h apart in y", {300, 100 + 0x45, 0x12}, {300, 100, 0x12}, 1},
      {"DI above SI's top 3 rows", {100, 100, 0x10}, {100, 83, 0x10}, 0},
      {"DI reaching below them", {100, 100, 0x10}, {100, 84, 0x10}, 1},
      {"SI above DI's top 3 rows", {100, 83, 0x10}, {100, 100, 0x10}, 0},
      {"SI's left edge first, half its width short", {100, 100, 0x10}, {110, 100, 0x10}, 0},
      {"SI's half width reaching", {100, 100, 0x10}, {109, 100, 0x10}, 1},
      {"DI's left edge first: its half width counts", {114, 100, 0x10}, {100, 100, 0x11}, 1},
      {"DI's half width short", {116, 100, 0x10}, {100, 100, 0x11}, 0},
      {"equal edges: SI's width counts", {100, 100, 0x13}, {104, 100, 0x11}, 0},
      {"a hotspot above 7Fh is unsigned", {300, 100, 0x12}, {290, 100, 0x10}, 1},
      {"... and puts the edge far left", {300, 100, 0x12}, {299, 100, 0x10}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    for (const auto& s : sprites) {
      set_ds_word(uint16_t(SPRITE_SIZE_TABLE + 2 * s.sprite), uint16_t(s.width | s.height << 8));
      set_ds_byte(uint16_t(SPRITE_HOTSPOT_TABLE + 2 * s.sprite), uint8_t(s.hotspot));
    }
    const uint16_t si = projectile(0), di = uint16_t(BOUNCING_ITEM_OBJECTS);
    set_ds_word(uint16_t(si + SPRITE_OBJECT_X), c.si.x);
    set_ds_word(uint16_t(si + SPRITE_OBJECT_Y), c.si.y);
    set_ds_word(uint16_t(si + SPRITE_OBJECT_SPRITE_WORD), uint16_t(0xA000 | c.si.sprite));
    set_ds_word(uint16_t(di + SPRITE_OBJECT_X), c.di.x);
    set_ds_word(uint16_t(di + SPRITE_OBJECT_Y), c.di.y);
    set_ds_word(uint16_t(di + SPRITE_OBJECT_SPRITE_WORD), uint16_t(0x2000 | c.di.sprite));
    cpu.si = si;
    cpu.di = di;
    ASSERT_TRUE(call(SPRITES_OVERLAP));
    EXPECT_EQ(returned.flags & FLAG_CF ? 1 : 0, c.overlap);
  }
}

}  // namespace

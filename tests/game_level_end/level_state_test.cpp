// check_level_state's paths: a plain frame, the level exit with its cut-scene and tally, the
// secret exits, the death with the restart at the checkpoint, the quit and the final picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/system/entry_points.h"
#include "tests/game_level_end/level_end_fixture.h"

namespace {

constexpr uint16_t TALLY_FIRST_SPRITE = 0x6E;
constexpr int ACTOR_START_X = 0x168;
constexpr uint16_t FINAL_PICTURE_NAME = 0x6BA0;

class LevelStateTest : public LevelEndTest {
 protected:
  // A level finished with the player at (x, y) in a view at (camera_x, camera_y).
  void finish_level(int level, uint16_t x, uint16_t y, uint16_t camera_x, uint16_t camera_y) {
    set_ds_byte(LEVEL_NUMBER, uint8_t(level));
    set_ds_byte(LEVEL_DONE, 1);
    set_ds_word(PLAYER_X, x);
    set_ds_word(PLAYER_Y, y);
    set_ds_word(CAMERA_X, camera_x);
    set_ds_word(CAMERA_Y, camera_y);
  }
  // Points of tally kind k: its pop-up index k / 5 + 1, worth 100 times that.
  static uint16_t kind_points(int kind) { return uint16_t(100 * (kind / 5 + 1)); }
  void fill_point_tables() {
    for (int kind = 0; kind < 113; ++kind) set_ds_byte(uint16_t(ITEM_POPUP_TABLE + kind), uint8_t(kind / 5 + 1));
    for (int p = 0; p < 17; ++p) set_ds_word(uint16_t(POPUP_POINTS + 2 * p), uint16_t(100 * p));
  }
  // The passes drawn while the actors walked in: from their first at 168h on, while their x
  // fell by 3 a pass.
  int entrance_passes() const {
    size_t i = 0;
    while (i < passes.size() && passes[i].actor_x[0] != ACTOR_START_X) ++i;
    int n = 0;
    for (; i < passes.size() && passes[i].actor_x[0] > 155; ++i) {
      EXPECT_EQ(passes[i].actor_x[0], ACTOR_START_X - 3 * n);
      ++n;
    }
    EXPECT_LT(i, passes.size());
    const size_t entrance = i - size_t(n);
    if (n > 0) {
      const uint16_t y[3] = {175, 148, 155}, sprite[2] = {100, 98};
      for (int a = 0; a < 3; ++a) EXPECT_EQ(passes[entrance].actor_y[a], y[a]) << "actor " << a;
      for (int a = 0; a < 2; ++a) EXPECT_EQ(passes[entrance].actor_sprite[a], sprite[a]) << "actor " << a;
    }
    if (i < passes.size()) {
      EXPECT_EQ(passes[i].actor_x[0], 153) << "they stop at 153";
    }
    return n;
  }
};

TEST_F(LevelStateTest, APlainFrameGoesOnWithAxOne) {
  ASSERT_EQ(run_check(), 0);
  EXPECT_EQ(returned.ax, 1);
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(returned.bx, called.bx);
  EXPECT_EQ(returned.si, called.si);
}

// Level complete with three items of kind 0 and one of kind 5 counted: the player walks to the
// panel, the actors come in and stop at x 153 after 69 passes, the player slides, the items
// drop at x 155 in the order 0, 0, 0, 5, one on a frame whose counter AND 7 is 0, the score
// rises by an item's points when it lands (y 145 or more) with effect 8, the walk-off lasts
// 103 passes and the next level is asked for (AX 0); in the attract demo the game ends (AX 1).
TEST_F(LevelStateTest, TheLevelExitTalliesTheItemsInAscendingKinds) {
  for (int demo : {0, 1}) {
    SCOPED_TRACE(demo ? "demo playback" : "a game");
    passes.clear();
    effects.clear();
    music.clear();
    flips_paced = flips_tally = 0;
    fill_point_tables();
    finish_level(3, 20 * 16 + 100, 2 * 16 + 175, 20, 2);
    set_ds_byte(DEMO_PLAYBACK, uint8_t(demo));
    set_ds_byte(ITEM_COUNTERS + 0, 3);
    set_ds_byte(ITEM_COUNTERS + 5, 1);
    set_ds_word(ITEMS_COLLECTED, 4);
    set_ds_dword(SCORE, 1000);
    set_ds_word(FRAME_COUNTER, 5);
    ASSERT_EQ(run_check(4000), 1);
    EXPECT_EQ(returned.ax, demo ? 1 : 0);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), demo ? 0 : 4);
    ASSERT_EQ(music.size(), size_t(demo ? 2 : 1));
    EXPECT_EQ(music[0], 15);
    // The walk to the panel: x 100 -> 60 by 2 a pass in screen coordinates, y already there.
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes[0].player_x, 98);
    EXPECT_EQ(passes[0].player_y, 175);
    EXPECT_EQ(entrance_passes(), 69);
    // The drops: a new sprite in a record is seen at the next pass with y 0, x 155.
    std::vector<uint16_t> dropped;
    for (size_t p = 1; p < passes.size(); ++p) {
      for (int i = 0; i < TALLY_ITEMS; ++i) {
        if (passes[p].item_sprite[i] != SPRITE_WORD_FREE && passes[p - 1].item_sprite[i] == SPRITE_WORD_FREE) {
          dropped.push_back(passes[p].item_sprite[i]);
          EXPECT_EQ(passes[p].item_x[i], 155);
          EXPECT_EQ(passes[p].item_y[i], 0);
          EXPECT_EQ(passes[p - 1].frame_counter & 7, 0) << "dropped on a frame with counter " << passes[p - 1].frame_counter;
        }
      }
    }
    EXPECT_EQ(dropped, (std::vector<uint16_t>{TALLY_FIRST_SPRITE, TALLY_FIRST_SPRITE, TALLY_FIRST_SPRITE,
                                              uint16_t(TALLY_FIRST_SPRITE + 5)}));
    // Each landing: effect 8, the score up by the item's points at that moment.
    ASSERT_EQ(effects.size(), size_t(4));
    uint32_t score = 1000;
    const int kinds[4] = {0, 0, 0, 5};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(effects[k].effect, 8);
      EXPECT_GE(effects[k].item_y, 145);
      score += kind_points(kinds[k]);
      EXPECT_EQ(effects[k].score, score);
    }
    if (!demo) {
      EXPECT_EQ(ds_dword(SCORE), score);
    }
    // The walk-off: paced flips after the last tally pass.
    int walk_off = 0;
    for (size_t p = passes.size(); p-- > 0 && !passes[p].tally_flip;) ++walk_off;
    EXPECT_EQ(walk_off, 103);
    // In the walk-off the player goes 2 pixels a pass while the third actor's new x is not
    // negative, 3 once it is.
    for (size_t p = passes.size() - 102; p < passes.size(); ++p) {
      const int step = passes[p - 1].actor_x[2] - 2 < 0 ? 3 : 2;
      EXPECT_EQ(passes[p].player_x - passes[p - 1].player_x, step) << "walk-off pass " << p;
    }
    // The third actor shows the next of sprites 104-109 on the passes whose frame counter, as
    // the draw before left it, AND 3 is 0.
    size_t first = 0;
    while (first < passes.size() && passes[first].actor_x[0] != ACTOR_START_X) ++first;
    for (size_t p = first + 1; p < passes.size(); ++p) {
      const int before = passes[p - 1].actor_3_sprite & SPRITE_WORD_NUMBER;
      const int next = before + 1 >= 110 ? 104 : before + 1;
      EXPECT_EQ(passes[p].actor_3_sprite & SPRITE_WORD_NUMBER, (passes[p - 1].frame_counter & 3) == 0 ? next : before)
          << "pass " << p;
    }
    // A falling item: its speed grows by 8 a pass up to 80h, its y by the speed / 16.
    size_t dropped_at = 0;
    while (dropped_at < passes.size() && passes[dropped_at].item_sprite[0] == SPRITE_WORD_FREE) ++dropped_at;
    ASSERT_LT(dropped_at, passes.size());
    int speed = 0, y = 0;
    for (size_t p = dropped_at + 1; p < passes.size() && passes[p].item_sprite[0] != SPRITE_WORD_FREE; ++p) {
      if (speed < 0x80) speed += 8;
      y += speed >> 4;
      EXPECT_EQ(passes[p].item_y[0], y) << "pass " << p;
    }
    EXPECT_EQ(passes.back().actor_x[0], 153 - 2 * 102);
    if (!demo) {
      EXPECT_EQ(ds_byte(ITEM_COUNTERS + 0), 0);
      EXPECT_EQ(ds_word(ITEMS_COLLECTED), 0);
    }
  }
}

// The walk to the panel: 2 pixels a pass toward x 60 and y 175, the last pixel straight on
// (from x 59, d = -1 is taken unsigned: 2 more, then 61 becomes 60).
TEST_F(LevelStateTest, ThePlayerWalksToThePanel) {
  finish_level(2, 51, 190, 0, 0);
  ASSERT_EQ(run_check(4000), 1);
  ASSERT_GE(passes.size(), size_t(8));
  const int x[8] = {53, 55, 57, 59, 61, 60, 60, 60}, y[8] = {188, 186, 184, 182, 180, 178, 176, 175};
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(passes[size_t(p)].player_x, x[p]) << "pass " << p;
    EXPECT_EQ(passes[size_t(p)].player_y, y[p]) << "pass " << p;
  }
  EXPECT_EQ(passes[8].actor_x[0], ACTOR_START_X) << "then the actors";
  // From the right and from above.
  passes.clear();
  finish_level(2, 65, 170, 0, 0);
  ASSERT_EQ(run_check(4000), 1);
  const int x2[4] = {63, 61, 60, 60}, y2[4] = {172, 174, 176, 175};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(passes[size_t(p)].player_x, x2[p]) << "pass " << p;
    EXPECT_EQ(passes[size_t(p)].player_y, y2[p]) << "pass " << p;
  }
}

// Without counted items there is no slide and no tally: the walk-off follows the entrance.
TEST_F(LevelStateTest, NoItemsNoTally) {
  finish_level(2, 60, 175, 0, 0);
  ASSERT_EQ(run_check(4000), 1);
  EXPECT_EQ(returned.ax, 0);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 3);
  EXPECT_EQ(flips_tally, 0);
  EXPECT_EQ(entrance_passes(), 69);
  EXPECT_EQ(int(passes.size()), 1 + 69 + 103) << "one pass at the panel already";
}

// In a dark level the exit turns the fade back toward the level's palette (from its first
// step) before the iris closes; in a lit one the fade is left as it is.
TEST_F(LevelStateTest, ADarkLevelsExitFadesItsPaletteBackBeforeTheIris) {
  struct Case {
    const char* what;
    uint8_t lights_out;
    uint8_t fade_at_iris[3];  // fade_out_active, fade_in_active, fade_step
  };
  const Case cases[] = {{"dark", 1, {0, 1, 0}}, {"lit", 0, {1, 0, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    finish_level(2, 60, 175, 0, 0);
    set_ds_byte(LIGHTS_OUT, c.lights_out);
    set_ds_byte(FADE_OUT_ACTIVE, 1);  // halfway into the dark palette
    set_ds_byte(FADE_IN_ACTIVE, 0);
    set_ds_byte(FADE_STEP, 9);
    ASSERT_EQ(run_check(4000), 1);
    ASSERT_EQ(calls(IRIS_CLOSE_ON_PLAYER).size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fade_at_iris[i], c.fade_at_iris[i]) << i;
    EXPECT_EQ(returned.ax, 0) << "the next level";
  }
}

// A normal exit in a secret level: straight to the next level, the counted items kept.
TEST_F(LevelStateTest, ASecretLevelExitKeepsTheCountedItems) {
  finish_level(12, 60, 175, 0, 0);
  set_ds_byte(ITEM_COUNTERS + 7, 2);
  set_ds_word(ITEMS_COLLECTED, 2);
  ASSERT_EQ(run_check(), 1);
  EXPECT_EQ(returned.ax, 0);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 13);
  EXPECT_EQ(calls(WIPE_CLOSE_BANDS).size(), size_t(1));
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(ds_byte(ITEM_COUNTERS + 7), 2);
  EXPECT_EQ(ds_word(ITEMS_COLLECTED), 2);
}

// A secret exit in a main level switches to the table's secret level at once; one inside a
// secret level finds the main level that leads there, which plays its own cut-scene and
// tally, and then the level after it.
TEST_F(LevelStateTest, SecretExitsGoThroughTheSecretLevelTable) {
  for (int level = 0; level < 10; ++level) set_ds_byte(uint16_t(SECRET_LEVEL_TABLE + level), 0xFF);
  set_ds_byte(SECRET_LEVEL_TABLE + 3, 12);
  set_ds_byte(SECRET_LEVEL_TABLE + 6, 11);
  finish_level(3, 60, 175, 0, 0);
  set_ds_byte(LEVEL_DONE, 0xFF);
  ASSERT_EQ(run_check(), 1);
  EXPECT_EQ(returned.ax, 0);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 12);
  EXPECT_EQ(calls(WIPE_CLOSE_BANDS).size(), size_t(1));
  EXPECT_TRUE(passes.empty());

  fill_point_tables();
  finish_level(11, 60, 175, 0, 0);
  set_ds_byte(LEVEL_DONE, 0xFF);
  set_ds_byte(ITEM_COUNTERS + 1, 1);
  set_ds_word(ITEMS_COLLECTED, 1);
  ASSERT_EQ(run_check(4000), 1);
  EXPECT_EQ(returned.ax, 0);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 7) << "main level 6, then the one after it";
  EXPECT_EQ(calls(IRIS_CLOSE_ON_PLAYER).size(), size_t(1)) << "the main level's cut-scene";
  EXPECT_EQ(effects.size(), size_t(1)) << "and its tally";
}

// Quit (exit_request 1): the death sequence, then the game over: level 0, score 0,
// lives_awarded 0, player sprite 13, CF 1, AX 1; the level's loads dropped.
TEST_F(LevelStateTest, QuitTakesTheGameOverPath) {
  set_ds_byte(EXIT_REQUEST, 1);
  set_ds_byte(LEVEL_NUMBER, 4);
  set_ds_dword(SCORE, 12345);
  set_ds_word(LIVES_AWARDED, 2);
  set_ds_word(MAP_SEGMENT, 0x2800);
  ASSERT_EQ(run_check(400), 1);
  EXPECT_EQ(returned.ax, 1);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), 0x2800);
  EXPECT_EQ(flips_paced, 60) << "the death sequence";
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 0);
  EXPECT_EQ(ds_dword(SCORE), 0u);
  EXPECT_EQ(ds_word(LIVES_AWARDED), 0);
  EXPECT_EQ(ds_word(PLAYER_FRAME), 13);
  EXPECT_EQ(calls(CHECK_SECRET_PICTURE_KEYS).size(), size_t(1));
  EXPECT_EQ(calls(RUN_GAME_OVER_SCREEN).size(), size_t(1));
  ASSERT_EQ(music.size(), size_t(1));
  EXPECT_EQ(music[0], 17);
}

// exit_request FFh: the final picture, loaded on the heap and shown, then the title.
TEST_F(LevelStateTest, TheFinalPictureEndsTheGame) {
  set_ds_byte(EXIT_REQUEST, 0xFF);
  ASSERT_EQ(run_check(), 1);
  EXPECT_EQ(returned.ax, 1);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(HEAP_MARK));
  ASSERT_EQ(calls(LOAD_PACKED_FILE).size(), size_t(1));
  EXPECT_EQ(calls(LOAD_PACKED_FILE)[0].regs.dx, FINAL_PICTURE_NAME);
  EXPECT_EQ(ds_word(MAP_SEGMENT), END_TEST_PICTURE_SEGMENT);
  ASSERT_EQ(calls(SHOW_VGA_PICTURE).size(), size_t(1));
  const CpuState shown = calls(SHOW_VGA_PICTURE)[0].regs;
  EXPECT_EQ(shown.ds, END_TEST_PICTURE_SEGMENT);
  EXPECT_EQ(shown.si, 0);
  EXPECT_EQ(shown.cx & 0xFF, 0x10);
  EXPECT_EQ(calls(FADE_PALETTE_OUT).size(), size_t(1));
  EXPECT_EQ(calls(SHOW_PICTURE_IF_YEAR).size(), size_t(1));
}

// The death and the restart at the checkpoint, in one call: the death sequence's 60 frames
// (rising 14, 13, ... 1 pixels, a frame still, then falling ever faster up to 16 pixels a
// frame, x 5 pixels a frame toward the view's middle column), then init_level and the
// player at the checkpoint; CF 0, AX 0 and the other registers kept, so the frame loop goes
// on. A taken placement whose sprite - 35h has the low byte 0Dh is back, another taken one
// stays taken, an untaken one is unchanged; a removed block stays removed; hearts 3; the
// counted items are lost.
TEST_F(LevelStateTest, ARestartAtTheCheckpointAfterTheDeathSequence) {
  struct Placement {
    uint16_t pristine_sprite, sprite_now, sprite_after;
  };
  std::vector<Placement> placements = {
      {0x35 + 0x10, SPRITE_WORD_FREE, SPRITE_WORD_FREE},  // taken, stays taken
      {0x35 + 0x0D + 0x100, SPRITE_WORD_FREE, 0x35 + 0x0D + 0x100},  // the low byte counts
      {0x50, 0x50, 0x50},  // untaken
  };
  for (int low : {0x0D, 0x2C, 0x41, 0xA9, 0xAA, 0xB6, 0xE0}) {  // back again
    placements.push_back({uint16_t(0x35 + low), SPRITE_WORD_FREE, uint16_t(0x35 + low)});
  }
  for (int low : {0x0C, 0x0E, 0x2D, 0x42, 0xAB, 0xB7, 0xE1}) {  // their neighbours stay taken
    placements.push_back({uint16_t(0x35 + low), SPRITE_WORD_FREE, SPRITE_WORD_FREE});
  }
  const int placed = int(placements.size());
  for (int i = 0; i < BONUS_PLACEMENT_COUNT; ++i) {
    const uint16_t at = uint16_t(BONUS_PLACEMENT_LIST + i * BONUS_PLACEMENT_SIZE + BONUS_SPRITE);
    const uint16_t now = i < placed ? placements[size_t(i)].sprite_now : SPRITE_WORD_FREE;
    set_ds_word(at, now);
    set_ds_word(pristine(at), i < placed ? placements[size_t(i)].pristine_sprite : SPRITE_WORD_FREE);
  }
  for (int i = 0; i < BLOCK_COUNT; ++i) {
    const uint16_t at = uint16_t(BLOCK_LIST + i * BLOCK_ENTRY_SIZE + BLOCK_MAP_OFFSET);
    set_ds_word(pristine(at), i < 2 ? uint16_t(0x0510 + i) : NO_RECORD);
    set_ds_word(at, i == 1 ? uint16_t(0x0511) : NO_RECORD);  // block 0 was broken
  }
  set_ds_byte(DEATH_COUNTDOWN, 1);
  set_ds_byte(LIVES, 2);
  set_ds_byte(ENERGY_HEARTS, 0);
  set_ds_dword(SCORE, 4321);
  set_ds_word(CAMERA_X, 10);  // the view's middle column is 20: x 320
  set_ds_word(PLAYER_X, 400);
  set_ds_word(PLAYER_Y, 150);
  set_ds_word(CHECKPOINT_X, 300);
  set_ds_word(CHECKPOINT_Y, 120);
  set_ds_byte(ITEM_COUNTERS + 2, 5);
  set_ds_word(ITEMS_COLLECTED, 5);
  ASSERT_EQ(run_check(400), 0);
  EXPECT_EQ(returned.ax, 0);
  for (uint16_t CpuState::*r : {&CpuState::bx, &CpuState::cx, &CpuState::dx, &CpuState::si,
                                &CpuState::di, &CpuState::bp, &CpuState::es, &CpuState::ds}) {
    EXPECT_EQ(returned.*r, called.*r);
  }
  // The death frames, as drawn.
  ASSERT_EQ(passes.size(), size_t(60));
  int vy = 15;
  for (size_t f = 1; f < passes.size(); ++f) {
    vy = vy - 1 < -16 ? -16 : vy - 1;
    EXPECT_EQ(int16_t(passes[f].player_y - passes[f - 1].player_y), -vy) << "frame " << f;
    EXPECT_EQ(int16_t(passes[f].player_x - passes[f - 1].player_x), -5) << "frame " << f;
  }
  EXPECT_EQ(passes[0].player_y, 150);
  EXPECT_EQ(passes[14].player_y, 150 - (14 + 13 + 12 + 11 + 10 + 9 + 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1));
  EXPECT_EQ(passes[15].player_y, passes[14].player_y) << "a frame still at the top";
  EXPECT_EQ(calls(WIPE_CLOSE_BANDS).size(), size_t(1));
  // The restart.
  EXPECT_EQ(ds_word(PLAYER_X), 300);
  EXPECT_EQ(ds_word(PLAYER_Y), 120);
  EXPECT_EQ(calls(SHOW_LEVEL_START).size(), size_t(1));
  for (int i = 0; i < placed; ++i) {
    EXPECT_EQ(placement_sprite(i), placements[size_t(i)].sprite_after) << "placement " << i;
  }
  EXPECT_EQ(block_position(0), NO_RECORD);
  EXPECT_EQ(block_position(1), 0x0511);
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 3);
  EXPECT_EQ(ds_byte(LIVES), 2);
  EXPECT_EQ(ds_dword(SCORE), 4321u);
  EXPECT_EQ(ds_byte(ITEM_COUNTERS + 2), 0);
  EXPECT_EQ(ds_word(ITEMS_COLLECTED), 0);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 0);
}

// A death in the attract demo, or in a frame that also raised exit_request, ends the game.
TEST_F(LevelStateTest, ADeathInTheDemoEndsTheGame) {
  for (int demo : {1, 0}) {
    set_ds_byte(DEATH_COUNTDOWN, 1);
    set_ds_byte(DEMO_PLAYBACK, uint8_t(demo));
    set_ds_byte(EXIT_REQUEST, uint8_t(demo ? 0 : 1));
    set_ds_byte(LEVEL_NUMBER, 5);
    ASSERT_EQ(run_check(400), 1);
    EXPECT_EQ(returned.ax, 1);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), 0);
    EXPECT_TRUE(calls(SHOW_LEVEL_START).empty());
  }
}

// The level exit wins over a death or an exit request raised in the same frame.
TEST_F(LevelStateTest, TheLevelExitComesFirst) {
  finish_level(12, 60, 175, 0, 0);
  set_ds_byte(DEATH_COUNTDOWN, 1);
  set_ds_byte(EXIT_REQUEST, 1);
  ASSERT_EQ(run_check(), 1);
  EXPECT_EQ(returned.ax, 0);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 13);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 0) << "init_level clears it";
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 0);
}

}  // namespace

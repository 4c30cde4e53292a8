// The spawn loop and its handlers through update_enemies_and_bosses: each handler's
// condition, the place and flags of its enemy, no spawn with the twelve records in play;
// the ground ambush's floor search and offsets; the alternating spawn above the player; the
// mode-1 entries; the thread sparks.
#include <gtest/gtest.h>

#include <algorithm>

#include "cpu/block.h"

#include "game/actors/entry_points.h"
#include "game/actors/spark_search_bound.h"
#include "game/code_listing.h"
#include "game/level/effect_records.h"
#include "game/level/level_records.h"
#include "game/system/entry_points.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace {

constexpr int TYPE = 3;  // the type under test: its handler is set per test
constexpr uint16_t BOUNCING_ITEM_RECORD = 0x50A8;  // the record after the enemies'
constexpr uint16_t ENTRY_X = 100, ENTRY_Y = 100;
constexpr uint8_t OLD_FLAGS = 0x40;

// A tile box around the player's tile (column 10, row 11): columns 5-15, rows 8-13.
constexpr uint8_t BOX_COLUMN = 5, BOX_ROW = 8, BOX_WIDTH = 10, BOX_HEIGHT = 5;

SpawnEntryData entry_at(uint16_t x, uint16_t y) {
  SpawnEntryData e;
  e.type = TYPE;
  e.sprite = enemy_data_sprite(TYPE, 0);
  e.flags = OLD_FLAGS;
  e.hit_points = 6;
  e.x = x;
  e.y = y;
  e.parameters = {0, 0, 0, 0, 0x55, 0};  // +11h: a patroller's stored speed
  return e;
}

SpawnEntryData boxed_entry() {
  return entry_at(uint16_t(BOX_COLUMN | BOX_ROW << 8), uint16_t(BOX_WIDTH | BOX_HEIGHT << 8));
}

class SpawnTest : public EnemyHarness {
 protected:
  void SetUp() override {
    EnemyHarness::SetUp();
    for (int t = 0; t < ENEMY_TYPES; ++t) set_behaviour(t, UPDATE_ENEMY_STATIC);
  }
  // Records 0-10 (and 11 unless `leave_one`) in play, drawn, near the player.
  void fill_records(int leave_one) {
    SpawnEntryData busy = entry_at(PLAYER_TEST_X, ENEMY_TEST_FLOOR_Y);
    busy.type = 11;
    std::vector<SpawnEntryData> list = {entry_of_test, busy};
    set_spawn_list(list);
    set_word_of(ENEMY_COUNT - 1, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    for (int k = 0; k < ENEMY_COUNT - (leave_one ? 1 : 0); ++k) {
      place_enemy(k, 1, uint16_t(PLAYER_TEST_X + 4 * k), ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_ALIVE);
      set_word_of(k, SPRITE_OBJECT_SPRITE_WORD, uint16_t(sprite_of(k) | SPRITE_WORD_DRAWN));
    }
  }
  SpawnEntryData entry_of_test;
};

// Every handler under the conditions that let it spawn: with one record free the enemy
// comes at its place with its flags; with all twelve in play nothing is written, the entry
// stays as it was and the handler says no (the record after the enemies' untouched).
TEST_F(SpawnTest, EachHandlerSpawnsWithItsFlagsAndNoneWithTwelveInPlay) {
  const uint16_t px = PLAYER_TEST_X, py = ENEMY_TEST_FLOOR_Y;
  const struct {
    uint16_t handler;
    SpawnEntryData entry;
    uint8_t flags;
    int16_t x, y;
    uint16_t vx;
  } cases[] = {
      {SPAWN_WHEN_PLAYER_BELOW, entry_at(60, uint16_t(py - 200)), 0x8F, 60, int16_t(py - 200), 0},
      {SPAWN_ON_TIMER, entry_at(ENTRY_X, ENTRY_Y), 0x37, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_ON_GROUND_NEAR_PLAYER, boxed_entry(), 0x17, int16_t(px + 0x90), ENEMY_TEST_FLOOR_Y, 0xFFFF},
      {SPAWN_PATROLLER, entry_at(ENTRY_X, ENTRY_Y), OLD_FLAGS | 5, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_NEAR_SCREEN_FLAGS5, entry_at(ENTRY_X, ENTRY_Y), 0x05, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_PENDULUM, entry_at(ENTRY_X, ENTRY_Y), 0x05, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_NEAR_SCREEN_FLAGS37, entry_at(ENTRY_X, ENTRY_Y), 0x37, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_STILL_NEAR_SCREEN, entry_at(ENTRY_X, ENTRY_Y), 0x05, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_ENEMY_IF_NEAR_SCREEN, entry_at(ENTRY_X, ENTRY_Y), 0x17, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_ENEMY_AT_ENTRY, entry_at(ENTRY_X, ENTRY_Y), 0x17, ENTRY_X, ENTRY_Y, 0},
      {SPAWN_ABOVE_PLAYER, boxed_entry(), 0x07, int16_t(px - 0xC0), int16_t(py - 0xB0), 0},
  };
  const std::vector<uint8_t> pattern(ENEMY_RECORD_SIZE, 0x5A);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "handler " << c.handler);
    set_spawn_handler(TYPE, c.handler);
    entry_of_test = c.entry;
    for (int leave_one = 0; leave_one < 2; ++leave_one) {
      SCOPED_TRACE(leave_one ? "a record free" : "all in play");
      fill_records(leave_one);
      set_ds_bytes(BOUNCING_ITEM_RECORD, pattern);
      set_ds_word(NEW_ENEMY_RECORD, 0x1234);
      set_ds_word(AMBUSH_OFFSET_INDEX, 0);
      set_ds_byte(SPAWN_SIDE_TOGGLE, 0);
      ASSERT_TRUE(update());
      for (uint16_t i = 0; i < ENEMY_RECORD_SIZE; ++i) {
        ASSERT_EQ(ds_byte(uint16_t(BOUNCING_ITEM_RECORD + i)), 0x5A) << i;
      }
      const int k = ENEMY_COUNT - 1;
      if (!leave_one) {
        EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), OLD_FLAGS);
        EXPECT_EQ(ds_word(NEW_ENEMY_RECORD), 0x1234);
        continue;
      }
      EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), c.flags);
      EXPECT_EQ(ds_word(NEW_ENEMY_RECORD), record(k));
      EXPECT_EQ(x_of(k), c.x);
      if (c.handler == SPAWN_ON_TIMER) {
        EXPECT_LE(y_of(k), c.y);
        EXPECT_GE(y_of(k), c.y - 0x3F) << "up to 63 px higher";
      } else {
        EXPECT_EQ(y_of(k), c.y);
      }
      EXPECT_EQ(sprite_of(k), enemy_data_sprite(TYPE, 0));
      EXPECT_EQ(word_of(k, ENEMY_ENTRY), entry(0));
      EXPECT_EQ(word_of(k, ENEMY_VX), c.vx);
      EXPECT_EQ(vy_of(k), 0);
      EXPECT_EQ(state_of(k), 0);
      EXPECT_EQ(byte_of(k, ENEMY_HIT_POINTS), 6);
      EXPECT_EQ(byte_of(k, ENEMY_STOMPS), 0);
      EXPECT_EQ(word_of(k, ENEMY_ANIM_PTR), enemy_data_sequence_offset(TYPE, 0));
    }
  }
}

// spawn_when_player_below: 200 px below and 100 px aside spawns; 400 px below within
// 320 px aside never; 400 px below and 400 px aside spawns (no height test so far aside);
// the player level with or above the entry never; from 640 px aside never. Its timer starts
// again at 0.
TEST_F(SpawnTest, APlayerBelowTheEntry) {
  set_spawn_handler(TYPE, SPAWN_WHEN_PLAYER_BELOW);
  const struct {
    int16_t below, aside;
    int spawns;
  } cases[] = {
      {200, 100, 1}, {400, 100, 0}, {400, 400, 1}, {0, 400, 0}, {-10, 0, 0},
      {181, 0, 1}, {180, 0, 0}, {359, 319, 1}, {360, 319, 0}, {100, 639, 1}, {100, 640, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "below " << c.below << " aside " << c.aside);
    set_spawn_list({entry_at(uint16_t(PLAYER_TEST_X + c.aside), uint16_t(ENEMY_TEST_FLOOR_Y - c.below))});
    set_entry_byte(0, SPAWN_TIMER, 0x20);
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
    EXPECT_EQ(entry_byte(0, SPAWN_TIMER), c.spawns ? 0 : 0x20);
  }
}

// The timer-driven handlers count each try (stopping at FFh) and spawn once timer SHR 2
// reaches the delay; a delay of 40h is never reached.
TEST_F(SpawnTest, TheSpawnTimerCountsTriesUpToFFh) {
  set_spawn_handler(TYPE, SPAWN_ON_TIMER);
  const struct {
    uint8_t delay, timer;
    int spawns;
    uint8_t timer_after;
  } cases[] = {
      {2, 6, 0, 7}, {2, 7, 1, 8}, {0, 0, 1, 1}, {0x3F, 0xFB, 1, 0xFC}, {0x40, 0xFF, 0, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << int(c.delay) << " timer " << int(c.timer));
    SpawnEntryData e = entry_at(ENTRY_X, ENTRY_Y);
    e.delay = c.delay;
    e.timer = c.timer;
    set_spawn_list({e});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
    EXPECT_EQ(entry_byte(0, SPAWN_TIMER), c.timer_after);
  }
}

// The shared tick (tick_spawn_timer, BX = the entry): the timer up by one, staying at FFh;
// AL = the timer SHR 2, CF set while that is below the delay.
TEST_F(SpawnTest, TheSharedTimerTickSaysReadyFromTheDelayOn) {
  const struct {
    uint8_t timer, delay;
    uint8_t timer_after, al;
    int not_ready;
  } cases[] = {
      {0, 0, 1, 0, 0},           {2, 1, 3, 0, 1},          {3, 1, 4, 1, 0},
      {0xFE, 0x3F, 0xFF, 0x3F, 0}, {0xFF, 0x3F, 0xFF, 0x3F, 0}, {0xFF, 0x40, 0xFF, 0x3F, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "timer " << int(c.timer) << " delay " << int(c.delay));
    SpawnEntryData e = entry_at(ENTRY_X, ENTRY_Y);
    e.timer = c.timer;
    e.delay = c.delay;
    set_spawn_list({e});
    cpu.bx = entry(0);
    ASSERT_TRUE(call(TICK_SPAWN_TIMER));
    EXPECT_EQ(entry_byte(0, SPAWN_TIMER), c.timer_after);
    EXPECT_EQ(returned.ax & 0xFF, c.al);
    EXPECT_EQ((returned.flags & FLAG_CF) != 0, c.not_ready);
  }
}

// spawn_on_timer puts its enemy up to 63 px above the entry's place: by the low six bits of
// a random byte.
TEST_F(SpawnTest, TheTimedSpawnRisesByTheLowSixBitsOfARandomByte) {
  set_spawn_handler(TYPE, SPAWN_ON_TIMER);
  uint8_t random = 0;
  stub(GET_RANDOM_BYTE, [&random](StubContext& c) { c.s.ax = random; });
  for (uint8_t r : {0x00, 0x3F, 0x40, 0x85, 0xFF}) {
    random = r;
    set_spawn_list({entry_at(ENTRY_X, ENTRY_Y)});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    ASSERT_TRUE(update());
    EXPECT_EQ(y_of(0), ENTRY_Y - (r & 0x3F)) << int(r);
  }
}

// Near the screen: within the view widened by 2 tiles left and above and 3 right and below.
TEST_F(SpawnTest, AnEntryComesWhenItsPlaceIsNearTheScreen) {
  set_spawn_handler(TYPE, SPAWN_ENEMY_IF_NEAR_SCREEN);
  set_ds_word(CAMERA_X, 10);
  set_ds_word(CAMERA_Y, 2);
  const struct {
    int16_t x, y;
    int spawns;
  } cases[] = {
      {8 * 16, 2 * 16, 1},   {8 * 16 - 1, 2 * 16, 0}, {32 * 16 + 15, 2 * 16, 1},
      {33 * 16, 2 * 16, 0},  {10 * 16, 0, 1},         {10 * 16, -1, 0},
      {10 * 16, 15 * 16 + 15, 1}, {10 * 16, 16 * 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    set_spawn_list({entry_at(uint16_t(c.x), uint16_t(c.y))});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
  }
}

// The player's tile against the tile box (columns BOX_COLUMN to BOX_COLUMN + BOX_WIDTH, rows
// BOX_ROW to BOX_ROW + BOX_HEIGHT): inside on every edge, outside one tile beyond.
const struct {
  int column, row;  // the player's tile
  int spawns;
} BOX_EDGE_CASES[] = {
    {BOX_COLUMN, BOX_ROW, 1}, {BOX_COLUMN + BOX_WIDTH, BOX_ROW + BOX_HEIGHT, 1},
    {BOX_COLUMN - 1, BOX_ROW, 0}, {BOX_COLUMN + BOX_WIDTH + 1, BOX_ROW, 0},
    {BOX_COLUMN, BOX_ROW - 1, 0}, {BOX_COLUMN, BOX_ROW + BOX_HEIGHT + 1, 0},
};

// spawn_above_player: the first spawn 0C0h px left of the player (the toggle was 0, it
// becomes 1), the next 0C0h px right; both 0B0h px above his feet; only with the player
// inside the tile box.
TEST_F(SpawnTest, AboveThePlayerLeftAndRightInTurn) {
  set_spawn_handler(TYPE, SPAWN_ABOVE_PLAYER);
  set_spawn_list({boxed_entry(), boxed_entry()});
  ASSERT_TRUE(update());
  EXPECT_EQ(x_of(0), PLAYER_TEST_X - 0xC0);
  EXPECT_EQ(x_of(1), PLAYER_TEST_X + 0xC0);
  EXPECT_EQ(y_of(0), ENEMY_TEST_FLOOR_Y - 0xB0);
  EXPECT_EQ(y_of(1), ENEMY_TEST_FLOOR_Y - 0xB0);
  EXPECT_EQ(ds_byte(SPAWN_SIDE_TOGGLE), 0);

  for (const auto& c : BOX_EDGE_CASES) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
    set_spawn_list({boxed_entry()});
    for (int k = 0; k < 2; ++k) set_word_of(k, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    set_player(uint16_t(16 * c.column + 8), uint16_t(16 * c.row + 4));
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
  }
}

// The ground ambush takes the same tile box (its floor search finds the floor of row 11
// from every row of the box).
TEST_F(SpawnTest, TheGroundAmbushTakesTheSameTileBox) {
  set_spawn_handler(TYPE, SPAWN_ON_GROUND_NEAR_PLAYER);
  for (const auto& c : BOX_EDGE_CASES) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
    set_spawn_list({boxed_entry()});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    set_player(uint16_t(16 * c.column + 8), uint16_t(16 * c.row + 4));
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
  }
}

// The walk of the list ends at a length byte of 32h or more; lengths below go on, as signed
// bytes.
TEST_F(SpawnTest, TheListEndsAtALengthOf32hOrMore) {
  set_spawn_handler(TYPE, SPAWN_ENEMY_AT_ENTRY);
  for (uint8_t length : {0x32, 0x80, 0x31}) {
    std::vector<uint8_t> list(length, 0);
    list[0] = length;
    const std::vector<uint8_t> entry = spawn_list_bytes({entry_at(ENTRY_X, ENTRY_Y)});
    list.insert(list.end(), entry.begin(), entry.end());
    set_ds_bytes(SPAWN_LIST, list);
    set_ds_word(uint16_t(SPAWN_LIST + SPAWN_SPRITE), SPAWN_USED_UP);
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, length < 0x32) << int(length);
  }
}

// An entry whose type has bit 7 spawns in game mode 1 only.
TEST_F(SpawnTest, AModeOneEntrySpawnsOnlyInModeOne) {
  set_spawn_handler(TYPE, SPAWN_ENEMY_AT_ENTRY);
  SpawnEntryData e = entry_at(ENTRY_X, ENTRY_Y);
  e.type = TYPE | SPAWN_TYPE_MODE1_ONLY;
  for (uint8_t mode : {0, 2, 1}) {
    set_spawn_list({e});
    set_ds_byte(ACTIVE_GAME_MODE, mode);
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, mode == 1) << "mode " << int(mode);
  }
}

// The ground ambush: at the player's x plus the next of the eight offsets (the index moves
// on even when no floor is found), facing the player, standing on the first floor tile
// without a floor in the two tiles above it, searched from 4 rows below the player's row
// upward: rows beyond the map count as tries, at most 10 tries, never row 2 or above.
TEST_F(SpawnTest, TheGroundAmbushStandsOnAFloorBesideThePlayer) {
  set_spawn_handler(TYPE, SPAWN_ON_GROUND_NEAR_PLAYER);
  // Column 1: floors in rows 10 and 11; column 16: floors in rows 9 and 11.
  load_level("map 10 1 1\nmap 9 16 1\n");
  const SpawnEntryData everywhere = entry_at(0x0000, 0xFFFF);  // a box over the whole map
  const struct {
    uint16_t index;
    uint16_t player_y;
    int spawns;
    int16_t x, y;
    uint16_t vx;
  } cases[] = {
      {0, ENEMY_TEST_FLOOR_Y, 1, PLAYER_TEST_X + 0x90, ENEMY_TEST_FLOOR_Y, 0xFFFF},
      {4, ENEMY_TEST_FLOOR_Y, 1, PLAYER_TEST_X + 0x60, 9 * 16, 0xFFFF},   // column 16
      {12, ENEMY_TEST_FLOOR_Y, 1, PLAYER_TEST_X + 0x30, ENEMY_TEST_FLOOR_Y, 0xFFFF},
      {14, ENEMY_TEST_FLOOR_Y, 1, PLAYER_TEST_X - 0x30, ENEMY_TEST_FLOOR_Y, 0},
      {2, 7 * 16, 1, PLAYER_TEST_X - 0x90, 10 * 16, 0},                    // column 1
      {0, 16 * 16 + 8, 1, PLAYER_TEST_X + 0x90, ENEMY_TEST_FLOOR_Y, 0xFFFF},  // 10th try
      {0, 17 * 16, 0, 0, 0, 0},  // rows 21-12: ten tries beyond the map
      {0, 16 * 6, 0, 0, 0, 0},   // from row 10 up: no floor down to row 3
      {0, 16, 0, 0, 0, 0},       // from row 5: rows 5, 4, 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " player y " << c.player_y);
    set_spawn_list({everywhere});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    set_ds_word(AMBUSH_OFFSET_INDEX, c.index);
    set_player(PLAYER_TEST_X, c.player_y);
    ASSERT_TRUE(update());
    EXPECT_EQ(ds_word(AMBUSH_OFFSET_INDEX), (c.index + 2) & 15) << "the next offset in any case";
    ASSERT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
    if (!c.spawns) continue;
    EXPECT_EQ(x_of(0), c.x);
    EXPECT_EQ(y_of(0), c.y);
    EXPECT_EQ(word_of(0, ENEMY_VX), c.vx);
  }
}

// On level 5 no ambush comes while the screen shakes, nor once the word at boss5_phase is
// 3 (the boss beaten); its timer is not counted then.
TEST_F(SpawnTest, OnLevelFiveTheAmbushWaitsForQuietAndForTheBoss) {
  set_spawn_handler(TYPE, SPAWN_ON_GROUND_NEAR_PLAYER);
  const struct {
    uint8_t level;
    uint8_t shake;
    uint16_t phase;
    int spawns;
  } cases[] = {
      {5, 0, 0, 1}, {5, 2, 0, 0}, {5, 0, 3, 0}, {5, 0, 0x0103, 1}, {4, 2, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << int(c.level) << " shake " << int(c.shake)
                                    << " phase " << c.phase);
    set_spawn_list({entry_at(0x0000, 0xFFFF)});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    set_ds_byte(LEVEL_NUMBER, c.level);
    set_ds_byte(SCREEN_SHAKE_COUNTER, c.shake);
    set_ds_word(BOSS5_PHASE, c.phase);
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
    EXPECT_EQ(entry_byte(0, SPAWN_TIMER), c.spawns ? 1 : 0);
  }
}

// The patroller's spawn: its stored speed is zeroed whether or not it spawns; its flags keep
// what they held, with dies falling and alive, and on level 6 the climbing bit.
TEST_F(SpawnTest, APatrollersEntryKeepsItsFlags) {
  set_spawn_handler(TYPE, SPAWN_PATROLLER);
  const struct {
    uint16_t x;
    uint8_t level;
    int spawns;
    uint8_t flags;
  } cases[] = {
      {ENTRY_X, 0, 1, OLD_FLAGS | 0x05},
      {ENTRY_X, 6, 1, OLD_FLAGS | 0x85},
      {2000, 6, 0, OLD_FLAGS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " level " << int(c.level));
    set_spawn_list({entry_at(c.x, ENTRY_Y)});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    set_ds_byte(LEVEL_NUMBER, c.level);
    ASSERT_TRUE(update());
    EXPECT_EQ(sprite_of(0) != SPRITE_WORD_FREE, c.spawns);
    EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), c.flags);
    EXPECT_EQ(entry_byte(0, PATROL_SPEED), 0);
  }
}

// The pendulum's spawn starts its swing at angle 0 and speed 0.
TEST_F(SpawnTest, APendulumStartsStill) {
  set_spawn_handler(TYPE, SPAWN_PENDULUM);
  SpawnEntryData e = entry_at(ENTRY_X, ENTRY_Y);
  e.parameters = {0x30, 0x20, 0x11, 0x22};
  set_spawn_list({e});
  ASSERT_TRUE(update());
  EXPECT_EQ(entry_byte(0, PENDULUM_ANGLE), 0);
  EXPECT_EQ(entry_byte(0, PENDULUM_SPEED), 0);
  EXPECT_EQ(entry_byte(0, PENDULUM_LARGEST_ANGLE), 0x20);
}

// A thread-drawing enemy (a behaviour that calls spawn_thread_sparks, as the hanging
// enemies do) with three spark records free: they take its three sparks, along the thread
// from a point 24 px above the pivot at a quarter, a half and three quarters of its length
// (a negative length hangs them the other way); nothing else is written.
TEST_F(SpawnTest, AThreadTakesThreeFreeSparkRecords) {
  constexpr int HANGER = 8;
  constexpr uint16_t THREAD_BEHAVIOUR = UPDATE_ENEMY_PENDULUM;
  const struct {
    uint8_t length;
    std::vector<int> free;
    uint8_t distances[3];
  } cases[] = {
      {0x28, {3, 9, 19}, {0x0A, 0x14, 0x1E}},
      {0xEC, {17, 18, 19}, {0xFB, 0xF6, 0xF1}},
      {0x02, {0, 1, 2}, {0, 0, 0}},
  };
  SpawnEntryData e = entry_at(150, 80);
  e.type = HANGER;
  set_spawn_list({e});
  set_behaviour(HANGER, THREAD_BEHAVIOUR);
  uint8_t length = 0;
  stub(THREAD_BEHAVIOUR, [this, &length](StubContext& c) {
    c.s.ax = uint16_t((c.s.ax & 0xFF00) | 0x40);
    c.s.dx = length;
    c.s.bx = ds_word(uint16_t(c.s.si + ENEMY_ENTRY));
    c.handled = 1;
    c.s.ip = SPAWN_THREAD_SPARKS;  // its return goes to the loop
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << int(c.length));
    length = c.length;
    place_enemy(0, 0, 150, 100, SPAWN_FLAG_ALIVE);
    std::vector<uint8_t> before(0x200);
    for (uint16_t i = 0; i < before.size(); ++i) {
      before[i] = uint8_t(i * 7 + 1);
      set_ds_byte(uint16_t(SPARK_LIST - 0x100 + i), before[i]);
    }
    for (int n : c.free) set_ds_word(uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * n + SPARK_X), SPARK_FREE);
    for (uint16_t i = 0; i < before.size(); ++i) before[i] = ds_byte(uint16_t(SPARK_LIST - 0x100 + i));
    ASSERT_TRUE(update());
    for (size_t k = 0; k < 3; ++k) {
      const uint16_t spark = uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * c.free[k]);
      EXPECT_EQ(ds_word(uint16_t(spark + SPARK_X)), 150) << k;
      EXPECT_EQ(ds_word(uint16_t(spark + SPARK_Y)), 80 - 24) << k;
      EXPECT_EQ(ds_byte(uint16_t(spark + SPARK_ANGLE)), 0x40) << k;
      EXPECT_EQ(ds_byte(uint16_t(spark + SPARK_DISTANCE)), c.distances[k]) << k;
      for (uint16_t i = 0; i < SPARK_RECORD_SIZE; ++i) before[spark - (SPARK_LIST - 0x100) + i] = ds_byte(uint16_t(spark + i));
    }
    for (uint16_t i = 0; i < before.size(); ++i) {
      ASSERT_EQ(ds_byte(uint16_t(SPARK_LIST - 0x100 + i)), before[i]) << std::hex << SPARK_LIST - 0x100 + i;
    }
  }
}

// Thread-drawing enemies (each, as a hanging one does, calling spawn_thread_sparks and
// going on at the instruction after the call) with the spark list filling up: each thread
// takes the free records in order while there are any; a thread that finds the list full
// places no further spark and returns to its enemy as usual (AL, BX and SI kept); no
// byte of the data segment outside the list changes but the enemies' own. Seven threads
// in one frame need 21 records of the 20.
TEST_F(SpawnTest, AThreadFindingTheSparkListFullPlacesNoSparkAndWritesNothingBeyondIt) {
  constexpr int HANGER = 8;
  constexpr uint16_t THREAD_BEHAVIOUR = UPDATE_ENEMY_PENDULUM;
  constexpr uint16_t AFTER_THREAD = 0x7B05;  // the pendulum's IP after its thread call
  constexpr uint8_t ANGLE = 0x40, LENGTH = 0x28;  // distances 0Ah, 14h, 1Eh
  constexpr uint16_t BUSY_X = 0x0777;
  const struct {
    int hangers;
    std::vector<int> free;
  } cases[] = {
      {1, {}},
      {2, {7}},
      {7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {1, {19}},
  };
  set_behaviour(HANGER, THREAD_BEHAVIOUR);
  stub(THREAD_BEHAVIOUR, [this](StubContext& c) {
    c.s.ax = uint16_t((c.s.ax & 0xFF00) | ANGLE);
    c.s.dx = LENGTH;
    c.s.bx = ds_word(uint16_t(c.s.si + ENEMY_ENTRY));
    push(c.s, AFTER_THREAD);
    c.handled = 1;
    c.s.ip = SPAWN_THREAD_SPARKS;
  });
  stub(AFTER_THREAD);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hangers << " threads, " << c.free.size() << " free");
    std::vector<SpawnEntryData> entries;
    for (int n = 0; n < c.hangers; ++n) {
      SpawnEntryData e = entry_at(uint16_t(100 + 10 * n), 80);
      e.type = HANGER;
      entries.push_back(e);
    }
    set_spawn_list(entries);
    for (int k = 0; k < ENEMY_COUNT; ++k) set_word_of(k, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    for (int n = 0; n < c.hangers; ++n) place_enemy(n, n, uint16_t(100 + 10 * n), 100, SPAWN_FLAG_ALIVE);
    for (uint16_t n = 0; n < SPARK_COUNT; ++n) {
      set_ds_word(uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * n + SPARK_X), BUSY_X);
    }
    for (int n : c.free) set_ds_word(uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * n + SPARK_X), SPARK_FREE);
    std::vector<uint8_t> before(0x10000);
    for (size_t i = 0; i < before.size(); ++i) before[i] = ds_byte(uint16_t(i));
    const size_t calls_before = calls(AFTER_THREAD).size();

    ASSERT_TRUE(update());
    EXPECT_EQ(returned.bp, 0) << "the loop went through all twelve records";

    // The sparks: the free records in order, three a thread.
    std::vector<uint16_t> placed;
    for (size_t f = 0; f < c.free.size() && f < size_t(3 * c.hangers); ++f) {
      const uint16_t spark = uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * c.free[f]);
      const int thread = int(f / 3);
      EXPECT_EQ(ds_word(uint16_t(spark + SPARK_X)), 100 + 10 * thread) << f;
      EXPECT_EQ(ds_word(uint16_t(spark + SPARK_Y)), 80 - 24) << f;
      EXPECT_EQ(ds_byte(uint16_t(spark + SPARK_ANGLE)), ANGLE) << f;
      EXPECT_EQ(ds_byte(uint16_t(spark + SPARK_DISTANCE)), 0x0A * (f % 3 + 1)) << f;
      placed.push_back(spark);
    }
    for (uint16_t n = 0; n < SPARK_COUNT; ++n) {
      const uint16_t spark = uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * n);
      if (std::find(placed.begin(), placed.end(), spark) != placed.end()) continue;
      for (uint16_t i = 0; i < SPARK_RECORD_SIZE; ++i) {
        EXPECT_EQ(ds_byte(uint16_t(spark + i)), before[spark + i]) << "spark " << n;
      }
    }
    // Nothing else of the data segment but the enemies' records and their frame flags.
    const uint16_t enemies_end = uint16_t(ENEMY_OBJECTS + ENEMY_COUNT * ENEMY_RECORD_SIZE);
    const uint16_t sparks_end = uint16_t(SPARK_LIST + SPARK_COUNT * SPARK_RECORD_SIZE);
    for (uint32_t i = 0; i < before.size(); ++i) {
      if ((i >= ENEMY_OBJECTS && i < enemies_end) || (i >= SPARK_LIST && i < sparks_end) ||
          i == ENEMY_FRAME_FLAGS) {
        continue;
      }
      ASSERT_EQ(ds_byte(uint16_t(i)), before[i]) << std::hex << "DS:" << i;
    }
    // Every thread returned to its enemy with the registers it keeps.
    const std::vector<StubCall> returns = calls(AFTER_THREAD);
    ASSERT_EQ(returns.size() - calls_before, size_t(c.hangers));
    for (int n = 0; n < c.hangers; ++n) {
      const CpuState& at = returns[calls_before + size_t(n)].regs;
      EXPECT_EQ(at.ax & 0xFF, ANGLE) << n;
      EXPECT_EQ(at.bx, entry(n)) << n;
      EXPECT_EQ(at.si, record(n)) << n;
    }
  }
}

// A length byte of 00h keeps the walk on its entry: its handler is asked again and again
// in the same call, which does not come back (each pass is a block of its own, so the frame
// ends and the next one begins as usual).
TEST_F(SpawnTest, ALengthByteOfZeroKeepsTheWalkOnItsEntry) {
  set_spawn_handler(TYPE, SPAWN_ENEMY_IF_NEAR_SCREEN);
  set_spawn_list({entry_at(2000, ENTRY_Y)});  // far from the screen: never spawns
  set_ds_byte(SPAWN_LIST, 0);
  stub(SPAWN_ENEMY_IF_NEAR_SCREEN, [](StubContext& c) { c.s.flags |= FLAG_CF; });
  EXPECT_FALSE(call(UPDATE_ENEMIES_AND_BOSSES, 2));
  EXPECT_GT(calls(SPAWN_ENEMY_IF_NEAR_SCREEN).size(), 1000u);
  for (const StubCall& c : calls(SPAWN_ENEMY_IF_NEAR_SCREEN)) ASSERT_EQ(c.regs.si, SPAWN_LIST);
}

// The hand-written step of the spark search stands for the game's own two instructions
// (add di, 6 / jmp short back to the test): the listing holds exactly those bytes there,
// which boot compares with the loaded code before it installs the step.
TEST(SparkSearchBound, TheStepStandsForTheGamesAddAndJumpBack) {
  const uint8_t back = uint8_t(FIND_FREE_SPARK_TEST - (FIND_FREE_SPARK_STEP + FIND_FREE_SPARK_STEP_LENGTH));
  const uint8_t step[FIND_FREE_SPARK_STEP_LENGTH] = {0x83, 0xC7, uint8_t(SPARK_RECORD_SIZE), 0xEB, back};
  for (uint16_t i = 0; i < FIND_FREE_SPARK_STEP_LENGTH; ++i) {
    EXPECT_EQ(game_code_listing[FIND_FREE_SPARK_STEP + i], step[i]) << i;
  }
}

}  // namespace

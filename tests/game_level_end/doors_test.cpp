// check_door_teleport on the playfield fixture of tests/game_tiles: the real scroll routines
// move the view to the door record's camera place, the real composition draws it, and the
// picture is held to the reference of the map there. The wipes, the sprites and the actors
// stand in.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_tiles/tile_test_support.h"

namespace {

constexpr uint16_t LEVEL_RIGHT_LIMIT = 100;
constexpr int DOOR_COLUMN = 5, DOOR_ROW = 8;

class DoorTest : public TileHarness {
 protected:
  void SetUp() override {
    TileHarness::SetUp();
    for (uint16_t ip : {WIPE_CLOSE_BANDS, WIPE_OPEN_FROM_CENTRE, DRAW_OBJECTS, UPDATE_ENEMIES_AND_BOSSES,
                        UPDATE_DRAW_SWARM, UPDATE_RAIN, OVERLAY_FOREGROUND_TILES, ACTIVATE_BONUS_PLACEMENTS}) {
      stub(ip);
    }
    set_ds_word(RIGHT_SCROLL_LIMIT, LEVEL_RIGHT_LIMIT);
    set_ds_byte(LEVEL_FLAGS, 0x07);
    set_ds_word(CAMERA_TOP_ROW, 0);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
    for (int r = 0; r < PLATFORM_COUNT; ++r) {
      set_ds_word(uint16_t(PLATFORM_LIST + r * PLATFORM_RECORD_SIZE + PLATFORM_SPRITE), NO_RECORD);
    }
    for (int d = 0; d < DOOR_COUNT; ++d) set_ds_word(door(d) + DOOR_TRIGGER, 0xFFFF);
    // The view drawn at (0, 0) as a level start draws it, the player on the door's tile.
    stub(SCROLL_CAMERA_FORCED);
    set_ds_word(PLAYER_X, 0);
    set_ds_byte(CAMERA_H_SCROLL_STATE, 0);
    set_ds_byte(CAMERA_V_SCROLLING, 0);
    call_routine(SHOW_LEVEL_START);
    unstub(SCROLL_CAMERA_FORCED);
    call_routine(REFRESH_TRANSPARENT_TILES);
    call_routine(COMPOSE_PLAYFIELD);
    EXPECT_TRUE(shows_view(0, 0, "door_teleport_before"));
    set_ds_word(PLAYER_X, DOOR_COLUMN * 16 + 8);
    set_ds_word(PLAYER_Y, DOOR_ROW * 16 + 15);
    set_ds_word(PLAYER_VX, 0x30);
    set_ds_word(PLAYER_VY, 0x20);
    set_ds_byte(DOOR_REQUEST, 4);
    forget_calls();
  }
  static uint16_t door(int d) { return uint16_t(DOOR_LIST + d * DOOR_RECORD_SIZE); }
  void set_door(int d, uint16_t trigger, uint8_t camera_x, uint8_t camera_y, uint8_t column,
                uint8_t row, uint8_t freeze) {
    set_ds_word(door(d) + DOOR_TRIGGER, trigger);
    set_ds_byte(door(d) + DOOR_CAMERA_COLUMN, camera_x);
    set_ds_byte(door(d) + DOOR_CAMERA_ROW, camera_y);
    set_ds_byte(door(d) + DOOR_PLAYER_COLUMN, column);
    set_ds_byte(door(d) + DOOR_PLAYER_ROW, row);
    set_ds_byte(door(d) + DOOR_CAMERA_FREEZE, freeze);
  }
  testing::AssertionResult shows_view(int camera_x, int camera_y, const char* png) {
    call_routine(FLIP_PAGES);
    FrameImage image;
    const PlayArea seen = shown_play_area(&image);
    write_tile_picture(image, png);
    return same_play_area(seen, reference_play_area({camera_x, camera_y, 0, 0}));
  }
};

// A door teleport: the player goes to (column * 16, row * 16) of the record, the view to its
// camera place (drawn right), fine_scroll_y 0, the right limit the level's again after the
// door raised it, camera_freeze from the record, door_request cleared.
TEST_F(DoorTest, ADoorMovesThePlayerAndTheView) {
  set_door(0, 0x0000, 0, 0, 0, 0, 0);                        // another tile
  set_door(1, uint16_t(DOOR_ROW << 8 | DOOR_COLUMN), 12, 10, 20, 14, 6);
  set_door(2, uint16_t(DOOR_ROW << 8 | DOOR_COLUMN), 3, 3, 3, 3, 0);  // the same: never used
  set_ds_byte(FINE_SCROLL_Y, 0);
  ASSERT_TRUE(call(CHECK_DOOR_TELEPORT, 200));
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(ds_word(PLAYER_X), 20 * 16);
  EXPECT_EQ(ds_word(PLAYER_Y), 14 * 16);
  EXPECT_EQ(ds_word(PLAYER_VX), 0);
  EXPECT_EQ(ds_word(PLAYER_VY), 0);
  EXPECT_EQ(ds_word(CAMERA_X), 12);
  EXPECT_EQ(ds_word(CAMERA_Y), 10);
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 0);
  EXPECT_EQ(ds_word(RIGHT_SCROLL_LIMIT), LEVEL_RIGHT_LIMIT);
  EXPECT_EQ(ds_byte(CAMERA_FREEZE), 6);
  EXPECT_EQ(ds_byte(DOOR_REQUEST), 0);
  EXPECT_EQ(ds_byte(LEVEL_FLAGS), 0x07) << "only the level-5 door touches it";
  EXPECT_EQ(calls(WIPE_CLOSE_BANDS).size(), size_t(1));
  EXPECT_EQ(calls(WIPE_OPEN_FROM_CENTRE).size(), size_t(1));
  EXPECT_TRUE(shows_view(12, 10, "door_teleport_after"));
}

// Beyond the level's right limit: the door's limit of 236 lets the view there, and the
// level's limit is back afterwards.
TEST_F(DoorTest, ADoorTakesTheViewPastTheRightLimit) {
  set_ds_word(RIGHT_SCROLL_LIMIT, 4);
  set_door(0, uint16_t(DOOR_ROW << 8 | DOOR_COLUMN), 9, 0, 17, 20, 0);
  ASSERT_TRUE(call(CHECK_DOOR_TELEPORT, 200));
  EXPECT_EQ(ds_word(PLAYER_X), 17 * 16);
  EXPECT_EQ(ds_word(PLAYER_Y), 20 * 16) << "a row past 15: the high byte counts";
  EXPECT_EQ(ds_word(CAMERA_X), 9);
  EXPECT_EQ(ds_word(RIGHT_SCROLL_LIMIT), 4);
  EXPECT_EQ(ds_byte(CAMERA_FREEZE), 0);
  EXPECT_TRUE(shows_view(9, 0, "door_teleport_right"));
}

// A door whose camera place lies left of and above the view: the view scrolls back up and
// left to it, drawn right.
TEST_F(DoorTest, ADoorBackLeftAndUpScrollsTheViewBack) {
  constexpr int BACK_DOOR_COLUMN = 22, BACK_DOOR_ROW = 15;
  set_door(0, uint16_t(DOOR_ROW << 8 | DOOR_COLUMN), 12, 10, 20, 14, 0);
  set_door(1, uint16_t(BACK_DOOR_ROW << 8 | BACK_DOOR_COLUMN), 3, 2, 6, 7, 0);
  ASSERT_TRUE(call(CHECK_DOOR_TELEPORT, 200));
  ASSERT_EQ(ds_word(CAMERA_X), 12);
  ASSERT_EQ(ds_word(CAMERA_Y), 10);
  set_ds_word(PLAYER_X, BACK_DOOR_COLUMN * 16 + 8);
  set_ds_word(PLAYER_Y, BACK_DOOR_ROW * 16 + 15);
  set_ds_byte(DOOR_REQUEST, 4);
  ASSERT_TRUE(call(CHECK_DOOR_TELEPORT, 200));
  EXPECT_EQ(ds_word(PLAYER_X), 6 * 16);
  EXPECT_EQ(ds_word(PLAYER_Y), 7 * 16);
  EXPECT_EQ(ds_word(CAMERA_X), 3);
  EXPECT_EQ(ds_word(CAMERA_Y), 2);
  EXPECT_EQ(ds_word(RIGHT_SCROLL_LIMIT), LEVEL_RIGHT_LIMIT);
  EXPECT_EQ(ds_byte(DOOR_REQUEST), 0);
  EXPECT_TRUE(shows_view(3, 2, "door_teleport_back"));
}

// Nothing in power-up mode or without a request, nor on a tile no record names.
TEST_F(DoorTest, NoTeleportWithoutARequestInPowerUpModeOrOffTheDoor) {
  set_door(0, uint16_t(DOOR_ROW << 8 | DOOR_COLUMN), 12, 10, 20, 14, 1);
  struct Case {
    uint8_t request, power_up;
    int column;
  } cases[] = {{0, 0, DOOR_COLUMN}, {4, 1, DOOR_COLUMN}, {4, 0, DOOR_COLUMN + 1}};
  for (const Case& c : cases) {
    set_ds_byte(DOOR_REQUEST, c.request);
    set_ds_byte(POWER_UP_MODE, c.power_up);
    set_ds_word(PLAYER_X, uint16_t(c.column * 16 + 8));
    ASSERT_TRUE(call(CHECK_DOOR_TELEPORT));
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    EXPECT_EQ(returned.es, DATA_SEGMENT);
    EXPECT_EQ(ds_word(CAMERA_X), 0);
    EXPECT_EQ(ds_word(PLAYER_X), c.column * 16 + 8);
    EXPECT_TRUE(calls(WIPE_CLOSE_BANDS).empty());
  }
}

// The door of level 5 into the boss arena: level_flags keeps bit 0, the boss's counters
// start afresh and 105 bytes FFh go from DS:5570 on (the platforms' display records 91-95
// and 15 bytes of 96).
TEST_F(DoorTest, TheLevelFiveDoorStartsTheBoss) {
  set_ds_byte(LEVEL_NUMBER, 5);
  set_door(0, uint16_t(DOOR_ROW << 8 | DOOR_COLUMN), 2, 1, 8, 6, 1);
  for (int i = 0; i < 0x80; ++i) set_ds_byte(uint16_t(PLATFORM_OBJECTS + i), 0x11);
  for (int i = 0; i < 9; ++i) set_ds_byte(uint16_t(BOSS5_PHASE - 2 + i), 0x22);
  ASSERT_TRUE(call(CHECK_DOOR_TELEPORT, 200));
  EXPECT_EQ(ds_byte(LEVEL_FLAGS), 0x01);
  const uint8_t boss[9] = {0, 5, 0, 0x22, 0, 0, 1, 0x6E, 8};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ds_byte(uint16_t(BOSS5_PHASE - 2 + i)), boss[i]) << i;
  for (int i = 0; i < 0x69; ++i) {
    if (i % SPRITE_OBJECT_SIZE == 9 || i % SPRITE_OBJECT_SIZE == 10) continue;  // update_platforms' +9
    ASSERT_EQ(ds_byte(uint16_t(PLATFORM_OBJECTS + i)), 0xFF) << i;
  }
  EXPECT_EQ(ds_byte(uint16_t(PLATFORM_OBJECTS + 0x69)), 0x11);
}

// While the door moves the view the right limit is 236, whatever the level's (the scrolls
// stand in here, recording it and moving the camera a column).
TEST_F(DoorTest, TheDoorScrollsWithTheRightLimitAt236) {
  std::vector<uint16_t> limits;
  stub(SCROLL_RIGHT_TILE, [this, &limits](StubContext&) {
    limits.push_back(ds_word(RIGHT_SCROLL_LIMIT));
    set_ds_word(CAMERA_X, uint16_t(ds_word(CAMERA_X) + 1));
  });
  set_ds_word(RIGHT_SCROLL_LIMIT, 7);
  set_door(0, uint16_t(DOOR_ROW << 8 | DOOR_COLUMN), 3, 0, 4, 4, 0);
  ASSERT_TRUE(call(CHECK_DOOR_TELEPORT, 200));
  EXPECT_EQ(limits, (std::vector<uint16_t>{236, 236, 236}));
  EXPECT_EQ(ds_word(RIGHT_SCROLL_LIMIT), 7);
}

}  // namespace

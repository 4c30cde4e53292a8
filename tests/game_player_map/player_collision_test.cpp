// player_map_collision with its ground check, step-on tiles, edge and side handlers on
// levels of gk-level-make and the synthetic handler run: leaving the view or the map, the
// ground's bookkeeping, the pressed tiles, walls, ceilings, the unstick push and the tiles
// beside the player over his height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/effect_records.h"
#include "game/level/entry_points.h"
#include "game/level/player_map.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tests/game_player_map/player_map_fixture.h"

namespace {

constexpr uint16_t STANDING_FRAME = 0x0000;   // 32 pixels high
constexpr uint16_t CROUCHING_FRAME = 0x0040;  // 16
constexpr uint16_t JUMPING_FRAME = 0x0020;    // 40
constexpr uint16_t UNSTICK_RECORD = 0xA000;   // a record of some object of the level

class CollisionTest : public PlayerMapTest {
 protected:
  uint16_t offset(int row, int column) const { return uint16_t(row * MAP_COLUMNS + column); }
  // Swarm records taken since the fixture freed them all.
  int flyers() const {
    int n = 0;
    for (uint16_t at = SWARM_LIST; at < SWARM_LIST_END; at = uint16_t(at + SWARM_RECORD_SIZE)) {
      if (ds_word(at) != SWARM_FREE) n += 1;
    }
    return n;
  }
};

struct RemovalCase {
  const char* what;
  uint16_t x, y;
  int camera_x, camera_y;
  uint8_t level_flags, level_number, lives;
  uint8_t want_lives, want_countdown, want_exit;
};

TEST_F(CollisionTest, LeavingTheViewOrTheMapLosesALife) {
  const RemovalCase cases[] = {
      {"11 rows below the view", 0x100, 17 * TILE, 0, 6, 0, 1, 3, 3, 0, 0},
      {"12 rows below the view", 0x100, 18 * TILE, 0, 6, 0, 1, 3, 2, 2, 0},
      {"11 rows above the view", 0x100, 2 * TILE, 0, 13, 0, 1, 3, 3, 0, 0},
      {"12 rows above the view", 0x100, 1 * TILE, 0, 13, 0, 1, 3, 2, 2, 0},
      {"20 columns right of it", 20 * TILE, 8 * TILE, 0, 2, 0, 1, 3, 3, 0, 0},
      {"21 columns right of it", 21 * TILE + 15, 8 * TILE, 0, 2, 0, 1, 3, 2, 2, 0},
      {"21 columns left of it", 9 * TILE, 8 * TILE, 30, 2, 0, 1, 3, 2, 2, 0},
      {"no life left", 0x100, 18 * TILE, 0, 6, 0, 1, 0, 0, 0, 1},
      {"level 14: the end", 0x100, 18 * TILE, 0, 6, 0, FINAL_LEVEL, 3, 3, 0, EXIT_FINAL},
      {"auto-scroll: above the view", 0x100, 5 * TILE - 1, 0, 5, LEVEL_FLAG_AUTO_SCROLL, 1, 3, 2, 2, 0},
      {"auto-scroll: at its top", 0x100, 5 * TILE, 0, 5, LEVEL_FLAG_AUTO_SCROLL, 1, 3, 3, 0, 0},
      {"below the map's last row + 1", 0x100, 21 * TILE + 1, 0, 12, 0, 1, 3, 2, 2, 0},
      {"on the map's last row + 1", 0x100, 21 * TILE, 0, 12, 0, 1, 3, 3, 0, 0},
      {"above the map (signed)", 0x100, 0xFFF0, 0, 0, 0, 1, 3, 3, 0, 0},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 20\n");
    place_player(c.x, c.y);
    view(c.camera_x, c.camera_y);
    set_ds_byte(LEVEL_FLAGS, c.level_flags);
    set_ds_byte(LEVEL_NUMBER, c.level_number);
    set_ds_byte(LIVES, c.lives);
    set_ds_byte(ENERGY_HEARTS, 5);
    set_ds_byte(DEATH_COUNTDOWN, 0);
    set_ds_byte(EXIT_REQUEST, 0);
    ASSERT_TRUE(collide());
    EXPECT_EQ(ds_byte(LIVES), c.want_lives);
    EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), c.want_countdown);
    EXPECT_EQ(ds_byte(EXIT_REQUEST), c.want_exit);
    EXPECT_EQ(ds_byte(ENERGY_HEARTS), c.want_countdown ? 0 : 5);
    // A second frame out of the view loses no more.
    place_player(c.x, c.y);
    ASSERT_TRUE(collide());
    EXPECT_EQ(ds_byte(LIVES), c.want_lives);
    EXPECT_EQ(returned.si, PLAYER_X);
  }
}

// After the ground check: in the air the airborne step and, while falling, one more frame
// of air time; on the ground or a platform the air time is 0.
TEST_F(CollisionTest, TheGroundCheckDecidesAirOrGround) {
  struct Case {
    const char* what;
    uint16_t x, y;
    int16_t vy;
    uint8_t on_platform, air_time;
    uint8_t want_contact, want_air_time;
    int16_t want_vy;
    uint16_t want_y;
  };
  const Case cases[] = {
      {"falling", 0x58, 0x48, 0x20, 0, 7, PLAYER_CONTACT_AIRBORNE, 8, 0x30, 0x48},
      {"falling, air time wraps", 0x58, 0x48, 0x20, 0, 0xFF, PLAYER_CONTACT_AIRBORNE, 0, 0x30, 0x48},
      {"rising", 0x58, 0x48, -0x20, 0, 7, PLAYER_CONTACT_AIRBORNE, 7, -0x10, 0x48},
      {"at the top", 0x58, 0x48, -0x10, 0, 7, PLAYER_CONTACT_AIRBORNE, 7, 0, 0x48},
      {"on a platform", 0x58, 0x48, 0, 1, 7, PLAYER_CONTACT_STANDING, 0, 0, 0x48},
      {"on the floor", 0x58, 0x80, 0x30, 0, 3, PLAYER_CONTACT_STANDING, 0, 0, 0x80},
      {"in the floor", 0x58, 0x83, 0x30, 0, 3, PLAYER_CONTACT_STANDING, 0, 0, 0x80},
      {"above the map", 0x58, 0xFFFF, 0x20, 0, 7, PLAYER_CONTACT_ABOVE_MAP, 0, 0x30, 0xFFFF},
      {"feet in row 0: the floor of row 1 one column left", 0x48, 0x08, 0, 0, 7,
       PLAYER_CONTACT_STANDING, 0, 0, 0x00},
      {"feet in row 0 over an empty row 1", 0x68, 0x08, 0, 0, 7, PLAYER_CONTACT_AIRBORNE, 8, 0x10,
       0x08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\nmap 8 0 1 1 1 1 1 1 1 1\nmap 1 3 1\n");
    view(0, 0);
    place_player(c.x, c.y);
    set_vy(c.vy);
    set_ds_byte(ON_PLATFORM, c.on_platform);
    set_ds_byte(AIR_TIME, c.air_time);
    set_ds_byte(LANDING_LOCKOUT, 3);
    ASSERT_TRUE(collide());
    EXPECT_EQ(ds_byte(PLAYER_CONTACT), c.want_contact);
    EXPECT_EQ(ds_byte(AIR_TIME), c.want_air_time);
    EXPECT_EQ(vy(), c.want_vy);
    EXPECT_EQ(ds_word(PLAYER_Y), c.want_y);
    if (c.want_contact == PLAYER_CONTACT_STANDING) {
      EXPECT_EQ(ds_byte(LANDING_LOCKOUT), 2);
      EXPECT_EQ(ds_word(LAST_GROUND_Y), c.want_y);
    }
    EXPECT_EQ(returned.ax, called.ax);
    EXPECT_EQ(returned.cx, called.cx);
    EXPECT_EQ(returned.dx, called.dx);
  }
}

// A standing and an airborne result in one frame (contact 3) count as standing: an edge
// handler that marks the player airborne over a floor.
TEST_F(CollisionTest, ContactThreeCountsAsStanding) {
  load_level("rows 12\nmap 8 0 1 1 1 1 1 1 1 1\nmap 6 5 9\nattribute 9 2\n");
  set_ds_word(EDGE_TILE_HANDLER_TABLE + 2 * 2, TILE_HANDLER_SLOPE_DOWN);
  view(0, 0);
  place_player(0x58, 0x80);
  set_ds_byte(AIR_TIME, 9);
  ASSERT_TRUE(collide());
  EXPECT_EQ(ds_byte(PLAYER_CONTACT), PLAYER_CONTACT_STANDING | PLAYER_CONTACT_AIRBORNE);
  EXPECT_EQ(ds_byte(AIR_TIME), 0);
  EXPECT_EQ(vy(), 0) << "no airborne step";
}

// Step-on tiles: the tile under the feet shows its next number while stood on; left (also
// into the air), it steps down through every tile number with the step-on bit.
TEST_F(CollisionTest, StepOnTilesArePressedAndReleased) {
  std::vector<std::pair<uint8_t, uint16_t>> redraws;  // tile, map offset
  stub(REDRAW_MAP_TILE_IF_VISIBLE, [&](StubContext& c) {
    redraws.push_back({uint8_t(c.s.ax), c.s.di});
  });
  load_level("rows 12\nmap 8 0 1 1 1 1 0x13 1 0x11 1 0 0\n");
  view(0, 0);
  const uint16_t pressed_at = offset(8, 4);
  place_player(4 * TILE + 8, 8 * TILE);
  ASSERT_TRUE(collide());
  EXPECT_EQ(map_tile(8, 4), STEP_TILE + 1);
  EXPECT_EQ(ds_word(STEP_ON_TILE_POS), pressed_at);
  ASSERT_EQ(redraws.size(), 1u);
  EXPECT_EQ(redraws[0], std::make_pair(uint8_t(STEP_TILE + 1), pressed_at));
  ASSERT_TRUE(collide());  // still on it: nothing more
  EXPECT_EQ(map_tile(8, 4), STEP_TILE + 1);
  EXPECT_EQ(redraws.size(), 1u);

  // Onto a plain floor: 13h, 12h and 11h in turn, each redrawn; 10h lacks the bit.
  redraws.clear();
  place_player(5 * TILE + 8, 8 * TILE);
  ASSERT_TRUE(collide());
  EXPECT_EQ(map_tile(8, 4), STEP_LOW + 1);
  const std::vector<std::pair<uint8_t, uint16_t>> stepped = {
      {0x13, pressed_at}, {0x12, pressed_at}, {0x11, pressed_at}};
  EXPECT_EQ(redraws, stepped);
  EXPECT_EQ(ds_word(STEP_ON_TILE_POS), STEP_ON_NONE);

  // Onto the single step-on tile 11h, then into the air over an empty tile: 11h back alone.
  place_player(6 * TILE + 8, 8 * TILE);
  ASSERT_TRUE(collide());
  EXPECT_EQ(map_tile(8, 6), 0x12);
  redraws.clear();
  place_player(8 * TILE + 8, 8 * TILE);
  ASSERT_TRUE(collide());
  EXPECT_EQ(ds_byte(PLAYER_CONTACT), PLAYER_CONTACT_AIRBORNE);
  EXPECT_EQ(map_tile(8, 6), 0x11);
  EXPECT_EQ(redraws.size(), 1u);
  EXPECT_EQ(ds_word(STEP_ON_TILE_POS), STEP_ON_NONE);
}

// The pressed tile's place is kept from level to level: the next map's byte there steps
// down in the first frame; the walk-down reads before the attribute table (tile 0 - 1 is
// the ground class of tile FFh); a step-on byte below the map is pressed all the same.
TEST_F(CollisionTest, TheStepDownWorksOnWhateverTheMapHoldsThere) {
  stub(REDRAW_MAP_TILE_IF_VISIBLE);
  struct Case {
    const char* what;
    uint8_t held_byte;
    uint8_t ground_class_ff, ground_class_fe;
    uint8_t want_byte;
  };
  const Case cases[] = {
      {"a new level's 12h", 0x12, 0, 0, 0x11},
      {"a new level's 10h", 0x10, 0, 0, 0x10},
      {"tile 0, FFh with the bit", 0x00, TILE_ATTRIBUTE_STEP_ON, 0, 0xFF},
      {"tile 0, FFh and FEh with the bit", 0x00, TILE_ATTRIBUTE_STEP_ON, TILE_ATTRIBUTE_STEP_ON, 0xFE},
      {"tile 0 without", 0x00, 0, TILE_ATTRIBUTE_STEP_ON, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\nmap 8 0 1 1 1 1 1 1\n");
    set_ds_byte(TILE_GROUND_CLASS_TABLE + 0xFF, c.ground_class_ff);
    set_ds_byte(TILE_GROUND_CLASS_TABLE + 0xFE, c.ground_class_fe);
    set_map_tile(3, 9, c.held_byte);
    set_ds_word(STEP_ON_TILE_POS, offset(3, 9));
    view(0, 0);
    place_player(2 * TILE + 8, 8 * TILE);
    ASSERT_TRUE(collide());
    EXPECT_EQ(map_tile(3, 9), c.want_byte);
    EXPECT_EQ(ds_word(STEP_ON_TILE_POS), STEP_ON_NONE);
  }

  // Feet on row 12 of a 12-row map: tile 0's class (no floor), the byte there pressed.
  load_level("rows 12\n");
  set_map_tile(12, 2, STEP_TILE);
  view(0, 2);
  place_player(2 * TILE + 8, 12 * TILE);
  ASSERT_TRUE(collide());
  EXPECT_EQ(ds_byte(PLAYER_CONTACT), PLAYER_CONTACT_AIRBORNE);
  EXPECT_EQ(map_tile(12, 2), STEP_TILE + 1);
  EXPECT_EQ(ds_word(STEP_ON_TILE_POS), offset(12, 2));
}

// The tile beside the body in the direction of the motion: a wall takes the step back.
TEST_F(CollisionTest, AWallTakesTheStepBack) {
  struct Case {
    const char* what;
    uint16_t x;
    int16_t vx;
    uint16_t want_x;
    int16_t want_vx;
  };
  const Case cases[] = {
      {"moving right into the wall", 10 * TILE + 7, 0x30, 10 * TILE + 4, 0},
      {"moving right, the wall further", 10 * TILE + 6, 0x30, 10 * TILE + 6, 0x30},
      {"moving left into the wall", 12 * TILE + 8, -0x30, 12 * TILE + 11, 0},
      {"moving left, the wall further", 12 * TILE + 9, -0x30, 12 * TILE + 9, -0x30},
      {"standing in front of it", 9 * TILE + 15, 0, 9 * TILE + 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\nmap 8 0 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\nmap 7 11 1\n");
    view(0, 0);
    place_player(c.x, 8 * TILE);
    set_vx(c.vx);
    ASSERT_TRUE(collide());
    EXPECT_EQ(ds_word(PLAYER_X), c.want_x);
    EXPECT_EQ(vx(), c.want_vx);
  }
  // Feet on line 0: no side test.
  load_level("rows 12\nmap 0 11 1\nmap 1 0 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\n");
  place_player(9 * TILE + 7, 0);
  set_vx(0x30);
  ASSERT_TRUE(collide());
  EXPECT_EQ(player_x(), 9 * TILE + 7);
  EXPECT_EQ(vx(), 0x30);
}

// A player inside a wall tile is pushed 2 pixels toward an open neighbour: against his
// motion first (standing: to the right first); walled in, he stays. Not while he falls on
// (a landing stops the fall first). The side test after it may take a step back as well.
TEST_F(CollisionTest, APlayerInsideAWallIsPushedOut) {
  struct Case {
    const char* what;
    uint8_t left, right, floor;
    int16_t vx, vy;
    int want_dx;
  };
  const Case cases[] = {
      {"moving right, left open", OPEN, OPEN, BLOCK, 0x08, 0, -2},
      {"moving right, left walled", BLOCK, OPEN, BLOCK, 0x08, 0, 2},
      {"moving right, left a ledge (open at the side)", LEDGE, OPEN, BLOCK, 0x08, 0, -2},
      {"moving right, walled in", BLOCK, BLOCK, BLOCK, 0x08, 0, 0},
      {"standing, right open", OPEN, OPEN, BLOCK, 0, 0, 2},
      {"standing, right walled", OPEN, BLOCK, BLOCK, 0, 0, -2},
      {"standing, right walled, left a ledge", LEDGE, BLOCK, BLOCK, 0, 0, -2},
      // pushed to 170, then the wall of his own column takes back -8 / 16 = -1
      {"moving left, right open", BLOCK, OPEN, BLOCK, -0x08, 0, 2 + 1},
      {"rising", OPEN, OPEN, OPEN, 0x08, -0x20, -2},
      {"landing", OPEN, OPEN, BLOCK, 0x08, 0x20, -2},
      {"falling on", OPEN, OPEN, OPEN, 0x08, 0x20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\nmap 9 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
    set_map_tile(8, 9, c.left);
    set_map_tile(8, 10, BLOCK);
    set_map_tile(8, 11, c.right);
    set_map_tile(9, 10, c.floor);
    view(0, 0);
    place_player(10 * TILE + 8, 9 * TILE);
    set_vx(c.vx);
    set_vy(c.vy);
    ASSERT_TRUE(collide());
    EXPECT_EQ(player_x(), 10 * TILE + 8 + c.want_dx);
  }
}

// The edge handler of the tile above the body: moving up, the head bumps (no more rise,
// the feet at the next row's top); standing, the unstick push.
TEST_F(CollisionTest, TheHeadBumpsIntoACeiling) {
  struct Case {
    const char* what;
    uint16_t y;
    int16_t vy;
    uint16_t want_y;
    int16_t want_vy;
  };
  const Case cases[] = {
      // the bump stops the rise; the airborne step's gravity follows
      {"rising into it", 0x85, -0x30, 0x90, 0x10},
      {"rising, feet on a row's top", 0x80, -0x30, 0x90, 0x10},
      {"falling: no bump", 0x85, 0x30, 0x85, 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\nmap 6 4 6\n");
    view(0, 0);
    place_player(4 * TILE + 8, c.y);
    set_vy(c.vy);
    ASSERT_TRUE(collide());
    EXPECT_EQ(player_y(), c.want_y);
    EXPECT_EQ(vy(), c.want_vy);
  }
}

TEST_F(CollisionTest, StandingUnderTheEdgeTileUnsticksTheObject) {
  struct Case {
    const char* what;
    uint16_t frame;
    uint16_t object_x, object_y;
    uint8_t left_of_object;
    uint16_t want_x;
  };
  const Case cases[] = {
      {"in a wall, left free", 0x0001, 0x00A7, 0x0035, OPEN, 0x0097},
      {"in a wall, left walled", 0x0001, 0x00A7, 0x0035, BLOCK, 0x00B7},
      {"not in a wall", 0x0001, 0x0097, 0x0035, OPEN, 0x0097},
      {"frame 0Ah", 0x800A, 0x00A7, 0x0035, OPEN, 0x00A7},
      {"frame 15h", 0x0015, 0x00A7, 0x0035, OPEN, 0x00A7},
      {"frame 115h: its low byte", 0x0115, 0x00A7, 0x0035, OPEN, 0x00A7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\nmap 8 0 1 1 1 1 1 1 1 1\nmap 6 4 6\nmap 3 10 1\n");
    set_map_tile(3, 9, c.left_of_object);
    view(0, 0);
    place_player(4 * TILE + 8, 8 * TILE);
    set_ds_word(PLAYER_FRAME, c.frame);
    set_ds_word(UNSTICK_OBJECT_PTR, UNSTICK_RECORD);
    set_ds_word(UNSTICK_RECORD + SPRITE_OBJECT_X, c.object_x);
    set_ds_word(UNSTICK_RECORD + SPRITE_OBJECT_Y, c.object_y);
    ASSERT_TRUE(collide());
    EXPECT_EQ(ds_word(UNSTICK_RECORD + SPRITE_OBJECT_X), c.want_x);
    EXPECT_EQ(ds_word(UNSTICK_RECORD + SPRITE_OBJECT_Y), c.object_y);
  }
}

// The tiles beside the player from the feet up: the first row with every side class, the
// rows above over his height only for classes 4 and 2; the count of rows follows DH as the
// push out of a wall leaves it.
TEST_F(CollisionTest, TheTilesBesideThePlayerOverHisHeight) {
  struct Case {
    const char* what;
    uint16_t frame;
    int flyers;
  };
  const Case cases[] = {
      {"16 pixels: one row", CROUCHING_FRAME, 1},
      {"32 pixels: two rows", STANDING_FRAME, 2},
      {"40 pixels: three rows", JUMPING_FRAME, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 20\nmap 18 0 1 1 1 1 1 1 1 1 1 1 1 1\n"
               "map 17 6 7\nmap 16 6 7\nmap 15 6 7\nmap 14 6 7\n");
    for (uint16_t at = SWARM_LIST; at < SWARM_LIST_END; at = uint16_t(at + SWARM_RECORD_SIZE)) set_ds_word(at, SWARM_FREE);
    view(0, 8);
    place_player(5 * TILE + 8, 18 * TILE);
    set_vx(0x10);
    set_ds_word(PLAYER_FRAME, c.frame);
    ASSERT_TRUE(collide());
    EXPECT_EQ(flyers(), c.flyers);
  }

  // Above the first row a wall is not dispatched; class 4 is (its handler lands the player
  // on that tile: the ground's bookkeeping).
  load_level("rows 20\nmap 18 0 1 1 1 1 1 1 1 1 1 1 1 1\nmap 16 6 1\n");
  view(0, 8);
  place_player(5 * TILE + 8, 18 * TILE);
  set_vx(0x10);
  ASSERT_TRUE(collide());
  EXPECT_EQ(vx(), 0x10);
  load_level("rows 20\nmap 18 0 1 1 1 1 1 1 1 1 1 1 1 1\nmap 16 6 8\n");
  place_player(5 * TILE + 8, 18 * TILE);
  set_vx(0x10);
  set_ds_word(LAST_GROUND_Y, 0x1234);
  set_ds_byte(GLIDE_FLAGS, 3);
  ASSERT_TRUE(collide());
  EXPECT_EQ(ds_byte(GLIDE_FLAGS), 0);

  // Pushed right out of a wall, DH is 0: no row above; pushed left, DH is FFh: fifteen.
  for (int pushed_left : {0, 1}) {
    SCOPED_TRACE(pushed_left ? "pushed left" : "pushed right");
    load_level("rows 20\nmap 18 0 1 1 1 1 1 1 1 1 1 1 1 1\nmap 17 10 1\n");
    for (uint16_t at = SWARM_LIST; at < SWARM_LIST_END; at = uint16_t(at + SWARM_RECORD_SIZE)) set_ds_word(at, SWARM_FREE);
    for (int row = 0; row < 17; ++row) set_map_tile(row, 10, SWARM_NEST);
    set_map_tile(17, 11, pushed_left ? BLOCK : OPEN);
    view(0, 8);
    place_player(10 * TILE + 8, 18 * TILE);
    ASSERT_TRUE(collide());
    EXPECT_EQ(player_x(), 10 * TILE + 8 + (pushed_left ? -2 : 2));
    EXPECT_EQ(flyers(), pushed_left ? 15 : 0);
    EXPECT_EQ(returned.dx, called.dx) << "DX comes back as it came";
  }
}

}  // namespace

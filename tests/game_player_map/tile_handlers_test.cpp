// The landing and the tile handlers called as the ground check calls them (DI = the tile's
// map offset, ES = the map), the slope arithmetic, the swarm flyer of a tile and the life
// count.
#include <gtest/gtest.h>

#include <string>

#include "game/level/effect_records.h"
#include "game/level/entry_points.h"
#include "game/level/player_map.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tests/game_player_map/player_map_fixture.h"

namespace {

// Runs the emulated routines over tables of cases. Each case seeds the registers, the map and the
// player's variables in the data segment, makes one call and compares what is left in them. The
// variables carry over from one call to the next, so the loops set the ones they check again
// before each call. Positions are in pixels with 16 px to a tile, so row 8 begins at y 80h and
// column 4 at x 40h; speeds are in sixteenths of a pixel.
constexpr uint16_t FLAG_BITS = 0xE000;
constexpr uint16_t LANDING_FRAME = 0x0C;
constexpr uint8_t SHAKE = 8;

// Adds the register setup of a tile handler to the player map fixture. Routines that take no tile
// are run through call directly.
class TileHandlerTest : public PlayerMapTest {
 protected:
  // A handler on the tile at (row, column).
  testing::AssertionResult on_tile(uint16_t handler, int row, int column) {
    // The map is one byte a tile, row after row, so one row down is MAP_COLUMNS more in DI. All
    // three registers are set anew for each call, because a handler may come back with another DI.
    cpu.di = uint16_t(row * MAP_COLUMNS + column);
    cpu.es = PLAYER_MAP_SEGMENT;
    cpu.ds = DATA_SEGMENT;
    return call(handler);
  }
};

// One landing on the tile at row 8, column 4: the state before the call, then the state wanted
// after it.
struct LandingCase {
  const char* what;
  // With an open tile above, the height counts from the top of the tile itself. If the tile above
  // has a height, that one wins and counts from 70h: a height of 12 gives 7Ch, and 16h at column
  // 15 gives 6 + 15 / 3 = 11, so 7Bh.
  uint8_t tile, above;
  uint16_t x, y;
  // The speed limits how far down into a plain tile the feet go: the offset is the smaller of the
  // height and vy / 16. A height of 10 gives 3 at 30h, 9 at 90h and 10 from A0h on. At speed 0
  // there is no limit and the full height counts.
  int16_t vy;
  // Compared unsigned, so FFh is a very long fall and not -1. Dust starts at 5, the hard landing
  // at 0Bh and the shake at 14h, the last one only with a speed of A1h or more.
  uint8_t air_time;
  // The depth of the fall is the landing y less this value: 80h - 60h = 20h can be hard, 80h - 61h
  // = 1Fh is soft. A floor higher than the last one, F0h here, must count as soft and not wrap
  // round to a deep fall.
  uint16_t last_ground_y;
  uint8_t level_flags;
  // what follows
  uint16_t want_y;
  int16_t want_vy;
  int dust;
  uint16_t want_last_ground_y;
  uint8_t want_shake;
  int bounced;  // landing pose, air time 0, no ground bookkeeping
};

// The cases stand in pairs on both sides of a limit, so a limit moved by one fails one of them. A
// hard landing needs the air time, the depth and the speed together; each of the soft cases around
// it misses just one of the three.
TEST_F(TileHandlerTest, LandingOnATileWithItsSlopeAndEffects) {
  const LandingCase cases[] = {
      {"a plain floor", LEDGE, OPEN, 0x48, 0x8B, 0x30, 3, 0x80, 0, 0x80, 0, 0, 0x80, 0, 0},
      {"a height of 10 at 30h: 3 px into it", PLAIN_10, OPEN, 0x48, 0x8B, 0x30, 3, 0x80, 0, 0x83, 0, 0, 0x83, 0, 0},
      {"a height of 10 at 90h", PLAIN_10, OPEN, 0x48, 0x85, 0x90, 3, 0x80, 0, 0x89, 0, 0, 0x89, 0, 0},
      {"a height of 10 at A0h", PLAIN_10, OPEN, 0x48, 0x85, 0xA0, 3, 0x80, 0, 0x8A, 0, 0, 0x8A, 0, 0},
      {"a height of 10 at B0h", PLAIN_10, OPEN, 0x48, 0x85, 0xB0, 3, 0x80, 0, 0x8A, 0, 0, 0x8A, 0, 0},
      {"a height of 10 standing", PLAIN_10, OPEN, 0x48, 0x85, 0, 3, 0x80, 0, 0x8A, 0, 0, 0x8A, 0, 0},
      {"rising 13h at column 11: 6", RISING_3, OPEN, 0x4B, 0x80, 0, 3, 0x80, 0, 0x86, 0, 0, 0x86, 0, 0},
      {"falling 23h at column 11: 0", FALLING_3, OPEN, 0x4B, 0x84, 0, 3, 0x80, 0, 0x80, 0, 0, 0x80, 0, 0},
      {"the tile above 12: 4 px above", LEDGE, PLAIN_12, 0x48, 0x84, 0x20, 3, 0x80, 0, 0x7C, 0, 0, 0x7C, 0, 0},
      {"the tile above rising 16h at column 15", LEDGE, SLOPE_UP_LOW, 0x4F, 0x84, 0x20, 3, 0x80, 0, 0x7B, 0, 0, 0x7B, 0, 0},
      {"air time 4: no dust", LEDGE, OPEN, 0x48, 0x84, 0x40, 4, 0x80, 0, 0x80, 0, 0, 0x80, 0, 0},
      {"air time 5: dust", LEDGE, OPEN, 0x48, 0x84, 0x40, 5, 0x80, 0, 0x80, 0, 1, 0x80, 0, 0},
      {"hard: air time 0Bh, 20h down at 50h", LEDGE, OPEN, 0x48, 0x84, 0x50, 0x0B, 0x60, 0, 0x80, -0x20, 1, 0x80, 0, 1},
      {"hard, no bounce in this level", LEDGE, OPEN, 0x48, 0x84, 0x50, 0x0B, 0x60, LEVEL_FLAG_NO_LANDING_BOUNCE, 0x80, 0x50, 1, 0x80, 0, 1},
      {"hard, air time 0Ah: no bounce", LEDGE, OPEN, 0x48, 0x84, 0x50, 0x0A, 0x60, 0, 0x80, 0, 1, 0x80, 0, 0},
      {"1Fh down: soft", LEDGE, OPEN, 0x48, 0x84, 0x50, 0x0B, 0x61, 0, 0x80, 0, 1, 0x80, 0, 0},
      {"at 4Fh: soft", LEDGE, OPEN, 0x48, 0x84, 0x4F, 0x0B, 0x60, 0, 0x80, 0, 1, 0x80, 0, 0},
      {"up onto a higher floor: soft", LEDGE, OPEN, 0x48, 0x84, 0x50, 0x0B, 0xF0, 0, 0x80, 0, 1, 0x80, 0, 0},
      {"air time 14h at A1h: shake", LEDGE, OPEN, 0x48, 0x84, 0xA1, 0x14, 0x20, 0, 0x80, -0x20, 1, 0x80, SHAKE, 1},
      {"air time 14h at A0h", LEDGE, OPEN, 0x48, 0x84, 0xA0, 0x14, 0x20, 0, 0x80, -0x20, 1, 0x80, 0, 1},
      {"air time 13h at A1h", LEDGE, OPEN, 0x48, 0x84, 0xA1, 0x13, 0x20, 0, 0x80, -0x20, 1, 0x80, 0, 1},
      {"air time FFh (unsigned)", LEDGE, OPEN, 0x48, 0x84, 0xA1, 0xFF, 0x20, 0, 0x80, -0x20, 1, 0x80, SHAKE, 1},
  };
  for (const LandingCase& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\n");
    set_map_tile(8, 4, c.tile);
    set_map_tile(7, 4, c.above);
    place_player(c.x, c.y);
    set_vy(c.vy);
    // The upper three bits are flags and the rest is the frame, here 123h. A hard landing must
    // swap only the frame, giving E00Ch; a soft one leaves the whole word.
    set_ds_word(PLAYER_FRAME, 0xE123);
    set_ds_byte(AIR_TIME, c.air_time);
    set_ds_word(LAST_GROUND_Y, c.last_ground_y);
    set_ds_byte(LEVEL_FLAGS, c.level_flags);
    set_ds_byte(SCREEN_SHAKE_COUNTER, 0);
    // The values from here to the jump frame are not 0, so that a cleared, a counted down and an
    // untouched variable can be told apart afterwards.
    set_ds_byte(GLIDE_FLAGS, 3);
    set_ds_byte(PLAYER_SLIPPERINESS, 2);
    set_ds_byte(LANDING_LOCKOUT, 3);
    set_ds_byte(JUMP_FRAME, 5);
    set_ds_byte(PLAYER_CONTACT, 0);
    set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_LAST);
    // The sprite slots 6 to 10 are freed and the ring pointer is set back for each case, so that a
    // puff from the case before is not counted again.
    for (int slot = 6; slot <= 10; ++slot) {
      set_ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
    }
    ASSERT_TRUE(on_tile(LAND_PLAYER_ON_TILE, 8, 4));
    EXPECT_EQ(ds_word(PLAYER_Y), c.want_y);
    EXPECT_EQ(vy(), c.want_vy);
    EXPECT_EQ(dust_puffs(), c.dust);
    EXPECT_EQ(ds_word(LAST_GROUND_Y), c.want_last_ground_y);
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), c.want_shake);
    EXPECT_EQ(ds_byte(GLIDE_FLAGS), 0);
    EXPECT_EQ(ds_byte(PLAYER_SLIPPERINESS), 0);
    // A hard landing ends early: the contact, the lockout and the jump frame keep their seeds.
    // This also holds in the level without a bounce, where the only difference is that the speed
    // stays at 50h instead of turning to -20h.
    if (c.bounced) {
      EXPECT_EQ(ds_word(PLAYER_FRAME), FLAG_BITS | LANDING_FRAME);
      EXPECT_EQ(ds_byte(AIR_TIME), 0);
      EXPECT_EQ(ds_byte(PLAYER_CONTACT), 0);
      EXPECT_EQ(ds_byte(LANDING_LOCKOUT), 3);
      EXPECT_EQ(ds_byte(JUMP_FRAME), 5);
    } else {
      EXPECT_EQ(ds_word(PLAYER_FRAME), 0xE123);
      EXPECT_EQ(ds_byte(AIR_TIME), c.air_time);
      EXPECT_EQ(ds_byte(PLAYER_CONTACT), PLAYER_CONTACT_STANDING);
      // A soft landing counts the lockout down by one, from 3 to 2, and does not clear it.
      EXPECT_EQ(ds_byte(LANDING_LOCKOUT), 2);
      EXPECT_EQ(ds_byte(JUMP_FRAME), 0);
    }
    EXPECT_EQ(returned.di, called.di);
  }
}

// Moving up the landing only marks the player airborne; the slippery floors set their
// slipperiness all the same, the plain floor lets him drop while a door is asked for.
TEST_F(TileHandlerTest, TheGroundHandlers) {
  struct Case {
    const char* what;
    uint16_t handler;
    uint8_t door_request;
    int16_t vy;
    uint8_t want_slipperiness, want_contact;
    uint16_t want_y;
  };
  const Case cases[] = {
      {"floor", TILE_HANDLER_GROUND, 0, 0x20, 0, PLAYER_CONTACT_STANDING, 0x80},
      {"floor, a door asked for", TILE_HANDLER_GROUND, 4, 0x20, 0, PLAYER_CONTACT_AIRBORNE, 0x84},
      {"floor, moving up", TILE_HANDLER_GROUND, 0, -1, 0, PLAYER_CONTACT_AIRBORNE, 0x84},
      {"ice 1", TILE_HANDLER_GROUND_SLIPPERY1, 4, 0x20, 1, PLAYER_CONTACT_STANDING, 0x80},
      {"ice 2", TILE_HANDLER_GROUND_SLIPPERY2, 0, 0x20, 2, PLAYER_CONTACT_STANDING, 0x80},
      {"ice 3", TILE_HANDLER_GROUND_SLIPPERY3, 0, 0x20, 3, PLAYER_CONTACT_STANDING, 0x80},
      {"ice 2, moving up", TILE_HANDLER_GROUND_SLIPPERY2, 0, -0x20, 2, PLAYER_CONTACT_AIRBORNE, 0x84},
      {"no action", TILE_HANDLER_NONE, 0, 0x20, 5, 0, 0x84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level("rows 12\nmap 8 4 2\n");
    place_player(0x48, 0x84);
    set_vy(c.vy);
    set_ds_byte(DOOR_REQUEST, c.door_request);
    // No floor sets 5, so a 5 afterwards means the handler did not touch the slipperiness, as with
    // the tile without action. The plain floor clears it even when it does not hold the player.
    set_ds_byte(PLAYER_SLIPPERINESS, 5);
    set_ds_byte(PLAYER_CONTACT, 0);
    ASSERT_TRUE(on_tile(c.handler, 8, 4));
    EXPECT_EQ(ds_byte(PLAYER_SLIPPERINESS), c.want_slipperiness);
    EXPECT_EQ(ds_byte(PLAYER_CONTACT), c.want_contact);
    EXPECT_EQ(ds_word(PLAYER_Y), c.want_y);
    EXPECT_EQ(returned.di, called.di);
  }
}

// Standing over an empty tile whose slope goes on in the row below: onto that tile (DI one
// row lower); in every other case airborne.
TEST_F(TileHandlerTest, SlopeDownWalksOntoTheRowBelow) {
  struct Case {
    const char* what;
    uint8_t below;
    uint16_t x;
    int16_t vy;
    int moved;
    uint16_t want_y;
  };
  const Case cases[] = {
      {"standing, a slope below", SLOPE_UP, 0x48, 0, 1, 0x92},
      {"standing, the slope 11 deep", SLOPE_UP_LOW, 0x4F, 0, 1, 0x9B},
      {"standing, 16 deep", 0x26, 0x4C, 0, 0, 0x85},
      {"standing, no slope below", LEDGE, 0x48, 0, 0, 0x85},
      {"moving", SLOPE_UP, 0x48, 1, 0, 0x85},
      {"rising", SLOPE_UP, 0x48, -1, 0, 0x85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tile 26h gets the slope byte 1Ch, rising from 12. At x 4Ch, column 12 of the tile, that
    // makes 12 + 12 / 3 = 16, a whole tile deep, and the player must not be moved onto it.
    load_level("rows 12\nground 0x26 1\nslope 0x26 0x1C\n");
    set_map_tile(9, 4, c.below);
    place_player(c.x, 0x85);
    set_vy(c.vy);
    set_ds_byte(PLAYER_CONTACT, 0);
    ASSERT_TRUE(on_tile(TILE_HANDLER_SLOPE_DOWN, 8, 4));
    EXPECT_EQ(ds_byte(PLAYER_CONTACT), c.moved ? PLAYER_CONTACT_STANDING : PLAYER_CONTACT_AIRBORNE);
    // The handler hands the new tile back in DI, so a caller has to go on with the returned value
    // after a walk down.
    EXPECT_EQ(returned.di, uint16_t((c.moved ? 9 : 8) * MAP_COLUMNS + 4));
    EXPECT_EQ(ds_word(PLAYER_Y), c.want_y);
  }
}

// The height of a slope byte at the player's column: a third of the column inside the tile
// added (bit 4) or taken away (bit 5 alone); a plain byte comes back as AX was.
TEST_F(TileHandlerTest, SlopeHeightsByColumn) {
  struct Case {
    uint16_t ax;
    uint16_t x;
    uint16_t want;
  };
  const Case cases[] = {
      {0x0013, 0x004B, 0x0006}, {0x0023, 0x004B, 0x0000}, {0x7713, 0x123B, 0x0006},
      {0x0010, 0x0040, 0x0000}, {0x0010, 0x0042, 0x0000}, {0x0010, 0x0043, 0x0001},
      {0x0010, 0x0045, 0x0001}, {0x0010, 0x0046, 0x0002}, {0x0010, 0x004E, 0x0004},
      {0x0010, 0x004F, 0x0005}, {0x0020, 0x004F, 0xFFFB}, {0x002F, 0x0040, 0x000F},
      {0x003F, 0x004F, 0x0014}, {0x001F, 0x004F, 0x0014}, {0x7F1F, 0x004F, 0x0014},
      {0x770C, 0x004F, 0x770C}, {0x00C0, 0x004F, 0x00C0}, {0x0080, 0x004F, 0x0080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ax) + " at x " + std::to_string(c.x));
    set_ds_word(PLAYER_X, c.x);
    cpu.ax = c.ax;
    ASSERT_TRUE(call(SLOPE_HEIGHT_AT_PLAYER_X));
    EXPECT_EQ(returned.ax, c.want);
  }
}

// A tile with the swarm bit releases a flyer at the player into the first free record
// (x and y in eighths of a pixel, still, not fleeing); none when all twenty fly.
TEST_F(TileHandlerTest, ASwarmTileReleasesAFlyer) {
  const uint16_t third = SWARM_LIST + 2 * SWARM_RECORD_SIZE;
  // The first two records are taken, so the search has to pass over them to reach the third.
  for (uint16_t at = SWARM_LIST; at < third; at = uint16_t(at + SWARM_RECORD_SIZE)) set_ds_word(at, 0x0100);
  // The third record begins with the free mark. The bytes behind it are not 0, so the cleared
  // speeds and flee flag show, and so does the countdown that is left alone.
  set_ds_bytes(third, {0xAA, 0x55, 1, 2, 0x33, 0x44, 0x66, 0x77});
  place_player(0x0123, 0x0456);
  load_level("rows 12\nmap 8 4 7 2\n");
  ASSERT_TRUE(on_tile(TILE_HANDLER_EFFECT, 8, 4));
  // Eighths of a pixel: 123h becomes 918h.
  EXPECT_EQ(ds_word(third + SWARM_X), 0x0123 << 3);
  EXPECT_EQ(ds_word(third + SWARM_Y), uint16_t(0x0456 << 3));
  EXPECT_EQ(ds_byte(third + SWARM_VX), 0);
  EXPECT_EQ(ds_byte(third + SWARM_VY), 0);
  EXPECT_EQ(ds_byte(third + SWARM_COUNTDOWN), 0x66) << "the re-aim countdown as it was";
  EXPECT_EQ(ds_byte(third + SWARM_FLEE), 0);
  EXPECT_EQ(ds_word(third + SWARM_RECORD_SIZE), SWARM_FREE) << "one flyer";
  EXPECT_EQ(returned.di, called.di);
  // A tile without the bit: nothing.
  ASSERT_TRUE(on_tile(TILE_HANDLER_EFFECT, 8, 5));
  EXPECT_EQ(ds_word(third + SWARM_RECORD_SIZE), SWARM_FREE);
  // All in use: nothing written past the list.
  for (uint16_t at = SWARM_LIST; at < SWARM_LIST_END; at = uint16_t(at + SWARM_RECORD_SIZE)) set_ds_word(at, 0x0100);
  // The word right behind the list is made to look like a free record, so a search that runs one
  // record too far would take it and be seen.
  set_ds_word(SWARM_LIST_END, SWARM_FREE);
  ASSERT_TRUE(on_tile(TILE_HANDLER_EFFECT, 8, 4));
  EXPECT_EQ(ds_word(SWARM_LIST_END), SWARM_FREE);
  for (uint16_t at = SWARM_LIST; at < SWARM_LIST_END; at = uint16_t(at + SWARM_RECORD_SIZE)) {
    EXPECT_EQ(ds_word(at), 0x0100);
  }
}

// The step taken back is vx / 16 rounded down, as an arithmetic shift does it, so the two
// directions differ: 35h takes back 3 px (100h to FDh), -35h takes back -4 (to 104h). A speed of
// 0Fh moves nothing, while -1 still gives 1 px. The speed becomes 0 in each case.
TEST_F(TileHandlerTest, AWallTakesBackTheStepAndStops) {
  struct Case {
    uint16_t x;
    int16_t vx;
    uint16_t want_x;
  };
  const Case cases[] = {{0x100, 0x35, 0xFD}, {0x100, -0x35, 0x104}, {0x100, 0x0F, 0x100}, {0x100, -1, 0x101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vx);
    place_player(c.x, 0x80);
    set_vx(c.vx);
    ASSERT_TRUE(on_tile(TILE_HANDLER_WALL, 8, 4));
    EXPECT_EQ(ds_word(PLAYER_X), c.want_x);
    EXPECT_EQ(vx(), 0);
  }
}

// The life count: nothing while a death counts down; no life left: the game's end; else
// one life less, no hearts, the death counting from 2.
TEST_F(TileHandlerTest, LosingALife) {
  struct Case {
    uint8_t lives, countdown;
    uint8_t want_lives, want_countdown, want_hearts, want_exit;
  };
  const Case cases[] = {
      {3, 0, 2, 2, 0, 0}, {1, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 5, 1}, {3, 1, 3, 1, 5, 0}, {0, 2, 0, 2, 5, 0},
  };
  // Both entry points have to give the same results, so they share one table.
  for (uint16_t routine : {LOSE_LIFE, LOSE_LIFE_OR_GAME_OVER}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(routine) + ": lives " + std::to_string(c.lives) + ", countdown " +
                   std::to_string(c.countdown));
      set_ds_byte(LIVES, c.lives);
      set_ds_byte(DEATH_COUNTDOWN, c.countdown);
      // Hearts of 5 afterwards show that no life was taken in this call.
      set_ds_byte(ENERGY_HEARTS, 5);
      set_ds_byte(EXIT_REQUEST, 0);
      ASSERT_TRUE(call(routine));
      EXPECT_EQ(ds_byte(LIVES), c.want_lives);
      EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), c.want_countdown);
      EXPECT_EQ(ds_byte(ENERGY_HEARTS), c.want_hearts);
      EXPECT_EQ(ds_byte(EXIT_REQUEST), c.want_exit);
    }
  }
}

}  // namespace

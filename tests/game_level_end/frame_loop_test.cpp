// check_level_state inside whole frames: the frame loop's routines called in its order on a
// level of gk-level-make with the synthetic player's tables. The logic is the real one (the
// player update with its map collision, the objects, platforms, items, doors, moving
// blocks, the camera and its scrolls, the tile ring's drawing); stand-ins are the fixture's
// (draw_objects as a log of what it would draw, the flips, the wipes and the iris, sound)
// and the status bar. A fall out of the view costs a life and ends in the restart at the
// checkpoint; F2 through the keyboard controller ends the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/level/player_map.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "tests/game_level_end/level_end_fixture.h"
#include "tools/level_maker/level_maker.h"
#include "tools/player_data/player_data.h"

namespace {

constexpr int TILE = 16;  // pixels
constexpr uint8_t NO_JOYSTICK = 0xFF;
constexpr uint8_t PIC_COMMAND_PORT = 0x20;
constexpr uint8_t END_OF_INTERRUPT = 0x20;
constexpr int MAP_ROWS_TEST = 16;
constexpr uint16_t LEVEL_START_X = 88;
constexpr uint16_t CHECKPOINT_X_TEST = 3 * TILE + 8;
constexpr uint16_t CHECKPOINT_Y_TEST = 10 * TILE;
constexpr uint8_t KEY_RIGHT_SCAN = 0x4D;
constexpr uint16_t GAME_OVER_FRAME = 13;
constexpr int DEATH_PASSES = 60;
// Placement sprites: one whose sprite - 35h has the low byte 0Dh (it comes back), one
// that does not (it stays taken), one never taken.
constexpr uint16_t COMES_BACK_SPRITE = FIRST_RANGE_SPRITE + 0x0D;
constexpr uint16_t STAYS_TAKEN_SPRITE = FIRST_RANGE_SPRITE + 0x10;
constexpr uint16_t UNTAKEN_SPRITE = 0x50;

// The level: a floor of row 10 over columns 0-11 and nothing right of it; the player starts
// on it, the placements and the two breakable blocks lie far off to the right.
std::string fall_level() {
  return "rows 16\n"
         "ground 1 1\n"
         "side 1 1\n"
         "map 10 0 1 1 1 1 1 1 1 1 1 1 1 1\n"
         "start " + std::to_string(LEVEL_START_X) + " 160\n"
         "bonus 0 3200 64 " + std::to_string(COMES_BACK_SPRITE) + "\n"
         "bonus 1 3232 64 " + std::to_string(STAYS_TAKEN_SPRITE) + "\n"
         "bonus 2 3264 64 " + std::to_string(UNTAKEN_SPRITE) + "\n"
         "block 0 1 4 200\n"
         "block 1 1 4 202\n";
}

// The frame loop's calls, in its order; check_level_state between the two parts.
const uint16_t FRAME_LOGIC_AND_DRAWING[] = {
    UPDATE_DUST_PUFFS,        CHECK_WEAPONS_VS_ENEMIES_AND_BLOCKS, UPDATE_ENEMIES_AND_BOSSES,
    UPDATE_PLAYER_PROJECTILES, UPDATE_BOUNCING_ITEMS,              UPDATE_RISING_POPUPS,
    UPDATE_PLATFORMS,         UPDATE_PLAYER,                       CHECK_PLAYER_VS_ENEMIES_AND_ITEMS,
    ACTIVATE_BONUS_PLACEMENTS, CHECK_DOOR_TELEPORT,                UPDATE_MOVING_BLOCKS,
    SCROLL_CAMERA,            ANIMATE_TILES,                       REFRESH_TRANSPARENT_TILES,
    COMPOSE_PLAYFIELD,        UPDATE_DRAW_SPARKS,                  DRAW_OBJECTS,
    OVERLAY_FOREGROUND_TILES, UPDATE_DRAW_SWARM,                   UPDATE_RAIN};
const uint16_t FRAME_TAIL[] = {UPDATE_STATUS_BAR, FLIP_PAGES_AND_WAIT_TICK, UPDATE_PALETTE_FADE,
                               CHECK_COLLECTABLE_SETS, UPDATE_SCREEN_SHAKE};

// What one frame's check_level_state did.
struct FrameResult {
  int carry = 0;
  uint16_t ax = 0;
  size_t passes_before = 0;  // draw_objects passes drawn before the check
  uint16_t camera_x = 0;     // the view's column at the check
  // After update_player: the lives, hearts, death_countdown and exit_request, and the
  // player's feet row below the view's top row.
  uint8_t lives = 0, hearts = 0, countdown = 0, exit_request = 0;
  int rows_below_view_top = 0;
};

class FrameLoopTest : public LevelEndTest {
 protected:
  PlayerData data = player_data_synthetic();
  LevelDescription level;

  void SetUp() override {
    LevelEndTest::SetUp();
    // The frame's own routines run for real here.
    for (uint16_t ip : {UPDATE_DUST_PUFFS, UPDATE_ENEMIES_AND_BOSSES, UPDATE_PLAYER_PROJECTILES,
                        UPDATE_BOUNCING_ITEMS, UPDATE_RISING_POPUPS, UPDATE_DRAW_SPARKS,
                        UPDATE_DRAW_SWARM, UPDATE_RAIN, ANIMATE_TILES, REFRESH_TRANSPARENT_TILES,
                        COMPOSE_PLAYFIELD, OVERLAY_FOREGROUND_TILES}) {
      unstub(ip);
    }
    stub(UPDATE_STATUS_BAR);  // it draws only (and waits for the display's retrace)
    stub(CHECK_SECRET_TEXT_KEYS, [](StubContext& c) { c.s.flags |= FLAG_CF; });
    for (const PlayerDataBytes& part : player_data_bytes(data, PLAYER_DATA_ROOM)) {
      set_ds_bytes(part.offset, part.bytes);
    }
    std::string error;
    ASSERT_EQ(level_parse(fall_level(), &level, &error), 1) << error;
    set_ds_bytes(LEVEL_BLOCK, level.level_block);
    // The loader's pristine copy of the object part.
    const auto object_part = level.level_block.begin() + (LEVEL_OBJECT_PART - LEVEL_BLOCK);
    set_ds_bytes(LEVEL_BLOCK_PRISTINE,
                 std::vector<uint8_t>(object_part, object_part + LEVEL_OBJECT_PART_SIZE));
    for (size_t i = 0; i < level.map.size(); ++i) {
      mem_write_byte(uint16_t(END_TEST_MAP_SEGMENT + (i >> 4)), uint16_t(i & 15), level.map[i]);
    }
    set_ds_byte(MAP_ROWS, MAP_ROWS_TEST);
    set_ds_byte(JOYSTICK_SHIFT, NO_JOYSTICK);
    set_ds_word(STEP_ON_TILE_POS, STEP_ON_NONE);
    set_ds_byte(LEVEL_NUMBER, 2);
    set_ds_byte(LIVES, 2);
    set_ds_dword(SCORE, 4321);
    // The level start as the top loop makes it.
    ASSERT_TRUE(call(INIT_LEVEL));
    ASSERT_TRUE(call(RESET_SPRITE_OBJECTS));
    ASSERT_EQ(ds_word(PLAYER_X), LEVEL_START_X);
    set_ds_word(PLAYER_DIRECTION, 1);
    set_ds_word(PLAYER_FRAME, 0);
    set_ds_word(CAMERA_X, 0);
    set_ds_word(CAMERA_Y, 2);
    // A checkpoint on the floor left of the level's start.
    set_ds_word(CHECKPOINT_X, CHECKPOINT_X_TEST);
    set_ds_word(CHECKPOINT_Y, CHECKPOINT_Y_TEST);
    passes.clear();
    forget_calls();
  }

  // One pass of the frame loop up to check_level_state and, when that lets play go on, the
  // rest of the pass.
  FrameResult frame() {
    FrameResult result;
    for (uint16_t ip : FRAME_LOGIC_AND_DRAWING) {
      const testing::AssertionResult r = call(ip, 40);
      EXPECT_TRUE(r);
      if (!r) return result;
      EXPECT_EQ(returned.ds, DATA_SEGMENT) << std::hex << ip;
      if (ip == UPDATE_PLAYER) {
        result.lives = ds_byte(LIVES);
        result.hearts = ds_byte(ENERGY_HEARTS);
        result.countdown = ds_byte(DEATH_COUNTDOWN);
        result.exit_request = ds_byte(EXIT_REQUEST);
        result.rows_below_view_top = (int16_t(ds_word(PLAYER_Y)) >> 4) - int16_t(ds_word(CAMERA_Y));
      }
    }
    result.passes_before = passes.size();
    result.camera_x = ds_word(CAMERA_X);
    EXPECT_TRUE(call(CHECK_LEVEL_STATE, 400));
    result.carry = carry();
    result.ax = returned.ax;
    if (result.carry) return result;
    for (uint16_t ip : FRAME_TAIL) EXPECT_TRUE(call(ip, 40)) << std::hex << ip;
    return result;
  }

  void take_placements_and_a_block() {
    for (int i : {0, 1}) {
      set_ds_word(uint16_t(BONUS_PLACEMENT_LIST + i * BONUS_PLACEMENT_SIZE + BONUS_SPRITE), SPRITE_WORD_FREE);
    }
    set_ds_word(uint16_t(BLOCK_LIST + BLOCK_MAP_OFFSET), NO_RECORD);
  }
};

// The player walks right off the floor's end and falls out of the view: in the frame his
// feet are more than 11 rows below the view's top, the map collision takes a life
// (death_countdown 2, hearts 0) and the same update counts it down to 1, so that frame's
// check_level_state runs the death sequence (60 frames: rising 14, 13, ... 1 pixels, a frame
// still, then falling up to 16 pixels a frame, x 5 pixels a frame toward the view's middle),
// then restarts the level at the checkpoint with CF 0 and AX 0: the frame loop goes on and
// the player stands at the checkpoint again. The placement whose sprite - 35h has the low
// byte 0Dh is back, the other taken one stays taken, the untaken one is there; the broken
// block stays broken; hearts 3; lives and score kept.
TEST_F(FrameLoopTest, AFallOutOfTheViewRestartsAtTheCheckpoint) {
  take_placements_and_a_block();
  set_ds_byte(ENERGY_HEARTS, 1);
  set_ds_word(PLAYER_X, 11 * TILE + 8);
  set_ds_byte(KEY_TABLE + KEY_RIGHT_SCAN, 0xFF);  // held
  FrameResult result;
  int frames = 0;
  for (;;) {
    ASSERT_LT(frames, 100) << "the player never left the view";
    result = frame();
    ++frames;
    if (result.lives != 2) break;
    ASSERT_LE(result.rows_below_view_top, 11) << "frame " << frames;
    ASSERT_EQ(result.countdown, 0);
    ASSERT_EQ(result.carry, 0);
    ASSERT_EQ(result.ax, 1) << "a plain frame";
    ASSERT_EQ(passes.size(), result.passes_before);
  }
  EXPECT_GT(frames, 5) << "a fall of some frames";
  EXPECT_GT(result.rows_below_view_top, 11) << "out of the view below";
  EXPECT_EQ(result.lives, 1);
  EXPECT_EQ(result.hearts, 0);
  EXPECT_EQ(result.countdown, 1) << "2, and the update's own step down";
  EXPECT_EQ(result.carry, 0);
  EXPECT_EQ(result.ax, 0);
  // The death sequence's frames, as drawn after the frame loop's own draw.
  const size_t first = result.passes_before;
  ASSERT_EQ(passes.size() - first, size_t(DEATH_PASSES));
  EXPECT_EQ(passes[first].player_x, passes[first - 1].player_x) << "first drawn where the frame left him";
  EXPECT_EQ(passes[first].player_y, passes[first - 1].player_y);
  const int toward_middle = passes[first].player_x < (result.camera_x + 10) * TILE ? 5 : -5;
  int vy = 15;
  for (size_t f = first + 1; f < passes.size(); ++f) {
    vy = vy - 1 < -16 ? -16 : vy - 1;
    EXPECT_EQ(int16_t(passes[f].player_y - passes[f - 1].player_y), -vy) << "death frame " << f - first;
    EXPECT_EQ(int16_t(passes[f].player_x - passes[f - 1].player_x), toward_middle) << "death frame " << f - first;
  }
  EXPECT_EQ(int16_t(passes[first + 14].player_y - passes[first].player_y),
            -(14 + 13 + 12 + 11 + 10 + 9 + 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1));
  EXPECT_EQ(passes[first + 15].player_y, passes[first + 14].player_y) << "a frame still at the top";
  EXPECT_EQ(passes.back().player_y - passes[passes.size() - 2].player_y, 16) << "falling at 16 a frame";
  EXPECT_EQ(calls(WIPE_CLOSE_BANDS).size(), size_t(1));
  // The restart.
  EXPECT_EQ(ds_word(PLAYER_X), CHECKPOINT_X_TEST) << "not the level's start " << LEVEL_START_X;
  EXPECT_EQ(ds_word(PLAYER_Y), CHECKPOINT_Y_TEST);
  EXPECT_EQ(calls(SHOW_LEVEL_START).size(), size_t(1));
  EXPECT_EQ(placement_sprite(0), COMES_BACK_SPRITE);
  EXPECT_EQ(placement_sprite(1), SPRITE_WORD_FREE);
  EXPECT_EQ(placement_sprite(2), UNTAKEN_SPRITE);
  EXPECT_EQ(block_position(0), NO_RECORD);
  EXPECT_NE(block_position(1), NO_RECORD);
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 3);
  EXPECT_EQ(ds_byte(LIVES), 1);
  EXPECT_EQ(ds_dword(SCORE), 4321u);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 0);
  // Play goes on in the same loop: the player stands at the checkpoint, nothing more lost.
  set_ds_byte(KEY_TABLE + KEY_RIGHT_SCAN, 0);
  for (int n = 0; n < 10; ++n) {
    result = frame();
    ASSERT_EQ(result.carry, 0);
    ASSERT_EQ(result.ax, 1);
    EXPECT_EQ(ds_word(PLAYER_X), CHECKPOINT_X_TEST);
    EXPECT_EQ(ds_word(PLAYER_Y), CHECKPOINT_Y_TEST);
  }
  EXPECT_EQ(ds_byte(LIVES), 1);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 0);
}

// F2 through the keyboard controller: the player update raises exit_request, and the same
// frame's check_level_state takes the game-over path after the death sequence: level 0,
// score 0, lives_awarded 0, player_frame 13, CF 1, AX 1.
TEST_F(FrameLoopTest, F2EndsTheGameThroughTheGameOverPath) {
  stub_interrupt(TIMER_INTERRUPT_HANDLER,
                 [](StubContext&) { io_port_out(PIC_COMMAND_PORT, END_OF_INTERRUPT); });
  ASSERT_TRUE(call(SWAP_GAME_INTERRUPT_VECTORS));
  set_ds_word(LIVES_AWARDED, 2);
  for (int n = 0; n < 3; ++n) {
    const FrameResult plain = frame();
    ASSERT_EQ(plain.carry, 0);
    ASSERT_EQ(plain.ax, 1);
    ASSERT_EQ(plain.exit_request, 0);
  }
  kbd_enqueue_scancode(KEY_QUIT_SCAN, 1, 0);
  ASSERT_TRUE(run_idle_frames(1));
  const FrameResult result = frame();
  EXPECT_EQ(result.exit_request, 1) << "raised by the player update";
  EXPECT_EQ(result.countdown, 0);
  EXPECT_EQ(result.carry, 1);
  EXPECT_EQ(result.ax, 1);
  EXPECT_EQ(passes.size() - result.passes_before, size_t(DEATH_PASSES)) << "the death sequence";
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 0);
  EXPECT_EQ(ds_dword(SCORE), 0u);
  EXPECT_EQ(ds_word(LIVES_AWARDED), 0);
  EXPECT_EQ(ds_word(PLAYER_FRAME), GAME_OVER_FRAME);
  EXPECT_EQ(ds_byte(LIVES), 2) << "no life lost";
  EXPECT_EQ(ds_word(LOAD_SEGMENT), END_TEST_MAP_SEGMENT) << "the level's loads dropped";
  EXPECT_EQ(calls(RUN_GAME_OVER_SCREEN).size(), size_t(1));
  EXPECT_TRUE(calls(SHOW_LEVEL_START).empty());
}

}  // namespace

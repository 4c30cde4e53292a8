// The player map tests' fixture (player_map_fixture.h).
#include "tests/game_player_map/player_map_fixture.h"

#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/effect_records.h"
#include "game/level/entry_points.h"
#include "game/level/player_map.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/keyboard.h"
#include "pc/ports.h"

namespace {

// Where the recording state handler stands: an IP of segment 0130h without game code.
constexpr uint16_t RECORDING_HANDLER_IP = 0xFFE0;
// A byte offset, so the second half starts 20h word entries into the table: code 3 has its entries
// at +06h and +46h.
constexpr uint16_t POWER_UP_HALF = 0x40;
constexpr uint8_t NO_JOYSTICK = 0xFF;
constexpr uint8_t KEY_HELD = 0xFF;
constexpr uint8_t PIC_COMMAND_PORT = 0x20;
constexpr uint8_t END_OF_INTERRUPT = 0x20;

// The classes of the test tiles, in gk-level-make's words.
const char* const TILE_CLASSES = R"(
ground 1 1
side 1 1
ground 2 1
ground 3 2
ground 4 3
ground 5 4
ground 6 1
side 6 1
attribute 6 1
side 7 2
attribute 7 0x10
side 8 4
ground 0x10 1
ground 0x11 1
ground 0x12 1
ground 0x13 1
ground 0x14 1
attribute 0x11 0x20
attribute 0x12 0x20
attribute 0x13 0x20
ground 0x20 1
slope 0x20 0x10
ground 0x21 1
slope 0x21 0x16
ground 0x22 1
slope 0x22 10
ground 0x23 1
slope 0x23 12
ground 0x24 1
slope 0x24 0x13
ground 0x25 1
slope 0x25 0x23
)";

// The player may walk to the map's right end unless a test says otherwise.
constexpr uint16_t OPEN_SCROLL_LIMIT = 0xEC;

uint16_t slot_record(int slot) { return uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot); }

}  // namespace

void PlayerMapTest::SetUp() {
  GameHarness::SetUp();
  for (const PlayerDataBytes& part : player_data_bytes(data, PLAYER_DATA_ROOM)) {
    set_ds_bytes(part.offset, part.bytes);
  }
  // Only the sprite word marks a record as free; its other fields are left as they were.
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    set_ds_word(uint16_t(slot_record(slot) + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  }
  set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_LAST);
  for (uint16_t at = SWARM_LIST; at < SWARM_LIST_END; at = uint16_t(at + SWARM_RECORD_SIZE)) set_ds_word(at, SWARM_FREE);
  set_ds_word(STEP_ON_TILE_POS, STEP_ON_NONE);
  set_ds_byte(JOYSTICK_SHIFT, NO_JOYSTICK);
  set_ds_byte(LIVES, 3);
  // 1 faces right, FFFFh left.
  set_ds_word(PLAYER_DIRECTION, 1);
  set_ds_word(PLAYER_FRAME, 0);

  // Not ours: no secret text is ever shown (CF 1); sounds, projectile slots and the
  // look-ahead's scrolls do nothing here.
  stub(CHECK_SECRET_TEXT_KEYS, [](StubContext& c) { c.s.flags |= FLAG_CF; });
  stub(PLAY_SOUND_EFFECT);
  stub(FIND_FREE_PROJECTILE_SLOT, [](StubContext& c) { c.s.flags |= FLAG_CF; });
  stub(SCROLL_LEFT_TILE);
  stub(SCROLL_RIGHT_TILE);
  // A level without map lines. A test that needs tiles calls load_level() again, which writes its
  // own map and level block over this one.
  load_level("rows 16\n");
}

// A description that does not parse ends this function before anything is written to memory, but
// not a test that called it. When the call comes from SetUp(), the failure keeps the test body
// from running.
void PlayerMapTest::load_level(const std::string& description) {
  std::string text = TILE_CLASSES;
  // The word's place is given relative to the level block, which is copied to LEVEL_BLOCK below.
  // The limit is in columns: ECh + 14h = 100h, or 1000h pixels.
  text += "word " + std::to_string(RIGHT_SCROLL_LIMIT - LEVEL_BLOCK) + " " +
          std::to_string(OPEN_SCROLL_LIMIT) + "\n";
  text += description;
  std::string error;
  ASSERT_EQ(level_parse(text, &level, &error), 1) << error;
  set_ds_bytes(LEVEL_BLOCK, level.level_block);
  for (size_t i = 0; i < level.map.size(); ++i) {
    // The index is split into paragraphs and a remainder, so a large map does not wrap at 64 KB.
    // Byte 123h goes to 3012:0003, the same byte that map_tile() reads as 3000:0123.
    mem_write_byte(uint16_t(PLAYER_MAP_SEGMENT + (i >> 4)), uint16_t(i & 15), level.map[i]);
  }
  set_ds_byte(MAP_ROWS, uint8_t(level.rows));
  set_ds_word(MAP_SEGMENT, PLAYER_MAP_SEGMENT);
}

// Row and column are not checked, and the offset is cut to 16 bits.
uint8_t PlayerMapTest::map_tile(int row, int column) const {
  return mem_read_byte(PLAYER_MAP_SEGMENT, uint16_t(row * MAP_COLUMNS + column));
}

void PlayerMapTest::set_map_tile(int row, int column, uint8_t tile) {
  mem_write_byte(PLAYER_MAP_SEGMENT, uint16_t(row * MAP_COLUMNS + column), tile);
}

// The speed is cleared here, so set_vx() and set_vy() must come after this call.
void PlayerMapTest::place_player(uint16_t x, uint16_t y) {
  set_ds_word(PLAYER_X, x);
  set_ds_word(PLAYER_Y, y);
  set_vx(0);
  set_vy(0);
}

// In tiles, while place_player() takes pixels.
void PlayerMapTest::view(int column, int row) {
  set_ds_word(CAMERA_X, uint16_t(column));
  set_ds_word(CAMERA_Y, uint16_t(row));
}

testing::AssertionResult PlayerMapTest::frame(int max_frames) {
  testing::AssertionResult result = call(UPDATE_PLAYER, max_frames);
  // A call that did not return in time has no returned registers to compare. The routine may still
  // be waiting inside, as in the pause test, which then runs it on to its end.
  if (!result) return result;
  if (returned.ds != called.ds || returned.es != called.es) {
    return testing::AssertionFailure() << "update_player did not give back DS and ES";
  }
  return testing::AssertionSuccess();
}

// Entered without update_player before it, so the segment registers are set by hand.
testing::AssertionResult PlayerMapTest::collide() {
  cpu.ds = DATA_SEGMENT;
  cpu.es = PLAYER_MAP_SEGMENT;
  return call(PLAYER_MAP_COLLISION);
}

void PlayerMapTest::hold(uint8_t scan, int held) {
  // Any nonzero `held` counts, so a masked input bit such as 10h can be passed as it is.
  set_ds_byte(uint16_t(KEY_TABLE + scan), held ? KEY_HELD : 0);
}

testing::AssertionResult PlayerMapTest::use_keyboard() {
  // Without the end-of-interrupt command the interrupt controller would hold back further timer
  // interrupts and the keyboard's, which has a lower priority.
  stub_interrupt(TIMER_INTERRUPT_HANDLER,
                 [](StubContext&) { io_port_out(PIC_COMMAND_PORT, END_OF_INTERRUPT); });
  return call(SWAP_GAME_INTERRUPT_VECTORS);
}

// Only queues the scan code; key_table changes once the machine runs and the keyboard handler
// takes it.
void PlayerMapTest::key(uint8_t scan, int pressed) { kbd_enqueue_scancode(scan, pressed, 0); }

// All recorded codes share one address, so handler_calls() mixes them; tell them apart by the
// registers, where AL holds the code.
void PlayerMapTest::record_handler(uint8_t code) {
  stub(RECORDING_HANDLER_IP);
  set_ds_word(uint16_t(PLAYER_STATE_TABLE + 2 * code), RECORDING_HANDLER_IP);
  // Only codes 0-7 get an entry in the second half.
  if (code < 8) set_ds_word(uint16_t(PLAYER_STATE_TABLE + POWER_UP_HALF + 2 * code), RECORDING_HANDLER_IP);
}

std::vector<StubCall> PlayerMapTest::handler_calls() const { return calls(RECORDING_HANDLER_IP); }

int PlayerMapTest::dust_puffs() const {
  int puffs = 0;
  // DUST_PUFF_LAST is the last record itself, not the end behind it, hence the `<=`.
  for (uint16_t at = DUST_PUFF_OBJECTS; at <= DUST_PUFF_LAST; at = uint16_t(at + SPRITE_OBJECT_SIZE)) {
    if (ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD)) != SPRITE_WORD_FREE) puffs += 1;
  }
  return puffs;
}

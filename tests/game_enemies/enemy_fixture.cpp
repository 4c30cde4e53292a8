// The enemy tests' fixture (enemy_fixture.h).
#include "tests/game_enemies/enemy_fixture.h"

#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/screens/entry_points.h"
#include "game/system/entry_points.h"
#include "tools/level_maker/level_maker.h"

namespace {

// The frame loop's callees that stand in for themselves here: all but the enemies' update
// and the sprite drawing (the dust puffs, the first, count the frames; the weapons' check
// leaves ES at a segment of its own).
const uint16_t FRAME_STAND_INS[] = {
    UPDATE_PLAYER_PROJECTILES, UPDATE_BOUNCING_ITEMS,
    UPDATE_RISING_POPUPS, UPDATE_PLATFORMS, UPDATE_PLAYER, CHECK_PLAYER_VS_ENEMIES_AND_ITEMS,
    ACTIVATE_BONUS_PLACEMENTS, CHECK_DOOR_TELEPORT, UPDATE_MOVING_BLOCKS, SCROLL_CAMERA,
    ANIMATE_TILES, REFRESH_TRANSPARENT_TILES, COMPOSE_PLAYFIELD, UPDATE_DRAW_SPARKS,
    OVERLAY_FOREGROUND_TILES, UPDATE_DRAW_SWARM, UPDATE_RAIN, UPDATE_STATUS_BAR,
    FLIP_PAGES_AND_WAIT_TICK, UPDATE_PALETTE_FADE, CHECK_COLLECTABLE_SETS, UPDATE_SCREEN_SHAKE,
};
constexpr uint16_t FOREIGN_ES = 0x2468;
const uint16_t BOSS_UPDATERS[] = {UPDATE_ROAMING_BOSS, UPDATE_LEVEL5_BOSS, UPDATE_LEVEL9_BOSS};

// One solid tile (1) for each of the 256 columns of row 11, starting at column 0. With 16 px tiles
// that puts the floor's top at 11 * 16 = 176, ENEMY_TEST_FLOOR_Y.
std::string floor_line() {
  std::string line = "map 11 0";
  for (int c = 0; c < 256; ++c) line += " 1";
  return line + "\n";
}

}  // namespace

void EnemyHarness::SetUp() {
  SpriteHarness::SetUp();
  install_synthetic_sprites(enemy_data_sprite_set());
  std::vector<uint8_t> scripts;
  for (uint16_t w : enemy_data_script_words()) {
    // Low byte first, the order in which the 8086 reads a word.
    scripts.push_back(uint8_t(w));
    scripts.push_back(uint8_t(w >> 8));
  }
  set_ds_bytes(ENEMY_ANIM_SCRIPTS, scripts);
  set_ds_bytes(SUBSTITUTE_FRAME_TABLE, enemy_data_substitute_bytes());
  const std::vector<int16_t> offsets = enemy_data_ambush_offsets();
  for (size_t i = 0; i < offsets.size(); ++i) set_ds_word(uint16_t(AMBUSH_OFFSETS + 2 * i), uint16_t(offsets[i]));

  set_ds_bytes(CIRCLE_X_TABLE, enemy_data_circle_x_bytes());
  set_ds_bytes(CIRCLE_Y_TABLE, enemy_data_circle_y_bytes());

  for (uint16_t ip : FRAME_STAND_INS) stub(ip);
  // ES is no data segment when the enemies' update starts.
  stub(CHECK_WEAPONS_VS_ENEMIES_AND_BLOCKS, [](StubContext& c) { c.s.es = FOREIGN_ES; });
  // Carry is cleared explicitly, since the flags otherwise hold whatever earlier code left in
  // them.
  stub(CHECK_LEVEL_STATE, [](StubContext& c) { c.s.flags &= uint16_t(~FLAG_CF); });
  // Counts a pass at the top of each frame. On the pass run_frames chose, it sends IP to the
  // harness's return address, so nothing after the dust puffs runs in that frame.
  stub(UPDATE_DUST_PUFFS, [this](StubContext& c) {
    frame_loop_passes += 1;
    if (frame_loop_passes == stop_at_pass) {
      c.handled = 1;
      c.s.ip = HARNESS_RETURN_IP;
    }
  });
  for (uint16_t ip : BOSS_UPDATERS) stub(ip, [this, ip](StubContext&) { boss_calls.push_back(ip); });

  load_level();
  set_player(PLAYER_TEST_X, ENEMY_TEST_FLOOR_Y);
}

void EnemyHarness::load_level(const std::string& extra) {
  std::string text = "rows " + std::to_string(ENEMY_TEST_MAP_ROWS) + "\n" + floor_line();
  text += "side 1 1\nground 1 1\n";
  text += "ground 2 1\nslope 2 0x1C\n";  // grows from 12 by column / 3
  text += "ground 3 1\nslope 3 0x23\n";  // shrinks from 3 by column / 3
  text += "ground 4 1\nslope 4 5\n";
  // No roaming boss in this level.
  text += "byte " + std::to_string(ROAMING_BOSS + BOSS_STATE - LEVEL_BLOCK) + " 0xFF\n";
  text += extra;
  LevelDescription level;
  std::string error;
  // A failed parse ends only this function, before any memory is written; the caller carries on
  // with the old level.
  ASSERT_EQ(level_parse(text, &level, &error), 1) << error;
  set_ds_bytes(LEVEL_BLOCK, level.level_block);
  for (size_t i = 0; i < level.map.size(); ++i) {
    mem_write_byte(ENEMY_TEST_MAP_SEGMENT, uint16_t(i), level.map[i]);
  }
  set_ds_word(MAP_SEGMENT, ENEMY_TEST_MAP_SEGMENT);
  set_ds_byte(MAP_ROWS, uint8_t(level.rows));
  set_ds_word(CAMERA_X, 0);
  set_ds_word(CAMERA_Y, 0);
}

void EnemyHarness::set_spawn_list(const std::vector<SpawnEntryData>& entries) {
  set_ds_bytes(SPAWN_LIST, spawn_list_bytes(entries));
}

// An entry's first byte is its length, so the walk adds n lengths to the list's start. Nothing
// checks for the list's end: n must be an entry that set_spawn_list wrote.
uint16_t EnemyHarness::entry(int n) const {
  uint16_t at = SPAWN_LIST;
  for (int i = 0; i < n; ++i) at = uint16_t(at + ds_byte(at));
  return at;
}

// Call set_spawn_list first: type, sprite and hit points are read from entry n. x and y go to the
// record alone, and the entry keeps its own position.
void EnemyHarness::place_enemy(int k, int n, uint16_t x, uint16_t y, uint8_t flags) {
  const uint16_t e = entry(n);
  // Bit 7 is no part of the type number: a type byte of 0x85 gives type 5.
  const int type = ds_byte(uint16_t(e + SPAWN_TYPE)) & 0x7F;
  set_word_of(k, SPRITE_OBJECT_X, x);
  set_word_of(k, SPRITE_OBJECT_Y, y);
  set_word_of(k, SPRITE_OBJECT_SPRITE_WORD, ds_word(uint16_t(e + SPAWN_SPRITE)));
  set_word_of(k, ENEMY_ENTRY, e);
  set_word_of(k, ENEMY_VX, 0);
  set_word_of(k, ENEMY_VY, 0);
  set_word_of(k, ENEMY_ANIM_PTR, enemy_data_sequence_offset(type, 0));
  set_byte_of(k, ENEMY_STATE, 0);
  set_byte_of(k, ENEMY_HIT_POINTS, ds_byte(uint16_t(e + SPAWN_HIT_POINTS)));
  set_byte_of(k, ENEMY_STOMPS, 0);
  set_byte_of(k, SPRITE_OBJECT_BLINK, 0);
  // Replaces the whole flags byte, so a live enemy needs SPAWN_FLAG_ALIVE among `flags`.
  set_ds_byte(uint16_t(e + SPAWN_FLAGS), flags);
}

// The table holds one code offset per type, two bytes each: type 5 lies at +10. From ENEMY_TYPES
// on, the write lands in the spawn handlers' table, which follows directly.
void EnemyHarness::set_behaviour(int type, uint16_t ip) {
  set_cs_word(uint16_t(ENEMY_BEHAVIOUR_TABLE + 2 * type), ip);
}

void EnemyHarness::set_spawn_handler(int type, uint16_t ip) {
  set_cs_word(uint16_t(SPAWN_HANDLER_TABLE + 2 * type), ip);
}

void EnemyHarness::set_flying_and_hanging_behaviours() {
  set_behaviour(DROPPER, UPDATE_ENEMY_DROPPER);
  set_behaviour(DIVER, UPDATE_ENEMY_DIVER);
  set_behaviour(FLYER, UPDATE_ENEMY_FLYER);
  set_behaviour(SWOOPER, UPDATE_ENEMY_SWOOPER);
  set_behaviour(PENDULUM, UPDATE_ENEMY_PENDULUM);
  set_behaviour(YOYO, UPDATE_ENEMY_YOYO);
}

void EnemyHarness::set_player(uint16_t x, uint16_t y) {
  set_ds_word(PLAYER_X, x);
  set_ds_word(PLAYER_Y, y);
}

testing::AssertionResult EnemyHarness::run_frames(int n) {
  // The extra pass is the one cut short. From 0 passes, n = 1 stops at pass 2, after one whole
  // frame; the count is then 2, and the next single frame stops at 4.
  stop_at_pass = frame_loop_passes + n + 1;
  cpu.sp = HARNESS_STACK_TOP;
  cpu.ds = DATA_SEGMENT;
  return call(LEVEL_FRAME_LOOP, 10 + 2 * n);
}

testing::AssertionResult EnemyHarness::update() {
  cpu.sp = HARNESS_STACK_TOP;
  cpu.ds = DATA_SEGMENT;
  cpu.es = FOREIGN_ES;
  return call(UPDATE_ENEMIES_AND_BOSSES);
}

// Every level of the synthetic game played a while: the whole game (no stand-in) from its
// start to the title's level-code screen, where level 0's code is typed; in the frame the
// screen takes it, the chosen level and the second game mode (which plays levels 8 and 9)
// are set in its place, so the game starts that level as a code would. In the level the
// player walks right, jumps, strikes or throws and walks back, while the level's enemies,
// items, platforms, doors, blocks and roaming boss do what they do: no F1h byte is executed
// and every IP reached has a block; the enemies of the levels that have them come into play,
// over all levels an enemy of every type, and the roaming boss comes into range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "cpu/memory.h"
#include "game/actors/enemy_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/screens/menu_screens.h"
#include "pc/keyboard.h"
#include "tests/game_image/whole_game_run.h"
#include "tests/support/temp_folder.h"
#include "tools/game_image/game_image.h"

namespace {

constexpr int RUN_FRAMES = 4000;
constexpr int LEVEL_FRAMES = 400;  // played in the level
// F4 at the year notice, '2' at the title (let go at once), then 0C43: level 0's code.
const char* const LEVEL_ZERO_CODE_KEYS =
    "300 press 3E\n305 release 3E\n"
    "1200 press 03\n1201 release 03\n"
    "1300 press 0B\n1305 release 0B\n1320 press 2E\n1325 release 2E\n"
    "1340 press 05\n1345 release 05\n1360 press 04\n1365 release 04\n";
constexpr uint8_t SCAN_RIGHT = 0x4D, SCAN_LEFT = 0x4B, SCAN_UP = 0x48, SCAN_FIRE = 0x39;
constexpr uint8_t SECOND_GAME_MODE = 1;
constexpr uint16_t SLOT_SPRITE = 4;  // a SpriteObject's sprite word
constexpr uint16_t BOSS_BODY_SLOT = 0x5648;  // slot 103, the first of a boss's body
constexpr uint8_t NO_ROAMING_BOSS = 0xFF;
constexpr int ENEMY_TYPES = 13;

// The player's keys, by frame of the level: a scan code pressed (1) or let go (0).
struct LevelKey {
  int frame;
  uint8_t code;
  int extended;
  int pressed;
};
const LevelKey PLAY[] = {
    {10, SCAN_RIGHT, 1, 1},  {150, SCAN_RIGHT, 1, 0}, {160, SCAN_UP, 1, 1},    {170, SCAN_UP, 1, 0},
    {200, SCAN_FIRE, 0, 1},  {205, SCAN_FIRE, 0, 0},  {220, SCAN_LEFT, 1, 1},  {300, SCAN_LEFT, 1, 0},
    {310, SCAN_FIRE, 0, 1},  {315, SCAN_FIRE, 0, 0},  {330, SCAN_RIGHT, 1, 1}, {390, SCAN_RIGHT, 1, 0},
};

struct LevelPlay {
  int level = 0;
  int chosen = 0;          // the level set in the code's place
  int frames_in_level = 0;
  int spawn_entries = 0;   // the level's spawn list holds entries
  int enemies_seen = 0;    // the most enemy records in use at once
  uint32_t types_seen = 0;  // bit t: an enemy of type t came into play
  int roaming_boss = 0;     // the level's record holds a roaming boss
  int roaming_boss_shown = 0;  // frames its body stood in its slots
};
LevelPlay play_look;

uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }

void choose_and_play(int) {
  LevelPlay& p = play_look;
  if (!p.chosen && ds_byte(PASSWORD_STATE) == PASSWORD_ACCEPTED) {
    mem_write_byte(DATA_SEGMENT, LEVEL_NUMBER, uint8_t(p.level));
    mem_write_byte(DATA_SEGMENT, GAME_MODE, SECOND_GAME_MODE);
    p.chosen = 1;
  }
  // In the level once its file is loaded (the loader leaves the sprite bases at the game's
  // own numbers; no level was loaded before in this run).
  const int loaded = mem_read_word(DATA_SEGMENT, LEVEL_SPRITE_BASES) == FIRST_RANGE_SPRITE;
  if (!p.chosen || ds_byte(LEVEL_NUMBER) != p.level || !loaded) return;
  for (const LevelKey& k : PLAY) {
    if (k.frame == p.frames_in_level) kbd_enqueue_scancode(k.code, k.pressed, k.extended);
  }
  p.frames_in_level += 1;
  p.spawn_entries = ds_byte(SPAWN_LIST) < SPAWN_LONGEST;
  int enemies = 0;
  for (int k = 0; k < ENEMY_COUNT; ++k) {
    const uint16_t record = uint16_t(ENEMY_OBJECTS + ENEMY_RECORD_SIZE * k);
    if (mem_read_word(DATA_SEGMENT, uint16_t(record + SLOT_SPRITE)) == SPAWN_USED_UP) continue;
    enemies += 1;
    const uint16_t entry = mem_read_word(DATA_SEGMENT, uint16_t(record + ENEMY_ENTRY));
    p.types_seen |= 1u << (ds_byte(uint16_t(entry + SPAWN_TYPE)) & 0x7F);
  }
  p.enemies_seen = std::max(p.enemies_seen, enemies);
  if (ds_byte(uint16_t(ROAMING_BOSS + BOSS_STATE)) != NO_ROAMING_BOSS) p.roaming_boss = 1;
  if (p.roaming_boss && mem_read_word(DATA_SEGMENT, uint16_t(BOSS_BODY_SLOT + SLOT_SPRITE)) != SPAWN_USED_UP) {
    p.roaming_boss_shown += 1;
  }
}

int played_enough(int) { return play_look.frames_in_level >= LEVEL_FRAMES; }

TEST(LevelsRun, EveryLevelLoadsAndPlaysWithoutATrapAndWithABlockAtEveryIp) {
  uint32_t types_seen = 0;
  int roaming_levels = 0;
  for (int level = 0; level < GAME_IMAGE_LEVELS; ++level) {
    SCOPED_TRACE(level);
    TempFolder folder;
    play_look = LevelPlay();
    play_look.level = level;
    WholeGameOptions options;
    options.keys = LEVEL_ZERO_CODE_KEYS;
    options.frames = RUN_FRAMES;
    options.after_frame = choose_and_play;
    options.done = played_enough;
    options.frames_after_done = 0;
    const WholeGameRun run = whole_game_play(folder.str(), options);
    EXPECT_EQ(run.trap, "");
    EXPECT_EQ(run.done, 1) << "frames in the level: " << play_look.frames_in_level;
    EXPECT_TRUE(whole_game_ips_without_block(run).empty());
    // Level 0's patroller stands past its bare floor, where the scripted play meets it
    // (play_run_test.cpp); the other levels place theirs within these frames' reach.
    if (level != GAME_IMAGE_LEVEL && play_look.spawn_entries) {
      EXPECT_GT(play_look.enemies_seen, 0) << "the level's enemies came into play";
    }
    types_seen |= play_look.types_seen;
    if (play_look.roaming_boss) {
      EXPECT_GT(play_look.roaming_boss_shown, 0) << "the roaming boss came into range";
    }
    roaming_levels += play_look.roaming_boss;
  }
  EXPECT_EQ(types_seen, (1u << ENEMY_TYPES) - 1) << "an enemy of every type the dispatch tables drive";
  EXPECT_GT(roaming_levels, 0) << "a level with the roaming boss";
}

}  // namespace

// The bosses' run: the synthetic game played whole (no stand-in) from its start through the
// title's level-code screen into the levels of the two fixed bosses, each beaten with
// scripted keys (boss_run_level5.keys, boss_run_level9.keys). Level 5 by its own code: the
// arena's door wakes the boss, whose three weak parts take the thrown weapon's hits until
// it bursts into its reward. Level 9 is played only in the second game mode, whose codes the
// screen finds up to level 8: level 8's code, its exit, then level 9, where the thrown
// weapon hits the face until it shows its beaten frame and throws out the items of the
// secret exit. Each run with the blocks and again in the interpreter: the same frames, sound
// and memory; no F1h byte executed, every IP reached with a block. The PNG strips and WAVs
// go to pictures/ (boss_run_level5, boss_run_level9).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/level/level_file.h"
#include "game/memory_picture.h"
#include "game/screens/menu_screens.h"
#include "tests/game_image/whole_game_run.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int RUN_FRAMES = 6000;
constexpr uint8_t LEVEL5_BEATEN = 3;
constexpr int LEVEL5_FIRST_PHASE_HITS = 5, LEVEL5_LATER_PHASE_HITS = 7;
constexpr int LEVEL5_HITS = LEVEL5_FIRST_PHASE_HITS + 2 * LEVEL5_LATER_PHASE_HITS;
constexpr uint8_t LEVEL9_HIT_POINTS = 0x18;
constexpr int BAR_SEGMENTS = 8;
constexpr int LEVEL5_BAR_AFTER_DOOR = 2;  // frames
constexpr uint16_t BAR_SLOT = 0x56A2;     // slot 108, the health bar's first segment
constexpr uint16_t BODY_SLOT = 0x5648;    // slot 103, the level-5 boss's first part
constexpr int BODY_SLOTS = 5;
constexpr uint16_t SLOT_SIZE = 18;
constexpr uint16_t SLOT_SPRITE = 4;
constexpr uint16_t FREE_SLOT = 0xFFFF;
constexpr uint16_t BOUNCING_ITEMS = 0x50A8;  // 32 records of a slot's size
constexpr int BOUNCING_ITEM_RECORDS = 32;
constexpr uint16_t POWER_SET_PIECE = 0x63;   // the level-5 boss's last item
constexpr uint16_t SECRET_EXIT_ITEM = 0x2137;  // the level-9 boss's reward, collectable
constexpr uint16_t NO_SCRIPT_POS = 0xFFFF;  // level 9's boss before its first frame
constexpr uint16_t LEVEL5_CODE = 0xD072;     // the image's code of level 5 on this PC
constexpr uint16_t LEVEL8_MODE1_CODE = 0xF521;
constexpr uint8_t LEVEL9_SECRET_LEVEL = 15;
constexpr int FRAMES_AFTER_DEFEAT = 40;
constexpr int LEVEL_MAP_PICTURE_DELAY = 500;  // frames after the code's acceptance
constexpr int LEVEL_PICTURE_DELAY = 40;       // frames after the level's start: faded in

uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }
uint16_t ds_word(uint16_t offset) { return mem_read_word(DATA_SEGMENT, offset); }
uint16_t slot_sprite(uint16_t slot) { return ds_word(uint16_t(slot + SLOT_SPRITE)); }

int bar_segments() {
  int n = 0;
  for (int i = 0; i < BAR_SEGMENTS; ++i) n += slot_sprite(uint16_t(BAR_SLOT + SLOT_SIZE * i)) != FREE_SLOT;
  return n;
}

int bouncing_items_showing(uint16_t sprite_word) {
  int n = 0;
  for (int i = 0; i < BOUNCING_ITEM_RECORDS; ++i) n += slot_sprite(uint16_t(BOUNCING_ITEMS + SLOT_SIZE * i)) == sprite_word;
  return n;
}

// What a run saw of the level-code screen and the boss, frame by frame.
struct BossLook {
  uint16_t accepted_code = 0;  // the digits typed when the screen took them
  uint8_t accepted_level = 0xFF, accepted_mode = 0xFF;
  int accepted_frame = -1;
  int boss_frames = 0;          // frames in the boss's level
  int awake_frames = 0;         // level 5: frames since the door woke the boss
  int level_start_frame = -1;   // the boss's level in play
  std::vector<int> health;      // each change of the boss's health, from its start
  std::vector<int> bar;         // the bar's segments at each change
  int defeat_frame = -1;
  int defeat_slots_freed = 0;   // level 5: the body's slots free in the defeat's frame
  int reward_items = 0;         // the reward's items thrown out in the defeat's frame
  int after_level = -1;         // level 9: the level the reward leads to
  int after_level_frame = -1;
  int kept = 0;                 // pictures taken, by moment
};
BossLook look;

// The boss's health as one number: level 5 counts the hits left over its three phases (5, 7,
// 7), level 9 its hit points.
int level5_health() {
  const int phase = ds_word(BOSS5_PHASE);
  if (phase >= LEVEL5_BEATEN) return 0;
  return ds_byte(BOSS5_HITS_LEFT) + LEVEL5_LATER_PHASE_HITS * (2 - phase);
}

void look_at_the_code_screen(int frame) {
  if (look.accepted_frame >= 0 || ds_byte(PASSWORD_STATE) != PASSWORD_ACCEPTED) return;
  look.accepted_frame = frame;
  look.accepted_code = ds_word(PASSWORD_VALUE);
  look.accepted_level = ds_byte(LEVEL_NUMBER);
  look.accepted_mode = ds_byte(GAME_MODE);
}

void note_health(int health) {
  if (look.health.empty() || look.health.back() != health) {
    look.health.push_back(health);
    look.bar.push_back(bar_segments());
  }
}

void look_at_level5(int frame) {
  look_at_the_code_screen(frame);
  if (ds_byte(LEVEL_NUMBER) != 5 || ds_word(PLAYER_X) == 0) return;
  look.boss_frames += 1;
  if (look.level_start_frame < 0) look.level_start_frame = frame;
  if (ds_byte(LEVEL_FLAGS) != 0 || look.defeat_frame >= 0) return;  // asleep, or beaten
  // The door's teleport wakes it; its bar shows from the second frame after.
  if (look.awake_frames++ < LEVEL5_BAR_AFTER_DOOR) return;
  note_health(level5_health());
  if (ds_word(BOSS5_PHASE) != LEVEL5_BEATEN) return;
  look.defeat_frame = frame;
  for (int k = 0; k < BODY_SLOTS; ++k) look.defeat_slots_freed += slot_sprite(uint16_t(BODY_SLOT + SLOT_SIZE * k)) == FREE_SLOT;
  look.reward_items = bouncing_items_showing(POWER_SET_PIECE);
}

void look_at_level9(int frame) {
  look_at_the_code_screen(frame);
  const int level = ds_byte(LEVEL_NUMBER);
  if (level == 9 && ds_word(BOSS9_SCRIPT_POS) != NO_SCRIPT_POS) {
    look.boss_frames += 1;
    if (look.level_start_frame < 0) look.level_start_frame = frame;
    if (look.defeat_frame >= 0) return;
    note_health(ds_word(BOSS9_HP));
    if (ds_word(BOSS9_HP) != 0) return;
    look.defeat_frame = frame;
    look.reward_items = bouncing_items_showing(SECRET_EXIT_ITEM);
  }
  if (look.defeat_frame >= 0 && level != 9 && look.after_level < 0 && ds_word(PLAYER_X) != 0) {
    look.after_level = level;
    look.after_level_frame = frame;
  }
}

// The strip's moments: the accepted code, the level map, the boss's level at its start, the
// fight (the health halved), the defeat and what follows it.
const char* keep_moment(int frame) {
  const int start = look.health.empty() ? 0 : look.health.front();
  struct Moment {
    const char* name;
    int now;
  };
  const Moment moments[] = {
      {"code", look.accepted_frame >= 0},
      {"level map", look.accepted_frame >= 0 && frame >= look.accepted_frame + LEVEL_MAP_PICTURE_DELAY},
      {"boss level", look.level_start_frame >= 0 && frame >= look.level_start_frame + LEVEL_PICTURE_DELAY},
      {"fight", !look.health.empty() && look.health.back() <= start / 2},
      {"defeat", look.defeat_frame >= 0 && frame >= look.defeat_frame + 2},
      {"after", look.defeat_frame >= 0 && frame >= look.defeat_frame + FRAMES_AFTER_DEFEAT},
  };
  if (look.kept >= int(std::size(moments)) || !moments[look.kept].now) return nullptr;
  return moments[look.kept++].name;
}

int level5_done(int frame) { return look.defeat_frame >= 0 && frame >= look.defeat_frame + FRAMES_AFTER_DEFEAT; }
int level9_done(int frame) { return look.after_level_frame >= 0 && frame >= look.after_level_frame + FRAMES_AFTER_DEFEAT; }

struct BossRunCase {
  const char* name;
  const char* keys;
  void (*after_frame)(int);
  int (*done)(int);
  uint16_t code;  // the code typed, and the level and mode it stands for
  uint8_t level, mode;
};

struct BossRunResult {
  WholeGameRun run;
  BossLook look;
};

BossRunResult play(const BossRunCase& c, SyntheticCode code) {
  TempFolder folder;
  look = BossLook();
  WholeGameOptions options;
  options.code = code;
  options.keys = whole_game_keys(std::string(GK_BOSS_RUN_KEYS) + "/" + c.keys);
  options.frames = RUN_FRAMES;
  options.after_frame = c.after_frame;
  options.done = c.done;
  options.frames_after_done = 0;
  options.keep_picture = keep_moment;
  BossRunResult result;
  result.run = whole_game_play(folder.str(), options);
  result.look = look;
  return result;
}

// Both runs: with the blocks (the checks of the boss, the strip and the WAV), then in the
// interpreter (equal).
BossRunResult play_both_ways(const BossRunCase& c) {
  BossRunResult blocks = play(c, SYNTHETIC_BLOCKS);
  EXPECT_FALSE(whole_game_keys(std::string(GK_BOSS_RUN_KEYS) + "/" + c.keys).empty()) << c.keys;
  EXPECT_EQ(blocks.run.trap, "");
  EXPECT_EQ(blocks.run.done, 1) << "the run reached its end";
  EXPECT_EQ(blocks.look.accepted_code, c.code);
  EXPECT_EQ(blocks.look.accepted_level, c.level);
  EXPECT_EQ(blocks.look.accepted_mode, c.mode);
  EXPECT_TRUE(whole_game_ips_without_block(blocks.run).empty());
  EXPECT_EQ(whole_game_write_strip(blocks.run, c.name), 1);
  EXPECT_EQ(whole_game_write_wav(blocks.run, c.name), 1);
  const BossRunResult interpreted = play(c, SYNTHETIC_INTERPRETED);
  EXPECT_EQ(interpreted.run.trap, "");
  EXPECT_TRUE(whole_game_runs_equal(blocks.run, interpreted.run));
  return blocks;
}

// Level 5's code D072 on the title's level-code screen; in level 5 the player walks to the
// arena's door, takes the weapon that throws on the way, and throws it at the boss: 5, 7 and
// 7 hits bring it down phase by phase, the bar's four segments to two and none; the last
// hit frees its body's slots and throws out the power-set piece.
TEST(BossRun, LevelFivesBossIsBeatenThroughItsThreePhasesAfterItsOwnLevelCode) {
  const BossRunResult r = play_both_ways(
      {"boss_run_level5", "boss_run_level5.keys", look_at_level5, level5_done, LEVEL5_CODE, 5, 0});
  const BossLook& l = r.look;
  ASSERT_FALSE(l.health.empty()) << "the arena's door woke the boss";
  EXPECT_EQ(l.health.front(), LEVEL5_HITS);
  // The bar is drawn before the frame's hit: it shows the phase of the health before it.
  auto bar_of = [](int health) { return health > 2 * LEVEL5_LATER_PHASE_HITS ? 4 : health > LEVEL5_LATER_PHASE_HITS ? 2 : 0; };
  std::vector<int> every_hit, bars;
  for (int h = LEVEL5_HITS; h >= 0; --h) {
    every_hit.push_back(h);
    bars.push_back(bar_of(h == LEVEL5_HITS ? h : h + 1));
  }
  EXPECT_EQ(l.health, every_hit) << "one hit at a time";
  EXPECT_EQ(l.bar, bars);
  EXPECT_GE(l.defeat_frame, 0);
  EXPECT_EQ(l.defeat_slots_freed, BODY_SLOTS);
  EXPECT_EQ(l.reward_items, 1);
}

// Level 8's code in the second mode (F521): level 8's exit, the tally, level 9; the thrown
// weapon hits the face (each frame it flies through the hit box) until its 24 hit points
// are gone; the beaten face throws out the four items of the secret exit, and one of them
// takes the player to the secret level the image names for level 9.
TEST(BossRun, LevelNinesBossIsBeatenAfterLevelEightsCodeInTheSecondMode) {
  const BossRunResult r = play_both_ways(
      {"boss_run_level9", "boss_run_level9.keys", look_at_level9, level9_done, LEVEL8_MODE1_CODE, 8, 1});
  const BossLook& l = r.look;
  ASSERT_FALSE(l.health.empty());
  EXPECT_EQ(l.health.front(), LEVEL9_HIT_POINTS);
  EXPECT_EQ(l.health.back(), 0);
  for (size_t i = 1; i < l.health.size(); ++i) EXPECT_LT(l.health[i], l.health[i - 1]) << i;
  EXPECT_EQ(l.bar.front(), LEVEL9_HIT_POINTS / 4);
  EXPECT_EQ(l.reward_items, 4);
  EXPECT_EQ(l.after_level, LEVEL9_SECRET_LEVEL);
  EXPECT_EQ(r.run.memory[(uint32_t(DATA_SEGMENT) << 4) + SECRET_LEVEL_TABLE + 9], LEVEL9_SECRET_LEVEL);
}

}  // namespace

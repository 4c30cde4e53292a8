// The synthetic game played through level 0 by the key script play_run.keys, whole and with
// no stand-in (whole_game_run.h): the title, '1' and the option menu, Space, the level map,
// level 0 (the items, the breakable block, the jump onto the enemy and the strike that ends
// it, the platform over the first pit, the door, the checkpoint, the life lost in the second
// pit and the restart at the checkpoint, the exit), the tally, level 1's map, F2 and the
// game over, the title again, its time-out and the attract demo, which replays the recording
// of level 0. Each step is checked by the game's variables at the frames it happens; the demo's
// pictures are checked against the recorded play's over the span both play alike. The same
// run with all of the game's code interpreted presents the same frames, sound and memory.
// A PNG strip (pictures/play_run.png) and the run's sound (play_run.wav) go to the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cpu/memory.h"
#include "game/actors/enemy_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_image/whole_game_run.h"
#include "tests/support/temp_folder.h"
#include "tools/game_image/game_image.h"

namespace {

constexpr int RUN_FRAMES = 15000;
constexpr int TILE_PIXELS = 16;
constexpr uint8_t ENEMY_DYING = 0xFF;  // an enemy state byte: dying
constexpr uint8_t ONE_BOUNCE = 4;  // the enemy's stomp/bounce counter after one bounce
constexpr uint16_t INTRO_FEET_Y = 169;  // the cut-scene's actors' feet line
// Frames of the key script at which the title, the option menu and the level map are up.
constexpr int TITLE_FRAME = 1050, MENU_FRAME = 1250, MAP_FRAME = 2000;

// What the game's variables held after each presented frame.
struct Sample {
  uint8_t level = 0, lives = 0, demo = 0, level_done = 0, death = 0, exit_request = 0, on_platform = 0;
  uint16_t frame_counter = 0, x = 0, y = 0, items = 0, blocks = 0, menu_scroll_x = 0, demo_position = 0;
  uint16_t platform_x = 0, checkpoint_x = 0, enemy_sprite = 0, enemy_spawn_sprite = 0;
  uint8_t enemy_state = 0, enemy_stomps = 0;
  uint32_t score = 0;
};
std::vector<Sample> samples;

uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }
uint16_t ds_word(uint16_t offset) { return mem_read_word(DATA_SEGMENT, offset); }

void sample(int) {
  Sample s;
  s.level = ds_byte(LEVEL_NUMBER);
  s.lives = ds_byte(LIVES);
  s.demo = ds_byte(DEMO_PLAYBACK);
  s.level_done = ds_byte(LEVEL_DONE);
  s.death = ds_byte(DEATH_COUNTDOWN);
  s.exit_request = ds_byte(EXIT_REQUEST);
  s.on_platform = ds_byte(ON_PLATFORM);
  s.frame_counter = ds_word(FRAME_COUNTER);
  s.x = ds_word(PLAYER_X);
  s.y = ds_word(PLAYER_Y);
  s.items = ds_word(ITEMS_COLLECTED);
  s.blocks = ds_word(BLOCKS_DESTROYED);
  s.menu_scroll_x = ds_word(MENU_SCROLL_X);
  s.demo_position = ds_word(DEMO_POSITION);
  s.platform_x = ds_word(PLATFORM_LIST + PLATFORM_X);
  s.checkpoint_x = ds_word(CHECKPOINT_X);
  s.enemy_sprite = ds_word(ENEMY_OBJECTS + SPRITE_OBJECT_SPRITE_WORD);
  s.enemy_state = ds_byte(ENEMY_OBJECTS + ENEMY_STATE);
  s.enemy_stomps = ds_byte(ENEMY_OBJECTS + ENEMY_STOMPS);
  s.enemy_spawn_sprite = ds_word(SPAWN_LIST + SPAWN_SPRITE);
  s.score = uint32_t(ds_word(SCORE)) | uint32_t(ds_word(SCORE + 2)) << 16;
  samples.push_back(s);
}

// The first frame from `from` on at which `holds` holds; -1 when none.
template <typename Test>
int first(int from, Test holds) {
  for (int f = std::max(from, 0); f < int(samples.size()); ++f) {
    if (holds(samples[size_t(f)])) return f;
  }
  return -1;
}

// The strip's pictures: the front end's screens at frames of the script, the play's moments
// as the game's variables show them happen (each a few frames on, when the picture shows it).
struct StripMoment {
  const char* name;
  int (*now)(int frame);  // 1 from the frame the moment has come
  int after;      // frames to wait then
};
int title_up(int frame) { return frame >= TITLE_FRAME; }
int menu_up(int frame) { return frame >= MENU_FRAME; }
int map_up(int frame) { return frame >= MAP_FRAME; }
int two_items(int) { return ds_word(ITEMS_COLLECTED) == GAME_IMAGE_LEVEL_ZERO_ITEMS && ds_byte(DEMO_PLAYBACK) == 0; }
int block_broken(int) { return ds_word(BLOCKS_DESTROYED) == 1; }
int bounced(int) { return ds_byte(ENEMY_OBJECTS + ENEMY_STOMPS) == ONE_BOUNCE; }
int struck(int) { return ds_byte(ENEMY_OBJECTS + ENEMY_STATE) == ENEMY_DYING; }
int riding(int) { return ds_byte(ON_PLATFORM) == 1; }
int through_door(int) { return ds_word(PLAYER_X) >= GAME_IMAGE_DOOR_TARGET_COLUMN * TILE_PIXELS; }
int life_lost(int) { return ds_byte(DEATH_COUNTDOWN) != 0; }
int restarted(int) { return ds_byte(DEATH_COUNTDOWN) == 0 && ds_byte(LIVES) == 1; }
int exit_taken(int) { return ds_byte(LEVEL_DONE) == 1; }
int next_map(int) { return ds_byte(LEVEL_NUMBER) == 1; }
int quit(int) { return ds_byte(EXIT_REQUEST) == 1; }
int intro(int) { return ds_word(PLAYER_Y) == INTRO_FEET_Y && ds_word(SCORE) == 0; }
int demo(int) { return ds_byte(DEMO_PLAYBACK) == 1 && ds_byte(LEVEL_NUMBER) == 0 && ds_word(FRAME_COUNTER) == 1; }
const StripMoment STRIP[] = {
    {"title", title_up, 0},           {"option menu", menu_up, 0},         {"level map", map_up, 0},
    {"items taken", two_items, 2},    {"block broken", block_broken, 12},   {"bounce", bounced, 1},
    {"enemy struck", struck, 3},      {"platform", riding, 30},             {"door", through_door, 40},
    {"pit", life_lost, 30},           {"restart", restarted, 100},          {"exit", exit_taken, 150},
    {"tally", exit_taken, 500},       {"level 1 map", next_map, 300},       {"game over", quit, 700},
    {"intro", intro, 60},             {"demo", demo, 600},
};
constexpr size_t STRIP_MOMENTS = sizeof STRIP / sizeof STRIP[0];
struct StripProgress {
  size_t next = 0;   // moments are met in this order
  int due = -1;      // the frame the next one is kept at
};
StripProgress strip;

const char* keep(int frame) {
  if (strip.next >= STRIP_MOMENTS) return nullptr;
  const StripMoment& moment = STRIP[strip.next];
  if (strip.due < 0 && moment.now(frame)) strip.due = frame + moment.after;
  if (strip.due < 0 || frame < strip.due) return nullptr;
  strip.due = -1;
  ++strip.next;
  return moment.name;
}

WholeGameRun play(SyntheticCode code) {
  samples.clear();
  strip = StripProgress();
  TempFolder folder;
  WholeGameOptions options;
  options.code = code;
  options.keys = whole_game_keys(GK_PLAY_RUN_KEYS);
  options.frames = RUN_FRAMES;
  options.after_frame = sample;
  options.keep_picture = keep;
  return whole_game_play(folder.str(), options);
}

// The pictures presented from `from` up to `to`, each change once with the number of the
// emulator's frames it stayed up.
struct Shown {
  uint64_t picture = 0;
  int frames = 0;
};
std::vector<Shown> pictures_shown(const WholeGameRun& run, int from, int to) {
  std::vector<Shown> shown;
  for (int f = from; f < to && f < int(run.pictures.size()); ++f) {
    if (shown.empty() || shown.back().picture != run.pictures[size_t(f)]) shown.push_back({run.pictures[size_t(f)], 0});
    ++shown.back().frames;
  }
  return shown;
}

// Whether two runs showed the same pictures in the same order. The emulator presents a
// frame about every third of the game's, and the two runs need not meet the game's frames at
// the same moment: where a game frame came quicker than the emulator's (after a slower one)
// one run may have caught it for a single frame of its own while the other did not, and
// inside the game's transitions that draw by the display's retrace (the door's scrolling and
// wipe) each run may catch another stage for a single frame. Such pictures may be missing
// from the other run or differ; `skipped` counts them.
testing::AssertionResult same_pictures(const std::vector<Shown>& a, const std::vector<Shown>& b, int* skipped) {
  size_t i = 0, j = 0;
  *skipped = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].picture == b[j].picture) {
      ++i, ++j;
    } else if (a[i].frames == 1 && b[j].frames == 1 && i + 1 < a.size() && j + 1 < b.size() &&
               a[i + 1].picture == b[j + 1].picture) {
      ++i, ++j, ++*skipped;
    } else if (a[i].frames == 1 && i + 1 < a.size() && a[i + 1].picture == b[j].picture) {
      ++i, ++*skipped;
    } else if (b[j].frames == 1 && j + 1 < b.size() && b[j + 1].picture == a[i].picture) {
      ++j, ++*skipped;
    } else {
      return testing::AssertionFailure() << "picture " << i << " of the first run and " << j << " of the second differ";
    }
  }
  if (i < a.size() || j < b.size()) return testing::AssertionFailure() << "one run shows more pictures";
  return testing::AssertionSuccess();
}

// The player's places from `from` up to `to`, each change once.
std::vector<std::pair<uint16_t, uint16_t>> places_taken(int from, int to) {
  std::vector<std::pair<uint16_t, uint16_t>> places;
  for (int f = from; f < to && f < int(samples.size()); ++f) {
    const std::pair<uint16_t, uint16_t> place{samples[size_t(f)].x, samples[size_t(f)].y};
    if (places.empty() || places.back() != place) places.push_back(place);
  }
  return places;
}

// The frames of the run's milestones, found from the game's own variables.
struct Milestones {
  int level_zero = -1;     // the level's first game frame (frame_counter 1)
  int life_lost = -1;
  int exit = -1;
  int level_one_map = -1;
  int level_one = -1;
  int quit = -1;
  int demo_level = -1;     // the demo's first game frame of level 0
};

Milestones milestones() {
  Milestones m;
  m.level_zero = first(0, [](const Sample& s) { return s.level == 0 && s.demo == 0 && s.frame_counter == 1; });
  m.life_lost = first(m.level_zero, [](const Sample& s) { return s.death != 0; });
  m.exit = first(m.level_zero, [](const Sample& s) { return s.level_done == 1; });
  m.level_one_map = first(m.exit, [](const Sample& s) { return s.level == 1; });
  m.level_one = first(m.level_one_map, [](const Sample& s) { return s.frame_counter == 1; });
  m.quit = first(m.level_one, [](const Sample& s) { return s.exit_request == 1; });
  m.demo_level = first(m.quit, [](const Sample& s) { return s.demo == 1 && s.level == 0 && s.frame_counter == 1; });
  return m;
}

void runs_to_the_demo_without_a_trap(const WholeGameRun* blocks) {
  EXPECT_EQ(blocks->trap, "");
  EXPECT_EQ(blocks->frames, RUN_FRAMES);
  EXPECT_TRUE(whole_game_ips_without_block(*blocks).empty());
  const Milestones m = milestones();
  for (int frame : {m.level_zero, m.life_lost, m.exit, m.level_one_map, m.level_one, m.quit, m.demo_level}) {
    EXPECT_GE(frame, 0);
  }
  EXPECT_TRUE(whole_game_write_strip(*blocks, "play_run"));
  EXPECT_TRUE(whole_game_write_wav(*blocks, "play_run"));
}

// '1' at the title opens the option menu (its ring scrolls left, 4 pixels a frame), Space
// starts a game of level 0: the demo buffer is reset for the recording, which the level map
// starts (its panorama scrolls right, a pixel a retrace).
void the_menu_starts_a_game() {
  const Milestones m = milestones();
  ASSERT_GE(m.level_zero, 0);
  int menu_frames = 0, map_frames = 0;
  for (int f = 1; f < m.level_zero; ++f) {
    const Sample &before = samples[size_t(f - 1)], &now = samples[size_t(f)];
    if (now.menu_scroll_x == uint16_t(before.menu_scroll_x - 4)) ++menu_frames;
    if (now.menu_scroll_x > before.menu_scroll_x && now.demo_position > 0) ++map_frames;
  }
  EXPECT_GT(menu_frames, 10);
  EXPECT_GT(map_frames, 100);
  EXPECT_EQ(samples[size_t(m.level_zero)].lives, 2);
  EXPECT_EQ(samples[size_t(m.level_zero)].score, 0u);
}

// Level 0 played: the items taken, the block broken (its reward taken in the jump), the
// bounce on the enemy, the strike that ends it (its points), the ride over the first pit,
// the door, the checkpoint and the life lost, the restart there, the exit.
void level_zero_is_played_through() {
  const Milestones m = milestones();
  ASSERT_GE(m.level_zero, 0);
  ASSERT_GT(m.life_lost, m.level_zero);
  ASSERT_GT(m.exit, m.life_lost);
  const int block_column_x = GAME_IMAGE_BLOCK_COLUMN * TILE_PIXELS;

  // Both items on the way to the block, before it is broken.
  const int items = first(m.level_zero, [](const Sample& s) { return s.items == GAME_IMAGE_LEVEL_ZERO_ITEMS; });
  const int broken = first(m.level_zero, [](const Sample& s) { return s.blocks == 1; });
  ASSERT_GE(items, 0);
  ASSERT_GE(broken, 0);
  EXPECT_LT(items, broken);
  EXPECT_EQ(samples[size_t(items)].score, uint32_t(GAME_IMAGE_LEVEL_ZERO_ITEMS * GAME_IMAGE_ITEM_POINTS));
  EXPECT_LT(samples[size_t(broken)].x, block_column_x);  // struck from in front of it

  // The jump lands on the enemy: one bounce counted, the enemy unharmed; then the strike.
  const int bounced = first(m.level_zero, [](const Sample& s) { return s.enemy_stomps == ONE_BOUNCE; });
  ASSERT_GE(bounced, 0);
  EXPECT_NE(samples[size_t(bounced)].enemy_state, ENEMY_DYING);
  const int struck = first(bounced, [](const Sample& s) { return s.enemy_state == ENEMY_DYING; });
  ASSERT_GE(struck, 0);
  EXPECT_EQ(samples[size_t(struck)].score - samples[size_t(struck - 1)].score, uint32_t(GAME_IMAGE_KILL_POINTS));
  // The body falls away and the spawn entry is used up: the enemy is gone for good.
  const int gone = first(struck, [](const Sample& s) { return s.enemy_sprite == SPRITE_WORD_FREE; });
  ASSERT_GE(gone, 0);
  EXPECT_EQ(samples[size_t(gone)].enemy_spawn_sprite, NO_RECORD);

  // The platform carries him over the first pit: he is on it, over the pit, and it moves.
  const int pit_x = GAME_IMAGE_PLATFORM_PIT_COLUMN * TILE_PIXELS;
  const int pit_end_x = GAME_IMAGE_PLATFORM_PIT_END * TILE_PIXELS;
  int rides = 0;
  for (int f = struck; f < m.life_lost; ++f) {
    const Sample& s = samples[size_t(f)];
    if (s.on_platform && s.x > pit_x && s.x < pit_end_x) ++rides;
  }
  EXPECT_GT(rides, 5);
  const int across = first(struck, [pit_end_x](const Sample& s) { return s.x >= pit_end_x && s.y == GAME_IMAGE_START_Y; });
  ASSERT_GE(across, 0);
  EXPECT_GT(samples[size_t(across)].platform_x, GAME_IMAGE_PLATFORM_X);

  // The door: from its column to the target column in one frame.
  const int door_x = GAME_IMAGE_DOOR_COLUMN * TILE_PIXELS, target_x = GAME_IMAGE_DOOR_TARGET_COLUMN * TILE_PIXELS;
  const int teleported = first(across, [target_x](const Sample& s) { return s.x >= target_x; });
  ASSERT_GT(teleported, 0);
  EXPECT_LE(samples[size_t(teleported - 1)].x, door_x + TILE_PIXELS);
  EXPECT_LT(samples[size_t(teleported)].x, target_x + TILE_PIXELS);

  // The checkpoint taken where it stands, then the life lost in the second pit.
  const Sample& lost = samples[size_t(m.life_lost)];
  EXPECT_GE(lost.checkpoint_x, GAME_IMAGE_CHECKPOINT_X - TILE_PIXELS);
  EXPECT_LE(lost.checkpoint_x, GAME_IMAGE_CHECKPOINT_X + TILE_PIXELS);
  EXPECT_GE(lost.x, GAME_IMAGE_DEATH_PIT_COLUMN * TILE_PIXELS);
  EXPECT_EQ(lost.lives, samples[size_t(teleported)].lives - 1);
  // The restart at the checkpoint, in the same level (no new level start: the frame loop goes
  // on), the items of this try forgotten.
  const int cleared = first(m.life_lost, [](const Sample& s) { return s.death == 0; });
  ASSERT_GE(cleared, 0);
  const uint16_t restart_frame = samples[size_t(cleared)].frame_counter;
  const int restarted = first(cleared, [restart_frame](const Sample& s) { return s.frame_counter != restart_frame; });
  ASSERT_GE(restarted, 0);
  EXPECT_EQ(samples[size_t(restarted)].level, 0);
  EXPECT_EQ(samples[size_t(restarted)].x, lost.checkpoint_x);
  EXPECT_EQ(samples[size_t(restarted)].y, GAME_IMAGE_START_Y);
  EXPECT_EQ(samples[size_t(restarted)].items, 0);
  EXPECT_EQ(samples[size_t(restarted)].lives, lost.lives);

  // The pit jumped, the two last items taken, the exit reached.
  const Sample& exit = samples[size_t(m.exit)];
  EXPECT_EQ(exit.items, GAME_IMAGE_LEVEL_ZERO_ITEMS);
  EXPECT_GE(exit.x + TILE_PIXELS, GAME_IMAGE_EXIT_X);
  EXPECT_EQ(exit.lives, lost.lives);
}

// The exit: the tally drops the level's counted items, each adding its points as it lands;
// then level 1's map and level 1, where F2 ends the game: the game-over screen, the title
// (a new game's lives, the score cleared) and the attract demo of the recorded level 0.
void the_tally_game_over_and_the_demo_follow() {
  const Milestones m = milestones();
  ASSERT_GE(m.exit, 0);
  ASSERT_GE(m.level_one_map, 0);
  const uint32_t at_exit = samples[size_t(m.exit)].score;
  EXPECT_EQ(samples[size_t(m.level_one_map - 1)].score,
            at_exit + uint32_t(GAME_IMAGE_LEVEL_ZERO_ITEMS * GAME_IMAGE_ITEM_POINTS));
  EXPECT_GE(first(m.level_one_map, [](const Sample& s) { return s.menu_scroll_x > 600; }), 0);
  ASSERT_GE(m.level_one, 0);
  ASSERT_GE(m.quit, 0);
  const int title = first(m.quit, [](const Sample& s) { return s.level == 0 && s.score == 0 && s.lives == 2; });
  ASSERT_GE(title, 0);
  ASSERT_GE(m.demo_level, 0);
  EXPECT_GT(m.demo_level, title);
  EXPECT_EQ(samples[size_t(m.demo_level)].level, 0);
}

// The demo replays the recording from the level map on: level 0 starts from the same state
// (a new game's lives and score, the random numbers and frame_counter restarted by the level
// start), so it shows the same pictures as the recorded play, from the level's first frame
// up to the life lost, where they part: a death in the demo ends the game instead of the
// restart. (The emulator presents about three frames a game frame, and the two runs need not
// present each at the same one of them: the pictures are compared as the sequence the
// game showed.)
void the_demo_shows_the_recorded_play(const WholeGameRun* blocks) {
  const Milestones m = milestones();
  ASSERT_GE(m.demo_level, 0);
  ASSERT_GT(m.life_lost, m.level_zero);
  const int span = m.life_lost - m.level_zero;
  const int demo_lost = first(m.demo_level, [](const Sample& s) { return s.death != 0; });
  ASSERT_GE(demo_lost, 0);
  const std::vector<Shown> recorded = pictures_shown(*blocks, m.level_zero, m.life_lost);
  const std::vector<Shown> replayed = pictures_shown(*blocks, m.demo_level, demo_lost);
  EXPECT_GT(recorded.size(), size_t(span / 4));
  int skipped = 0;
  EXPECT_TRUE(same_pictures(recorded, replayed, &skipped));
  EXPECT_LT(skipped, int(recorded.size() / 50));
  // The same way walked: the player's places, each change once.
  EXPECT_EQ(places_taken(m.level_zero, m.life_lost), places_taken(m.demo_level, demo_lost));
}

// The run with the game's blocks, each step checked by the game's variables at its frames,
// the strip and the sound written.
TEST(PlayRun, LevelZeroIsPlayedThroughAndTheDemoReplaysIt) {
  const WholeGameRun run = play(SYNTHETIC_BLOCKS);
  {
    SCOPED_TRACE("the run");
    runs_to_the_demo_without_a_trap(&run);
  }
  {
    SCOPED_TRACE("the title and the menu");
    the_menu_starts_a_game();
  }
  {
    SCOPED_TRACE("level 0");
    level_zero_is_played_through();
  }
  {
    SCOPED_TRACE("after the exit");
    the_tally_game_over_and_the_demo_follow();
  }
  {
    SCOPED_TRACE("the demo");
    the_demo_shows_the_recorded_play(&run);
  }
}

// All of the game's code interpreted: the same frames, sound and final memory.
TEST(PlayRun, TheInterpreterPlaysTheSameRun) {
  const WholeGameRun blocks = play(SYNTHETIC_BLOCKS);
  const WholeGameRun interpreted = play(SYNTHETIC_INTERPRETED);
  EXPECT_EQ(interpreted.trap, "");
  EXPECT_TRUE(whole_game_runs_equal(blocks, interpreted));
}

}  // namespace

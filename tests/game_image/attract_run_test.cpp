// The synthetic game from its start through the attract loop with no stand-in at all: every
// routine of the front end and of the level the game's own. The key script
// front_end_run.keys confirms the year notice with F4; then no key: the two logos, the title,
// its time-out, the intro cut-scene, the level map and level 0 played by the attract demo,
// and the title again. The same run with all of the game's code interpreted presents the same
// frames, sound and memory; no F1h byte runs, and the interpreter takes over only in the
// islands where the game's own bytes run. Pictures and sound: pictures/attract_run.png, .wav.
#include <gtest/gtest.h>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "tests/game_image/whole_game_run.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int ATTRACT_FRAMES = 4600;  // the title again after the demo (about 3900)
constexpr int PICTURE_EVERY_FRAMES = 400;

uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }

// The frames the run keeps for the strip.
const char* every_few_hundred(int frame) { return (frame + 1) % PICTURE_EVERY_FRAMES == 0 ? "frame" : nullptr; }

int demo_frames = 0;
int title_after_demo = 0;
void watch_demo(int) {
  if (ds_byte(DEMO_PLAYBACK)) {
    demo_frames += 1;
  } else if (demo_frames > 0) {
    title_after_demo += 1;
  }
}

TEST(AttractRun, TheWholeGameRunsTheAttractLoopAndTheInterpreterShowsTheSame) {
  TempFolder folder;
  WholeGameOptions options;
  options.keys = whole_game_keys(GK_FRONT_END_KEYS);
  ASSERT_FALSE(options.keys.empty());
  options.frames = ATTRACT_FRAMES;
  options.keep_picture = every_few_hundred;
  options.after_frame = watch_demo;
  demo_frames = title_after_demo = 0;
  const WholeGameRun blocks = whole_game_play(folder.str(), options);
  EXPECT_EQ(blocks.trap, "");
  EXPECT_EQ(blocks.frames, ATTRACT_FRAMES);
  EXPECT_GT(demo_frames, 0) << "the attract demo played";
  EXPECT_GT(title_after_demo, 0) << "the demo ended";
  EXPECT_EQ(whole_game_ips_without_block(blocks), std::vector<uint16_t>{});
  EXPECT_EQ(whole_game_write_strip(blocks, "attract_run"), 1);
  EXPECT_EQ(whole_game_write_wav(blocks, "attract_run"), 1);

  options.code = SYNTHETIC_INTERPRETED;
  options.keep_picture = nullptr;
  const WholeGameRun interpreted = whole_game_play(folder.str(), options);
  EXPECT_EQ(interpreted.trap, "");
  EXPECT_TRUE(whole_game_runs_equal(blocks, interpreted));
}

}  // namespace

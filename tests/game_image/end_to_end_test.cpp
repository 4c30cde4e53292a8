// The synthetic game end to end: GRKL.SQZ built by tools/game_image is booted through
// boot_game with the game's blocks, and the frame scheduler runs it from the entry through
// the start-up, the title and the level start into level 1's frames, with test-only
// stand-ins for the subsystems that have no blocks yet (synthetic_run.h). Every IP of the
// game's code segment without a block holds F1h, so a run that reaches one stops and names
// it.
#include <gtest/gtest.h>

#include <string>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "tests/game_image/synthetic_run.h"
#include "tests/support/temp_folder.h"
#include "tools/game_image/game_image.h"

namespace {

constexpr int START_UP_FRAMES = 3000;
constexpr uint8_t SOUND_BLASTER_IRQ = 7;

uint16_t ds_word(uint16_t offset) { return mem_read_word(DATA_SEGMENT, offset); }
uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }

int start_up_done() { return ds_word(HEAP_MARK) != 0; }

class EndToEnd : public testing::Test {
 protected:
  TempFolder folder;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(synthetic_run_boot(folder.str(), &error)) << error;
  }
};

// The entry runs through the start-up: the heap mark set where the heap stands, the sound
// card found at its IRQ with the music buffer and the effects on the heap, the status
// graphics and the foreground tiles kept, the sprite bank converted above them.
TEST_F(EndToEnd, StartUpCompletes) {
  synthetic_run_frames_until(start_up_done, START_UP_FRAMES);
  ASSERT_EQ(synthetic_run_trap_text(), "");
  ASSERT_TRUE(start_up_done()) << "no heap mark after " << START_UP_FRAMES << " frames";
  const uint16_t mark = ds_word(HEAP_MARK);
  EXPECT_GT(mark, HEAP_START_SEGMENT);
  EXPECT_EQ(mem_read_word(CODE_SEGMENT, MEMORY_TOP), 0xA000);
  EXPECT_EQ(mem_read_byte(CODE_SEGMENT, DISPLAY_ADAPTER), DISPLAY_ADAPTER_VGA);
  EXPECT_EQ(mem_read_byte(CODE_SEGMENT, BLASTER_MODE), 1);
  EXPECT_EQ(ds_byte(SB_IRQ), SOUND_BLASTER_IRQ);
  EXPECT_EQ(ds_word(STATUS_GRAPHICS_SEGMENT), HEAP_START_SEGMENT);
  const uint16_t effects = ds_word(EFFECTS_SEGMENT);
  const uint16_t music = ds_word(MUSIC_SEGMENT);
  const uint16_t foreground = ds_word(FOREGROUND_GRAPHICS_SEGMENT);
  const uint16_t bank = ds_word(SPRITE_BANK_SEGMENT);
  EXPECT_GT(effects, HEAP_START_SEGMENT);
  EXPECT_GT(music, effects);
  EXPECT_GT(foreground, music);
  EXPECT_GT(bank, foreground);
  EXPECT_LT(bank, mark);
  // The first sprite's data lies in the converted bank.
  EXPECT_GE(ds_word(SPRITE_DATA_SEGMENT_TABLE), bank);
  EXPECT_LT(ds_word(SPRITE_DATA_SEGMENT_TABLE), mark);
}

}  // namespace

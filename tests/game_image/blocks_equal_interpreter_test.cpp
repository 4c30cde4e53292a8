// The synthetic game played twice, the same frames with the same keys: once as the game's
// translated blocks, once with all of its code in the interpreter (the stand-ins for the
// routines not written yet stay in both). Every presented picture, the sound and the memory
// at the end are the same byte for byte: the blocks do exactly what the listings' bytes do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "tests/devices/devices_fixture.h"
#include "tests/game_image/synthetic_run.h"
#include "tests/support/image_checksum.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_host/headless_host.h"

namespace {

constexpr int FRAMES = 1500;  // start-up, title, the level's start and its first frames
// Set-1 make codes: the arrows walk, the space bar fires (the item check's stand-in starts a
// sound effect).
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_SPACE = 0x39;

struct KeyAt {
  int frame;
  uint8_t code;
  int pressed;
};
const KeyAt KEYS[] = {
    {1100, SCAN_RIGHT, 1}, {1250, SCAN_RIGHT, 0}, {1260, SCAN_SPACE, 1}, {1270, SCAN_SPACE, 0},
    {1300, SCAN_LEFT, 1},  {1400, SCAN_LEFT, 0},
};

struct Recording {
  std::vector<uint64_t> pictures;  // the checksum of every presented frame
  std::vector<int16_t> audio;
  std::vector<uint8_t> memory;
  CpuState cpu;
  int frame_loop_passes = 0;
  std::string trap;
};

void record_picture(void* context) {
  static_cast<Recording*>(context)->pictures.push_back(
      image_checksum(headless.frame_width, headless.frame_height, headless.frame_pixels.data()));
}

// Each play starts from the same machine: the devices that a boot leaves as they are (the
// interrupt controller, the timers, the speaker, the DMA channel) and the sound's filters
// back to their power-on state.
Recording play(const std::string& dir, SyntheticCode code) {
  Recording r;
  devices_power_on();
  dma1 = DmaChannel();
  audio_gen = AudioGenerator();
  std::string error;
  EXPECT_TRUE(synthetic_run_boot(dir, &error, code)) << error;
  headless.capture_audio = true;
  headless.on_frame = record_picture;
  headless.on_frame_context = &r;
  size_t next_key = 0;
  for (int frame = 0; frame < FRAMES; ++frame) {
    for (; next_key < std::size(KEYS) && KEYS[next_key].frame == frame; ++next_key) {
      kbd_enqueue_scancode(KEYS[next_key].code, KEYS[next_key].pressed, 0);
    }
    if (synthetic_run_frames_until(nullptr, 1) != 1) break;
  }
  r.trap = synthetic_run_trap_text();
  r.audio = headless.audio;
  r.memory.assign(guest_memory, guest_memory + GUEST_MEMORY_SIZE);
  r.cpu = cpu;
  r.frame_loop_passes = synthetic_run.frame_loop_passes;
  headless.on_frame = nullptr;
  return r;
}

TEST(BlocksEqualInterpreter, TheSyntheticGamePlaysTheSameFrameForFrame) {
  TempFolder folder;
  const Recording blocks = play(folder.str(), SYNTHETIC_BLOCKS);
  const Recording interpreted = play(folder.str(), SYNTHETIC_INTERPRETED);
  ASSERT_EQ(blocks.trap, "");
  ASSERT_EQ(interpreted.trap, "");
  ASSERT_GT(blocks.frame_loop_passes, 0) << "the level was not reached";
  EXPECT_EQ(blocks.frame_loop_passes, interpreted.frame_loop_passes);
  ASSERT_EQ(blocks.pictures.size(), interpreted.pictures.size());
  for (size_t i = 0; i < blocks.pictures.size(); ++i) {
    ASSERT_EQ(blocks.pictures[i], interpreted.pictures[i]) << "the picture of frame " << i;
  }
  ASSERT_EQ(blocks.audio.size(), interpreted.audio.size());
  for (size_t i = 0; i < blocks.audio.size(); ++i) {
    ASSERT_EQ(blocks.audio[i], interpreted.audio[i]) << "audio sample " << i;
  }
  for (uint32_t at = 0; at < GUEST_MEMORY_SIZE; ++at) {
    ASSERT_EQ(blocks.memory[at], interpreted.memory[at]) << "memory at " << std::hex << at;
  }
  EXPECT_EQ(blocks.cpu.cycles, interpreted.cpu.cycles);
}

}  // namespace

// The synthetic game played twice, the same frames with the same keys: once as the game's
// translated blocks, once with all of its code in the interpreter (the stand-ins for the
// routines not written yet stay in both). Every presented picture, the sound and the memory
// at the end are the same byte for byte: the blocks do exactly what the listings' bytes do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/code_listing.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "pc/error_stream.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "tests/devices/devices_fixture.h"
#include "tests/game_image/synthetic_run.h"
#include "tests/support/captured_stderr.h"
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
  std::string boot_text;  // what the boot wrote to the standard error stream
};

void record_picture(void* context) {
  static_cast<Recording*>(context)->pictures.push_back(
      image_checksum(headless.frame_width, headless.frame_height, headless.frame_pixels.data()));
}

// Each play starts from the same machine: the devices that a boot leaves as they are (the
// interrupt controller, the timers, the speaker, the DMA channel) and the sound's filters
// back to their power-on state.
Recording play(const std::string& dir, SyntheticCode code, const CodePatch* patch = nullptr) {
  Recording r;
  devices_power_on();
  dma1 = DmaChannel();
  audio_gen = AudioGenerator();
  std::string error;
  error_stream_flush();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(synthetic_run_boot(dir, &error, code, patch)) << error;
  r.boot_text = captured_stderr();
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

void expect_same_play(const Recording& a, const Recording& b, const CodePatch* patch) {
  ASSERT_EQ(a.trap, "");
  ASSERT_EQ(b.trap, "");
  ASSERT_GT(a.frame_loop_passes, 0) << "the level was not reached";
  EXPECT_EQ(a.frame_loop_passes, b.frame_loop_passes);
  ASSERT_EQ(a.pictures.size(), b.pictures.size());
  for (size_t i = 0; i < a.pictures.size(); ++i) {
    ASSERT_EQ(a.pictures[i], b.pictures[i]) << "the picture of frame " << i;
  }
  ASSERT_EQ(a.audio.size(), b.audio.size());
  for (size_t i = 0; i < a.audio.size(); ++i) ASSERT_EQ(a.audio[i], b.audio[i]) << "audio sample " << i;
  for (uint32_t at = 0; at < GUEST_MEMORY_SIZE; ++at) {
    if (patch != nullptr && at >= mem_linear(CODE_SEGMENT, patch->ip) &&
        at < mem_linear(CODE_SEGMENT, patch->ip) + patch->bytes.size()) {
      continue;  // the bytes that differ by design
    }
    ASSERT_EQ(a.memory[at], b.memory[at]) << "memory at " << std::hex << at;
  }
  EXPECT_EQ(a.cpu.cycles, b.cpu.cycles);
}

TEST(BlocksEqualInterpreter, TheSyntheticGamePlaysTheSameFrameForFrame) {
  TempFolder folder;
  const Recording blocks = play(folder.str(), SYNTHETIC_BLOCKS);
  const Recording interpreted = play(folder.str(), SYNTHETIC_INTERPRETED);
  expect_same_play(blocks, interpreted, nullptr);
}

// The first MOV between two word registers in the module player's blocks (it runs in every
// Sound Blaster interrupt while the music plays), written in its other encoding: 89h /r
// with the operands in reg and r/m exchanged is 8Bh /r, the same instruction in other bytes.
CodePatch other_encoding_of_a_register_move() {
  CodePatch patch;
  for (uint32_t ip = MIX_MUSIC_CHANNEL; ip < MUSIC_TICK; ++ip) {
    const uint8_t opcode = game_code_listing[ip], modrm = game_code_listing[ip + 1];
    if ((opcode == 0x89 || opcode == 0x8B) && (modrm >> 6) == 3) {
      const uint8_t reg = (modrm >> 3) & 7, rm = modrm & 7;
      if (reg == rm) continue;
      patch.ip = uint16_t(ip);
      patch.bytes = {uint8_t(opcode ^ 0x02), uint8_t(0xC0 | (rm << 3) | reg)};
      return patch;
    }
  }
  return patch;
}

// A game file whose code differs from the listings in one instruction: the block made from
// that instruction's bytes is left out, so the interpreter runs them, every other block is
// installed, and the game plays the same as with the listings' own bytes.
TEST(BlocksEqualInterpreter, ABlockOverOtherBytesIsLeftToTheInterpreter) {
  TempFolder folder;
  const CodePatch patch = other_encoding_of_a_register_move();
  ASSERT_FALSE(patch.bytes.empty()) << "no register move in the module player";
  const Recording listings = play(folder.str(), SYNTHETIC_BLOCKS);
  const Recording patched = play(folder.str(), SYNTHETIC_BLOCKS, &patch);
  const size_t blocks = game_blocks().size();
  EXPECT_EQ(listings.boot_text, "translated blocks: " + std::to_string(blocks) + " of " +
                                    std::to_string(blocks) + " match the game's code\n");
  EXPECT_EQ(patched.boot_text, "translated blocks: " + std::to_string(blocks - 1) + " of " +
                                   std::to_string(blocks) + " match the game's code\n");
  expect_same_play(listings, patched, &patch);
}

}  // namespace

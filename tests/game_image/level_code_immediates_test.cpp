// The level codes' two constants are immediates of compute_level_code: the code mask in the
// block at 939B and the substitute key in the block at 9390. Our image holds our values and
// gets our blocks; a game file with other immediates there gets neither block (their bytes
// differ), so the interpreter runs its bytes and the codes are that file's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/code_listing.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/level_codes.h"
#include "pc/clock.h"
#include "tests/game_image/synthetic_run.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr uint16_t SUBSTITUTE_KEY_BLOCK = 0x9390;  // mov dl, key
constexpr uint16_t CODE_MASK_BLOCK = 0x939B;       // pop ax / xor ax, mask / ...
constexpr uint16_t SUBSTITUTE_KEY_IMMEDIATE = SUBSTITUTE_KEY_BLOCK + 1;
constexpr uint16_t CODE_MASK_IMMEDIATE = CODE_MASK_BLOCK + 2;
constexpr uint8_t OTHER_SUBSTITUTE_KEY = 0x3D;
constexpr uint16_t OTHER_CODE_MASK = 0x1C6B;
constexpr uint16_t PARK_IP = 0xFFF0;  // the synthetic run's parking block
constexpr int CALL_FRAMES = 10;
constexpr uint32_t BIOS_TAIL = (uint32_t(BIOS_ROM_SEGMENT) << 4) + BIOS_ROM_TAIL;

const TranslatedBlock* block_of(uint16_t ip) {
  for (const BlockListEntry& entry : game_blocks()) {
    if (entry.ip == ip) return &entry.block;
  }
  return nullptr;
}

// The code of `index` from the booted game's compute_level_code, on a machine whose BIOS
// bytes add up to 0 (so the substitute key is taken).
uint16_t code_in_booted_game(int index) {
  for (uint32_t i = 0; i < 16; ++i) guest_memory[BIOS_TAIL + i] = 0;
  push(cpu, PARK_IP);
  cpu.cs = CODE_SEGMENT;
  cpu.ip = COMPUTE_LEVEL_CODE;
  cpu.ax = uint16_t(index);
  cpu.halted = 0;
  synthetic_run_frames_until([] { return int(cpu.ip == PARK_IP); }, CALL_FRAMES);
  EXPECT_EQ(cpu.ip, PARK_IP) << synthetic_run_trap_text();
  return cpu.ax;
}

uint16_t code_of(int index, uint16_t mask, uint16_t key) { return uint16_t((index ^ mask) * key); }

TEST(LevelCodeImmediates, OurImageRunsOurValuesAnotherFileItsOwnInTheInterpreter) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(synthetic_run_boot(folder.str(), &error)) << error;
  ASSERT_NE(block_of(CODE_MASK_BLOCK), nullptr);
  EXPECT_EQ(block_table[CODE_MASK_BLOCK], *block_of(CODE_MASK_BLOCK));
  EXPECT_EQ(block_table[SUBSTITUTE_KEY_BLOCK], *block_of(SUBSTITUTE_KEY_BLOCK));
  EXPECT_EQ(code_in_booted_game(12), code_of(12, LEVEL_CODE_MASK, LEVEL_CODE_SUBSTITUTE_KEY));

  // The same stretch with other immediates, as a game file would hold them.
  CodePatch patch;
  patch.ip = SUBSTITUTE_KEY_BLOCK;
  patch.bytes.assign(game_code_listing + SUBSTITUTE_KEY_BLOCK, game_code_listing + CODE_MASK_IMMEDIATE + 2);
  ASSERT_EQ(patch.bytes[SUBSTITUTE_KEY_IMMEDIATE - SUBSTITUTE_KEY_BLOCK], LEVEL_CODE_SUBSTITUTE_KEY);
  ASSERT_EQ(patch.bytes[CODE_MASK_IMMEDIATE - SUBSTITUTE_KEY_BLOCK], uint8_t(LEVEL_CODE_MASK));
  patch.bytes[SUBSTITUTE_KEY_IMMEDIATE - SUBSTITUTE_KEY_BLOCK] = OTHER_SUBSTITUTE_KEY;
  patch.bytes[CODE_MASK_IMMEDIATE - SUBSTITUTE_KEY_BLOCK] = uint8_t(OTHER_CODE_MASK);
  patch.bytes[CODE_MASK_IMMEDIATE + 1 - SUBSTITUTE_KEY_BLOCK] = uint8_t(OTHER_CODE_MASK >> 8);
  ASSERT_TRUE(synthetic_run_boot(folder.str(), &error, SYNTHETIC_BLOCKS, &patch)) << error;
  EXPECT_EQ(block_table[CODE_MASK_BLOCK], nullptr);
  EXPECT_EQ(block_table[SUBSTITUTE_KEY_BLOCK], nullptr);
  EXPECT_EQ(block_table[COMPUTE_LEVEL_CODE], *block_of(COMPUTE_LEVEL_CODE)) << "the rest is ours";
  for (int index : {0, 12, 19}) {
    EXPECT_EQ(code_in_booted_game(index), code_of(index, OTHER_CODE_MASK, OTHER_SUBSTITUTE_KEY)) << index;
  }
}

}  // namespace

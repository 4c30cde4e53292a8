// Stretches of the sound driver's code whose instructions the game's IPs pin down: the block
// installed at each listed IP performs the listed number of instructions and was made from
// exactly the bytes up to the next listed IP, as the game's code has them.
#include <gtest/gtest.h>

#include <cstdint>

#include "cpu/cpu.h"

namespace {

struct Stretch {
  const char* what;
  uint16_t ip;
  uint16_t next_ip;
  uint16_t instructions;
};

const Stretch STRETCHES[] = {
    // The mixer reads the sample through ES; DS stays the data segment (the volume row
    // and the block being prepared are there).
    {"mix_music_channel: a sample byte into the block", 0x21E6, 0x21F9, 11},
    {"mix_music_channel: the sample's end", 0x21FD, 0x221A, 10},
    {"mix_music_channel: a looping sample on from its repeat", 0x221A, 0x222A, 5},
    // The row's notes: ES and SI for the first one, DI = 0, and the call.
    {"music_tick: the row read", 0x22A7, 0x22D7, 18},
    // One byte of the volume table.
    {"init_sound_blaster: a volume table byte", 0x1E92, 0x1EAA, 12},
};

const BlockListEntry* installed_block(uint16_t ip) {
  for (const BlockListEntry& entry : game_blocks()) {
    if (entry.ip == ip) return &entry;
  }
  return nullptr;
}

TEST(SoundStretches, BlocksHoldTheInstructionsBetweenTheirListedIps) {
  for (const Stretch& s : STRETCHES) {
    const BlockListEntry* block = installed_block(s.ip);
    ASSERT_NE(block, nullptr) << s.what;
    EXPECT_EQ(block->instructions, s.instructions) << s.what;
    EXPECT_EQ(block->length, s.next_ip - s.ip) << s.what << ": the bytes the block was made from";
  }
}

}  // namespace

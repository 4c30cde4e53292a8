// Two steps of the level-5 boss written by hand, where the game's code has a fault that is
// mended; each does exactly what the game's instructions do in every other case, and each
// is installed, like the generated blocks, only where the loaded code holds the game's bytes.
//
// - The end of the hurt flash (6E76h: mov byte [group 1 frame], 2 / dec byte [group 2
//   frame] / add byte [boss5_drop_timer], 5). In the last phase a hit sets no hurt pose, so
//   the group-2 frame may be 0 when the flash ends; the game lowers it to FFh and then reads
//   the two part triples of slots 107 and 106 from 12 * FFh bytes past its 4-entry key-frame
//   table until the next beat, which steps FFh to 0. Here the frame goes to 2 instead, the
//   last frame of the beat, which the next beat also steps to 0: the key frames stay inside
//   the table and the beat that follows stamps (or lifts) as the game's does.
// - The minion contact test (6D5Bh: call sprites_overlap_with_stomp). The test reads the
//   minion's slot as placed in the previous frame; in the frame after a minion is dropped
//   into a record, that slot still holds the free marker FFFFh and the last position of the
//   record's previous minion, and the game's overlap test takes a box for sprite 1FFFh from
//   bytes past the sprite tables. Here a slot whose sprite word is FFFFh touches nobody
//   (CF = 0, as the test reports no overlap), and the test is not called.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

constexpr uint16_t BOSS5_FLASH_END = 0x6E76;           // the three instructions above
constexpr uint16_t BOSS5_FLASH_END_LENGTH = 14;
constexpr uint16_t BOSS5_FLASH_COUNT_DOWN = 0x6E84;    // dec byte [boss5_flash_timer]
constexpr uint16_t BOSS5_MINION_CONTACT = 0x6D5B;      // call sprites_overlap_with_stomp
constexpr uint16_t BOSS5_MINION_CONTACT_LENGTH = 3;
constexpr uint16_t BOSS5_MINION_CONTACT_RESULT = 0x6D5E;  // jnc: the minion moves

extern const BlockList level5_boss_mends_block_list;

// Two steps of the level-5 boss mended where the game's code has a fault; each does exactly
// what the game's instructions do in every other case, and each is installed, like the
// generated blocks, only where the loaded code holds the game's bytes.
//
// - Group 2's key frames (the block at 6E12h: slots 107 and 106 from boss5_group2_frames,
//   slot 103 from boss5_group0_frames). In the last phase a hit sets no hurt pose, yet the
//   end of its flash still lowers the group-2 frame by one: from frame 0 to FFh, and on to
//   FEh, FDh... when more flashes end before the next beat, which steps every such value to
//   0. The game then reads the two triples of slots 107 and 106 from 12 * FFh bytes (and so
//   on) past the table's four entries. The block is the one generated from the game's
//   listing, but its read of the frame goes through boss5_group2_frame_in_table: a frame
//   above 3 reads entry 0 (the registers and flags at the block's end are the game's all the
//   same: AX and SI are loaded again for group 0, and the ADD after the MUL sets every flag
//   the MUL does). Entry 0 is the pose the parts held when the first of those flashes ended
//   (the frame was 0) and the pose the next beat brings (it steps the frame to 0), so the
//   parts stay still until the beat and every test of them (the weapons against the weak
//   slot 107, the landing on it, the group-2 contact on that beat) finds them where they
//   are shown. The frame byte itself keeps the game's value, so the beats fall as the game's
//   own do however many flashes end before one.
// - The minion contact test (6D5Bh: call sprites_overlap_with_stomp), written by hand. The
//   test reads the minion's slot as placed in the previous frame; in the frame after a
//   minion is dropped into a record, that slot still holds the free marker FFFFh and the
//   last position of the record's previous minion, and the game's overlap test takes a box
//   for sprite 1FFFh from bytes past the sprite tables. Here a slot whose sprite word is
//   FFFFh touches nobody (CF = 0, as the test reports no overlap), and the test is not
//   called.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

constexpr uint16_t BOSS5_GROUP2_KEY_FRAMES = 0x6E12;        // the block described above
constexpr uint16_t BOSS5_GROUP2_KEY_FRAMES_INSTRUCTIONS = 27;
constexpr uint16_t BOSS5_GROUP2_KEY_FRAMES_LENGTH = 64;
constexpr uint8_t BOSS5_GROUP2_LAST_FRAME = 3;               // the hurt pose: the table's last entry
constexpr uint8_t BOSS5_GROUP2_FRAME_OUTSIDE = 0;            // the entry read for a frame above it
constexpr uint16_t BOSS5_MINION_CONTACT = 0x6D5B;           // call sprites_overlap_with_stomp
constexpr uint16_t BOSS5_MINION_CONTACT_LENGTH = 3;
constexpr uint16_t BOSS5_MINION_CONTACT_RESULT = 0x6D5E;    // jnc: the minion moves

// The group-2 frame as the block at 6E12h reads it: the game's frame inside the table,
// entry 0 for a frame above it.
uint8_t boss5_group2_frame_in_table(uint8_t value);

extern const BlockList level5_boss_mends_block_list;

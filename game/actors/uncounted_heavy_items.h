// The heavy items below the counted kinds, taken by a step written by hand. The game sends
// every heavy item (kinds 51-64, sprites 68h-75h) that falls slower than heavy_fall_vy on to
// the count of the counted items, which indexes item_counters and item_popup_table by
// kind - 57. Both tables start at kind 57, so for kinds 51-56 the game adds 1 to a byte of
// lives_awarded or of the score (the six bytes before item_counters) and shows a pop-up
// whose sprite comes from the points table before item_popup_table, with whatever points
// that sprite carries. The hand-written step takes such an item as any heavy item - it is
// removed (its record is already free), its effect has sounded, items_collected counts it
// and, from a placement, bonuses_collected too and the placement is used up - but writes no
// counter and shows no pop-up. For kinds 57-64 and for a heavy item falling fast it does
// exactly what the game's three instructions do (mov dx, [si + vy] / cmp dx, heavy_fall_vy /
// jl the count).
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

constexpr uint16_t HEAVY_ITEM_FALL_TEST = 0x8588;  // mov dx, [si + vy] / cmp / jl the count
constexpr uint16_t HEAVY_ITEM_BOUNCE = 0x8591;     // falling fast: it bounces off and stays
constexpr uint16_t ITEM_COUNT_STEP = 0x85B6;       // the counted item's counter and pop-up
constexpr uint16_t ITEM_PICKUP_NEXT = 0x860E;      // the pick-up loop's next record
constexpr int16_t HEAVY_FALL_VY = 0x80;            // a heavy item falling this fast bounces off
constexpr uint16_t KIND_COUNTED_FIRST = 57;        // item_counters and item_popup_table start here
// The bytes of the test as the game has them (8B 54 0E / 81 FA 80 00 / 7C rel): the step is
// installed only where the loaded code holds them.
constexpr uint16_t HEAVY_ITEM_FALL_TEST_LENGTH = 9;
constexpr uint16_t HEAVY_ITEM_FALL_TEST_INSTRUCTIONS = 3;

extern const BlockList uncounted_heavy_items_block_list;

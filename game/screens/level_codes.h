// The level codes: the constants of compute_level_code and what its key is made from.
#pragma once

#include <cstdint>

// Our code mask and substitute key (immediates of compute_level_code; a game file holds its
// own there, and the interpreter runs those).
constexpr uint16_t LEVEL_CODE_MASK = 0x5A3C;
constexpr uint8_t LEVEL_CODE_SUBSTITUTE_KEY = 0xA7;

// The key's sources: the last 16 bytes of the BIOS ROM and every option ROM (signature
// AA55h, then its length in 512-byte units) from C000h up to the BIOS segment, probed every
// 16 KB and right after each ROM found.
constexpr uint16_t BIOS_ROM_SEGMENT = 0xF000;
constexpr uint16_t BIOS_ROM_TAIL = 0xFFF0;
constexpr uint16_t OPTION_ROM_AREA = 0xC000;
constexpr uint8_t OPTION_ROM_AREA_END_HIGH = 0xF0;  // the high byte of the first segment past
constexpr uint16_t OPTION_ROM_SIGNATURE = 0xAA55;
constexpr uint16_t OPTION_ROM_LENGTH = 2;           // byte: 512-byte units
constexpr uint16_t OPTION_ROM_SUMMED_BYTES = 0x80;
constexpr uint16_t OPTION_ROM_PROBE_STEP = 0x0400;  // paragraphs: 16 KB

// Code indices: level + 10 in game mode 1; the level-code screen searches 0-18.
constexpr uint8_t LEVEL_CODE_MODE_1_INDEX = 10;
constexpr uint16_t LEVEL_CODES_SEARCHED = 19;
constexpr uint16_t LEVEL_CODE_DIRECT_LIMIT = 19;    // a direct choice: value - 1 up to this

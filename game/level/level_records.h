// The object part of the level block as the level file stores it: the fixed-size lists of
// doors, moving blocks, breakable blocks, bonus placements and platforms, the enemy spawn
// list of variable-length entries, the roaming boss, and the map patch list that the
// loader builds after the tile map. Offsets of the fields inside one record; the lists'
// places in the data segment are in game/memory_picture.h. Words are little-endian; a map
// offset is row * 256 + column in the tile map at `map_segment`.
#pragma once

#include <cstdint>

// A list entry that is empty, used up or gone, and the end of the map patch list.
constexpr uint16_t NO_RECORD = 0xFFFF;

// DoorRecord, 7 bytes, 20 in `door_list`.
constexpr uint16_t DOOR_TRIGGER = 0;        // word: map offset
constexpr uint16_t DOOR_CAMERA_COLUMN = 2;  // byte
constexpr uint16_t DOOR_CAMERA_ROW = 3;     // byte
constexpr uint16_t DOOR_PLAYER_COLUMN = 4;  // byte
constexpr uint16_t DOOR_PLAYER_ROW = 5;     // byte
constexpr uint16_t DOOR_CAMERA_FREEZE = 6;  // byte: the new `camera_freeze`
constexpr uint16_t DOOR_RECORD_SIZE = 7;
constexpr uint16_t DOOR_COUNT = 20;

// MovingBlockRecord, 10 bytes, 15 in `moving_block_list`.
constexpr uint16_t MOVING_BLOCK_MAP_OFFSET = 0;  // word: top-left tile; NO_RECORD empty
constexpr uint16_t MOVING_BLOCK_WIDTH = 2;       // byte: columns
constexpr uint16_t MOVING_BLOCK_HEIGHT = 3;      // byte: rows
constexpr uint16_t MOVING_BLOCK_TRIGGER = 4;     // word: FFFFh idle or done, FFFEh rising
constexpr uint16_t MOVING_BLOCK_PATCH_ROW = 6;   // word: its last saved row in the patch list
constexpr uint16_t MOVING_BLOCK_RISE = 8;        // byte: rows it still rises
constexpr uint16_t MOVING_BLOCK_RECORD_SIZE = 10;
constexpr uint16_t MOVING_BLOCK_COUNT = 15;

// SpawnEntry: a length byte, then the entry; the list ends at a length above 32h.
constexpr uint16_t SPAWN_LENGTH = 0;         // byte: 1-32h, the distance to the next
constexpr uint16_t SPAWN_TYPE = 1;           // byte: bits 0-6 handler, bit 7 mode 1 only
constexpr uint16_t SPAWN_SPRITE = 2;         // word: start sprite; NO_RECORD used up
constexpr uint16_t SPAWN_FLAGS = 4;          // byte
constexpr uint16_t SPAWN_HIT_POINTS = 5;     // byte
constexpr uint16_t SPAWN_DELAY = 6;          // byte
constexpr uint16_t SPAWN_TIMER = 7;          // byte
constexpr uint16_t SPAWN_POPUP_BASE = 8;     // byte, signed
constexpr uint16_t SPAWN_POSITION = 9;       // 4 bytes, by type
constexpr uint16_t SPAWN_PARAMETERS = 0x0D;  // the rest, by type
constexpr uint8_t SPAWN_LONGEST = 0x32;      // a larger length byte ends the list
constexpr uint16_t SPAWN_LIST_SIZE = 2048;

// BlockEntry, 5 bytes, 80 in `block_list`.
constexpr uint16_t BLOCK_TILE = 0;        // byte: put into the map at load
constexpr uint16_t BLOCK_TILE_UNDER = 1;  // byte: the map tile it covers
constexpr uint16_t BLOCK_HITS = 2;        // byte: bit 7 counts hits, bit 6 rubble kind
constexpr uint16_t BLOCK_MAP_OFFSET = 3;  // word: NO_RECORD none or gone
constexpr uint16_t BLOCK_ENTRY_SIZE = 5;
constexpr uint16_t BLOCK_COUNT = 80;

// BonusPlacement, 7 bytes, 70 in `bonus_placement_list`.
constexpr uint16_t BONUS_X = 0;       // word, pixels
constexpr uint16_t BONUS_Y = 2;       // word, pixels
constexpr uint16_t BONUS_SPRITE = 4;  // word: NO_RECORD taken or none
constexpr uint16_t BONUS_BOB = 6;     // byte, signed -3..3
constexpr uint16_t BONUS_PLACEMENT_SIZE = 7;
constexpr uint16_t BONUS_PLACEMENT_COUNT = 70;

// PlatformRecord, 15 bytes, 16 in `platform_list`.
constexpr uint16_t PLATFORM_X = 0;        // word, pixels
constexpr uint16_t PLATFORM_Y = 2;        // word, pixels
constexpr uint16_t PLATFORM_SPRITE = 4;   // word: NO_RECORD no platform
constexpr uint16_t PLATFORM_FLAGS = 6;    // byte
constexpr uint16_t PLATFORM_SPEED = 7;    // byte, signed
constexpr uint16_t PLATFORM_RELOAD = 9;   // byte
constexpr uint16_t PLATFORM_MOTION = 10;  // 5 bytes, by kind
constexpr uint16_t PLATFORM_RECORD_SIZE = 15;
constexpr uint16_t PLATFORM_COUNT = 16;

// RoamingBossRecord, 12 bytes.
constexpr uint16_t BOSS_X_MINIMUM = 0;   // word
constexpr uint16_t BOSS_X_MAXIMUM = 2;   // word
constexpr uint16_t BOSS_LEAP = 4;        // byte
constexpr uint16_t BOSS_HIT_POINTS = 5;  // word
constexpr uint16_t BOSS_STATE = 7;       // byte: 0-7, FFh none
constexpr uint16_t BOSS_X = 8;           // word
constexpr uint16_t BOSS_Y = 10;          // word
constexpr uint16_t ROAMING_BOSS_RECORD_SIZE = 12;

// MapPatch: a header, then rows * columns tile bytes, row by row from the top.
constexpr uint16_t PATCH_MAP_OFFSET = 0;  // word: NO_RECORD ends the list
constexpr uint16_t PATCH_ROWS = 2;        // byte
constexpr uint16_t PATCH_COLUMNS = 3;     // byte
constexpr uint16_t PATCH_TILES = 4;

// Sprite numbers: the level file's two ranges become the game's from these numbers on.
constexpr uint16_t FIRST_RANGE_SPRITE = 0x35;
constexpr uint16_t SECOND_RANGE_SPRITE = 0x138;
// The 16 code-digit sprites, 0 to F; bits 13-15 of a sprite word are flags.
constexpr uint16_t CODE_DIGIT_SPRITE = 0x11B;
constexpr uint16_t LAST_CODE_DIGIT_SPRITE = 0x12A;
constexpr uint16_t SPRITE_NUMBER_BITS = 0x1FFF;

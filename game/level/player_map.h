// The numbers the player's frame update, map collision and tile handlers share with the
// game's data and with each other: the keys the frame update serves, the contact flags of
// the ground check, the tile table bits the handlers test, and the power-up part table's
// records. Where the tables lie: game/memory_picture.h.
#pragma once

#include <cstdint>

// Scan codes of the keys the frame update reads from `key_table` (slot = KEY_TABLE + code).
constexpr uint8_t KEY_PAUSE_SCAN = 0x19;      // P: the game stands still until P again
constexpr uint8_t KEY_LOSE_LIFE_SCAN = 0x3B;  // F1: give up a life
constexpr uint8_t KEY_QUIT_SCAN = 0x3C;       // F2: quit to the game-over path

// `player_contact`: 0 before the ground check.
constexpr uint8_t PLAYER_CONTACT_AIRBORNE = 0x01;   // bit: no ground under the feet
constexpr uint8_t PLAYER_CONTACT_STANDING = 0x02;
constexpr uint8_t PLAYER_CONTACT_ABOVE_MAP = 0xFF;  // the feet above the map's top line

// `step_on_tile_pos` when no step-on tile is pressed.
constexpr uint16_t STEP_ON_NONE = 0x55AA;

// `tile_attribute_table` bits (bit 6 is TILE_ATTRIBUTE_FOREGROUND).
constexpr uint8_t TILE_ATTRIBUTE_STEP_ON = 0x20;  // shown as the next tile while stood on
constexpr uint8_t TILE_ATTRIBUTE_SWARM = 0x10;    // releases a swarm flyer
constexpr uint8_t TILE_ATTRIBUTE_EDGE = 0x0F;     // the edge handler's index
// `tile_side_class_table` bit: a wall the push-outs leave.
constexpr uint8_t TILE_SIDE_WALL = 0x01;
// `tile_slope_table` bits: a slope rising or falling by a third of the column inside the
// tile (low nibble: its base height); neither: the byte is a plain height.
constexpr uint8_t SLOPE_RISING = 0x10;
constexpr uint8_t SLOPE_FALLING = 0x20;

// `level_flags` bit 0 as the landing reads it: no bounce after a long fall.
constexpr uint8_t LEVEL_FLAG_NO_LANDING_BOUNCE = 0x01;
// The level whose fall out of the map is the game's end (`exit_request` FFh).
constexpr uint8_t FINAL_LEVEL = 0x0E;
constexpr uint8_t EXIT_FINAL = 0xFF;

// PowerUpPartEntry, 6 bytes, in `power_up_part_table` up to a frame word of 0: the part
// sprite shown in slot 0 for a player frame.
constexpr uint16_t PART_ENTRY_FRAME = 0;   // word: player sprite number
constexpr uint16_t PART_ENTRY_SPRITE = 2;  // word: the part's sprite word (79h up: by thrust)
constexpr uint16_t PART_ENTRY_X = 4;       // signed byte, mirrored facing left
constexpr uint16_t PART_ENTRY_Y = 5;       // signed byte
constexpr uint16_t PART_ENTRY_SIZE = 6;
constexpr uint16_t PART_BY_THRUST = 0x79;  // sprite words from here take thrust_sprite_table's

// Test tooling (never part of the program): the player's tables of the game's data segment
// with contents of our own: `input_state_table`, `player_state_table` (the real handler
// IPs), `player_anim_table` with its AnimScripts (a script may end in a jump word back to
// one of its frames), `jump_impulse_table`, `idle_anim_windows` and `weapon_table` with the
// weapons' frame lists and projectile launch descriptors, the run of tile handler IPs the
// map collision reads, the power-up part sprites by frame and by thrust, and the sprites'
// sizes (the player's heights). The tables go to their places in the memory picture; the
// scripts and frame lists they point to are laid out from a free offset of the data
// segment.
#pragma once

#include <cstdint>
#include <vector>

#include "game/memory_picture.h"

// One AnimScript: its frame words, and the index of the frame that a jump word after the
// last one leads back to (-1: no jump word; the script then must not be stepped past its
// end).
struct PlayerScript {
  std::vector<uint16_t> frames;
  int loop_to = -1;
};

struct WeaponFrame {
  uint16_t player_frame = 0;  // player sprite number
  uint16_t sprite = 0;        // weapon sprite word
  int16_t x = 0;              // subtracted from the player's x (negated facing left)
  int16_t y = 0;              // subtracted from the player's y
};

struct PlayerWeapon {
  uint8_t cooldown = 0;
  uint8_t strength = 0;
  uint8_t flags = 0;  // WEAPON_THROWS, behaviour in bits 1-2
  std::vector<WeaponFrame> frames;
  int16_t launch_vx = 0;
  int16_t launch_vy = 0;
  PlayerScript projectile;  // its first word is the projectile's sprite word
};

// One PowerUpPartEntry: the part sprite beside the player for one of his frames.
struct PowerUpPart {
  uint16_t frame = 0;   // player sprite number
  uint16_t sprite = 0;  // sprite word; PART_BY_THRUST and up: by power_up_thrust
  int8_t x = 0;
  int8_t y = 0;
};

constexpr int PLAYER_INPUT_VALUES = 32;
constexpr int PLAYER_STATE_HANDLERS = 40;    // 32 for normal, 8 for power-up movement
constexpr int PLAYER_ANIM_ENTRIES = 40;      // by state code, animation id, 20h + power-up code
constexpr int PLAYER_JUMP_IMPULSES = 9;
constexpr int TILE_HANDLER_WORDS = 13;  // side_tile_handler_table to minion_list
constexpr int THRUST_LEVELS = 7;

struct PlayerData {
  std::vector<uint8_t> input_states = std::vector<uint8_t>(PLAYER_INPUT_VALUES, 0);
  std::vector<uint16_t> state_handlers = std::vector<uint16_t>(PLAYER_STATE_HANDLERS, 0);
  std::vector<PlayerScript> scripts = std::vector<PlayerScript>(PLAYER_ANIM_ENTRIES);
  std::vector<int16_t> jump_impulses = std::vector<int16_t>(PLAYER_JUMP_IMPULSES, 0);
  std::vector<uint16_t> idle_windows;  // start, end, start, end, ...; ends with a start FFFFh
  std::vector<PlayerWeapon> weapons = std::vector<PlayerWeapon>(4);
  // The run at side_tile_handler_table: 3 side, 7 ground and 3 edge handler IPs.
  std::vector<uint16_t> tile_handlers = std::vector<uint16_t>(TILE_HANDLER_WORDS, 0);
  std::vector<PowerUpPart> power_up_parts;  // the table ends with a frame word of 0
  std::vector<uint16_t> thrust_sprites = std::vector<uint16_t>(THRUST_LEVELS, 0);
  // sprite_size_table: width in the low byte, height in the high byte.
  std::vector<uint16_t> sprite_sizes = std::vector<uint16_t>(SPRITE_TABLE_ENTRIES, 0);
};

// Bytes for one place of the data segment.
struct PlayerDataBytes {
  uint16_t offset = 0;
  std::vector<uint8_t> bytes;
};

// Where the synthetic game keeps the scripts and frame lists (free room of its data).
constexpr uint16_t PLAYER_DATA_ROOM = 0xA900;

// The input bits of the input value (bit 4 right ... bit 0 fire).
constexpr int PLAYER_INPUT_FIRE = 0x01;
constexpr int PLAYER_INPUT_DOWN = 0x02;
constexpr int PLAYER_INPUT_UP = 0x04;
constexpr int PLAYER_INPUT_LEFT = 0x08;
constexpr int PLAYER_INPUT_RIGHT = 0x10;

// The synthetic player's state codes (besides the ones the code fixes: 0 stand, 2 jump,
// 3 and 6 attacks with less and no recoil, 8 hurt). All inputs give codes 0-7, which both
// halves of player_state_table cover.
constexpr uint8_t SYNTHETIC_WALK = 1;         // left or right: move_slow (power-up: move_fast)
constexpr uint8_t SYNTHETIC_ATTACK_LOW = 3;   // fire with down
constexpr uint8_t SYNTHETIC_CHARGE = 4;       // down: brake_charge (power-up: coast)
constexpr uint8_t SYNTHETIC_RUN = 5;          // left or right with down: move_fast
constexpr uint8_t SYNTHETIC_ATTACK_UP = 6;    // fire with up
constexpr uint8_t SYNTHETIC_ATTACK = 7;       // fire alone or with left or right
constexpr uint8_t SYNTHETIC_HURT = 8;         // forced by update_player: the stand
// Up is the jump (2); in power-up mode its handler is jump_or_glide.

// The synthetic tile classes (the handler run's contents). Side classes index the run from
// its start, so side class 3 and 4 take the ground handlers of classes 0 and 1.
constexpr uint8_t SYNTHETIC_SIDE_OPEN = 0;     // nothing
constexpr uint8_t SYNTHETIC_SIDE_WALL = 1;     // the x step taken back (bit 0: a wall)
constexpr uint8_t SYNTHETIC_SIDE_SWARM = 2;    // a swarm flyer from tiles with the swarm bit
constexpr uint8_t SYNTHETIC_GROUND_NONE = 0;   // walk down a slope, else airborne
constexpr uint8_t SYNTHETIC_GROUND_FLOOR = 1;  // land (drop through while a door is asked for)
constexpr uint8_t SYNTHETIC_GROUND_SLIPPERY1 = 2;
constexpr uint8_t SYNTHETIC_GROUND_SLIPPERY2 = 3;
constexpr uint8_t SYNTHETIC_GROUND_SLIPPERY3 = 4;
constexpr uint8_t SYNTHETIC_GROUND_SWARM = 5;  // a swarm flyer, and no floor
constexpr uint8_t SYNTHETIC_GROUND_NOTHING = 6;
constexpr uint8_t SYNTHETIC_EDGE_NONE = 0;     // attribute nibbles
constexpr uint8_t SYNTHETIC_EDGE_CEILING = 1;  // the head bump, or the unstick push
constexpr uint8_t SYNTHETIC_EDGE_SWARM = 2;
// The synthetic player's height: 32 pixels, 40 in the jump's frames, 16 in the charge's.
constexpr uint8_t SYNTHETIC_PLAYER_HEIGHT = 0x20;
constexpr uint8_t SYNTHETIC_JUMP_HEIGHT = 0x28;
constexpr uint8_t SYNTHETIC_CHARGE_HEIGHT = 0x10;

// The synthetic player: the codes above on the inputs, every handler at its code, a script
// of its own for every state code and animation id (frame numbers 10h * entry + n; attack
// scripts 900h + 10h * entry + n with a release frame; each script ending in a jump word), nine impulses, two idle
// windows and four weapons (1 and 3 throw); the tile classes above; part sprites for the
// power-up standing frames and the glide frames 30h-33h (30h by thrust); sprites 16 pixels
// wide.
PlayerData player_data_synthetic();

// The tables at their places, the scripts and frame lists from `room` on, in that order.
std::vector<PlayerDataBytes> player_data_bytes(const PlayerData& data, uint16_t room);
// Where player_data_bytes put entry n's script, and weapon w's frame list.
uint16_t player_data_script_offset(const PlayerData& data, uint16_t room, int entry);
uint16_t player_data_frame_list_offset(const PlayerData& data, uint16_t room, int weapon);

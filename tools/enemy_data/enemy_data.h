// Test tooling (never part of the program): the enemies' tables of the game's data segment
// with contents of our own: the enemy animation scripts (`enemy_anim_scripts`), the
// substitute frame table, the ambush offsets, sprites at the numbers they show, and
// SpawnEntry records for spawn lists.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sprite_bank/sprite_bank.h"

// The synthetic scripts: type t's frames are ENEMY_DATA_FRAMES_PER_TYPE * t + k. Its words,
// after the header: the walk (frames 0, 1 with the action flag, 2), the second sequence
// (3, 4 with the action flag), the third (5 with the action flag), the death mark, the death sequence (6, 7);
// each sequence closed by the jump back to its first word.
constexpr int ENEMY_DATA_TYPES = 13;
constexpr int ENEMY_DATA_FRAMES_PER_TYPE = 8;
constexpr uint16_t ENEMY_DATA_ACTION_FLAG = 0x2000;  // bit 13 of a frame word

// Frame k of type t (no flags), and its sprite number.
uint16_t enemy_data_frame(int type, int k);
uint16_t enemy_data_sprite(int type, int k);
// The frames each sequence of a type shows in turn, flags included (sequence 3: the death).
std::vector<uint16_t> enemy_data_sequence(int type, int sequence);

// The words from `enemy_anim_scripts` on: a first word the header search never tests, then
// the types 0-12 in order.
std::vector<uint16_t> enemy_data_script_words();
// Where type t's script (its header) and the first word of its sequence n lie.
uint16_t enemy_data_script_offset(int type);
uint16_t enemy_data_sequence_offset(int type, int sequence);

// The substitute frame table: sprites of type 1's frames 0-2 show the common sprite 3, type
// 2's frame 5 the common sprite 7; the last record's `from` lies above every sprite number.
struct SubstituteFrame {
  uint16_t from = 0;
  uint16_t to = 0;
  uint16_t replacement = 0;
};
std::vector<SubstituteFrame> enemy_data_substitutes();
std::vector<uint8_t> enemy_data_substitute_bytes();

// The eight ambush offsets (pixels from the player's x).
std::vector<int16_t> enemy_data_ambush_offsets();

// The circle tables by 8-bit angle (a full turn in 256), radius 127 rounded: x the sine,
// y the cosine, so the angle 0 points straight down and 40h to the right.
int8_t enemy_data_circle_x(int angle);
int8_t enemy_data_circle_y(int angle);
std::vector<uint8_t> enemy_data_circle_x_bytes();
std::vector<uint8_t> enemy_data_circle_y_bytes();

// The sprites, numbered as the game's sprite tables number them: frame k of every type
// shows the synthetic bank's sprite k (tools/sprite_bank), every common sprite a substitute
// names the bank's sprite of its number; every other number a blank pixel.
std::vector<SyntheticSprite> enemy_data_sprite_set();

// A SpawnEntry: its length is 0Dh plus the parameters.
struct SpawnEntryData {
  uint8_t type = 0;  // bit 7: mode 1 only
  uint16_t sprite = 0;
  uint8_t flags = 0;
  uint8_t hit_points = 0;
  uint8_t delay = 0;
  uint8_t timer = 0;
  int8_t popup_base = 0;
  uint16_t x = 0;  // or the tile box's column and row (low, high byte)
  uint16_t y = 0;  // or its width and height
  std::vector<uint8_t> parameters;
};
std::vector<uint8_t> spawn_entry_bytes(const SpawnEntryData& entry);
// The entries one after the other, ended by a length byte of FFh.
std::vector<uint8_t> spawn_list_bytes(const std::vector<SpawnEntryData>& entries);

// Test tooling (never part of the program): the game's own tables of the synthetic game's
// data segment that the player and the enemies run on, with contents of our own, and the
// sprites they show.
//
// - The player: the state by input and the handler of every state code (as the synthetic
//   player of tools/player_data has them: walk, run, jump, charge and three attacks), the
//   animation table pointing at a few shared scripts in the room between the intro's walk
//   script and the cut-scene's slide script (7BB1-7C6A), the jump impulses, the idle
//   windows, the four weapons with their frame lists and projectiles, the tile handlers'
//   run, the power-up parts and thrust sprites, the projectiles' behaviours, and the
//   cut-scene's slide and tally scripts. The player's sprites are figures of our own, 16
//   pixels wide (the intro's walk 24): 32 tall walking and attacking, 40 jumping and falling,
//   16 crouching.
// - The enemies: the animation scripts, the substitute frames and the ambush offsets of
//   tools/enemy_data, their sprites at the second range (138h on) where the bank is blank.
//
//   game_data.cpp
#pragma once

#include <cstdint>
#include <vector>

#include "tools/game_image/game_image.h"
#include "tools/player_data/player_data.h"
#include "tools/sprite_bank/sprite_bank.h"

// The player's sprites, below the first range of the level's sprites (35h) where the game
// keeps his: the walk is the intro's walk (14h-16h); the game's own fixed frames are the
// fall (0Ch, and 0Dh after a long fall, which the game over shows too), the death (21h),
// the power-up rise (2Dh) and the glide (30h-33h). Our scripts add the jump, the crouch and
// the attack; the weapons, their projectiles, a power-up part and a thrust sprite follow.
constexpr uint16_t GAME_IMAGE_PLAYER_WALK = 0x14;
constexpr uint16_t GAME_IMAGE_PLAYER_JUMP = 0x08;
constexpr uint16_t GAME_IMAGE_PLAYER_FALL = 0x0C;
constexpr uint16_t GAME_IMAGE_PLAYER_CROUCH = 0x0E;
constexpr uint16_t GAME_IMAGE_PLAYER_ATTACK = 0x17;
constexpr uint16_t GAME_IMAGE_WEAPON_SPRITE = 0x1B;
constexpr uint16_t GAME_IMAGE_PLAYER_DEATH = 0x21;
constexpr uint16_t GAME_IMAGE_PROJECTILE_SPRITE = 0x22;
constexpr uint16_t GAME_IMAGE_POWER_UP_PART = 0x2A;
constexpr uint16_t GAME_IMAGE_THRUST_SPRITE = 0x2B;
constexpr uint16_t GAME_IMAGE_PLAYER_RISE = 0x2D;
constexpr uint16_t GAME_IMAGE_PLAYER_GLIDE = 0x30;
constexpr int GAME_IMAGE_PLAYER_WIDTH = 16;
constexpr int GAME_IMAGE_PLAYER_HEIGHT = 32;
constexpr int GAME_IMAGE_PLAYER_JUMP_HEIGHT = 40;
constexpr int GAME_IMAGE_PLAYER_CROUCH_HEIGHT = 16;

// The tile classes of the image's levels (the level maker's `side`, `ground` and `attribute`
// commands): as tools/player_data's synthetic classes, except that ground class 1 is a plain
// floor (the landing alone) and class 6 the floor the player drops through while a door is
// asked for (walking or braking asks for one).
constexpr uint8_t GAME_IMAGE_SIDE_WALL = SYNTHETIC_SIDE_WALL;
constexpr uint8_t GAME_IMAGE_GROUND_FLOOR = SYNTHETIC_GROUND_FLOOR;
constexpr uint8_t GAME_IMAGE_GROUND_DOOR = SYNTHETIC_GROUND_NOTHING;
constexpr uint8_t GAME_IMAGE_EDGE_CEILING = SYNTHETIC_EDGE_CEILING;

// The tables at their places.
std::vector<GameImageDataPatch> game_image_game_data();
// The player's and the enemies' sprites into the bank (the enemies' only over blank ones).
void game_image_add_game_data_sprites(std::vector<SyntheticSprite>* bank);
// The script each player_anim_table entry points at, and where it lies.
uint16_t game_image_player_script(int entry);

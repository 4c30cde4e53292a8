// The player's records and numbers that the state handlers, the attack and the physics
// share with the game's data: the weapon table's entries and frame lists, the AnimScript
// words, the animation ids the stand handler picks, the dust puff's sprite and the
// physics' speed limits. Where the tables lie: game/memory_picture.h.
#pragma once

#include <cstdint>

// WeaponEntry, 5 bytes, 4 in `weapon_table` by `weapon_index`.
constexpr uint16_t WEAPON_ENTRY_FRAME_LIST = 0;  // word: its WeaponFrameEntry list
constexpr uint16_t WEAPON_ENTRY_COOLDOWN = 2;    // byte: the new `attack_cooldown`
constexpr uint16_t WEAPON_ENTRY_STRENGTH = 3;    // byte: the new `weapon_strength`
constexpr uint16_t WEAPON_ENTRY_FLAGS = 4;       // byte: WEAPON_THROWS, behaviour in bits 1-2
constexpr uint16_t WEAPON_ENTRY_SIZE = 5;
constexpr uint16_t WEAPON_COUNT = 4;
constexpr uint8_t WEAPON_THROWS = 0x01;          // a projectile leaves at the release frame

// WeaponFrameEntry, 8 bytes: the weapon's sprite by the player's frame. The word
// WEAPON_FRAME_LIST_END ends the list; the projectile's launch descriptor follows it: vx
// word, vy word, then the projectile's AnimScript.
constexpr uint16_t WEAPON_FRAME_PLAYER_FRAME = 0;  // word: player sprite number
constexpr uint16_t WEAPON_FRAME_SPRITE = 2;        // word: weapon sprite word
constexpr uint16_t WEAPON_FRAME_X = 4;             // word: subtracted from the player's x
constexpr uint16_t WEAPON_FRAME_Y = 6;             // word: subtracted from the player's y
constexpr uint16_t WEAPON_FRAME_SIZE = 8;
constexpr uint16_t WEAPON_FRAME_LIST_END = 0x55AA;
constexpr uint16_t LAUNCH_VX = 2;                  // after the end word
constexpr uint16_t LAUNCH_VY = 4;
constexpr uint16_t LAUNCH_SCRIPT = 6;

// AnimScript words: a frame (bit 15 clear), or a jump (bit 15 set) whose value, a negative
// byte distance, is added to its own address; the word found there is shown.
constexpr uint16_t ANIM_WORD_JUMP = 0x8000;
constexpr uint16_t ANIM_WORD_RELEASE = 0x4000;  // the attack's release frame
constexpr uint8_t ANIM_FLAG_RELEASE = 0x40;     // the same bit in `player_anim_flags`

// Animation ids of the stand handler (script at player_anim_table + 2 * id).
constexpr uint8_t PLAYER_ANIM_EXERTION = 0x10;
constexpr uint8_t PLAYER_ANIM_IDLE = 0x11;
constexpr uint8_t PLAYER_ANIM_SLIDE = 0x12;
constexpr uint8_t PLAYER_ANIM_LOOK_AHEAD = 0x13;
// The second half of `player_state_table` and of the state scripts: power-up movement.
constexpr uint16_t POWER_UP_TABLE_OFFSET = 0x40;

// The state codes the code itself fixes.
constexpr uint8_t STATE_STANDING = 0;
constexpr uint8_t STATE_JUMPING = 2;
constexpr uint8_t STATE_LOW_RECOIL = 3;  // attack recoil -20h
constexpr uint8_t STATE_NO_RECOIL = 6;   // attack recoil 0
constexpr uint8_t STATE_HURT = 8;        // forced while the hurt is this fresh:
constexpr uint8_t HURT_FORCE_TIME = 0x16;

// `attack_in_progress` while an attack's script is before its release frame.
constexpr uint8_t ATTACK_RUNNING = 0x40;

// Speed limits (1/16 px a frame) the callers of accelerate_player_x and
// apply_player_gravity pass in BP.
constexpr uint16_t SLOW_SPEED_LIMIT = 0x20;
constexpr uint16_t JUMP_SPEED_LIMIT = 0x30;
constexpr uint16_t FAST_SPEED_LIMIT = 0x50;
constexpr uint16_t FALL_SPEED_LIMIT = 0xC0;
// After a drift, `player_vx` is not below this (-60h).
constexpr uint16_t DRIFT_SPEED_FLOOR = 0xFFA0;

// The sprite a dust puff starts with.
constexpr uint16_t DUST_PUFF_SPRITE = 0x35;

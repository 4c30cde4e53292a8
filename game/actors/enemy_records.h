// The records all enemy code shares: the enemy's sprite slot (EnemyRecord), what the enemy
// code keeps in its SpawnEntry beyond the fields of game/level/level_records.h, the words of
// the enemy animation scripts and of the substitute frame table. Places of the lists and
// tables: game/memory_picture.h.
#pragma once

#include <cstdint>

// EnemyRecord: a SpriteObject of `enemy_objects` (x, y and the sprite word as every
// SpriteObject has them), 18 bytes.
constexpr uint16_t ENEMY_ENTRY = 6;        // word: DS offset of the enemy's SpawnEntry
constexpr uint16_t ENEMY_VX = 8;           // signed word, 1/16 px a frame; FFFFh: stands, faces left
constexpr uint16_t ENEMY_VY = 10;          // signed word, 1/16 px a frame, + down
constexpr uint16_t ENEMY_ANIM_PTR = 12;    // word: the next word of its animation script
constexpr uint16_t ENEMY_STATE = 14;       // byte: the behaviour's state, 0 at spawn
constexpr uint16_t ENEMY_HIT_POINTS = 15;  // byte
constexpr uint16_t ENEMY_STOMPS = 16;      // byte: stomps in bits 0-1, bounces in bits 2-7
constexpr uint16_t ENEMY_RECORD_SIZE = 18;
constexpr uint8_t ENEMY_DYING = 0xFF;      // the state of a killed enemy
// States from this one on release the entry when the enemy goes out of sight.
constexpr uint8_t ENEMY_RELEASING_STATES = 0x0A;
// vx of an enemy that stands facing left: the loop does not move it.
constexpr uint16_t ENEMY_STANDING_LEFT = 0xFFFF;

// SpawnEntry: the position of the enemy, or the tile box of the box handlers.
constexpr uint16_t SPAWN_X = 0x09;           // word, pixels
constexpr uint16_t SPAWN_Y = 0x0B;           // word, pixels (feet line)
constexpr uint16_t SPAWN_BOX_COLUMN = 0x09;  // byte, tiles
constexpr uint16_t SPAWN_BOX_ROW = 0x0A;     // byte
constexpr uint16_t SPAWN_BOX_WIDTH = 0x0B;   // byte: columns after the first
constexpr uint16_t SPAWN_BOX_HEIGHT = 0x0C;  // byte: rows after the first
// Type byte bit 7: the entry takes part in game mode 1 only.
constexpr uint8_t SPAWN_TYPE_MODE1_ONLY = 0x80;
// Start sprite of an entry that never spawns again.
constexpr uint16_t SPAWN_USED_UP = 0xFFFF;

// SpawnEntry flags (+4).
constexpr uint8_t SPAWN_FLAG_DIES_FALLING = 0x01;
constexpr uint8_t SPAWN_FLAG_MAY_RESPAWN = 0x02;
constexpr uint8_t SPAWN_FLAG_ALIVE = 0x04;
constexpr uint8_t SPAWN_FLAG_MAP_COLLISION = 0x08;
constexpr uint8_t SPAWN_FLAG_DORMANT = 0x10;
constexpr uint8_t SPAWN_FLAG_NO_BOUNCE = 0x20;
constexpr uint8_t SPAWN_FLAG_WALL_CLIMBER = 0x40;
constexpr uint8_t SPAWN_FLAG_CLIMBING = 0x80;

// The behaviours' parameters in the entry (from +0Dh on).
constexpr uint16_t CHARGER_SPEED = 0x0D;      // signed byte, * 16
constexpr uint16_t LEAPER_SPEED_X = 0x0D;     // signed byte, * 16
constexpr uint16_t LEAPER_SPEED_UP = 0x0E;    // signed byte, * 16
constexpr uint16_t LEAPER_FALL_LIMIT = 0x0F;  // signed byte, * 16
constexpr uint16_t HOPPER_RUN_SPEED = 0x0D;   // byte, 1/16 px a frame
constexpr uint16_t PATROL_LEFT = 0x0D;        // word, pixels
constexpr uint16_t PATROL_RIGHT = 0x0F;       // word, pixels
constexpr uint16_t PATROL_SPEED = 0x11;       // signed byte: the current speed
constexpr uint16_t PATROL_TOP_SPEED = 0x12;   // byte
constexpr uint16_t JUMPER_RANGE_X = 0x0D;     // byte, tiles
constexpr uint16_t JUMPER_SPEED_UP = 0x0E;    // signed byte, * 16
constexpr uint16_t JUMPER_SPEED_X = 0x0F;     // signed byte, * 16
constexpr uint16_t JUMPER_RANGE_Y = 0x10;     // byte, tiles
constexpr uint16_t PENDULUM_RADIUS = 0x0D;         // byte: the thread's length, pixels
constexpr uint16_t PENDULUM_LARGEST_ANGLE = 0x0E;  // byte
constexpr uint16_t PENDULUM_ANGLE = 0x0F;          // signed byte
constexpr uint16_t PENDULUM_SPEED = 0x10;          // signed byte: the angle's change a frame
constexpr uint16_t DIVER_RANGE_X = 0x0D;           // byte, tiles
constexpr uint16_t DIVER_SPEED = 0x0E;             // signed byte, * 16
constexpr uint16_t FLYER_RANGE_X = 0x0D;           // byte, tiles: it wakes within
constexpr uint16_t FLYER_SPEED_X = 0x0E;           // signed byte, 1/8 px a frame
constexpr uint16_t FLYER_SPEED_Y = 0x0F;           // signed byte, 1/8 px a frame
constexpr uint16_t FLYER_COURSE_FRAMES = 0x10;     // byte: frames to the next course change
constexpr uint16_t FLYER_FINE_X = 0x11;            // word, 1/8 px
constexpr uint16_t FLYER_FINE_Y = 0x13;            // word, 1/8 px
constexpr uint16_t SWOOPER_RANGE_X = 0x0D;         // byte, tiles
constexpr uint16_t SWOOPER_RANGE_Y = 0x0E;         // byte, tiles
constexpr uint16_t SWOOPER_SPEED = 0x0F;           // byte, * 16
constexpr uint16_t DROPPER_RANGE_X = 0x0D;         // byte, tiles
constexpr uint16_t YOYO_DEPTH = 0x0D;              // signed byte, pixels below the pivot
constexpr uint16_t YOYO_SPEED = 0x0E;              // signed byte, * 16

// The enemy animation scripts: per type the header word and the type number, then the
// sequences of frame words (bits 0-12 the frame, sprite frame + SECOND_RANGE_SPRITE; bits
// 13-14 flags for the behaviour), each closed by a negative word, the byte distance back.
constexpr uint16_t ANIM_TYPE_HEADER = 0x7D01;
constexpr uint16_t ANIM_DEATH_MARK = 0x7D00;  // the death sequence follows
constexpr uint16_t ANIM_FRAME_BITS = 0x1FFF;
constexpr uint8_t ANIM_FLAG_BITS = 0xE0;      // of the word's high byte, for the behaviour

// SubstituteFrame, 6 bytes, sorted by `from`: a power-up shows the sprites from-to as the
// common sprite replacement + FIRST_RANGE_SPRITE, frozen.
constexpr uint16_t SUBSTITUTE_FROM = 0;
constexpr uint16_t SUBSTITUTE_TO = 2;
constexpr uint16_t SUBSTITUTE_REPLACEMENT = 4;
constexpr uint16_t SUBSTITUTE_RECORD_SIZE = 6;

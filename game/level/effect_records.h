// The records of the level screen's small effects and the camera's states: sparks and the
// swarm (their lists' places are in game/memory_picture.h), and the values the camera and
// the screen shake compare with.
#pragma once

#include <cstdint>

// SparkRecord, 6 bytes, 20 in `spark_list`: a pixel shown for one frame.
constexpr uint16_t SPARK_X = 0;         // word, world pixels; SPARK_FREE = free
constexpr uint16_t SPARK_Y = 2;         // word, world pixels
constexpr uint16_t SPARK_ANGLE = 4;     // byte: index of the circle tables
constexpr uint16_t SPARK_DISTANCE = 5;  // signed byte: how far along the angle
constexpr uint16_t SPARK_RECORD_SIZE = 6;
constexpr uint16_t SPARK_COUNT = 20;
constexpr uint16_t SPARK_FREE = 0xFFFF;

// SwarmRecord, 8 bytes, 20 in `swarm_list`: an insect of one pixel.
constexpr uint16_t SWARM_X = 0;          // word, 1/8 pixel; SWARM_FREE = free
constexpr uint16_t SWARM_Y = 2;          // word, 1/8 pixel
constexpr uint16_t SWARM_VX = 4;         // signed byte, 1/8 pixel a frame
constexpr uint16_t SWARM_VY = 5;         // signed byte
constexpr uint16_t SWARM_COUNTDOWN = 6;  // signed byte: frames to the next re-aim; bit 0 colour
constexpr uint16_t SWARM_FLEE = 7;       // byte: bits 0-2 non-zero, away from the player
constexpr uint16_t SWARM_RECORD_SIZE = 8;
constexpr uint16_t SWARM_COUNT = 20;
constexpr uint16_t SWARM_FREE = 0x55AA;
constexpr uint8_t SWARM_FLEE_BITS = 0x07;
// The insects aim this many pixels above the player's feet.
constexpr uint16_t SWARM_AIM_ABOVE_FEET = 32;

// A dust puff's frames run from DUST_PUFF_SPRITE (game/level/player_records.h), the one it
// is spawned with, to the frame before this one; this one frees it.
constexpr uint16_t DUST_PUFF_END_SPRITE = 0x3A;

// `camera_h_scroll_state`.
constexpr uint8_t CAMERA_IDLE = 0;
constexpr uint8_t CAMERA_SCROLLING_RIGHT = 1;
constexpr uint8_t CAMERA_SCROLLING_LEFT = 2;

// Player states the screen shake does not lift.
constexpr uint8_t PLAYER_STATE_SHAKE_EXEMPT = 0x05;
constexpr uint8_t PLAYER_STATE_SHAKE_EXEMPT_OTHER = 0x20;
// The shake lifts the player this many pixels on each shaken frame.
constexpr uint16_t SHAKE_LIFT_PIXELS = 3;

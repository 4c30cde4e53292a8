// Entry IPs of the game's level and player routines (code segment 0130h). Callers in every
// subsystem reach them by these names.
#pragma once

#include <cstdint>

constexpr uint16_t ADD_LIFE = 0x65D6;
constexpr uint16_t INIT_LEVEL = 0x5237;
constexpr uint16_t UPDATE_DUST_PUFFS = 0x581E;
constexpr uint16_t UPDATE_PLATFORMS = 0x4907;
constexpr uint16_t UPDATE_PLAYER = 0x5850;
constexpr uint16_t CHECK_DOOR_TELEPORT = 0x52FE;
constexpr uint16_t UPDATE_MOVING_BLOCKS = 0x53F6;
constexpr uint16_t SCROLL_CAMERA = 0x5643;
constexpr uint16_t UPDATE_DRAW_SPARKS = 0x4B8E;
constexpr uint16_t UPDATE_DRAW_SWARM = 0x54AB;
constexpr uint16_t CHECK_LEVEL_STATE = 0x4C69;
constexpr uint16_t UPDATE_SCREEN_SHAKE = 0x4C30;
constexpr uint16_t RESET_SPRITE_OBJECTS = 0x55FC;
constexpr uint16_t SCROLL_CAMERA_FORCED = 0x5634;
// The level start's, the camera's and the small effects' routines of their own.
constexpr uint16_t APPLY_MAP_PATCHES = 0x52D2;
constexpr uint16_t UPDATE_CAMERA = 0x5649;
constexpr uint16_t UPDATE_CAMERA_VERTICAL = 0x5663;
constexpr uint16_t UPDATE_CAMERA_HORIZONTAL = 0x57A8;

// Entry IPs of the game's enemy, item and boss routines (code segment 0130h). Callers in
// every subsystem reach them by these names.
#pragma once

#include <cstdint>

constexpr uint16_t SPAWN_SCORE_POPUP = 0x8875;
constexpr uint16_t CHECK_WEAPONS_VS_ENEMIES_AND_BLOCKS = 0x88D7;
constexpr uint16_t UPDATE_ENEMIES_AND_BOSSES = 0x6822;
constexpr uint16_t UPDATE_PLAYER_PROJECTILES = 0x6210;
constexpr uint16_t UPDATE_BOUNCING_ITEMS = 0x60FE;
constexpr uint16_t UPDATE_RISING_POPUPS = 0x60DF;
constexpr uint16_t CHECK_PLAYER_VS_ENEMIES_AND_ITEMS = 0x8295;
constexpr uint16_t ACTIVATE_BONUS_PLACEMENTS = 0x8922;
constexpr uint16_t CHECK_COLLECTABLE_SETS = 0x67D7;
constexpr uint16_t FIND_FREE_PROJECTILE_SLOT = 0x627C;

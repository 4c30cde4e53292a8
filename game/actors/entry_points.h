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
// Pop-ups, bouncing items and projectiles.
constexpr uint16_t PROJECTILE_BEHAVIOUR_FALL = 0x6272;  // projectile_behaviour_table targets
constexpr uint16_t PROJECTILE_BEHAVIOUR_RISE = 0x6277;
constexpr uint16_t PROJECTILE_STRAIGHT = 0x6271;  // the RET that ends update_player_projectiles
constexpr uint16_t SPRITES_OVERLAP = 0x66D3;
// Breakable blocks and the item spawner.
constexpr uint16_t CHECK_WEAPON_VS_BLOCKS = 0x899E;
constexpr uint16_t HIT_BREAKABLE_BLOCK = 0x8A5A;
constexpr uint16_t REMOVE_BLOCK_TILE = 0x8B6E;
constexpr uint16_t BLOCK_SPAWN_POSITION = 0x8BF6;
constexpr uint16_t RANDOM_BONUS_SPRITE = 0x8C13;
constexpr uint16_t SPAWN_BOUNCING_ITEMS = 0x8D1B;
constexpr uint16_t SPAWN_BONUS_BURST = 0x94F3;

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

// The enemy loop, its map movement, the bosses it runs first, the behaviours the dispatch
// table at `enemy_behaviour_table` names, their shared tails, the spawn handlers of
// `spawn_handler_table` and the routines the enemies share.
constexpr uint16_t MOVE_ENEMY_ON_MAP = 0x698C;
constexpr uint16_t SLOPE_HEIGHT_AT_OBJECT_X = 0x6A7D;
constexpr uint16_t UPDATE_ROAMING_BOSS = 0x70D7;
constexpr uint16_t UPDATE_LEVEL5_BOSS = 0x6D34;
constexpr uint16_t UPDATE_LEVEL9_BOSS = 0x6ADD;
constexpr uint16_t UPDATE_ENEMY_CHARGER = 0x75C4;
constexpr uint16_t UPDATE_ENEMY_LEAPER = 0x760F;
constexpr uint16_t UPDATE_ENEMY_HOPPER = 0x7665;
constexpr uint16_t FALL_DEAD_HOPPER = 0x7712;
constexpr uint16_t UPDATE_ENEMY_PATROLLER = 0x773D;
constexpr uint16_t UPDATE_ENEMY_JUMPER = 0x77DE;
constexpr uint16_t UPDATE_ENEMY_DIVER = 0x7898;
constexpr uint16_t UPDATE_ENEMY_FLYER = 0x78EC;
constexpr uint16_t FACE_ENEMY_TOWARD_PLAYER = 0x7A50;
constexpr uint16_t UPDATE_ENEMY_SWOOPER = 0x7A60;
constexpr uint16_t UPDATE_ENEMY_PENDULUM = 0x7ADF;
constexpr uint16_t PLACE_ENEMY_ON_CIRCLE = 0x7B53;
constexpr uint16_t UPDATE_ENEMY_DROPPER = 0x7B91;
constexpr uint16_t UPDATE_ENEMY_YOYO = 0x7C2D;
constexpr uint16_t UPDATE_ENEMY_STATIC = 0x7C8C;
constexpr uint16_t UPDATE_ENEMY_FALLER = 0x7C90;
constexpr uint16_t FALL_DEAD_ENEMY = 0x7CDA;
constexpr uint16_t RELEASE_ENEMY_SLOT = 0x7CFF;
constexpr uint16_t SPAWN_WHEN_PLAYER_BELOW = 0x7D1B;
constexpr uint16_t SPAWN_ON_TIMER = 0x7D6E;
constexpr uint16_t SPAWN_ON_GROUND_NEAR_PLAYER = 0x7D9B;
constexpr uint16_t SPAWN_PATROLLER = 0x7E97;
constexpr uint16_t SPAWN_NEAR_SCREEN_FLAGS5 = 0x7EB5;
constexpr uint16_t SPAWN_PENDULUM = 0x7EBF;
constexpr uint16_t SPAWN_NEAR_SCREEN_FLAGS37 = 0x7ED8;
constexpr uint16_t SPAWN_STILL_NEAR_SCREEN = 0x7EE2;
constexpr uint16_t SPAWN_ENEMY_IF_NEAR_SCREEN = 0x7F26;
constexpr uint16_t SPAWN_ENEMY_AT_ENTRY = 0x7F31;
constexpr uint16_t SPAWN_ABOVE_PLAYER = 0x7F6C;
constexpr uint16_t SPAWN_THREAD_SPARKS = 0x7FD9;
constexpr uint16_t TICK_SPAWN_TIMER = 0x8001;
constexpr uint16_t FIND_FREE_SPARK = 0x8014;
constexpr uint16_t IS_POINT_NEAR_SCREEN = 0x8022;
constexpr uint16_t ANIM_BACK_TO_PREVIOUS_SEQUENCE = 0x8048;
constexpr uint16_t ANIM_TO_NEXT_SEQUENCE = 0x8058;
constexpr uint16_t FIND_FREE_ENEMY_SLOT = 0x806C;
constexpr uint16_t CHECK_ENEMY_DESPAWN = 0x8084;
constexpr uint16_t CHECK_ENEMY_DESPAWN_AT = 0x8089;
constexpr uint16_t ANIM_SKIP_TO_END_MARKER = 0x80CB;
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
// The player and the weapons against enemies and items.
constexpr uint16_t SPILL_PLAYER_ENERGY = 0x867E;
constexpr uint16_t HIT_ENEMIES_WITH_PROJECTILE = 0x8C21;
constexpr uint16_t BURST_KILLED_ENEMY = 0x8C72;
constexpr uint16_t SPRITES_OVERLAP_WITH_STOMP = 0x8D7B;
// The bosses' shared routines and the level-9 boss's helpers.
constexpr uint16_t INCREMENT_BOSS_COUNTER = 0x757A;
constexpr uint16_t SHOW_BOSS_HEALTH_BAR = 0x7585;
constexpr uint16_t CHECK_BOSS_HIT_BY_WEAPONS = 0x80DE;
constexpr uint16_t TEST_WEAPON_VS_BOSS = 0x8182;
constexpr uint16_t CHECK_PLAYER_VS_BOSS = 0x81B4;
constexpr uint16_t HURT_PLAYER_ON_BOSS_PART = 0x81F3;
constexpr uint16_t DAMAGE_PLAYER = 0x824D;
constexpr uint16_t COMPOSE_BOSS_FRAME = 0x93B2;
constexpr uint16_t PLACE_BOSS_PARTS = 0x93F6;
constexpr uint16_t LOOKUP_PART_OFFSET = 0x94DC;
constexpr uint16_t KILL_LEVEL9_BOSS = 0x6BDB;
constexpr uint16_t DRAW_LEVEL9_BOSS_FACE = 0x6C0D;
constexpr uint16_t SPAWN_BOSS_BOUNCING_ITEM = 0x6CA7;
constexpr uint16_t SPAWN_BOSS_FALLING_ITEM = 0x6CF1;

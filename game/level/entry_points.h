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
// The player's state handlers (the targets of `player_state_table`), the attack, the dust
// puffs and the physics and animation primitives.
constexpr uint16_t PLAYER_STATE_COAST = 0x5CCE;
constexpr uint16_t PLAYER_STATE_STAND = 0x5CDB;
constexpr uint16_t SPAWN_DUST_PUFF_EVERY_4TH = 0x5E11;
constexpr uint16_t SPAWN_DUST_PUFF_AT_PLAYER = 0x5E18;
constexpr uint16_t SPAWN_DUST_PUFF_AT = 0x5E41;
constexpr uint16_t PLAYER_STATE_MOVE_SLOW = 0x5E62;
constexpr uint16_t PLAYER_STATE_BRAKE_CHARGE = 0x5E96;
constexpr uint16_t CHARGE_ATTACK_METER = 0x5EB7;
constexpr uint16_t PLAYER_STATE_MOVE_FAST = 0x5EC4;
constexpr uint16_t PLAYER_STATE_JUMP_OR_GLIDE = 0x5F13;
constexpr uint16_t PLAYER_STATE_JUMP = 0x5F30;
constexpr uint16_t PLAYER_ATTACK_FRAME = 0x5F93;
constexpr uint16_t BEGIN_PLAYER_ATTACK = 0x5F96;  // inside player_attack_frame
constexpr uint16_t ACCELERATE_PLAYER_X = 0x62B1;
constexpr uint16_t APPLY_LEFTWARD_DRIFT = 0x62EC;
constexpr uint16_t APPLY_PLAYER_GRAVITY = 0x6309;
constexpr uint16_t APPLY_PLAYER_FRICTION = 0x6333;
constexpr uint16_t SET_PLAYER_ANIM = 0x635D;
constexpr uint16_t SET_PLAYER_STATE = 0x6374;
constexpr uint16_t STEP_PLAYER_ANIM = 0x638B;
constexpr uint16_t UPDATE_PLAYER_AIRBORNE = 0x63B5;
// The player's frame update, map collision, landing, slopes and tile handlers (the targets
// of the three tile handler tables), the tile redraw and the life count.
constexpr uint16_t ATTACH_POWER_UP_SPRITE = 0x484E;
constexpr uint16_t PLAYER_MAP_COLLISION = 0x5A96;
constexpr uint16_t CHECK_PLAYER_GROUND = 0x5B81;
constexpr uint16_t REDRAW_CHANGED_TILE = 0x5C7B;
constexpr uint16_t DISPATCH_SIDE_TILE = 0x5C92;
constexpr uint16_t CHECK_TOUCH_TILE_ACTION = 0x5CAC;
constexpr uint16_t WAIT_WHILE_PAUSED = 0x6294;
constexpr uint16_t SET_PLAYER_AIRBORNE = 0x6401;
constexpr uint16_t UNDO_PLAYER_X_STEP = 0x6407;
constexpr uint16_t LAND_PLAYER_ON_TILE = 0x641F;
constexpr uint16_t RESET_PLAYER_ON_GROUND = 0x64DF;
constexpr uint16_t SPAWN_TILE_EFFECT_AT_PLAYER = 0x64FA;
constexpr uint16_t TILE_HANDLER_EFFECT = 0x652C;
constexpr uint16_t TILE_HANDLER_WALL = 0x6539;
constexpr uint16_t REDRAW_MAP_TILE_IF_VISIBLE = 0x653D;
constexpr uint16_t LOSE_LIFE = 0x65AF;
constexpr uint16_t LOSE_LIFE_OR_GAME_OVER = 0x65B3;
constexpr uint16_t TILE_HANDLER_SLOPE_DOWN = 0x65EF;
constexpr uint16_t SLOPE_HEIGHT_AT_PLAYER_X = 0x661A;
constexpr uint16_t TILE_HANDLER_GROUND = 0x6645;
constexpr uint16_t TILE_HANDLER_GROUND_SLIPPERY1 = 0x6657;
constexpr uint16_t TILE_HANDLER_GROUND_SLIPPERY2 = 0x6660;
constexpr uint16_t TILE_HANDLER_GROUND_SLIPPERY3 = 0x6669;
constexpr uint16_t TILE_HANDLER_NONE = 0x6672;  // a lone RET
constexpr uint16_t TILE_HANDLER_CEILING_OR_UNSTICK = 0x6673;
// The level's end sequences, the platforms, the doors and the moving blocks: their routines
// of their own.
constexpr uint16_t LAND_PLAYER_ON_PLATFORM = 0x4B05;
constexpr uint16_t DEATH_SEQUENCE = 0x509D;
constexpr uint16_t CLEAR_ITEM_COUNTERS = 0x51DF;
constexpr uint16_t ANIMATE_CUTSCENE_ACTOR = 0x51F0;
constexpr uint16_t CLEAR_DRAW_PAGE = 0x520C;
constexpr uint16_t GET_PLAYER_MAP_POS = 0x549A;

// ProjectileRecord: the player's projectiles in slots 2-5 of `sprite_objects`
// (`projectile_objects`), the fields besides a SpriteObject's x, y and sprite word.
#pragma once

#include <cstdint>

constexpr uint16_t PROJECTILE_VX = 6;          // signed word
constexpr uint16_t PROJECTILE_BEHAVIOUR = 8;   // byte: 0-3, its handler
constexpr uint16_t PROJECTILE_ANIM_PTR = 12;   // word: the next word of its AnimScript
constexpr uint16_t PROJECTILE_VY = 14;         // signed word

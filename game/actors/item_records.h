// The records of the items in play: bouncing items (thrown rewards, spilled energy, rubble,
// boss missiles), rising score pop-ups and the bonus items that show the level's bonus
// placements; the fields besides a SpriteObject's x, y, sprite word and blink byte. Their
// slot ranges of `sprite_objects` are in game/memory_picture.h.
#pragma once

#include <cstdint>

// BouncingItemRecord.
constexpr uint16_t BOUNCING_ITEM_VX = 6;          // signed word, 1/16 px a frame
constexpr uint16_t BOUNCING_ITEM_PLACEMENT = 9;   // word: the BonusPlacement, FFFFh none
constexpr uint16_t BOUNCING_ITEM_TIMER = 12;      // signed word: moves while above 0
constexpr uint16_t BOUNCING_ITEM_VY = 14;         // signed word, + down
constexpr uint16_t BOUNCING_ITEM_LIFE = 0xC6;     // the timer a thrown item starts with
constexpr uint8_t BOUNCING_ITEM_BLINK_FRAMES = 15;  // drawn frames it blinks before it goes
constexpr uint16_t RUBBLE_LIFE = 50;              // rubble lives at most this many frames
// PopupRecord.
constexpr uint16_t POPUP_TIMER = 12;              // word: frames left
// BonusItemRecord.
constexpr uint16_t BONUS_ITEM_PLACEMENT = 9;      // word: the BonusPlacement shown

// Sprite numbers of thrown items.
constexpr uint16_t SET_REWARD_SPRITE = 0x6E;      // the five-piece set's reward
constexpr uint16_t BONUS_REWARD_SPRITE = 0x6E;    // + 1-7: a bonus block's reward
constexpr uint16_t ENERGY_PIECE_FIRST = 0x46;     // the rolling energy piece, 46h-49h
constexpr uint16_t ENERGY_PIECE_LAST = 0x49;
constexpr uint16_t RUBBLE_SPRITE = 0x134;         // rubble by level
constexpr uint16_t RUBBLE_SPRITE_LEVEL_3 = 0x132;
constexpr uint16_t RUBBLE_SPRITE_LEVELS_6_7 = 0x12C;
constexpr uint16_t RUBBLE_LAST_HIT_SPRITE = 0x136;  // the last hit's pieces in level 8
constexpr uint16_t SHOWER_SPRITE = 0xE5;          // the last hit's pieces elsewhere
constexpr uint16_t RANDOM_BONUS_BASE = 0x2080;    // collectable bonus sprites 80h-DEh
constexpr uint8_t RANDOM_BONUS_KINDS = 95;

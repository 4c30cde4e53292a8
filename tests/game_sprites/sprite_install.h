// Converted sprites of our own placed in guest memory as the sprite bank loader leaves
// them: the data back to back from a segment, and each sprite's entries of the size,
// hotspot and data tables; with the row stride and the bit-reverse table draw_objects reads.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sprite_bank/sprite_bank.h"

struct NumberedSprite {
  int number = 0;  // its sprite number (the tables' index)
  SyntheticSprite sprite;
};

// The sprites at their numbers, their data from segment:0000 on.
void install_numbered_sprites(const std::vector<NumberedSprite>& sprites, uint16_t segment);
// The set numbered 0, 1, 2, ... at SPRITE_TEST_SEGMENT.
void install_synthetic_sprites(const std::vector<SyntheticSprite>& sprites);

constexpr uint16_t SPRITE_TEST_SEGMENT = 0x3000;  // the converted sprites, back to back

// The sprite's opaque pixels painted into `picture` (colour numbers, 320 a line) with its
// top-left pixel at (left, top), flipped when mirrored, in `colour` (-1: its own colours),
// clipped to the play area's 320 x 176 as draw_objects clips.
void paint_sprite(std::vector<uint8_t>* picture, const SyntheticSprite& sprite, int left, int top,
                  int mirrored, int colour = -1);

// Sprites of our own in guest memory (sprite_install.h).
#include "tests/game_sprites/sprite_install.h"

#include "cpu/memory.h"
#include "game/graphics/sprite_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

// Writes sprites into emulated memory for drawing code to read, and separately paints the same
// sprites into a plain picture to compare with. Both installers end in install_numbered_sprites,
// which keeps one running byte position so that data and table entries agree. paint_sprite reads
// the unconverted pixels and touches no guest memory, so a conversion error cannot hide in both
// results.
uint8_t bit_reversed(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = uint8_t(r | (((v >> i) & 1) << (7 - i)));
  return r;
}

}  // namespace

void install_numbered_sprites(const std::vector<NumberedSprite>& sprites, uint16_t first_segment) {
  mem_write_word(DATA_SEGMENT, ROW_STRIDE, BYTES_PER_LINE);
  for (int v = 0; v < 256; ++v) mem_write_byte(CODE_SEGMENT, uint16_t(BIT_REVERSE_TABLE + v), bit_reversed(uint8_t(v)));
  // The converted sprites one after the other, with the tables the loader leaves: the y
  // hotspot as rows from the anchor line down to the line below the sprite.
  uint32_t at = 0;
  for (const NumberedSprite& numbered : sprites) {
    const SyntheticSprite& sprite = numbered.sprite;
    const std::vector<uint8_t> data = converted_sprite(sprite);
    // Splitting the position keeps the offset below 16, so a sprite's bytes don't wrap at the
    // segment's end unless it nears 64 KB: at = 0x1234 gives first_segment + 0x123, offset 4.
    const uint16_t segment = uint16_t(first_segment + (at >> 4));
    const uint16_t offset = uint16_t(at & 0x0F);
    for (size_t i = 0; i < data.size(); ++i) {
      mem_write_byte(segment, uint16_t(offset + i), data[i]);
    }
    const uint16_t entry = uint16_t(2 * numbered.number);
    mem_write_word(DATA_SEGMENT, uint16_t(SPRITE_DATA_OFFSET_TABLE + entry), offset);
    mem_write_word(DATA_SEGMENT, uint16_t(SPRITE_DATA_SEGMENT_TABLE + entry), segment);
    // Width in the low byte, height in the high: 24 by 16 is stored as 0x1018.
    mem_write_word(DATA_SEGMENT, uint16_t(SPRITE_SIZE_TABLE + entry), uint16_t(sprite.width | (sprite.height << 8)));
    mem_write_byte(DATA_SEGMENT, uint16_t(SPRITE_HOTSPOT_TABLE + entry), sprite.x_hotspot);
    mem_write_byte(DATA_SEGMENT, uint16_t(SPRITE_HOTSPOT_TABLE + entry + 1), uint8_t(sprite.height - sprite.y_hotspot));
    at += uint32_t(data.size());
  }
}

// The picture must already hold 320 bytes for each play area line; nothing here resizes it.
void paint_sprite(std::vector<uint8_t>* picture, const SyntheticSprite& sprite, int left, int top,
                  int mirrored, int colour) {
  constexpr int PLAY_AREA_WIDTH = 320;
  for (int row = 0; row < sprite.height; ++row) {
    for (int column = 0; column < sprite.width; ++column) {
      const uint8_t own = sprite.at(column, row);
      const int x = left + (mirrored ? sprite.width - 1 - column : column);
      const int y = top + row;
      // Colour 0 is tested before `colour` replaces it, so holes stay open in a silhouette too.
      if (own == 0 || x < 0 || x >= PLAY_AREA_WIDTH || y < 0 || y >= PLAY_AREA_LINES) continue;
      (*picture)[size_t(y) * PLAY_AREA_WIDTH + x] = uint8_t(colour < 0 ? own : colour);
    }
  }
}

void install_synthetic_sprites(const std::vector<SyntheticSprite>& sprites) {
  std::vector<NumberedSprite> numbered;
  for (size_t n = 0; n < sprites.size(); ++n) numbered.push_back(NumberedSprite{int(n), sprites[n]});
  install_numbered_sprites(numbered, SPRITE_TEST_SEGMENT);
}

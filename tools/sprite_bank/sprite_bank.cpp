// The synthetic sprite bank (sprite_bank.h).
#include "tools/sprite_bank/sprite_bank.h"

// Generates patterned test sprites as one colour byte per pixel and lays them out in the forms the
// game uses. sprite_planes does the bit packing, and both the bank file and the converted form
// take their colour planes from it. Every layout rounds a row up to whole bytes, so a width of 12
// takes 2 bytes and a width of 7 takes 1. The bank and both word tables follow the order of the
// same sprite list, so entry n means the same sprite in each.
int sprite_row_bytes(int width) { return (width >> 3) + ((width & 7) != 0 ? 1 : 0); }

int sprite_plane_size(const SyntheticSprite& sprite) {
  return sprite_row_bytes(sprite.width) * sprite.height;
}

SyntheticSprite synthetic_sprite(int width, int height, uint8_t x_hotspot, uint8_t y_hotspot,
                                 int seed) {
  SyntheticSprite sprite;
  sprite.width = width;
  sprite.height = height;
  sprite.x_hotspot = x_hotspot;
  sprite.y_hotspot = y_hotspot;
  sprite.colours.resize(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Seventeen values over sixteen colours: the seventeenth is transparent, and a
      // transparent corner (top left) and an opaque column (the rightmost) tell left from
      // right and top from bottom.
      int colour = (x * 7 + y * 3 + seed * 5) % 17;
      // Four planes cannot hold 16, so it folds to 0: with seed 0, pixel (12, 0) gives 84 % 17 =
      // 16.
      if (colour == 16) colour = 0;
      if (x + y < 2) colour = 0;
      // Must come after the steps that clear pixels, or the right column could keep a hole. With
      // seed 1 and width 16, row 3 gives 119 % 17 = 0 and becomes 1 + 4 % 15 = 5.
      if (x == width - 1 && colour == 0) colour = 1 + (y + seed) % 15;
      sprite.colours[size_t(y) * width + x] = uint8_t(colour);
    }
  }
  return sprite;
}

std::vector<SyntheticSprite> synthetic_sprite_set() {
  return {
      synthetic_sprite(16, 10, 3, 10, 0), synthetic_sprite(16, 10, 8, 4, 1),
      synthetic_sprite(24, 16, 12, 16, 2), synthetic_sprite(8, 8, 0, 8, 3),
      synthetic_sprite(32, 20, 16, 20, 4), synthetic_sprite(12, 6, 6, 6, 5),
      synthetic_sprite(7, 5, 3, 5, 6),   synthetic_sprite(16, 11, 0, 11, 7),
  };
}

std::vector<uint8_t> sprite_planes(const SyntheticSprite& sprite) {
  const int row_bytes = sprite_row_bytes(sprite.width);
  const size_t plane_size = size_t(sprite_plane_size(sprite));
  std::vector<uint8_t> planes(4 * plane_size, 0);
  for (int plane = 0; plane < 4; ++plane) {
    for (int y = 0; y < sprite.height; ++y) {
      for (int x = 0; x < sprite.width; ++x) {
        if ((sprite.at(x, y) >> plane) & 1) {
          // Pixel x = 10 sets bit 20h of the row's second byte; padding bits past the width stay
          // 0.
          planes[plane * plane_size + size_t(y) * row_bytes + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
      }
    }
  }
  return planes;
}

std::vector<uint8_t> converted_sprite(const SyntheticSprite& sprite) {
  const int row_bytes = sprite_row_bytes(sprite.width);
  std::vector<uint8_t> mask(size_t(sprite_plane_size(sprite)), 0);
  for (int y = 0; y < sprite.height; ++y) {
    for (int x = 0; x < sprite.width; ++x) {
      if (sprite.at(x, y) != 0) mask[size_t(y) * row_bytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  const std::vector<uint8_t> planes = sprite_planes(sprite);
  mask.insert(mask.end(), planes.begin(), planes.end());
  return mask;
}

std::vector<uint8_t> sprite_bank_file(const std::vector<SyntheticSprite>& sprites) {
  std::vector<uint8_t> file;
  for (const SyntheticSprite& sprite : sprites) {
    const std::vector<uint8_t> planes = sprite_planes(sprite);
    file.insert(file.end(), planes.begin(), planes.end());
  }
  return file;
}

std::vector<uint16_t> sprite_size_words(const std::vector<SyntheticSprite>& sprites) {
  std::vector<uint16_t> words;
  for (const SyntheticSprite& sprite : sprites) {
    // A 16x10 sprite gives 0A10h. A width of 256 would be cut to 0 and read as the end of the
    // table.
    words.push_back(uint16_t((sprite.width & 0xFF) | ((sprite.height & 0xFF) << 8)));
  }
  words.push_back(0);
  return words;
}

std::vector<uint16_t> sprite_hotspot_words(const std::vector<SyntheticSprite>& sprites) {
  std::vector<uint16_t> words;
  for (const SyntheticSprite& sprite : sprites) {
    words.push_back(uint16_t(sprite.x_hotspot | (sprite.y_hotspot << 8)));
  }
  words.push_back(0);
  return words;
}

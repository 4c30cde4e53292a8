// Synthetic level files from a readable description (level_maker.h).
#include "tools/level_maker/level_maker.h"

#include <sstream>

#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tools/enemy_data/enemy_data.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr int TILE_PIXELS = 16;
constexpr int PLANES = 4;
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_LINES = 200;

// Stores the low byte first: 1234h at 10 puts 34h at 10 and 12h at 11. Nothing is bounds-checked
// or grown here, so both bytes must already exist.
void put_word(std::vector<uint8_t>* bytes, size_t at, uint16_t value) {
  (*bytes)[at] = uint8_t(value);
  (*bytes)[at + 1] = uint8_t(value >> 8);
}

// The offset of a data-segment address inside the level block.
size_t in_block(uint16_t address, uint16_t field = 0) {
  // The address must not lie below LEVEL_BLOCK, or the difference wraps to a huge offset.
  return size_t(address - LEVEL_BLOCK) + field;
}

// The colour, 0 to 15, that a pattern gives pixel (x, y). `ok` is cleared on an unknown name or a
// missing number and never set again, so one flag can gather the outcome of a whole tile. Numbers
// keep their low four bits: 17 gives colour 1.
int pattern_colour(const std::vector<std::string>& pattern, int x, int y, int* ok) {
  const auto number = [&](size_t i) {
    if (i >= pattern.size()) {
      *ok = 0;
      return 0;
    }
    return int(std::stoul(pattern[i], nullptr, 0) & 15);
  };
  if (pattern.empty()) {
    *ok = 0;
    return 0;
  }
  if (pattern[0] == "clear") return 0;
  if (pattern[0] == "solid") return number(1);
  // Pixels with an even x + y take the colour and the others stay 0, so (0, 0) is coloured and (1,
  // 0) is not.
  if (pattern[0] == "checker") return ((x + y) & 1) ? 0 : number(1);
  if (pattern[0] == "stripes") return x < TILE_PIXELS / 2 ? number(1) : number(2);
  *ok = 0;
  return 0;
}

// Appends a spawn entry and writes the list, ended by a length byte of FFh, into the level
// block. 0 when it does not fit.
int add_spawn_entry(LevelDescription* level, const std::vector<uint8_t>& entry) {
  // The + 1 keeps room for the closing FFh, so the entries together may take at most
  // SPAWN_LIST_SIZE - 1 bytes.
  if (level->spawn_list.size() + entry.size() + 1 > SPAWN_LIST_SIZE) return 0;
  level->spawn_list.insert(level->spawn_list.end(), entry.begin(), entry.end());
  std::vector<uint8_t>& block = level->level_block;
  // The whole list is copied again from its start: the new entry covers the old FFh, and a new one
  // goes behind it. Bytes that a script poked into this part of the list earlier are overwritten.
  for (size_t i = 0; i < level->spawn_list.size(); ++i) {
    block[in_block(SPAWN_LIST) + i] = level->spawn_list[i];
  }
  block[in_block(SPAWN_LIST) + level->spawn_list.size()] = 0xFF;
  return 1;
}

}  // namespace

// Draws a pattern as a planar graphic: four planes one after another, two bytes a row, the
// leftmost pixel in the high bit. Colour 5 at x = 10, y = 3 sets bit 20h of byte 7 in planes 0 and
// 2. An unusable pattern gives an empty vector, which callers must test for.
std::vector<uint8_t> level_tile_graphic(const std::vector<std::string>& pattern) {
  std::vector<uint8_t> graphic(TILE_GRAPHIC_SIZE, 0);
  int ok = 1;
  for (int y = 0; y < TILE_PIXELS; ++y) {
    for (int x = 0; x < TILE_PIXELS; ++x) {
      const int colour = pattern_colour(pattern, x, y, &ok);
      for (int p = 0; p < PLANES; ++p) {
        if ((colour >> p) & 1) {
          graphic[size_t(p * TILE_GRAPHIC_PLANE_SIZE + y * 2 + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
      }
    }
  }
  if (!ok) graphic.clear();
  return graphic;
}

// The inverse of level_tile_graphic: gathers one bit from each plane, plane 0 as the lowest. x and
// y must be 0 to 15 and the graphic complete; the empty vector of a failed pattern must not be
// passed in.
int level_tile_pixel(const std::vector<uint8_t>& graphic, int x, int y) {
  int colour = 0;
  for (int p = 0; p < PLANES; ++p) {
    if (graphic[size_t(p * TILE_GRAPHIC_PLANE_SIZE + y * 2 + x / 8)] & (0x80 >> (x % 8))) {
      colour |= 1 << p;
    }
  }
  return colour;
}

// Applies the commands in line order straight to *level, so a later line overrides an earlier one.
// The first bad line ends the parse with 0 and a message, and *level then keeps what was applied
// before the error.
int level_parse(const std::string& text, LevelDescription* level, std::string* error) {
  *level = LevelDescription();
  level->level_block.assign(LEVEL_BLOCK_SIZE, 0);
  std::vector<uint8_t>& block = level->level_block;
  // Empty lists, as the game's files mark them.
  for (int n = 0; n < MOVING_BLOCK_COUNT; ++n) {
    put_word(&block, in_block(MOVING_BLOCK_LIST, MOVING_BLOCK_RECORD_SIZE * n), NO_RECORD);
  }
  for (int n = 0; n < BLOCK_COUNT; ++n) {
    put_word(&block, in_block(BLOCK_LIST, BLOCK_ENTRY_SIZE * n + BLOCK_MAP_OFFSET), NO_RECORD);
  }
  for (int n = 0; n < BONUS_PLACEMENT_COUNT; ++n) {
    put_word(&block, in_block(BONUS_PLACEMENT_LIST, BONUS_PLACEMENT_SIZE * n + BONUS_SPRITE),
             NO_RECORD);
  }
  for (int n = 0; n < PLATFORM_COUNT; ++n) {
    put_word(&block, in_block(PLATFORM_LIST, PLATFORM_RECORD_SIZE * n + PLATFORM_SPRITE),
             NO_RECORD);
  }
  // FFh where the first length byte would stand makes the list empty; add_spawn_entry moves the
  // mark back as entries arrive.
  block[in_block(SPAWN_LIST)] = 0xFF;
  level->map.assign(size_t(level->rows) * MAP_COLUMNS, 0);

  std::istringstream lines(text);
  std::string line;
  int line_number = 0;
  while (std::getline(lines, line)) {
    line_number += 1;
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    std::istringstream words_in(line);
    std::vector<std::string> w;
    for (std::string word; words_in >> word;) w.push_back(word);
    if (w.empty()) continue;
    // Returns 0 so that `return fail(...)` sets the message and ends the parse in one statement.
    const auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(line_number) + ": " + what;
      return 0;
    };
    std::vector<unsigned long> n;
    const std::string& command = w[0];
    // tile and common take a number, then words of a pattern.
    const size_t numbers = (command == "tile" || command == "common") ? 2 : w.size();
    // Base 0 accepts 16, 0x10 and 020 alike. n[0] is the word after the command, so "map 2 5 7 8"
    // gives n = 2, 5, 7, 8.
    try {
      for (size_t i = 1; i < w.size() && i < numbers; ++i)
        n.push_back(std::stoul(w[i], nullptr, 0));
      // For "common" and "index" the fourth word is a number and becomes n[1]; after "own" it is
      // the pattern's name and must stay text.
      if (command == "tile" && w.size() >= 4 && w[2] != "own")
        n.push_back(std::stoul(w[3], nullptr, 0));
    } catch (...) {
      return fail("a number was expected");
    }
    // The number count and the range of n[0] are mostly tested in the conditions of the chain
    // below, so a known command with too few numbers or a bad n[0] ends in the last branch as
    // "unknown or incomplete".
    const auto need = [&](size_t count) { return n.size() >= count; };
    // Values are cut to 16 bits. At the block's last byte the second half would not fit, so
    // nothing is written and the result is 0.
    const auto word_at = [&](size_t at, unsigned long value) {
      if (at + 1 >= block.size()) return 0;
      put_word(&block, at, uint16_t(value));
      return 1;
    };
    if (command == "rows" && need(1) && n[0] >= 1 && n[0] <= 255) {
      level->rows = int(n[0]);
      // Rows are stored one after another at a fixed width, so resizing keeps those already
      // filled. Added rows hold tile 0, and shrinking drops rows from the bottom.
      level->map.resize(size_t(level->rows) * MAP_COLUMNS, 0);
    } else if (command == "tile" && w.size() >= 3 && n.size() >= 1 && n[0] < 256) {
      const size_t k = n[0];
      if (w[2] == "own") {
        std::vector<uint8_t> graphic =
            level_tile_graphic(std::vector<std::string>(w.begin() + 3, w.end()));
        if (graphic.empty()) return fail("unknown pattern");
        // The index is the place the graphic is about to take, so it must be read before
        // push_back: the first own graphic gets 0, the second 1.
        level->tile_index[k] = uint16_t(level->own_graphics.size());
        level->own_graphics.push_back(graphic);
      } else if ((w[2] == "common" || w[2] == "index") && n.size() >= 2) {
        const unsigned long v = n[1];
        // "common 3" stores FIRST_COMMON_GRAPHIC + 3, while "index 3" stores plain 3.
        level->tile_index[k] = uint16_t(w[2] == "common" ? FIRST_COMMON_GRAPHIC + v : v);
      } else {
        return fail("tile K own PATTERN, tile K common G or tile K index V");
      }
    } else if (command == "common" && w.size() >= 3) {
      const size_t g = n.empty() ? 0 : n[0];
      // The limit bounds the resize below, so a mistyped number cannot ask for an enormous table.
      if (n.empty() || g > 4096) return fail("common graphic number too large");
      std::vector<uint8_t> graphic =
          level_tile_graphic(std::vector<std::string>(w.begin() + 2, w.end()));
      if (graphic.empty()) return fail("unknown pattern");
      // Skipped numbers get blank graphics, which keeps graphic g at g * TILE_GRAPHIC_SIZE in the
      // common tile file. Defining only number 2 also creates 0 and 1.
      if (level->common_graphics.size() <= g) {
        level->common_graphics.resize(g + 1, std::vector<uint8_t>(TILE_GRAPHIC_SIZE, 0));
      }
      level->common_graphics[g] = graphic;
    } else if (command == "attribute" && need(2) && n[0] < 256) {
      block[in_block(TILE_ATTRIBUTE_TABLE) + n[0]] = uint8_t(n[1]);
    } else if (command == "map" && need(2)) {
      // The numbers are row, column, then tiles running to the right. A run that passes the last
      // column fails instead of wrapping into the next row, with the cells before it already
      // written. Rows are checked against the current count, so a "rows" line that enlarges the
      // map must come first.
      for (size_t i = 2; i < n.size(); ++i) {
        const size_t at = n[0] * MAP_COLUMNS + n[1] + (i - 2);
        if (n[0] >= size_t(level->rows) || n[1] + (i - 2) >= MAP_COLUMNS) {
          return fail("outside the map");
        }
        level->map[at] = uint8_t(n[i]);
      }
    } else if (command == "start" && need(2)) {
      word_at(in_block(LEVEL_START_X), n[0]);
      word_at(in_block(LEVEL_START_Y), n[1]);
    } else if (command == "top-row" && need(1)) {
      word_at(in_block(CAMERA_TOP_ROW), n[0]);
    } else if (command == "scroll-limit" && need(1)) {
      word_at(in_block(RIGHT_SCROLL_LIMIT), n[0]);
    } else if (command == "flags" && need(1) && n[0] < 256) {
      block[in_block(LEVEL_FLAGS)] = uint8_t(n[0]);
    } else if (command == "sprite-bases" && need(2)) {
      word_at(in_block(LEVEL_SPRITE_BASES), n[0]);
      word_at(in_block(LEVEL_SPRITE_BASES, 2), n[1]);
    } else if (command == "bonus" && need(4) && n[0] < BONUS_PLACEMENT_COUNT) {
      const size_t at = in_block(BONUS_PLACEMENT_LIST, BONUS_PLACEMENT_SIZE * n[0]);
      word_at(at + BONUS_X, n[1]);
      word_at(at + BONUS_Y, n[2]);
      // This replaces the NO_RECORD that marks an unused placement; "platform" does the same with
      // its own sprite word.
      word_at(at + BONUS_SPRITE, n[3]);
    } else if (command == "platform" && need(4) && n[0] < PLATFORM_COUNT) {
      const size_t at = in_block(PLATFORM_LIST, PLATFORM_RECORD_SIZE * n[0]);
      word_at(at + PLATFORM_X, n[1]);
      word_at(at + PLATFORM_Y, n[2]);
      word_at(at + PLATFORM_SPRITE, n[3]);
    } else if (command == "spawn" && need(2) && n[0] >= 1 && n[0] <= SPAWN_LONGEST) {
      std::vector<uint8_t> entry(n[0], 0);
      entry[SPAWN_LENGTH] = uint8_t(n[0]);
      // An entry shorter than 4 bytes has no sprite: the second number must still be given but is
      // ignored, and the bytes other than the length stay 0.
      if (n[0] >= 4) put_word(&entry, SPAWN_SPRITE, uint16_t(n[1]));
      if (!add_spawn_entry(level, entry)) return fail("the spawn list is full");
    } else if (command == "enemy" && need(7) && n.size() - 7 + SPAWN_PARAMETERS < SPAWN_LONGEST) {
      // The condition tests need(7) before it computes n.size() - 7, because that unsigned
      // difference would wrap with fewer numbers.
      SpawnEntryData data;
      data.type = uint8_t(n[0]);
      data.sprite = uint16_t(n[1]);
      data.flags = uint8_t(n[2]);
      data.hit_points = uint8_t(n[3]);
      data.delay = uint8_t(n[4]);
      data.x = uint16_t(n[5]);
      data.y = uint16_t(n[6]);
      // Whatever follows the seventh number becomes a parameter of one byte, so nine numbers give
      // two parameters.
      for (size_t i = 7; i < n.size(); ++i) data.parameters.push_back(uint8_t(n[i]));
      if (!add_spawn_entry(level, spawn_entry_bytes(data))) return fail("the spawn list is full");
    } else if ((command == "side" || command == "ground" || command == "slope") && need(2) &&
               n[0] < 256) {
      const uint16_t table = command == "side"     ? TILE_SIDE_CLASS_TABLE
                             : command == "ground" ? TILE_GROUND_CLASS_TABLE
                                                   : TILE_SLOPE_TABLE;
      block[in_block(table) + n[0]] = uint8_t(n[1]);
    } else if (command == "block" && need(4) && n[0] < BLOCK_COUNT) {
      const size_t at = in_block(BLOCK_LIST, BLOCK_ENTRY_SIZE * n[0]);
      block[at + BLOCK_TILE] = uint8_t(n[1]);
      // The hit count is optional and comes last, after tile, row and column. Without it the byte
      // keeps its value, 0 unless an earlier line set it.
      if (n.size() >= 5) block[at + BLOCK_HITS] = uint8_t(n[4]);
      word_at(at + BLOCK_MAP_OFFSET, n[2] * MAP_COLUMNS + n[3]);
    } else if (command == "moving" && need(6) && n[0] < MOVING_BLOCK_COUNT) {
      const size_t at = in_block(MOVING_BLOCK_LIST, MOVING_BLOCK_RECORD_SIZE * n[0]);
      word_at(at + MOVING_BLOCK_MAP_OFFSET, n[1] * MAP_COLUMNS + n[2]);
      block[at + MOVING_BLOCK_WIDTH] = uint8_t(n[3]);
      block[at + MOVING_BLOCK_HEIGHT] = uint8_t(n[4]);
      // The initial fill left 0 here, which is not the NO_RECORD mark. A script that wants another
      // trigger must write it with "word" after this line, since this store replaces an earlier
      // one.
      word_at(at + MOVING_BLOCK_TRIGGER, NO_RECORD);
      block[at + MOVING_BLOCK_RISE] = uint8_t(n[5]);
    } else if (command == "byte" && need(2) && n[0] < block.size()) {
      // For "byte" and "word" the offset counts from the start of the level block; it is not a
      // data-segment address as in_block takes.
      block[n[0]] = uint8_t(n[1]);
    } else if (command == "word" && need(2)) {
      if (!word_at(n[0], n[1])) return fail("outside the level block");
    } else {
      return fail("unknown or incomplete command \"" + command + "\"");
    }
  }
  return 1;
}

// Joins the parts in file order: map, tile index words with the low byte first, own graphics,
// level block. The block has no stored position, so the number of graphics before it must match
// the index table.
std::vector<uint8_t> level_file_bytes(const LevelDescription& level) {
  std::vector<uint8_t> file(level.map);
  for (uint16_t value : level.tile_index) {
    file.push_back(uint8_t(value));
    file.push_back(uint8_t(value >> 8));
  }
  // The loader finds the level block after one graphic for each entry below 100h.
  size_t own_entries = 0;
  // Counts table entries, not different graphics: indexes 0, 0 and 1 make three.
  for (uint16_t value : level.tile_index) own_entries += value < FIRST_COMMON_GRAPHIC;
  for (size_t g = 0; g < own_entries; ++g) {
    if (g < level.own_graphics.size()) {
      file.insert(file.end(), level.own_graphics[g].begin(), level.own_graphics[g].end());
    } else {
      // Zero graphics fill the places that have no drawing: with 5 such entries and 2 own
      // graphics, 3 blank ones follow.
      file.insert(file.end(), TILE_GRAPHIC_SIZE, 0);
    }
  }
  file.insert(file.end(), level.level_block.begin(), level.level_block.end());
  return file;
}

std::vector<uint8_t> common_tile_file_bytes(const LevelDescription& level) {
  std::vector<uint8_t> file;
  for (const std::vector<uint8_t>& graphic : level.common_graphics) {
    file.insert(file.end(), graphic.begin(), graphic.end());
  }
  // With no common graphics defined the file still holds one blank graphic, so it is never empty.
  if (file.empty()) file.assign(TILE_GRAPHIC_SIZE, 0);
  return file;
}

// A test pattern of cells 20 pixels wide and 25 high, whose colour rises by one per cell to the
// right or down and wraps at 16. Pixel (310, 190) gives 15 + 7 = 22, so colour 6.
int backdrop_pixel(int x, int y) { return (x / 20 + y / 25) % 16; }

// Stores backdrop_pixel for the full screen as four planes, 40 bytes a line. Pixel (45, 1) has
// colour 2, so only plane 1 gets a bit for it: 04h in byte 45.
std::vector<uint8_t> backdrop_picture_bytes() {
  std::vector<uint8_t> picture(size_t(PLANES) * BACKDROP_PLANE_SIZE, 0);
  for (int p = 0; p < PLANES; ++p) {
    for (int y = 0; y < SCREEN_LINES; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        if ((backdrop_pixel(x, y) >> p) & 1) {
          picture[size_t(p * BACKDROP_PLANE_SIZE + y * 40 + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
      }
    }
  }
  return picture;
}

// A nonzero `lzw` selects LZW with the game's clear and end codes, and 0 selects Huffman. Earlier
// contents of *out are dropped first, and the packer's own result is passed back unchanged.
int level_pack_file(const std::vector<uint8_t>& unpacked, int lzw, std::vector<uint8_t>* out) {
  out->clear();
  if (lzw) {
    return sqz_pack(unpacked.data(), unpacked.size(), SQZ_METHOD_LZW, SQZ_GAME_CLEAR_CODE,
                    SQZ_GAME_END_CODE, out);
  }
  return sqz_pack_huffman(unpacked.data(), unpacked.size(), out);
}

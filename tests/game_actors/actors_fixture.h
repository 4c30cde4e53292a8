// The fixture of the item tests: the video harness in mode 0Dh with a level of
// tools/level_maker laid out as the level loader leaves it (its level block in the data
// segment, its tile map in a segment of its own, its tile graphics in the tile cache in
// video memory, its breakable blocks put into the map by the game's own place_item_tiles),
// a small synthetic sprite for every sprite number the items use (so the game's
// draw_objects can draw them and count their blinking down), and every object slot free.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game_video/video_test_support.h"

constexpr uint16_t ACTORS_MAP_SEGMENT = 0x2000;
// Item sprites 0 to this number - 1 are installed.
constexpr int ITEM_SPRITES = 0x140;

// A bouncing item as its record holds it.
struct ThrownItem {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t sprite = 0;
  int16_t vx = 0;
  int16_t vy = 0;
  int16_t timer = 0;
  uint16_t placement = 0;
  uint8_t blink = 0;
};

class ActorsTest : public VideoHarness {
 protected:
  void SetUp() override;
  // A fresh start for the next case of a table: what the last one left is checked (as at
  // the end of a test) and the fixture set up again.
  void restart() {
    TearDown();
    SetUp();
  }

  // The level of a gk-level-make description (see above).
  void use_level(const std::string& description);
  // The camera's view: its left column and top row.
  void view(int camera_x, int camera_y);
  // Record n (0-31) of the bouncing items: its address, its fields; those in use in slot
  // order.
  static uint16_t bouncing_item(int n);
  ThrownItem item_at(int n) const;
  std::vector<ThrownItem> thrown_items() const;
  void put_item(int n, const ThrownItem& item);
  // The game's draw_objects over the camera's view, as the frame loop runs it after the
  // updates: every record in use has its blink byte counted down, and bit 13 of its sprite
  // word says whether it was drawn.
  void draw();
  // The map tile at (row, column).
  static uint8_t map_at(int row, int column);
  // The record the next dust puff goes into.
  uint16_t dust_puff_record() const;
  // Every byte of the tile ring set to `value` in all four planes.
  void fill_ring(uint8_t value);
  // The 16 x 16 colours of ring cell (r, c), read through the emulated VGA (read mode 0,
  // one plane after the other), and those of tile t of the level.
  std::vector<uint8_t> ring_cell_through_vga(int r, int c);
  std::vector<uint8_t> tile_colours(int t) const;

 private:
  std::vector<std::vector<uint8_t>> tile_graphics;  // the level's, by tile number
};

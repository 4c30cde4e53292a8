// The fixture of the sprite tests: the video harness in mode 0Dh with the synthetic sprite
// set converted on the heap (its tables as the bank loader leaves them), a patterned back
// page, the bit-reverse table in the code segment and every slot free; slots placed by the
// screen position of the sprite's top-left pixel; and a model of the picture the slots
// must give (each opaque pixel of a sprite over what lies below, lower slots on top).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game_sprites/sprite_install.h"
#include "tests/game_video/video_test_support.h"
#include "tools/sprite_bank/sprite_bank.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_LINES = 200;

// How a slot is to look.
enum SlotLook { LOOK_NORMAL, LOOK_SILHOUETTE, LOOK_FLASH };

// A sprite on the screen as the model paints it.
struct PlacedSprite {
  int sprite = 0;
  int left = 0;  // screen x of the sprite's leftmost column
  int top = 0;   // screen line of its top row
  int mirrored = 0;
  SlotLook look = LOOK_NORMAL;
};

class SpriteHarness : public VideoHarness {
 protected:
  std::vector<SyntheticSprite> sprites;

  void SetUp() override;

  // The colour the fixture's background has at a pixel of the back page.
  static int background(int x, int y);
  void paint_background();
  // Slot `slot` holds `sprite` placed with its top-left pixel at (left, top) of the
  // screen, with the camera and scroll at 0; `extra` bits (flash) join the sprite word.
  void place(int slot, const PlacedSprite& placed, uint16_t extra = 0);
  void free_slot(int slot);
  uint16_t slot_address(int slot) const;
  uint16_t sprite_word(int slot) const;
  // draw_objects with marked registers and a foreign DS; every register comes back.
  void draw();
  // The colour of a pixel of the back page, from the four planes.
  int back_page_colour(int x, int y) const;
  // The model: the background with the sprites painted in the order given.
  std::vector<uint8_t> expected_picture(const std::vector<PlacedSprite>& drawn) const;
  // The whole back page (status bar lines included) against the model.
  testing::AssertionResult back_page_shows(const std::vector<uint8_t>& expected) const;
};

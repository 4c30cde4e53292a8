// The fixture of the contact tests: the game-routine harness with every object slot free, a
// synthetic box for every sprite number (SPRITE_WIDTH x SPRITE_HEIGHT, x hotspot in the
// middle; a test may give a sprite another), synthetic score tables (popup_points,
// item_popup_table, bounce_popup_table, kill_popup_count_table), enemies with spawn entries
// of their own and a death sequence in their animation script. play_sound_effect is a
// stand-in that records its DX, add_life one that counts, get_random_byte one that returns
// the bytes a test gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/game_harness.h"

constexpr int SPRITE_WIDTH = 16;
constexpr int SPRITE_HEIGHT = 16;
constexpr uint16_t PLAYER_SPRITE = 0x0010;
constexpr uint16_t ENEMY_SPRITE = 0x0150;
constexpr uint16_t DRAWN = 0x2000;  // sprite word bit 13: drawn in the last frame

// A rising pop-up as its record holds it.
struct Popup {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t sprite = 0;
  uint16_t timer = 0;
};

class ContactsTest : public GameHarness {
 protected:
  std::vector<uint16_t> effects;      // DX of every play_sound_effect call
  std::vector<uint8_t> random_bytes;  // what get_random_byte returns, in order
  int lives_added = 0;

  void SetUp() override;
  void restart() {
    TearDown();
    SetUp();
  }

  // Sprite n's box: width, height (rows) and x hotspot.
  void sprite_box(uint16_t n, int width, int height, int hotspot_x);
  // The points of pop-up sprite 4Ah + i in the synthetic popup_points.
  static uint16_t popup_points_of(uint16_t sprite);
  // Enemy record k (0-11), its spawn entry; an enemy drawn last frame at (x, y).
  static uint16_t enemy(int k);
  static uint16_t entry(int k);
  void put_enemy(int k, uint16_t x, uint16_t y, uint8_t flags = 0);
  // The player's record at (x, y) with vy.
  void put_player(uint16_t x, uint16_t y, int16_t vy);
  // The pop-ups in use, in record order.
  std::vector<Popup> popups() const;
  // Bonus item record n (0-19) and bonus placement p.
  static uint16_t bonus_item(int n);
  static uint16_t placement(int p);
  static uint16_t bouncing_record(int n);
};

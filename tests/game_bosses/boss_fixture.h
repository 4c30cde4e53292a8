// The fixture of the boss tests: the contact tests' harness (every slot free, a synthetic
// box for every sprite, play_sound_effect recording its DX, get_random_byte returning the
// bytes a test gives) with play_music recording its AX and lose_life_or_game_over counting;
// and the synthetic data the bosses read: a PartOffset table and BossFrame records, the
// roaming boss's scripts (one frame byte and a jump back each), a map with a floor, the
// level-5 key frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/game_contacts/contacts_fixture.h"

constexpr uint16_t BOSS_MAP_SEGMENT = 0x3000;
constexpr uint16_t FLOOR_TILE = 7;
// The synthetic boss body: part 0 of frame n shows sprite BODY_SPRITE + n, parts 1-4 the
// sprites PART_SPRITE + 1 to + 4, hung by the offsets below.
constexpr uint16_t BODY_SPRITE = 0x180;
constexpr uint16_t PART_SPRITE = 0x1A0;
constexpr int BOSS_FRAMES = 12;
constexpr int8_t PART_1_DX = 10, PART_1_DY = -20;   // part 1 on part 0
constexpr int8_t PART_2_DX = 5, PART_2_DY = 8;      // parts 2-4 on part 1
constexpr int8_t PART_3_DX = -6, PART_3_DY = 3;
constexpr int8_t PART_4_DX = 2, PART_4_DY = -4;

// One bouncing item as its record holds it.
struct Thrown {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t sprite = 0;
  int16_t vx = 0;
  int16_t vy = 0;
  uint16_t timer = 0;
};

// Slot n's x, y and sprite word.
struct Placed {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t sprite = 0;
  bool operator==(const Placed&) const = default;
};

// The synthetic body's PartOffset table and the BossFrame records of frames 0 to
// BOSS_FRAMES - 1 (parts in slot order 0-4), through a test's word and byte writers.
using WordWriter = std::function<void(uint16_t, uint16_t)>;
void write_boss_body(const WordWriter& set_word, const std::function<void(uint16_t, uint8_t)>& set_byte);
// Frame n's BossFrame record: part sprites as above, the five triple addresses in `order`
// (part numbers, slot 103 first).
void write_boss_frame(const WordWriter& set_word, int n, const std::vector<int>& order);

class BossTest : public ContactsTest {
 protected:
  std::vector<uint16_t> music;  // AX of every play_music call
  int lives_lost = 0;

  void SetUp() override;

  static uint16_t slot(int n);
  Placed placed(int n) const;
  void place(int n, uint16_t x, uint16_t y, uint16_t sprite);
  // The bouncing items in use, in record order.
  std::vector<Thrown> thrown() const;
  // The BossFrame record of frame n: part sprites as above, the five triple addresses in
  // `order` (part numbers, slot 103 first).
  void boss_frame(int n, const std::vector<int>& order);
  // The roaming boss's record and the player, the boss standing on the floor.
  void put_roaming_boss(uint16_t x, uint16_t y, uint16_t hit_points, uint8_t state);
  // A floor tile at the map cell under world point (x, y).
  void floor_at(uint16_t x, uint16_t y);
};

// The boss tests' fixture (boss_fixture.h).
#include "tests/game_bosses/boss_fixture.h"

#include "cpu/memory.h"
#include "game/actors/item_records.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"

namespace {

// Prepares the emulated game's memory for boss tests. SetUp builds on the contact harness,
// replaces two routines with recorders, writes a synthetic body, scripts and tile classes, and
// leaves the boss's state byte at 0xFF until put_roaming_boss fills in the record. The two free
// functions take writer callbacks, so a harness not derived from BossTest can build the same body.
// Slot helpers work on 16-bit data-segment addresses, while floor_at writes into the separate map
// segment that SetUp selects.
constexpr uint16_t BOSS_FRAME_SIZE = 20;
constexpr uint16_t PART_OFFSET_SIZE = 6;
// The script starts of the roaming boss (its data), each given frame byte = its index.
constexpr uint16_t SCRIPT_STARTS[] = {0xA427, 0xA434, 0xA43B, 0xA45E, 0xA460, 0xA462,
                                      0xA464, 0xA46B, 0xA470, 0xA475, 0xA47E, 0xA480};

}  // namespace

void BossTest::SetUp() {
  ContactsTest::SetUp();
  music.clear();
  lives_lost = 0;
  stub(PLAY_MUSIC, [this](StubContext& c) { music.push_back(c.s.ax); });
  stub(LOSE_LIFE_OR_GAME_OVER, [this](StubContext&) { lives_lost += 1; });
  write_boss_body([this](uint16_t at, uint16_t value) { set_ds_word(at, value); },
                  [this](uint16_t at, uint8_t value) { set_ds_byte(at, value); });
  // the scripts: frame n (bob bit clear), then a jump back onto it
  for (size_t i = 0; i < std::size(SCRIPT_STARTS); ++i) {
    // The index stays below 12, so bit 0x40, the bob, is clear. The closest starts, such as 0xA45E
    // and 0xA460, are two bytes apart, so these two-byte scripts do not overlap.
    set_ds_byte(SCRIPT_STARTS[i], uint8_t(i));
    set_ds_byte(uint16_t(SCRIPT_STARTS[i] + 1), 0xFF);
  }
  set_ds_word(ROAMING_BOSS_SCRIPT, SCRIPT_STARTS[0]);
  set_ds_word(ROAMING_BOSS_SCRIPT_MEMO, 0);
  set_ds_word(ROAMING_BOSS_SCRIPT_POS, SCRIPT_STARTS[0]);
  set_ds_word(ROAMING_BOSS_TIMER, 0);
  set_ds_word(ROAMING_BOSS_VX, 0);
  set_ds_word(ROAMING_BOSS_VY, 0);
  set_ds_word(ROAMING_BOSS_LAST_HIT, 0);
  set_ds_byte(BOSS_COUNTER, 0);
  set_ds_word(FRAME_COUNTER, 0x1000);
  set_ds_byte(WEAPON_STRENGTH, 8);
  set_ds_byte(ATTACK_IN_PROGRESS, 0);
  set_ds_byte(SCREEN_SHAKE_COUNTER, 0);
  set_ds_word(MAP_SEGMENT, BOSS_MAP_SEGMENT);
  // Clearing has to come first, since it also covers FLOOR_TILE's entry; afterwards only that tile
  // has a nonzero class.
  for (int i = 0; i < 256; ++i) set_ds_byte(uint16_t(TILE_GROUND_CLASS_TABLE + i), 0);
  set_ds_byte(uint16_t(TILE_GROUND_CLASS_TABLE + FLOOR_TILE), 1);
  set_ds_byte(ROAMING_BOSS + BOSS_STATE, 0xFF);
}

uint16_t BossTest::slot(int n) { return uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * n); }

// The sprite word comes back raw, so flag bits such as mirrored or flash take part in comparisons.
Placed BossTest::placed(int n) const {
  const uint16_t at = slot(n);
  return {ds_word(uint16_t(at + SPRITE_OBJECT_X)), ds_word(uint16_t(at + SPRITE_OBJECT_Y)),
          ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD))};
}

void BossTest::place(int n, uint16_t x, uint16_t y, uint16_t sprite) {
  const uint16_t at = slot(n);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_X), x);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), y);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD), sprite);
}

std::vector<Thrown> BossTest::thrown() const {
  std::vector<Thrown> list;
  for (int n = 0; n < BOUNCING_ITEM_COUNT; ++n) {
    const uint16_t at = bouncing_record(n);
    // A free record is skipped, so an index in the result need not be the record's number.
    if (ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD)) == SPRITE_WORD_FREE) continue;
    list.push_back({ds_word(uint16_t(at + SPRITE_OBJECT_X)), ds_word(uint16_t(at + SPRITE_OBJECT_Y)),
                    ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD)),
                    int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VX))),
                    int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VY))),
                    ds_word(uint16_t(at + BOUNCING_ITEM_TIMER))});
  }
  return list;
}

void BossTest::boss_frame(int n, const std::vector<int>& order) {
  write_boss_frame([this](uint16_t at, uint16_t value) { set_ds_word(at, value); }, n, order);
}

void BossTest::put_roaming_boss(uint16_t x, uint16_t y, uint16_t hit_points, uint8_t state) {
  set_ds_word(ROAMING_BOSS + BOSS_X_MINIMUM, 0x20);
  set_ds_word(ROAMING_BOSS + BOSS_X_MAXIMUM, 0x600);
  set_ds_byte(ROAMING_BOSS + BOSS_LEAP, 2);
  set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, hit_points);
  set_ds_byte(ROAMING_BOSS + BOSS_STATE, state);
  set_ds_word(ROAMING_BOSS + BOSS_X, x);
  set_ds_word(ROAMING_BOSS + BOSS_Y, y);
  floor_at(x, y);
}

void BossTest::floor_at(uint16_t x, uint16_t y) {
  // Cells are 16 units square, with the row in the high byte and the column in the low byte:
  // (0x200, 0x90) gives row 9, column 0x20, offset 0x0920.
  const uint16_t offset = uint16_t(((y >> 4) & 0xFF) << 8 | ((x >> 4) & 0xFF));
  mem_write_byte(BOSS_MAP_SEGMENT, offset, uint8_t(FLOOR_TILE));
}

// A record is ten words: five sprites, then five triple addresses. `order` must hold at least five
// part numbers, as it is indexed without a check.
void write_boss_frame(const WordWriter& set_word, int n, const std::vector<int>& order) {
  const uint16_t at = uint16_t(BOSS_FRAME_TABLE + BOSS_FRAME_SIZE * n);
  set_word(at, uint16_t(BODY_SPRITE + n));
  for (int part = 1; part <= 4; ++part) set_word(uint16_t(at + 2 * part), uint16_t(PART_SPRITE + part));
  for (int i = 0; i < 5; ++i) {
    // Only the addresses follow `order`; the sprites stay indexed by part. With {4, 2, 2, 0, 3}
    // the word at +10 is part 4's triple and the one at +16 is part 0's.
    set_word(uint16_t(at + 10 + 2 * i), uint16_t(BOSS_PART_TRIPLES + BOSS_PART_TRIPLE_SIZE * order[size_t(i)]));
  }
}

void write_boss_body(const WordWriter& set_word, const std::function<void(uint16_t, uint8_t)>& set_byte) {
  // PartOffset: part 1 on each frame's part 0, then parts 2-4 on part 1
  int record = 0;
  auto part_offset = [&](uint16_t anchor, uint16_t carried, int8_t dx, int8_t dy) {
    // The shared counter packs the records without gaps in call order, which matters because a
    // lookup takes the first match.
    const uint16_t at = uint16_t(PART_OFFSET_TABLE + PART_OFFSET_SIZE * record++);
    set_word(at, anchor);
    set_word(uint16_t(at + 2), carried);
    set_byte(uint16_t(at + 4), uint8_t(dx));
    set_byte(uint16_t(at + 5), uint8_t(dy));
  };
  // Each frame has its own body sprite and so needs its own anchor record. The three records after
  // these hang on part 1 and serve every frame, making 15 in all.
  for (int n = 0; n < BOSS_FRAMES; ++n) part_offset(uint16_t(BODY_SPRITE + n), PART_SPRITE + 1, PART_1_DX, PART_1_DY);
  part_offset(PART_SPRITE + 1, PART_SPRITE + 2, PART_2_DX, PART_2_DY);
  part_offset(PART_SPRITE + 1, PART_SPRITE + 3, PART_3_DX, PART_3_DY);
  part_offset(PART_SPRITE + 1, PART_SPRITE + 4, PART_4_DX, PART_4_DY);
  for (int n = 0; n < BOSS_FRAMES; ++n) write_boss_frame(set_word, n, {0, 1, 2, 3, 4});
}

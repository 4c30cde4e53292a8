// The roaming boss's body put together from a frame, the health bar and the provocation
// counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/memory_picture.h"
#include "tests/game_bosses/boss_fixture.h"

namespace {

// Calls the game's routines with inputs in memory and registers, then checks sprite slots, role
// words and returned registers against values computed here. The compose helper seeds only the
// body's position and the frame record's address, so the places of the other parts must come out
// of the PartOffset table. Loops call restart first where leftovers from the previous case would
// disturb the result.
constexpr uint16_t BOSS_X = 0x200;
constexpr uint16_t BOSS_Y = 0x90;
constexpr int FIRST_PART_SLOT = 103;
constexpr int FIRST_BAR_SLOT = 108;

uint16_t triple(int part) { return uint16_t(BOSS_PART_TRIPLES + BOSS_PART_TRIPLE_SIZE * part); }

class BossFramesTest : public BossTest {
 protected:
  void compose(int frame) {
    // Part 0's triple is the root of the body: only its x and y are input, the sprite comes from
    // the frame record.
    set_ds_word(triple(0), BOSS_X);
    set_ds_word(uint16_t(triple(0) + 2), BOSS_Y);
    cpu.si = uint16_t(BOSS_FRAME_TABLE + 20 * frame);
    ASSERT_TRUE(call(COMPOSE_BOSS_FRAME));
  }
};

TEST_F(BossFramesTest, PartsHangOnEachOtherMirroredWhenFacingRightAndBobbing) {
  struct Case {
    uint8_t facing;
    uint8_t script_byte;
  };
  for (const Case c : {Case{0, 0x03}, Case{1, 0x03}, Case{0, 0x43}, Case{1, 0x43}}) {
    SCOPED_TRACE(testing::Message() << "facing " << int(c.facing) << ", script byte " << int(c.script_byte));
    restart();
    set_ds_byte(ROAMING_BOSS_FACING, c.facing);
    set_ds_byte(ROAMING_BOSS_SCRIPT_BYTE, c.script_byte);
    compose(3);
    const int sign = c.facing ? -1 : 1;
    const int bob = (c.script_byte & 0x40) ? 1 : 0;
    const uint16_t mirror = c.facing ? SPRITE_WORD_MIRRORED : 0;
    // The parts chain through part 1: facing right with the bob, part 1 lands at (512 - 10, 144 -
    // 20 + 2) = (502, 126) and part 2 at (497, 131). Parts 2-4 start from the height before the
    // bob and rise by one while part 1 sinks by two.
    const int x1 = BOSS_X + sign * PART_1_DX;
    const int y1 = BOSS_Y + PART_1_DY;  // before the bob
    const std::vector<Placed> expected = {
        {BOSS_X, BOSS_Y, uint16_t((BODY_SPRITE + 3) | mirror)},
        {uint16_t(x1), uint16_t(y1 + 2 * bob), uint16_t((PART_SPRITE + 1) | mirror)},
        {uint16_t(x1 + sign * PART_2_DX), uint16_t(y1 + PART_2_DY - bob), uint16_t((PART_SPRITE + 2) | mirror)},
        {uint16_t(x1 + sign * PART_3_DX), uint16_t(y1 + PART_3_DY - bob), uint16_t((PART_SPRITE + 3) | mirror)},
        {uint16_t(x1 + sign * PART_4_DX), uint16_t(y1 + PART_4_DY - bob), uint16_t((PART_SPRITE + 4) | mirror)},
    };
    for (int part = 0; part < 5; ++part) {
      SCOPED_TRACE(part);
      EXPECT_EQ(placed(FIRST_PART_SLOT + part), expected[size_t(part)]);
    }
    EXPECT_EQ(ds_word(BOSS_TARGET_SLOT), slot(FIRST_PART_SLOT + 2));
    EXPECT_EQ(ds_word(BOSS_GUARD_SLOT), slot(FIRST_PART_SLOT + 3));
    EXPECT_EQ(ds_word(BOSS_CONTACT_SLOT), slot(FIRST_PART_SLOT + 4));
    EXPECT_EQ(returned.dx, 0);
    // DI ends one slot past the last part, at 108, where the health bar begins.
    EXPECT_EQ(returned.di, slot(FIRST_PART_SLOT + 5));
  }
}

TEST_F(BossFramesTest, TheRecordsOrderFillsTheSlotsAndARepeatedPartTakesTheLastRole) {
  // Slots 103-107 take parts 4, 2, 2, 0 and 3. Part 2 appears twice, so the later slot, 105, must
  // win the target role; part 1 has no slot at all.
  boss_frame(5, {4, 2, 2, 0, 3});
  set_ds_word(BOSS_TARGET_SLOT, 0x1234);
  set_ds_byte(ROAMING_BOSS_FACING, 0);
  set_ds_byte(ROAMING_BOSS_SCRIPT_BYTE, 5);
  compose(5);
  EXPECT_EQ(placed(FIRST_PART_SLOT).sprite, PART_SPRITE + 4);
  EXPECT_EQ(placed(FIRST_PART_SLOT + 1).sprite, PART_SPRITE + 2);
  EXPECT_EQ(placed(FIRST_PART_SLOT + 2).sprite, PART_SPRITE + 2);
  // The body keeps its place in the fourth slot too: position goes with the part, not the slot.
  EXPECT_EQ(placed(FIRST_PART_SLOT + 3), (Placed{BOSS_X, BOSS_Y, uint16_t(BODY_SPRITE + 5)}));
  EXPECT_EQ(ds_word(BOSS_CONTACT_SLOT), slot(FIRST_PART_SLOT));
  EXPECT_EQ(ds_word(BOSS_TARGET_SLOT), slot(FIRST_PART_SLOT + 2));
  EXPECT_EQ(ds_word(BOSS_GUARD_SLOT), slot(FIRST_PART_SLOT + 4));
}

TEST_F(BossFramesTest, ThePartOffsetSearchTakesTheFirstMatchingRecord) {
  // a second record for the pair (part 1 on frame 0's body) further on is never reached, and
  // a record with only one of the two words matching is passed over
  const uint16_t records = uint16_t(PART_OFFSET_TABLE + 6 * (BOSS_FRAMES + 3));
  // The body's table holds 12 + 3 records, so this is record 15 counting from 0. It repeats record
  // 0's key with an offset that would show up as 0x7F7F.
  set_ds_word(records, BODY_SPRITE);
  set_ds_word(uint16_t(records + 2), PART_SPRITE + 1);
  set_ds_word(uint16_t(records + 4), 0x7F7F);
  // DX holds the anchor sprite and AX the carried one. Record 1 shares the anchor and record 12
  // the carried sprite, so the search must go on to the tail.
  cpu.dx = BODY_SPRITE + 1;
  cpu.ax = PART_SPRITE + 2;  // frame 1's body with part 2: anchor matches record 1 only
  const uint16_t tail = uint16_t(records + 6);
  set_ds_word(tail, BODY_SPRITE + 1);
  set_ds_word(uint16_t(tail + 2), PART_SPRITE + 2);
  set_ds_word(uint16_t(tail + 4), 0x0102);
  ASSERT_TRUE(call(LOOKUP_PART_OFFSET));
  EXPECT_EQ(returned.ax, 0x0102);
  cpu.dx = BODY_SPRITE;
  cpu.ax = PART_SPRITE + 1;
  ASSERT_TRUE(call(LOOKUP_PART_OFFSET));
  // dx is in the low byte and dy in the high one: 10 and -20 give 0xEC0A.
  EXPECT_EQ(returned.ax, uint16_t(uint8_t(PART_1_DY) << 8 | uint8_t(PART_1_DX)));
}

TEST_F(BossFramesTest, TheHealthBarShowsUpToEightSegmentsAndAsksForTheBossMusic) {
  for (const uint16_t wanted : {0, 1, 3, 8, 9, 0x47}) {
    SCOPED_TRACE(wanted);
    restart();
    // Junk in all eight slots shows that unused segments are freed by the routine, not empty
    // beforehand.
    for (int i = 0; i < 8; ++i) place(FIRST_BAR_SLOT + i, 1, 2, 0x1234);
    cpu.cx = wanted;
    ASSERT_TRUE(call(SHOW_BOSS_HEALTH_BAR));
    const int shown = wanted > 8 ? 8 : wanted;
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      if (i < shown) {
        EXPECT_EQ(placed(FIRST_BAR_SLOT + i), (Placed{uint16_t(0x0D + 5 * i), 0xAA, BOSS_BAR_SPRITE}));
      } else {
        EXPECT_EQ(placed(FIRST_BAR_SLOT + i).sprite, SPRITE_WORD_FREE);
      }
    }
    EXPECT_EQ(music, shown ? std::vector<uint16_t>{0x0D} : std::vector<uint16_t>{});
    EXPECT_EQ(returned.ax, shown);
    EXPECT_EQ(returned.cx, 0);
    EXPECT_EQ(returned.dx, 0xAA);
    EXPECT_EQ(returned.si, slot(FIRST_BAR_SLOT + 8));
  }
}

TEST_F(BossFramesTest, TheProvocationCounterStopsAtFFh) {
  for (const uint8_t before : {0x00, 0x7F, 0xFE, 0xFF}) {
    set_ds_byte(BOSS_COUNTER, before);
    ASSERT_TRUE(call(INCREMENT_BOSS_COUNTER));
    // The counter saturates: 0xFE becomes 0xFF and 0xFF stays, where a plain byte increment would
    // wrap to 0.
    EXPECT_EQ(ds_byte(BOSS_COUNTER), before == 0xFF ? 0xFF : before + 1) << int(before);
  }
}

}  // namespace

// The collectable sets (check_collectable_sets, with the item spawner under it): the
// five-piece set's reward item, the blinking item box and the three-piece power-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_actors/actors_fixture.h"

namespace {

// The player stands low enough that the reward's height does not wrap: 0xB0 - 0x70 is 0x40, still
// positive as an unsigned word.
constexpr uint16_t PLAYER_TEST_X = 0x0234;
constexpr uint16_t PLAYER_TEST_Y = 0x00B0;

class SetsTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    set_ds_word(PLAYER_X, PLAYER_TEST_X);
    set_ds_word(PLAYER_Y, PLAYER_TEST_Y);
  }
  // A failed ASSERT leaves only this helper, so the calling test still runs its own expectations
  // afterwards.
  void check() { ASSERT_TRUE(call(CHECK_COLLECTABLE_SETS)); }
};

TEST_F(SetsTest, TheFivePieceSetThrowsOneRewardAboveThePlayerAndMakesTheBoxBlink) {
  set_ds_byte(ITEM_BITS, 0x1F);
  set_ds_byte(POWER_SET_BITS, 0x07);
  check();
  const std::vector<ThrownItem> items = thrown_items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].sprite, SET_REWARD_SPRITE);
  EXPECT_EQ(items[0].x, PLAYER_TEST_X);
  EXPECT_EQ(items[0].y, PLAYER_TEST_Y - 0x70);
  EXPECT_EQ(items[0].vx, 0);
  EXPECT_EQ(items[0].vy, 0);
  EXPECT_EQ(items[0].timer, BOUNCING_ITEM_LIFE);
  EXPECT_EQ(ds_byte(ITEM_BITS), 0);
  EXPECT_EQ(ds_byte(FIVE_PIECE_SET_DONE), 1);
  EXPECT_EQ(ds_byte(ITEM_BLINK), 0x2C);
  // The low three bits are not part of the three-piece set, whose mask is 0x38, so they must
  // survive the payout.
  EXPECT_EQ(ds_byte(POWER_SET_BITS), 0x07);
  EXPECT_EQ(returned.ax, 0);
  EXPECT_EQ(returned.cx, 1);
  EXPECT_EQ(returned.dx, 0);
}

TEST_F(SetsTest, OnlyAFullFivePieceSetPays) {
  // The whole byte has to equal 0x1F. 0x0F and 0x17 each lack one piece, while 0x3F and 0x9F hold
  // all five plus a higher bit and still do not pay.
  for (uint8_t bits : {0x0F, 0x17, 0x3F, 0x9F, 0x00}) {
    restart();
    set_ds_byte(ITEM_BITS, bits);
    check();
    EXPECT_EQ(ds_byte(ITEM_BITS), bits) << int(bits);
    EXPECT_TRUE(thrown_items().empty()) << int(bits);
    EXPECT_EQ(ds_byte(ITEM_BLINK), 0) << int(bits);
  }
}

TEST_F(SetsTest, WithEveryRecordBusyTheSetIsEmptiedAndTheBoxBlinksAllTheSame) {
  ThrownItem busy;
  busy.sprite = 0x50;
  // With no free record the reward is lost, yet the set is spent: the bits are cleared whether or
  // not an item could be thrown.
  for (int n = 0; n < BOUNCING_ITEM_COUNT; ++n) put_item(n, busy);
  set_ds_byte(ITEM_BITS, 0x1F);
  check();
  for (const ThrownItem& item : thrown_items()) EXPECT_EQ(item.sprite, 0x50);
  EXPECT_EQ(ds_byte(ITEM_BITS), 0);
  EXPECT_EQ(ds_byte(ITEM_BLINK), 0x2C);
}

TEST_F(SetsTest, TheThreePieceSetStartsOrRestartsThePowerUpAndKeepsTheOtherBits) {
  // Bits 3 to 5 must all be set, and just those are cleared: 0xF8 leaves 0xC0, 0x3F leaves 0x07.
  // 0x30 and 0x28 each miss one, so both bits and timer stay as they were.
  const struct {
    uint8_t bits;
    uint16_t timer;
    uint8_t bits_after;
    uint16_t timer_after;
  } cases[] = {
      {0x38, 0, 0x00, 0x294},    {0x3F, 0, 0x07, 0x294},    {0xF8, 0x100, 0xC0, 0x294},
      {0x38, 0x120, 0x00, 0x294},  // a running power-up restarts, it does not add up
      {0x30, 0x120, 0x30, 0x120}, {0x28, 0, 0x28, 0},         {0x07, 0, 0x07, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.bits) << " " << c.timer);
    restart();
    set_ds_byte(POWER_SET_BITS, c.bits);
    set_ds_word(POWER_UP_TIMER, c.timer);
    check();
    EXPECT_EQ(ds_byte(POWER_SET_BITS), c.bits_after);
    EXPECT_EQ(ds_word(POWER_UP_TIMER), c.timer_after);
    EXPECT_TRUE(thrown_items().empty());
  }
}

TEST_F(SetsTest, BothSetsInOneFramePayTheFivePiecesNowAndThePowerUpInTheNext) {
  set_ds_byte(ITEM_BITS, 0x1F);
  set_ds_byte(POWER_SET_BITS, 0x38);
  check();
  // The five-piece payout ends the call, so 0x38 is still pending here. The second call finds
  // ITEM_BITS at zero and gets as far as the power-up, without throwing a second item.
  EXPECT_EQ(thrown_items().size(), 1u);
  EXPECT_EQ(ds_byte(POWER_SET_BITS), 0x38);
  EXPECT_EQ(ds_word(POWER_UP_TIMER), 0);
  check();
  EXPECT_EQ(thrown_items().size(), 1u);
  EXPECT_EQ(ds_byte(POWER_SET_BITS), 0);
  EXPECT_EQ(ds_word(POWER_UP_TIMER), 0x294);
}

}  // namespace

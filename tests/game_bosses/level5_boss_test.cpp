// The level-5 boss: its beat, stamps and minions, its phases and weak parts, its defeat,
// the arena's edge, and the two mended steps.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "cpu/memory.h"

#include "game/actors/entry_points.h"
#include "game/actors/level5_boss_mends.h"
#include "game/code_listing.h"
#include "game/memory_picture.h"
#include "tests/game_bosses/boss_fixture.h"
#include "tests/support/machine_snapshot.h"

namespace {

constexpr int MINION_SLOT = 98;
constexpr uint16_t MINION_SIZE = 11;
constexpr uint16_t GROUP1_FRAME = BOSS5_PART_FRAMES + 1;
constexpr uint16_t GROUP2_FRAME = BOSS5_PART_FRAMES + 2;
constexpr uint16_t PLAYER_HOME_X = 0x100;
constexpr uint16_t PLAYER_HOME_Y = 0x7C0;

// The key frames: group g's frame f shows part k at x 0x200 + 0x40 * slot + f, y 0x700 + g,
// sprite 0x160 + 4 * slot + f (slot 0-4 for slots 103-107).
Placed key_frame(int slot_index, int f) {
  return {uint16_t(0x200 + 0x40 * slot_index + f), 0x700, uint16_t(0x160 + 4 * slot_index + f)};
}

uint16_t minion(int i) { return uint16_t(MINION_LIST + MINION_SIZE * i); }

class Level5BossTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    auto triple = [this](uint16_t at, const Placed& p) {
      set_ds_word(at, p.x);
      set_ds_word(uint16_t(at + 2), p.y);
      set_ds_word(uint16_t(at + 4), p.sprite);
    };
    for (int f = 0; f < 3; ++f) triple(uint16_t(BOSS5_GROUP0_FRAMES + 6 * f), key_frame(0, f));
    for (int f = 0; f < 4; ++f) {
      triple(uint16_t(BOSS5_GROUP1_FRAMES + 12 * f), key_frame(2, f));
      triple(uint16_t(BOSS5_GROUP1_FRAMES + 12 * f + 6), key_frame(1, f));
      triple(uint16_t(BOSS5_GROUP2_FRAMES + 12 * f), key_frame(4, f));
      triple(uint16_t(BOSS5_GROUP2_FRAMES + 12 * f + 6), key_frame(3, f));
    }
    for (int i = 0; i < MINION_LIST_SIZE; ++i) set_ds_byte(uint16_t(MINION_LIST + i), 0xFF);
    // the arena door's start values
    set_ds_byte(BOSS5_FLASH_TIMER, 0);
    set_ds_byte(BOSS5_HITS_LEFT, 5);
    set_ds_word(BOSS5_PHASE, 0);
    set_ds_byte(BOSS5_PART_FRAMES, 0);
    set_ds_byte(GROUP1_FRAME, 0);
    set_ds_byte(GROUP2_FRAME, 1);
    set_ds_byte(BOSS5_DROP_TIMER, 0x6E);
    set_ds_byte(BOSS5_DROP_COUNTDOWN, 8);
    set_ds_word(FRAME_COUNTER, 0x1001);
    put_player(PLAYER_HOME_X, PLAYER_HOME_Y, 0);
    set_ds_byte(ENERGY_UNITS, 4);
  }
  void frame() { ASSERT_TRUE(call(UPDATE_LEVEL5_BOSS)); }
  uint16_t phase() const { return ds_word(BOSS5_PHASE); }
  int bar_segments() const {
    int n = 0;
    for (int i = 0; i < 8; ++i) n += placed(108 + i).sprite == BOSS_BAR_SPRITE;
    return n;
  }
  void put_minion(int i, uint16_t x, uint16_t y, int16_t vy, int16_t vx, int8_t acceleration) {
    set_ds_word(minion(i), x);
    set_ds_word(uint16_t(minion(i) + 2), y);
    set_ds_word(uint16_t(minion(i) + 4), 0x1B3);
    set_ds_word(uint16_t(minion(i) + 6), uint16_t(vy));
    set_ds_word(uint16_t(minion(i) + 8), uint16_t(vx));
    set_ds_byte(uint16_t(minion(i) + 10), uint8_t(acceleration));
  }
  // A beat now, with the given random bytes for a drop.
  void beat_next() { set_ds_byte(BOSS5_DROP_TIMER, 0); }
};

TEST_F(Level5BossTest, TheHealthBarShowsFourTwoAndNoSegmentsByPhase) {
  for (const uint16_t p : {0, 1, 2}) {
    SCOPED_TRACE(p);
    restart();
    set_ds_word(BOSS5_PHASE, p);
    frame();
    EXPECT_EQ(bar_segments(), 4 - 2 * p);
    EXPECT_EQ(music, p < 2 ? std::vector<uint16_t>{0x0D} : std::vector<uint16_t>{});
  }
}

TEST_F(Level5BossTest, TheGroupsShowTheirKeyFramesAndThePartsOfEarlierPhasesGo) {
  for (const uint16_t p : {0, 1, 2}) {
    SCOPED_TRACE(p);
    restart();
    set_ds_word(BOSS5_PHASE, p);
    set_ds_byte(BOSS5_PART_FRAMES, 2);
    set_ds_byte(GROUP1_FRAME, 1);
    set_ds_byte(GROUP2_FRAME, 3);
    frame();
    const Placed group0 = key_frame(0, 2);
    EXPECT_EQ(placed(103), (Placed{group0.x, group0.y, p == 0 ? group0.sprite : SPRITE_WORD_FREE}));
    if (p < 2) {
      EXPECT_EQ(placed(104), key_frame(1, 1));
      EXPECT_EQ(placed(105), key_frame(2, 1));
    } else {
      EXPECT_EQ(placed(104).sprite, SPRITE_WORD_FREE);
      EXPECT_EQ(placed(105).sprite, SPRITE_WORD_FREE);
    }
    EXPECT_EQ(placed(106), key_frame(3, 3));
    EXPECT_EQ(placed(107), key_frame(4, 3));
  }
}

TEST_F(Level5BossTest, GroupZeroStepsEveryFourthFrame) {
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    set_ds_word(FRAME_COUNTER, uint16_t(0x1000 + i));
    frame();
    frames.push_back(ds_byte(BOSS5_PART_FRAMES));
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}));
}

TEST_F(Level5BossTest, ABeatThatLiftsGroupTwoComesBackNextFrameAStampInThree) {
  beat_next();
  set_ds_byte(GROUP1_FRAME, 2);
  set_ds_byte(GROUP2_FRAME, 0);
  frame();  // group 2 to frame 1: no stamp
  EXPECT_EQ(ds_byte(GROUP1_FRAME), 0);
  EXPECT_EQ(ds_byte(GROUP2_FRAME), 1);
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 0);
  EXPECT_EQ(ds_word(PLAYER_X), PLAYER_HOME_X);
  EXPECT_EQ(ds_byte(BOSS5_DROP_TIMER), 0);
  EXPECT_EQ(ds_byte(BOSS5_DROP_COUNTDOWN), 7);
  random_bytes = {0x18};
  frame();  // group 2 to frame 2: a stamp and a drop
  EXPECT_EQ(ds_byte(GROUP2_FRAME), 2);
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 4);
  EXPECT_EQ(ds_word(PLAYER_X), PLAYER_HOME_X + 2);
  EXPECT_EQ(ds_byte(BOSS5_DROP_TIMER), 2);  // 3, less this frame's count
  EXPECT_EQ(ds_byte(BOSS5_DROP_COUNTDOWN), 6);
  EXPECT_EQ(ds_word(minion(0)), PLAYER_HOME_X + 2 + 0x18);
  EXPECT_EQ(ds_word(uint16_t(minion(0) + 2)), PLAYER_HOME_Y - 0x96);
  EXPECT_EQ(ds_word(uint16_t(minion(0) + 4)), 0x1B3);
  EXPECT_EQ(ds_word(uint16_t(minion(0) + 6)), 0x10);
  EXPECT_EQ(ds_word(uint16_t(minion(0) + 8)), 0);
  EXPECT_EQ(ds_byte(uint16_t(minion(0) + 10)), 4);
  frame();
  frame();
  EXPECT_EQ(ds_byte(BOSS5_DROP_TIMER), 0);
  EXPECT_EQ(ds_byte(GROUP2_FRAME), 2);
}

TEST_F(Level5BossTest, ANewMinionsOffsetIsOddFoursLeftOrEightsRight) {
  struct Case {
    uint8_t r;
    int offset;
    uint16_t vy;
  };
  for (const Case c : {Case{0x0C, -0x0C, 0x10}, Case{0x18, 0x18, 0x10}, Case{0x7F, -0x7C, 0x40},
                       Case{0xFA, 0x78, 0x30}, Case{0x05, -0x04, 0x20}}) {
    SCOPED_TRACE(int(c.r));
    restart();
    beat_next();
    set_ds_byte(GROUP2_FRAME, 1);
    put_minion(0, 1, 1, 0x10, 0, 4);  // the first free record is the second
    random_bytes = {c.r};
    frame();
    EXPECT_EQ(int16_t(ds_word(minion(1)) - (PLAYER_HOME_X + 2)), c.offset);
    EXPECT_EQ(ds_word(uint16_t(minion(1) + 6)), c.vy);
  }
}

TEST_F(Level5BossTest, WithEveryMinionRecordBusyAStampDropsNothing) {
  for (int i = 0; i < 5; ++i) put_minion(i, uint16_t(0x10 * i), 0x100, 0, 0, 4);
  beat_next();
  set_ds_byte(GROUP2_FRAME, 1);
  frame();
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 4);
  EXPECT_EQ(ds_word(PLAYER_X), PLAYER_HOME_X + 2);
  EXPECT_EQ(ds_byte(BOSS5_DROP_TIMER), 2);
}

TEST_F(Level5BossTest, AfterTheLastBeatOfARunComesAPauseWithGroupOneAtRest) {
  beat_next();
  set_ds_byte(BOSS5_DROP_COUNTDOWN, 1);
  set_ds_byte(GROUP2_FRAME, 0);
  random_bytes = {0x13, 0x2F};
  frame();
  EXPECT_EQ(ds_byte(BOSS5_DROP_COUNTDOWN), 0x18);
  EXPECT_EQ(ds_byte(BOSS5_DROP_TIMER), 0x40 + 0x78 - 1);
  EXPECT_EQ(ds_byte(GROUP1_FRAME), 0);
}

TEST_F(Level5BossTest, MinionsFallAndSwingReversingAt20hAndBeyondMinus20h) {
  struct Case {
    int16_t vx;
    int8_t acceleration;
    int8_t acceleration_after;
    uint16_t sprite;
    int dx;
  };
  const Case cases[] = {
      {0x1C, 4, -4, 0x1B3 + 1, 2},   // reaches 20h: reversed
      {0x18, 4, 4, 0x1B3 + 1, 1},    // 1Ch
      {-0x1C, -4, -4, 0x1B3 + 2, -2},  // -20h: not yet
      {-0x1D, -4, 4, 0x1B3 + 2, -3},   // -21h: reversed
      {-0x4, 4, 4, 0x1B3, 0},          // 0: no sideways move
      {0x0B, 4, 4, 0x1B3 + 1, 0 + 0x0F / 16 + 0},  // 0Fh >> 4 = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vx);
    restart();
    set_ds_byte(DEATH_COUNTDOWN, 1);  // no contact, motion only
    put_minion(2, 0x180, 0x600, 0x30, c.vx, c.acceleration);
    frame();
    const int16_t vx_after = int16_t(c.vx + c.acceleration);
    const int step = vx_after >> 4;
    EXPECT_EQ(int16_t(ds_word(uint16_t(minion(2) + 8))), vx_after);
    EXPECT_EQ(int8_t(ds_byte(uint16_t(minion(2) + 10))), c.acceleration_after);
    EXPECT_EQ(placed(MINION_SLOT + 2),
              (Placed{uint16_t(0x180 + step), 0x603, uint16_t(step > 0 ? 0x1B4 : step < 0 ? 0x1B5 : 0x1B3)}));
    EXPECT_EQ(ds_word(minion(2)), uint16_t(0x180 + step));
  }
}

TEST_F(Level5BossTest, AMinionBelow7D8hIsRemovedWhereItFell) {
  put_minion(0, 0x180, 0x7D6, 0x30, 0, 4);
  put_minion(1, 0x190, 0x7D5, 0x30, 0, 4);
  frame();
  EXPECT_EQ(placed(MINION_SLOT), (Placed{0x180, 0x7D9, SPRITE_WORD_FREE}));
  EXPECT_EQ(ds_word(uint16_t(minion(0) + 4)), SPRITE_WORD_FREE);
  EXPECT_EQ(placed(MINION_SLOT + 1), (Placed{0x190, 0x7D8, 0x1B3}));
}

TEST_F(Level5BossTest, AMinionTouchingThePlayerHurtsHimAndIsGone) {
  put_minion(3, PLAYER_HOME_X, PLAYER_HOME_Y, 0x30, 0, 4);
  place(MINION_SLOT + 3, PLAYER_HOME_X, PLAYER_HOME_Y, 0x1B3 | DRAWN);
  set_ds_word(PLAYER_VX, 0x40);
  frame();
  EXPECT_EQ(ds_byte(ENERGY_UNITS), 3);
  EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0x2C);
  EXPECT_EQ(int16_t(ds_word(PLAYER_VX)), -0x80);
  EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), -0x80);
  EXPECT_EQ(ds_byte(PLAYER_SLIPPERINESS), 3);
  EXPECT_EQ(ds_word(uint16_t(minion(3) + 4)), SPRITE_WORD_FREE);
  EXPECT_EQ(placed(MINION_SLOT + 3).sprite, SPRITE_WORD_FREE);
}

TEST_F(Level5BossTest, AJustDroppedMinionsStillFreeSlotTouchesNobody) {
  // The slot still holds the free marker and the last minion's place, on the player; the
  // bytes past the sprite tables (sprite 1FFFh) make a box there that the game's test would
  // find touching him.
  set_ds_word(uint16_t(SPRITE_SIZE_TABLE + 2 * 0x1FFF), 0x1010);
  set_ds_word(uint16_t(SPRITE_HOTSPOT_TABLE + 2 * 0x1FFF), 0x1008);
  put_minion(0, PLAYER_HOME_X, uint16_t(PLAYER_HOME_Y - 0x96), 0x10, 0, 4);
  place(MINION_SLOT, PLAYER_HOME_X, PLAYER_HOME_Y, SPRITE_WORD_FREE);
  frame();
  EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
  EXPECT_EQ(ds_word(uint16_t(minion(0) + 4)), 0x1B3);
  EXPECT_EQ(placed(MINION_SLOT), (Placed{PLAYER_HOME_X, uint16_t(PLAYER_HOME_Y - 0x95), 0x1B3}));
}

TEST_F(Level5BossTest, TouchingGroupTwoOnABeatThrowsThePlayerUpAndLowDownHurtsThrice) {
  for (const uint16_t y : {0x7BB, 0x7BC}) {
    SCOPED_TRACE(y);
    restart();
    beat_next();
    set_ds_byte(GROUP2_FRAME, 0);  // placed at frame 0 before the beat steps it
    const Placed part = key_frame(3, 0);
    set_ds_word(uint16_t(BOSS5_GROUP2_FRAMES + 6 + 2), y);
    put_player(part.x, y, 0);
    frame();
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), -0xA0);
    if (y > 0x7BB) {
      EXPECT_EQ(ds_byte(ENERGY_UNITS), 1);
      EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0x2C);
      EXPECT_EQ(int16_t(ds_word(PLAYER_VX)), -0x80);
    } else {
      EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
      EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0);
    }
  }
}

TEST_F(Level5BossTest, LandingOnGroupTwosFrontPartBouncesHigherWithUpHeld) {
  for (const uint8_t up : {0, 1}) {
    SCOPED_TRACE(int(up));
    restart();
    set_ds_byte(BOSS5_DROP_TIMER, 0x50);  // no beat: only the landing test
    const Placed part = key_frame(4, ds_byte(GROUP2_FRAME));
    put_player(part.x, uint16_t(part.y - 12), 0x30);
    set_ds_byte(INPUT_UP, up);
    frame();
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), up ? -0x80 : -0x40);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
  }
  // beside it, no landing
  restart();
  set_ds_byte(BOSS5_DROP_TIMER, 0x50);
  const Placed part = key_frame(4, ds_byte(GROUP2_FRAME));
  put_player(uint16_t(part.x + 4), part.y, 0);
  frame();
  EXPECT_EQ(ds_word(PLAYER_VY), 0);
}

TEST_F(Level5BossTest, HitsOnThePhasesWeakPartAdvanceThePhaseAfterFiveSevenAndSeven) {
  int hits = 0;
  std::vector<int> phase_changes;
  random_bytes.assign(16, 0x20);
  while (phase() < 3 && hits < 30) {
    const int weak = 103 + 2 * phase();
    set_ds_byte(BOSS5_FLASH_TIMER, 0);
    set_ds_byte(BOSS5_DROP_TIMER, 0x50);  // no beat
    // the weak part as this frame will place it
    const Placed part = weak == 103 ? key_frame(0, ds_byte(BOSS5_PART_FRAMES))
                        : weak == 105 ? key_frame(2, ds_byte(GROUP1_FRAME))
                                      : key_frame(4, ds_byte(GROUP2_FRAME));
    place(3, part.x, part.y, 0x20);
    const uint16_t before = phase();
    frame();
    ++hits;
    ASSERT_EQ(placed(3).sprite, SPRITE_WORD_FREE) << "hit " << hits;
    EXPECT_EQ(ds_byte(BOSS5_FLASH_TIMER), 6);
    if (phase() != before) phase_changes.push_back(hits);
  }
  EXPECT_EQ(phase_changes, (std::vector<int>{5, 12, 19}));
  for (int n = 98; n <= 107; ++n) EXPECT_EQ(placed(n).sprite, SPRITE_WORD_FREE) << n;
  const std::vector<Thrown> items = thrown();
  ASSERT_EQ(items.size(), 17u);
  // the bursts around group 0's place less C8h, the pick-up at the last of them
  const Placed group0 = key_frame(0, ds_byte(BOSS5_PART_FRAMES));
  EXPECT_EQ(items.back().sprite, 0x63);
  EXPECT_EQ(items.back().x, uint16_t(group0.x - 0xC8 + 0x20 - 0x40 - 0x20));
  EXPECT_EQ(items.back().y, uint16_t(group0.y + 0x20 - 0x40));
  EXPECT_EQ(items.front().x, uint16_t(group0.x - 0xC8));
  EXPECT_EQ(items.front().y, group0.y);
  EXPECT_TRUE(random_bytes.empty());
}

TEST_F(Level5BossTest, AWeaponThatMissesLeavesTheOverlapTestAsItWas) {
  set_ds_byte(BOSS5_DROP_TIMER, 0x50);
  place(0, 0x10, 0x10, 0x20);  // the held weapon, far from the weak part
  place(4, 0x10, 0x10, 0x20);
  frame();
  EXPECT_EQ(ds_byte(EXACT_OVERLAP), 0);
  EXPECT_EQ(placed(0).sprite, 0x20);
  EXPECT_EQ(ds_byte(BOSS5_HITS_LEFT), 5);
}

TEST_F(Level5BossTest, AHitFlashesTheWeakPartAndInLaterPhasesTheOneBefore) {
  for (const uint16_t p : {0, 1, 2}) {
    SCOPED_TRACE(p);
    restart();
    set_ds_word(BOSS5_PHASE, p);
    set_ds_byte(BOSS5_DROP_TIMER, 0x50);
    set_ds_byte(GROUP1_FRAME, 1);
    set_ds_byte(GROUP2_FRAME, 1);
    const int weak = 103 + 2 * p;
    const Placed part = key_frame(weak - 103, p == 0 ? 1 : 1);
    place(0, part.x, part.y, 0x20);  // the held weapon
    if (p == 0) set_ds_byte(BOSS5_PART_FRAMES, 1);
    set_ds_word(FRAME_COUNTER, 0x1001);
    frame();
    EXPECT_EQ(placed(0).sprite, SPRITE_WORD_FREE);
    EXPECT_TRUE(placed(weak).sprite & SPRITE_WORD_FLASH);
    if (p > 0) {
      EXPECT_TRUE(placed(weak - 1).sprite & SPRITE_WORD_FLASH);
    }
    EXPECT_EQ(ds_byte(GROUP1_FRAME), p < 2 ? 3 : 1);
    EXPECT_EQ(ds_byte(GROUP2_FRAME), p < 2 ? 3 : 1);
    EXPECT_EQ(ds_byte(BOSS5_HITS_LEFT), 4);
  }
}

TEST_F(Level5BossTest, TheFlashHoldsTheBeatAndItsEndDelaysItFiveFrames) {
  set_ds_byte(BOSS5_FLASH_TIMER, 2);
  set_ds_byte(BOSS5_DROP_TIMER, 0);
  set_ds_byte(GROUP1_FRAME, 3);
  set_ds_byte(GROUP2_FRAME, 3);
  frame();
  EXPECT_EQ(ds_byte(BOSS5_FLASH_TIMER), 1);
  EXPECT_EQ(ds_byte(GROUP2_FRAME), 3);
  frame();
  EXPECT_EQ(ds_byte(BOSS5_FLASH_TIMER), 0);
  EXPECT_EQ(ds_byte(GROUP1_FRAME), 2);
  EXPECT_EQ(ds_byte(GROUP2_FRAME), 2);
  EXPECT_EQ(ds_byte(BOSS5_DROP_TIMER), 4);
}

// The game's own bytes of the boss's frame routine run in the interpreter from here on,
// the mended block among them.
void interpret_the_games_bytes(uint16_t from, uint16_t to) {
  for (uint32_t ip = from; ip < to; ++ip) restore_block(uint16_t(ip), nullptr);
}

// Inside its table (frames 0-3) the group-2 frame reads as the game's, so the mended block
// does what the game's bytes do: a frame of the boss (with a beat) through it and the same
// frame with those bytes interpreted leave the same memory, registers, flags and cycles.
TEST_F(Level5BossTest, InsideItsTableTheMendedGroupTwoBlockIsTheGamesOwn) {
  for (const uint16_t p : {0, 1, 2}) {
    for (uint8_t f = 0; f <= BOSS5_GROUP2_LAST_FRAME; ++f) {
      SCOPED_TRACE(testing::Message() << "phase " << p << ", group 2 at frame " << int(f));
      restart();
      set_ds_word(BOSS5_PHASE, p);
      set_ds_byte(GROUP2_FRAME, f);
      beat_next();
      MachineSnapshot before;
      machine_snapshot_take(&before);
      const std::vector<uint8_t> random = {0x18, 0x35, 0x47};
      random_bytes = random;
      frame();
      EXPECT_EQ(placed(107), key_frame(4, f));
      EXPECT_EQ(placed(106), key_frame(3, f));
      const std::vector<uint8_t> mended(guest_memory, guest_memory + GUEST_MEMORY_SIZE);
      const CpuState through_mend = returned;

      restart_from(before);
      random_bytes = random;
      restore_block(BOSS5_GROUP2_KEY_FRAMES, nullptr);
      frame();
      size_t differing = 0;
      while (differing < GUEST_MEMORY_SIZE && mended[differing] == guest_memory[differing]) ++differing;
      EXPECT_EQ(differing, GUEST_MEMORY_SIZE) << "memory differs first at " << std::hex << differing;
      const uint16_t mend_regs[] = {through_mend.ax, through_mend.cx, through_mend.dx, through_mend.bx,
                                    through_mend.sp, through_mend.bp, through_mend.si, through_mend.di,
                                    through_mend.flags};
      const uint16_t game_regs[] = {returned.ax, returned.cx, returned.dx, returned.bx, returned.sp,
                                    returned.bp, returned.si, returned.di, returned.flags};
      for (size_t r = 0; r < std::size(mend_regs); ++r) EXPECT_EQ(mend_regs[r], game_regs[r]) << r;
      EXPECT_EQ(through_mend.cycles, returned.cycles);
    }
  }
}

// What a frame of the boss leaves of its rhythm, its flashes, its stamps and its minions.
struct BossRhythm {
  uint8_t group0 = 0, group1 = 0, group2 = 0, drop_timer = 0, countdown = 0, flash = 0;
  uint8_t hits_left = 0, shake = 0, energy = 0;
  uint16_t player_x = 0;
  std::array<uint8_t, MINION_LIST_SIZE> minions = {};
  bool operator==(const BossRhythm&) const = default;
};
std::ostream& operator<<(std::ostream& out, const BossRhythm& b) {
  out << "groups " << int(b.group0) << "/" << int(b.group1) << "/" << int(b.group2) << ", drop timer "
      << int(b.drop_timer) << ", countdown " << int(b.countdown) << ", flash " << int(b.flash)
      << ", hits left " << int(b.hits_left) << ", shake " << int(b.shake) << ", energy "
      << int(b.energy) << ", player x " << b.player_x << ", minions";
  for (uint8_t byte : b.minions) out << " " << int(byte);
  return out;
}

// In the last phase the end of a flash lowers group 2's frame 0 to FFh, and every further
// flash that ends before the next beat lowers it again; the beat steps any of them to 0.
// Flashes end one, two and three times before a beat (each hit in the frame the flash
// before it ends), in the short wait after a stamp and during a pause; every frame's
// rhythm, flashes, stamps, pushes and minions must be the game's, and while the frame lies
// outside the table slots 107 and 106 show entry 0. The game's bytes read those triples
// from past the table: there the test puts slot 107's own entry-0 triple, so that a weapon
// meets slot 107 in both runs, and a triple of its own for slot 106, far from the player,
// so that no contact of the player turns on it.
TEST_F(Level5BossTest, FlashEndsBeforeABeatKeepTheGamesRhythmAndTheTable) {
  struct Case {
    const char* name;
    uint8_t drop_timer;  // when the first flash ends
    int hits;            // at the flash ends that follow
    int frames;
  };
  const Case cases[] = {
      {"one flash end", 2, 0, 32},
      {"two flash ends", 2, 1, 36},
      {"three flash ends", 2, 2, 40},
      {"four flash ends in a pause", 0x48, 3, 110},
  };
  for (const Case& c : cases) {
    std::vector<BossRhythm> runs[2];
    for (const int games_bytes : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << (games_bytes ? ", the game's bytes" : ", mended"));
      restart();
      if (games_bytes) interpret_the_games_bytes(UPDATE_LEVEL5_BOSS, UPDATE_ROAMING_BOSS);
      for (int k = 1; k <= 4; ++k) {
        const uint16_t outside = uint16_t(BOSS5_GROUP2_FRAMES + 12 * (0x100 - k));
        const Placed front = key_frame(4, 0);
        const Placed elsewhere = {uint16_t(0x380 + k), 0x700, uint16_t(0x150 + k)};
        for (const auto& [at, part] : {std::pair{outside, front}, std::pair{uint16_t(outside + 6), elsewhere}}) {
          set_ds_word(at, part.x);
          set_ds_word(uint16_t(at + 2), part.y);
          set_ds_word(uint16_t(at + 4), part.sprite);
        }
      }
      set_ds_word(BOSS5_PHASE, 2);
      set_ds_byte(BOSS5_HITS_LEFT, 7);
      set_ds_byte(BOSS5_FLASH_TIMER, 1);
      set_ds_byte(GROUP1_FRAME, 1);
      set_ds_byte(GROUP2_FRAME, 0);
      set_ds_byte(BOSS5_DROP_TIMER, c.drop_timer);
      random_bytes.clear();
      for (int i = 0; i < 64; ++i) random_bytes.push_back(uint8_t(0x1B * i + 0x0C));
      int hits = 0, outside_frames = 0;
      for (int i = 0; i < c.frames; ++i) {
        set_ds_word(FRAME_COUNTER, uint16_t(0x1000 + i));
        const uint8_t shown = ds_byte(GROUP2_FRAME);
        const int in_table = shown <= BOSS5_GROUP2_LAST_FRAME;
        if (ds_byte(BOSS5_FLASH_TIMER) == 1 && hits < c.hits) {
          const Placed weak = key_frame(4, in_table ? shown : 0);
          place(3, weak.x, weak.y, 0x20);  // a projectile on the weak part as it is placed
          ++hits;
        }
        frame();
        if (!in_table) {
          ++outside_frames;
          const Placed p107 = placed(107), p106 = placed(106);
          if (!games_bytes) {
            EXPECT_EQ((Placed{p107.x, p107.y, uint16_t(p107.sprite & ~SPRITE_WORD_FLASH)}), key_frame(4, 0)) << i;
            EXPECT_EQ((Placed{p106.x, p106.y, uint16_t(p106.sprite & ~SPRITE_WORD_FLASH)}), key_frame(3, 0)) << i;
          } else {
            EXPECT_EQ(p106.x, 0x380 + (0x100 - shown)) << i;  // read from past the table
          }
        }
        BossRhythm b;
        b.group0 = ds_byte(BOSS5_PART_FRAMES);
        b.group1 = ds_byte(GROUP1_FRAME);
        b.group2 = ds_byte(GROUP2_FRAME);
        b.drop_timer = ds_byte(BOSS5_DROP_TIMER);
        b.countdown = ds_byte(BOSS5_DROP_COUNTDOWN);
        b.flash = ds_byte(BOSS5_FLASH_TIMER);
        b.hits_left = ds_byte(BOSS5_HITS_LEFT);
        b.shake = ds_byte(SCREEN_SHAKE_COUNTER);
        b.energy = ds_byte(ENERGY_UNITS);
        b.player_x = ds_word(PLAYER_X);
        for (uint16_t n = 0; n < MINION_LIST_SIZE; ++n) b.minions[n] = ds_byte(uint16_t(MINION_LIST + n));
        runs[games_bytes].push_back(b);
      }
      EXPECT_EQ(hits, c.hits);
      EXPECT_EQ(ds_byte(BOSS5_HITS_LEFT), 7 - c.hits);
      EXPECT_GE(outside_frames, 5 * (c.hits + 1));
    }
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
      ASSERT_EQ(runs[0][i], runs[1][i]) << "frame " << i;
    }
  }
}

TEST_F(Level5BossTest, RightOfTheArenaEdgeThePlayerLosesAUnitEveryFrame) {
  for (const uint16_t x : {0x3D8, 0x3D9, 0xFFF0}) {  // a signed test: left of 0 is no edge
    SCOPED_TRACE(x);
    restart();
    set_ds_byte(BOSS5_DROP_TIMER, 0x50);
    put_player(x, PLAYER_HOME_Y, 0);
    frame();
    frame();
    if (int16_t(x) > 0x3D8) {
      EXPECT_EQ(ds_byte(ENERGY_UNITS), 2);
      EXPECT_EQ(int16_t(ds_word(PLAYER_VX)), -0xA0);
      EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), -0x90);
    } else {
      EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
    }
  }
}

TEST_F(Level5BossTest, WhileALifeIsLostMinionsMoveButTouchNobody) {
  set_ds_byte(DEATH_COUNTDOWN, 1);
  beat_next();
  set_ds_byte(GROUP2_FRAME, 1);
  random_bytes = {0x00};
  put_minion(1, PLAYER_HOME_X, PLAYER_HOME_Y, 0x10, 0, 4);
  place(MINION_SLOT + 1, PLAYER_HOME_X, PLAYER_HOME_Y, 0x1B3 | DRAWN);
  put_player(0x3E0, PLAYER_HOME_Y, 0);
  frame();
  EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
  EXPECT_EQ(ds_word(uint16_t(minion(1) + 2)), PLAYER_HOME_Y + 1);
  EXPECT_EQ(ds_byte(BOSS5_DROP_TIMER), 2);
}

TEST_F(Level5BossTest, TheMendedStepsStandForTheGamesOwnBytes) {
  // the minion contact's hand-written block is installed only where the loaded code holds
  // the game's call; the group-2 block only where it holds the bytes of the block's
  // listing, which begins with the read the mend goes through
  const uint8_t contact[BOSS5_MINION_CONTACT_LENGTH] = {
      0xE8, uint8_t(SPRITES_OVERLAP_WITH_STOMP - (BOSS5_MINION_CONTACT + 3)),
      uint8_t((SPRITES_OVERLAP_WITH_STOMP - (BOSS5_MINION_CONTACT + 3)) >> 8)};
  for (uint16_t i = 0; i < BOSS5_MINION_CONTACT_LENGTH; ++i) {
    EXPECT_EQ(game_code_listing[BOSS5_MINION_CONTACT + i], contact[i]) << i;
  }
  // mov al, 12 / mul byte [group 2's frame] / mov si, ax / add si, boss5_group2_frames
  const uint8_t group2_entry[] = {0xB0, 0x0C, 0xF6, 0x26, uint8_t(GROUP2_FRAME), uint8_t(GROUP2_FRAME >> 8),
                                  0x89, 0xC6, 0x81, 0xC6, uint8_t(BOSS5_GROUP2_FRAMES),
                                  uint8_t(BOSS5_GROUP2_FRAMES >> 8)};
  for (uint16_t i = 0; i < std::size(group2_entry); ++i) {
    EXPECT_EQ(game_code_listing[BOSS5_GROUP2_KEY_FRAMES + i], group2_entry[i]) << i;
  }
}

}  // namespace

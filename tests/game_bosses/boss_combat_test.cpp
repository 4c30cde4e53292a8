// The roaming boss against the player's weapons, the player against the boss's parts, and
// the damage the bosses deal.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_bosses/boss_fixture.h"

namespace {

constexpr uint16_t PART_X = 300;
constexpr uint16_t PART_Y = 110;
// The DRAWN bit matters for contact: a part with the same sprite but without this bit does not
// touch the player.
constexpr uint16_t PART_SHOWN = PART_SPRITE | DRAWN;
// The roles of three part slots: weapons hurt the boss at TARGET, and the player can bounce on it.
// GUARD can stop projectiles, and both GUARD and CONTACT hurt the player.
constexpr int TARGET = 105, GUARD = 106, CONTACT = 107;
constexpr int HELD = 0, FIRST_PROJECTILE = 2;
constexpr uint16_t WEAPON_SPRITE = 0x20;
constexpr uint16_t NOW = 0x1000;  // frame_counter

class BossCombatTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    for (int n = 103; n <= 107; ++n) place(n, 40, 40, PART_SHOWN);  // far away
    place(TARGET, PART_X, PART_Y, PART_SHOWN);
    set_ds_word(BOSS_TARGET_SLOT, slot(TARGET));
    set_ds_word(BOSS_GUARD_SLOT, slot(GUARD));
    set_ds_word(BOSS_CONTACT_SLOT, slot(CONTACT));
    put_roaming_boss(PART_X, PART_Y, 0x40, 2);
    set_ds_word(FRAME_COUNTER, NOW);
    // 256 frames ago, well outside the 22 frames in which a further hit is ignored, so a test's
    // first hit counts unless the test sets this itself.
    set_ds_word(ROAMING_BOSS_LAST_HIT, uint16_t(NOW - 0x100));
    // A value other than zero, so that a hit that clears the timer can be told from one that
    // leaves it. POWER_UP_MODE is set to 1 for the same reason.
    set_ds_word(ROAMING_BOSS_TIMER, 0x33);
    set_ds_byte(POWER_UP_MODE, 1);
    put_player(PART_X - 100, PART_Y, 0);
  }
  void weapon(int n, uint16_t x = PART_X, uint16_t y = PART_Y) { place(n, x, y, WEAPON_SPRITE); }
  void hit() { ASSERT_TRUE(call(CHECK_BOSS_HIT_BY_WEAPONS)); }
  // Read as signed because a killing hit goes below zero: 7 less 0x30 is -41, which would read as
  // 65495 unsigned.
  int16_t hit_points() const { return int16_t(ds_word(ROAMING_BOSS + BOSS_HIT_POINTS)); }
};

TEST_F(BossCombatTest, TheFirstWeaponToTouchTheTargetCountsAndFlashesTheBody) {
  struct Case {
    std::vector<int> weapons;  // slots holding a weapon on the target
    int counted;
  };
  // The lowest slot wins: with weapons in 3 and 5, slot 3 is counted and freed, while 5 stays as
  // it was and adds no damage.
  for (const Case& c : {Case{{HELD, 3}, HELD}, Case{{3, 5}, 3}, Case{{5}, 5}}) {
    SCOPED_TRACE(c.counted);
    restart();
    for (const int n : c.weapons) weapon(n);
    set_ds_byte(BOSS_COUNTER, 4);
    hit();
    EXPECT_EQ(effects, std::vector<uint16_t>{8});
    EXPECT_EQ(hit_points(), 0x40 - 8);
    // The flash goes on all five part slots, also those far from the weapon, and is added to the
    // sprite word without changing its other bits.
    for (int n = 103; n <= 107; ++n) EXPECT_EQ(placed(n).sprite, PART_SHOWN | SPRITE_WORD_FLASH) << n;
    EXPECT_EQ(ds_byte(POWER_UP_MODE), 0);
    EXPECT_EQ(ds_byte(BOSS_COUNTER), 5);
    EXPECT_EQ(ds_word(ROAMING_BOSS_LAST_HIT), NOW);
    EXPECT_EQ(ds_word(ROAMING_BOSS_TIMER), 0);
    EXPECT_EQ(ds_byte(ROAMING_BOSS + BOSS_STATE), 2);  // a weak hit: no recoil
    for (const int n : c.weapons) {
      EXPECT_EQ(placed(n).sprite, n == c.counted ? SPRITE_WORD_FREE : WEAPON_SPRITE) << n;
    }
  }
}

TEST_F(BossCombatTest, AHitWithin22FramesOfTheLastIsIgnored) {
  struct Case {
    uint16_t last_hit;
    bool counts;
  };
  // The distance counts in both directions: 22 frames either side of now is ignored and 23 counts.
  // A last hit that lies ahead of the frame counter is therefore not taken for a very old one.
  for (const Case c : {Case{uint16_t(NOW - 22), false}, Case{uint16_t(NOW - 23), true},
                       Case{uint16_t(NOW + 22), false}, Case{uint16_t(NOW + 23), true}, Case{NOW, false}}) {
    SCOPED_TRACE(c.last_hit);
    restart();
    set_ds_word(ROAMING_BOSS_LAST_HIT, c.last_hit);
    weapon(FIRST_PROJECTILE);
    hit();
    EXPECT_EQ(hit_points(), c.counts ? 0x40 - 8 : 0x40);
    EXPECT_EQ(placed(FIRST_PROJECTILE).sprite, c.counts ? SPRITE_WORD_FREE : WEAPON_SPRITE);
    // An ignored touch does not renew the time of the last hit, so a weapon resting on the target
    // cannot hold the window open.
    EXPECT_EQ(ds_word(ROAMING_BOSS_LAST_HIT), c.counts ? NOW : c.last_hit);
    EXPECT_EQ(effects.size(), c.counts ? 1u : 0u);
  }
}

// Recoil starts at strength 0x15; 0x14 only takes hit points. The boss goes right when the player
// is to its left or exactly level with it, and left otherwise. The upward speed depends on the
// earlier one: a boss moving down (0x10) gets -0x80, while one at rest or rising gets -0x40. The
// strongest weapon here leaves 0x10 of the 0x40 points, so no case turns into a killing hit.
TEST_F(BossCombatTest, AStrongWeaponKnocksTheBossAwayFromThePlayer) {
  struct Case {
    uint8_t strength;
    uint16_t player_x;
    int16_t vy_before;
    bool recoils;
    int16_t vx, vy;
  };
  const Case cases[] = {
      {0x14, PART_X - 50, 0, false, 0, 0},
      {0x15, PART_X - 50, 0, true, 0x30, -0x40},
      {0x15, PART_X, 0, true, 0x30, -0x40},
      {0x15, PART_X + 1, 0, true, -0x30, -0x40},
      {0x30, PART_X - 50, 0x10, true, 0x30, -0x80},
      {0x30, PART_X - 50, -0x10, true, 0x30, -0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << int(c.strength) << ", player x " << c.player_x);
    restart();
    set_ds_byte(WEAPON_STRENGTH, c.strength);
    put_player(c.player_x, PART_Y - 100, 0);
    set_ds_word(ROAMING_BOSS_VY, uint16_t(c.vy_before));
    weapon(HELD);
    hit();
    EXPECT_EQ(hit_points(), 0x40 - c.strength);
    EXPECT_EQ(ds_byte(ROAMING_BOSS + BOSS_STATE), c.recoils ? 5 : 2);
    EXPECT_EQ(int16_t(ds_word(ROAMING_BOSS_VX)), c.vx);
    // A weak hit leaves the vertical speed as it was.
    EXPECT_EQ(int16_t(ds_word(ROAMING_BOSS_VY)), c.recoils ? c.vy : c.vy_before);
    EXPECT_EQ(ds_word(ROAMING_BOSS_TIMER), 0);
    EXPECT_EQ(placed(HELD).sprite, SPRITE_WORD_FREE);
  }
}

TEST_F(BossCombatTest, TheKillingHitLeavesTheWeaponAndTheTimer) {
  set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, 7);
  set_ds_byte(WEAPON_STRENGTH, 0x30);  // strong, yet no recoil
  weapon(4);
  hit();
  EXPECT_LT(hit_points(), 0);
  EXPECT_EQ(ds_byte(ROAMING_BOSS + BOSS_STATE), 6);
  EXPECT_EQ(int16_t(ds_word(ROAMING_BOSS_VY)), -0x80);
  EXPECT_EQ(ds_word(ROAMING_BOSS_VX), 0);
  // An ordinary hit clears this timer and frees the weapon. The killing hit does neither, so 0x33
  // and the weapon's sprite are still there.
  EXPECT_EQ(ds_word(ROAMING_BOSS_TIMER), 0x33);
  EXPECT_EQ(placed(4).sprite, WEAPON_SPRITE);
  // an exact zero is not yet the end
  restart();
  // 8 less 8 is 0 and the boss stays in state 2: the end is decided by a result below zero, not by
  // reaching zero.
  set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, 8);
  weapon(4);
  hit();
  EXPECT_EQ(hit_points(), 0);
  EXPECT_EQ(ds_byte(ROAMING_BOSS + BOSS_STATE), 2);
}

TEST_F(BossCombatTest, TheGuardingPartEatsProjectilesThatTouchIt) {
  struct Case {
    uint16_t guard_sprite;
    bool guards;
  };
  // Sprites 0x19C and 0x19D guard and 0x19E does not. The drawn and mirrored bits must be left out
  // of that comparison, as the second and fourth cases show.
  for (const Case c : {Case{0x19C, true}, Case{0x19D | DRAWN, true}, Case{0x19E, false},
                       Case{0x19C | SPRITE_WORD_MIRRORED, true}}) {
    SCOPED_TRACE(c.guard_sprite);
    restart();
    place(GUARD, PART_X, PART_Y, c.guard_sprite);  // over the target: the weapon touches both
    weapon(FIRST_PROJECTILE);
    weapon(3, PART_X + 200, PART_Y);  // touches nothing
    hit();
    // Freed in every case, by the guard or by the hit on the target, so this alone does not tell
    // the two apart. The hit points and the effects do: a guarded projectile is gone before it can
    // cost the boss its 8 points.
    EXPECT_EQ(placed(FIRST_PROJECTILE).sprite, SPRITE_WORD_FREE);
    EXPECT_EQ(hit_points(), c.guards ? 0x40 : 0x40 - 8);
    EXPECT_EQ(effects.size(), c.guards ? 0u : 1u);
    EXPECT_EQ(placed(3).sprite, WEAPON_SPRITE);
  }
}

class PlayerVsBossTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    for (int n = 103; n <= 107; ++n) place(n, 40, 40, PART_SHOWN);
    set_ds_word(BOSS_TARGET_SLOT, slot(TARGET));
    set_ds_word(BOSS_GUARD_SLOT, slot(GUARD));
    set_ds_word(BOSS_CONTACT_SLOT, slot(CONTACT));
    put_roaming_boss(PART_X, PART_Y, 0x40, 3);
    // Enough units for the contacts in these tests, so that no heart is spent and the unit count
    // can be compared directly.
    set_ds_byte(ENERGY_UNITS, 4);
    set_ds_byte(ENERGY_HEARTS, 2);
  }
  void touch() { ASSERT_TRUE(call(CHECK_PLAYER_VS_BOSS)); }
};

TEST_F(PlayerVsBossTest, EveryFrameOfContactCostsAUnitAndThrowsThePlayerAwayFromTheBoss) {
  struct Case {
    uint16_t player_x;
    int16_t vx;
  };
  for (const Case c : {Case{PART_X, 0x80}, Case{PART_X + 3, 0x80}, Case{PART_X - 3, -0x80}}) {
    SCOPED_TRACE(c.player_x);
    restart();
    // The part is moved along with the player, so they touch in each case, while the boss stays at
    // PART_X. The throw is thus judged from the boss's own position, not the part's: level or to
    // the right gives 0x80, to the left -0x80.
    place(CONTACT, c.player_x, PART_Y, PART_SHOWN);
    put_player(c.player_x, PART_Y, 0);
    set_ds_byte(ATTACK_IN_PROGRESS, 0x40);
    set_ds_byte(GLIDE_FLAGS, 1);
    touch();
    EXPECT_EQ(ds_byte(ENERGY_UNITS), 3);
    EXPECT_EQ(effects, std::vector<uint16_t>{1});
    EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0x2C);
    EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), 0);
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), -0x80);
    EXPECT_EQ(ds_byte(PLAYER_SLIPPERINESS), 3);
    EXPECT_EQ(int16_t(ds_word(PLAYER_VX)), c.vx);
    EXPECT_EQ(ds_byte(GLIDE_FLAGS), 0);
    // the next frame, still blinking, costs another unit
    touch();
    EXPECT_EQ(ds_byte(ENERGY_UNITS), 2);
  }
}

// The two parts are tested separately and the hurt timer set by one does not shield from the
// other: 4 units become 2, with the effect asked for twice.
TEST_F(PlayerVsBossTest, TheContactAndTheGuardPartBothHurtInOneFrame) {
  place(CONTACT, PART_X, PART_Y, PART_SHOWN);
  place(GUARD, PART_X, PART_Y, PART_SHOWN);
  put_player(PART_X, PART_Y, 0);
  touch();
  EXPECT_EQ(ds_byte(ENERGY_UNITS), 2);
  EXPECT_EQ(effects, (std::vector<uint16_t>{1, 1}));
}

TEST_F(PlayerVsBossTest, APartNotDrawnOrFreeOrAPlayerLosingALifeTouchesNothing) {
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    restart();
    // Case 0 lacks the drawn bit and case 1 is a free slot. Case 2 is a part that would hurt, but
    // the death countdown is running.
    place(CONTACT, PART_X, PART_Y, c == 0 ? PART_SPRITE : c == 1 ? SPRITE_WORD_FREE : PART_SHOWN);
    set_ds_byte(DEATH_COUNTDOWN, c == 2 ? 1 : 0);
    put_player(PART_X, PART_Y, 0);
    touch();
    EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
    EXPECT_TRUE(effects.empty());
  }
}

TEST_F(PlayerVsBossTest, ContactCalmsTheBossByFourLessItsParameterNeverBelowZero) {
  struct Case {
    uint8_t parameter, before, after;
  };
  // The counter loses 4 less the parameter: 10 - (4 - 2) = 8. A parameter above 4 raises it: 5 -
  // (4 - 6) = 7. The result is judged as a signed byte, so 0x84, which is -124, ends at 0 and not
  // at 0x80.
  for (const Case c : {Case{2, 10, 8}, Case{0, 0x84, 0}, Case{0, 3, 0}, Case{6, 5, 7}, Case{4, 9, 9}}) {
    SCOPED_TRACE(testing::Message() << int(c.parameter) << " " << int(c.before));
    restart();
    set_ds_byte(ROAMING_BOSS + BOSS_LEAP, c.parameter);
    set_ds_byte(BOSS_COUNTER, c.before);
    place(CONTACT, PART_X, PART_Y, PART_SHOWN);
    put_player(PART_X, PART_Y, 0);
    touch();
    EXPECT_EQ(ds_byte(BOSS_COUNTER), c.after);
  }
}

TEST_F(PlayerVsBossTest, LandingOnTheTargetPartBouncesHigherWithUpHeld) {
  for (const uint8_t up : {0, 1}) {
    SCOPED_TRACE(int(up));
    restart();
    place(TARGET, PART_X, PART_Y, PART_SHOWN);
    // Twelve above the part and moving down, which is what makes this a landing. It costs neither
    // a unit nor any of the boss's hit points.
    put_player(PART_X, PART_Y - 12, 0x30);
    set_ds_byte(INPUT_UP, up);
    touch();
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), up ? -0x80 : -0x40);
    EXPECT_EQ(effects, up ? std::vector<uint16_t>{3} : std::vector<uint16_t>{});
    EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
    EXPECT_EQ(int16_t(ds_word(ROAMING_BOSS + BOSS_HIT_POINTS)), 0x40);
  }
  // touching it from the side is no landing
  restart();
  place(TARGET, PART_X, PART_Y, PART_SHOWN);
  put_player(PART_X + 4, PART_Y, 0);
  touch();
  EXPECT_EQ(ds_word(PLAYER_VY), 0);
}

class DamagePlayerTest : public BossTest {};

TEST_F(DamagePlayerTest, AUnitIsLostAndThrownOutToTheSideItsParitySays) {
  struct Case {
    uint8_t units, hearts;
    uint8_t units_after, hearts_after;
    int lives_lost;
    int16_t vx;
  };
  const Case cases[] = {
      {3, 2, 2, 2, 0, 0x30},
      {4, 1, 3, 1, 0, -0x30},
      {0, 2, 5, 1, 0, -0x30},
      {0, 0, 5, 0xFF, 1, -0x30},
  };
  // The side follows the units left: 2 throws the item right, 3 or 5 throws it left. At 0 units a
  // heart is spent and the units go back to 5. With no heart left the heart byte wraps to 0xFF and
  // a life is lost.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.units) << " units, " << int(c.hearts) << " hearts");
    restart();
    set_ds_byte(ENERGY_UNITS, c.units);
    set_ds_byte(ENERGY_HEARTS, c.hearts);
    put_player(0x123, 0x240, 0);
    ASSERT_TRUE(call(DAMAGE_PLAYER));
    EXPECT_EQ(ds_byte(ENERGY_UNITS), c.units_after);
    EXPECT_EQ(ds_byte(ENERGY_HEARTS), c.hearts_after);
    EXPECT_EQ(lives_lost, c.lives_lost);
    const std::vector<Thrown> items = thrown();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].x, 0x123);
    // The item starts 0x30 above the player.
    EXPECT_EQ(items[0].y, 0x240 - 0x30);
    EXPECT_EQ(items[0].sprite, 0x2046);
    EXPECT_EQ(items[0].vx, c.vx);
    EXPECT_EQ(items[0].vy, -0x80);
  }
}

TEST_F(DamagePlayerTest, WithNoItemRecordFreeTheUnitIsLostAllTheSame) {
  // Fills the 32 slots from 23 to 54, so that no record is free for the thrown item. The 0x77
  // checked at the end shows that no occupied record was overwritten.
  for (int n = 0; n < 32; ++n) place(23 + n, 1, 1, 0x77);
  set_ds_byte(ENERGY_UNITS, 2);
  ASSERT_TRUE(call(DAMAGE_PLAYER));
  EXPECT_EQ(ds_byte(ENERGY_UNITS), 1);
  for (const Thrown& item : thrown()) EXPECT_EQ(item.sprite, 0x77);
}

}  // namespace

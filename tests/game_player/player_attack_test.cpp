// The player's attack: the weapon's frames beside the player, the release frame's cooldown,
// sound, recoil and projectile, the charged strength, and the attack going on whatever the
// input says until its release.
#include <gtest/gtest.h>

#include <vector>

#include "game/actors/projectile_records.h"
#include "game/level/entry_points.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tests/game_player/player_fixture.h"

namespace {

constexpr uint16_t SLOT_3 = PROJECTILE_OBJECTS + SPRITE_OBJECT_SIZE;
constexpr int THROWING_WEAPON = 1;

class PlayerAttackTest : public PlayerTest {
 protected:
  // The synthetic weapon frame of weapon w for attack code 7's frame n.
  const WeaponFrame& weapon_frame(int w, int n) const {
    return data.weapons[size_t(w)].frames[size_t(8 + n)];
  }
  // Frame n of the script of player_anim_table entry `entry`.
  uint16_t attack_frame(int entry, int n) const {
    return script_word(entry, n) & SPRITE_WORD_NUMBER;
  }
  // Puts the attack of `code` one word before its release frame.
  void throw_sequence(int left);
  void before_release(uint8_t code) {
    set_ds_byte(PLAYER_STATE, code);
    set_ds_word(PLAYER_ANIM_PTR, uint16_t(script(code) + 4));
    set_ds_byte(ATTACK_IN_PROGRESS, ATTACK_RUNNING);
  }
};

// Weapon 1: fire, a walk, fire again (its release), then the cooldown and fire again.
void PlayerAttackTest::throw_sequence(int left) {
  const int sign = left ? -1 : 1;
  const uint16_t mirror = left ? 0x8000 : 0;
  const uint16_t x = TEST_START_X;
  set_ds_byte(WEAPON_INDEX, THROWING_WEAPON);
  set_ds_word(FRAME_COUNTER, 2);  // the release frame is a fourth one
  occupy_projectile_slot(2);

  // Frame 1: fire starts the attack's script; the weapon shows beside the player.
  ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE));
  EXPECT_EQ(frame_code, SYNTHETIC_ATTACK);
  EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), ATTACK_RUNNING);
  EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(SYNTHETIC_ATTACK, 0));
  EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), weapon_frame(THROWING_WEAPON, 0).sprite);
  EXPECT_EQ(ds_word(HELD_WEAPON_X), x - weapon_frame(THROWING_WEAPON, 0).x);
  EXPECT_EQ(ds_word(HELD_WEAPON_Y), TEST_FLOOR_Y - weapon_frame(THROWING_WEAPON, 0).y);
  EXPECT_EQ(ds_byte(WEAPON_STRENGTH), 0x20);
  EXPECT_EQ(ds_byte(EXERTION_COUNTER), 1) << "an attack frame is exertion";

  // Frame 2: another move's input: the walk goes on with the attack (the facing follows).
  ASSERT_TRUE(play_frame(left ? PLAYER_INPUT_LEFT : PLAYER_INPUT_RIGHT));
  EXPECT_EQ(frame_code, SYNTHETIC_WALK);
  EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), ATTACK_RUNNING);
  EXPECT_EQ(ds_byte(PLAYER_STATE), SYNTHETIC_ATTACK);
  EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(SYNTHETIC_ATTACK, 1) | mirror);
  EXPECT_EQ(vx(), 0);
  const WeaponFrame& shown = weapon_frame(THROWING_WEAPON, 1);
  EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), shown.sprite | mirror);
  EXPECT_EQ(ds_word(HELD_WEAPON_X), x - sign * shown.x);
  EXPECT_EQ(ds_word(HELD_WEAPON_Y), TEST_FLOOR_Y - shown.y);
  EXPECT_TRUE(effects.empty());

  // Frame 3, the release: cooldown, effect 0, recoil, a dust puff, the projectile in the
  // first free slot, launched one step from where the weapon was shown.
  ASSERT_TRUE(begin_frame(PLAYER_INPUT_FIRE));
  EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), 0);
  EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(SYNTHETIC_ATTACK, 2) | mirror) << "bit 14 dropped";
  EXPECT_EQ(ds_byte(PLAYER_ANIM_FLAGS), script_word(SYNTHETIC_ATTACK, 2) >> 8);
  EXPECT_EQ(ds_byte(PLAYER_ANIM_FLAGS) & ANIM_FLAG_RELEASE, ANIM_FLAG_RELEASE);
  EXPECT_EQ(ds_byte(ATTACK_COOLDOWN), data.weapons[THROWING_WEAPON].cooldown);
  EXPECT_EQ(effects, std::vector<uint16_t>{0});
  EXPECT_EQ(vy(), -0x30);
  EXPECT_EQ(ds_word(DUST_PUFF_OBJECTS + SPRITE_OBJECT_X), x);
  EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), DUST_PUFF_LAST);
  const PlayerWeapon& weapon = data.weapons[THROWING_WEAPON];
  const uint16_t launch = uint16_t(frame_list(THROWING_WEAPON) +
                                   WEAPON_FRAME_SIZE * weapon.frames.size());
  EXPECT_EQ(ds_word(launch), WEAPON_FRAME_LIST_END);
  EXPECT_EQ(ds_byte(SLOT_3 + PROJECTILE_BEHAVIOUR), 2) << "(0Dh >> 1) AND 3";
  EXPECT_EQ(ds_word(SLOT_3 + SPRITE_OBJECT_SPRITE_WORD), weapon.projectile.frames[0] | mirror);
  EXPECT_EQ(int16_t(ds_word(SLOT_3 + PROJECTILE_VX)), sign * weapon.launch_vx);
  EXPECT_EQ(int16_t(ds_word(SLOT_3 + PROJECTILE_VY)), weapon.launch_vy);
  EXPECT_EQ(ds_word(SLOT_3 + PROJECTILE_ANIM_PTR), launch + LAUNCH_SCRIPT);
  const uint16_t weapon_x = uint16_t(x - sign * shown.x);
  EXPECT_EQ(ds_word(SLOT_3 + SPRITE_OBJECT_X), weapon_x + ((sign * weapon.launch_vx) >> 4));
  EXPECT_EQ(ds_word(SLOT_3 + SPRITE_OBJECT_Y), TEST_FLOOR_Y - shown.y + (weapon.launch_vy >> 4));
  EXPECT_EQ(ds_word(PROJECTILE_OBJECTS + 2 * SPRITE_OBJECT_SIZE + SPRITE_OBJECT_SPRITE_WORD),
            SPRITE_WORD_FREE) << "slot 4 untouched";
  // The weapon is hidden; its slot placed with the registers the launch left: x less
  // the launch step, y less the word at the projectile's record + (vy >> 4) + 6.
  EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), SPRITE_WORD_FREE);
  EXPECT_EQ(ds_word(HELD_WEAPON_X), x - ((sign * weapon.launch_vx) >> 4));
  const uint16_t addressed = uint16_t(SLOT_3 + (weapon.launch_vy >> 4) + WEAPON_FRAME_Y);
  EXPECT_EQ(ds_word(HELD_WEAPON_Y), uint16_t(TEST_FLOOR_Y - 3 - ds_word(addressed)));
  ASSERT_TRUE(end_frame());

  // The cooldown: fire is read as no input (update_player's rule) until it has run out.
  for (int f = 0; f < weapon.cooldown - 1; ++f) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE));
    EXPECT_EQ(frame_code, STATE_STANDING);
    EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), 0);
  }
  EXPECT_EQ(ds_byte(ATTACK_COOLDOWN), 0);
  EXPECT_EQ(ds_word(PLAYER_Y), TEST_FLOOR_Y) << "landed from the recoil";
  ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE));
  EXPECT_EQ(frame_code, SYNTHETIC_ATTACK);
  EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), ATTACK_RUNNING);
  EXPECT_EQ(ds_word(PLAYER_FRAME) & SPRITE_WORD_NUMBER, attack_frame(SYNTHETIC_ATTACK, 0))
      << "a new attack from its start";
  EXPECT_EQ(effects.size(), 1u);
}

TEST_F(PlayerAttackTest, AThrowingWeaponRunsToItsReleaseFrameAndThrows) { throw_sequence(0); }

TEST_F(PlayerAttackTest, ThrownFacingLeftTheProjectileIsMirrored) { throw_sequence(1); }

TEST_F(PlayerAttackTest, AnotherAttackCodeRestartsItsOwnScript) {
  ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE));
  ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE));
  EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(SYNTHETIC_ATTACK, 1));
  ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE | PLAYER_INPUT_UP));
  EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(SYNTHETIC_ATTACK_UP, 0));
  EXPECT_EQ(ds_byte(PLAYER_STATE), SYNTHETIC_ATTACK_UP);
  // The jump state goes on with the attack too.
  ASSERT_TRUE(play_frame(PLAYER_INPUT_UP));
  EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(SYNTHETIC_ATTACK_UP, 1));
  EXPECT_EQ(vy(), 0) << "no impulse";
}

// Running (left or right with down) while an attack runs: the run's state goes on with the
// attack, its frames turned to the run's side, and gives no speed.
TEST_F(PlayerAttackTest, ARunGoesOnWithTheAttack) {
  struct Case {
    const char* what;
    int input;
    uint16_t mirror;
  };
  const Case cases[] = {{"right", PLAYER_INPUT_RIGHT | PLAYER_INPUT_DOWN, 0},
                        {"left", PLAYER_INPUT_LEFT | PLAYER_INPUT_DOWN, 0x8000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE));
    ASSERT_TRUE(play_frame(c.input));
    EXPECT_EQ(frame_code, SYNTHETIC_RUN);
    EXPECT_EQ(ds_byte(PLAYER_STATE), SYNTHETIC_ATTACK);
    EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), ATTACK_RUNNING);
    EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(SYNTHETIC_ATTACK, 1) | c.mirror);
    EXPECT_EQ(vx(), 0);
    EXPECT_EQ(ds_word(PLAYER_X), TEST_START_X);
  }
}

TEST_F(PlayerAttackTest, EachWeaponHasItsSound) {
  const uint16_t want[] = {5, 0, 0x0A, 0x0A};
  for (int w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    for (int slot = 2; slot < 6; ++slot) occupy_projectile_slot(slot);
    set_ds_byte(WEAPON_INDEX, uint8_t(w));
    before_release(SYNTHETIC_ATTACK);
    cpu.dx = 0x7777;
    ASSERT_TRUE(run_handler(SYNTHETIC_ATTACK));
    ASSERT_EQ(effects.size(), size_t(w + 1));
    EXPECT_EQ(effects.back(), want[w]);
    EXPECT_EQ(ds_byte(ATTACK_COOLDOWN), data.weapons[size_t(w)].cooldown);
  }
}

TEST_F(PlayerAttackTest, TheRecoilDependsOnTheStateAndThePlatform) {
  struct Case {
    const char* what;
    uint8_t code;
    uint8_t on_platform;
    uint16_t counter;
    int16_t want_vy;
    int puff;
  };
  const Case cases[] = {
      {"state 7, a fourth frame", SYNTHETIC_ATTACK, 0, 0x0104, -0x30, 1},
      {"state 7", SYNTHETIC_ATTACK, 0, 0x0105, -0x30, 0},
      {"state 3", SYNTHETIC_ATTACK_LOW, 0, 0x0104, -0x20, 0},
      {"state 6", SYNTHETIC_ATTACK_UP, 0, 0x0104, 0, 0},
      {"on a platform", SYNTHETIC_ATTACK, 1, 0x0104, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_vy(0x08);
    set_ds_byte(ON_PLATFORM, c.on_platform);
    set_ds_word(FRAME_COUNTER, c.counter);
    set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_OBJECTS);
    before_release(c.code);
    ASSERT_TRUE(run_handler(c.code));
    EXPECT_EQ(vy(), 0x08 + c.want_vy);
    EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), c.puff ? DUST_PUFF_LAST : DUST_PUFF_OBJECTS);
  }
}

TEST_F(PlayerAttackTest, AChargeQuadruplesTheStrengthInEightBits) {
  struct Case {
    uint8_t weapon, meter, want;
  };
  const Case cases[] = {{1, 0, 0x20}, {1, 1, 0x80}, {2, 0x32, 0x00}, {0, 5, 0x50}, {3, 0x31, 0x28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.weapon) * 256 + c.meter);
    set_ds_byte(PLAYER_STATE, STATE_STANDING);
    set_ds_byte(WEAPON_INDEX, c.weapon);
    set_ds_byte(CHARGE_METER, c.meter);
    set_ds_byte(EXERTION_COUNTER, 0xFF);
    ASSERT_TRUE(run_handler(SYNTHETIC_ATTACK));
    EXPECT_EQ(ds_byte(WEAPON_STRENGTH), c.want);
    EXPECT_EQ(ds_byte(EXERTION_COUNTER), 0xFF) << "the count stays at FFh";
    EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), ATTACK_RUNNING);
  }
  // While an attack runs, holding down goes on with it and does not charge.
  set_ds_byte(CHARGE_METER, 0);
  set_ds_byte(WEAPON_INDEX, 1);
  ASSERT_TRUE(play_frame(PLAYER_INPUT_DOWN));
  EXPECT_EQ(ds_byte(CHARGE_METER), 0);
  // Charged by holding down, then fire: the first attack frame has it.
  set_ds_byte(ATTACK_IN_PROGRESS, 0);
  for (int f = 0; f < 4; ++f) ASSERT_TRUE(play_frame(PLAYER_INPUT_DOWN));
  EXPECT_EQ(ds_byte(CHARGE_METER), 4);
  ASSERT_TRUE(play_frame(PLAYER_INPUT_FIRE));
  EXPECT_EQ(ds_byte(WEAPON_STRENGTH), 0x80);
}

TEST_F(PlayerAttackTest, WithoutAProjectileTheReleaseShowsTheWeaponOnTheGround) {
  struct Case {
    const char* what;
    uint8_t weapon;
    int slots_free;
    uint8_t air_time;
  };
  const Case cases[] = {
      {"a throw, no slot free", THROWING_WEAPON, 0, 0},
      {"a throw, no slot free, in the air", THROWING_WEAPON, 0, 1},
      {"no throw, slots free", 0, 1, 0},
      {"no throw, slots free, in the air", 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int slot = 2; slot < 6; ++slot) {
      if (c.slots_free) {
        set_ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_OBJECT_SPRITE_WORD),
                    SPRITE_WORD_FREE);
      } else {
        occupy_projectile_slot(slot);
      }
    }
    set_ds_byte(WEAPON_INDEX, c.weapon);
    set_ds_byte(AIR_TIME, c.air_time);
    set_ds_word(HELD_WEAPON_SPRITE, SPRITE_WORD_FREE);
    set_vy(0);
    before_release(SYNTHETIC_ATTACK);
    ASSERT_TRUE(run_handler(SYNTHETIC_ATTACK));
    const WeaponFrame& release = weapon_frame(c.weapon, 2);
    if (c.air_time) {
      EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), SPRITE_WORD_FREE);
    } else {
      EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), release.sprite);
      EXPECT_EQ(ds_word(HELD_WEAPON_X), TEST_START_X - release.x);
      EXPECT_EQ(ds_word(HELD_WEAPON_Y), TEST_FLOOR_Y - 3 - release.y) << "the recoil's step";
    }
    for (int slot = 2; slot < 6; ++slot) {
      const uint16_t record = uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot);
      EXPECT_EQ(ds_word(uint16_t(record + PROJECTILE_VX)), 0) << "nothing thrown";
      if (c.slots_free) {
        EXPECT_EQ(ds_word(uint16_t(record + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
      }
    }
  }
}

TEST_F(PlayerAttackTest, AFrameTheWeaponHasNoEntryForShowsNoWeapon) {
  // Power-up mode's attack script is not in the weapon's frame list.
  set_ds_byte(POWER_UP_MODE, 1);
  set_ds_word(HELD_WEAPON_SPRITE, SPRITE_WORD_FREE);
  set_ds_word(HELD_WEAPON_X, 0x1234);
  ASSERT_TRUE(run_handler(SYNTHETIC_ATTACK));
  EXPECT_EQ(ds_word(PLAYER_FRAME), attack_frame(0x20 + SYNTHETIC_ATTACK, 0));
  EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), ATTACK_RUNNING);
  EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), SPRITE_WORD_FREE);
  EXPECT_EQ(ds_word(HELD_WEAPON_X), 0x1234);
}

}  // namespace

// The player against the enemies: bounces, stomps, hurts and the power-up kills.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/enemy_records.h"
#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_contacts/contacts_fixture.h"

namespace {

// The player's feet 4 rows into the top of an enemy standing at y 110.
constexpr uint16_t ENEMY_X = 100;
// An object's y is the bottom line of its box. The enemy's box is 16 rows tall, so its top lies at
// 110 - 16 = 94 and feet at 98 are 98 - 94 = 4 rows deep. A bounce lifts the player by that depth,
// hence LANDING_Y - 4 in the expectations.
constexpr uint16_t ENEMY_Y = 110;
constexpr uint16_t LANDING_Y = 98;

class PlayerContactsTest : public ContactsTest {
 protected:
  // A failed ASSERT returns from this helper only, so the calling test goes on to its expectations
  // with whatever state the call left behind.
  void check() { ASSERT_TRUE(call(CHECK_PLAYER_VS_ENEMIES_AND_ITEMS)); }
  // One byte holds two counts: stomps made while gliding in the low two bits, plain bounces from
  // bit 2 up.
  uint8_t counter() const { return ds_byte(uint16_t(enemy(0) + ENEMY_STOMPS)); }
};

TEST_F(PlayerContactsTest, LandingWithoutGlideBouncesOffTheEnemyWithAPopUpEverySecondBounce) {
  for (int bounces = 0; bounces <= 11; ++bounces) {
    for (int up = 0; up <= 1; ++up) {
      SCOPED_TRACE(testing::Message() << bounces << " bounces before, up " << up);
      restart();
      put_enemy(0, ENEMY_X, ENEMY_Y);
      // The 1 in the low bits is a glide stomp counted earlier, which a plain bounce must carry
      // through: from 4 bounces the byte 4 << 2 | 1 = 17 becomes 5 << 2 | 1 = 21.
      set_ds_byte(uint16_t(enemy(0) + ENEMY_STOMPS), uint8_t(bounces << 2 | 1));
      put_player(ENEMY_X, LANDING_Y, 0x30);
      set_ds_byte(INPUT_UP, uint8_t(up));
      set_ds_byte(AIR_TIME, 9);
      check();
      EXPECT_EQ(effects, std::vector<uint16_t>{3});
      // Negative speeds go up. The rebound is a fixed speed chosen by the up key; the 30h he fell
      // with does not enter into it.
      EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), up ? -0xE0 : -0x40);
      EXPECT_EQ(ds_word(PLAYER_Y), LANDING_Y - 4);
      EXPECT_EQ(ds_byte(AIR_TIME), 0);
      // The bounce count stops at 11 instead of growing further.
      const int counted = bounces == 11 ? 11 : bounces + 1;
      EXPECT_EQ(counter(), uint8_t(counted << 2 | 1));
      const std::vector<Popup> shown = popups();
      // The test for bounces < 11 is needed because (11 + 1) % 2 is also 0, yet a count held at 11
      // shows no pop-up. Going from 3 to 4 bounces shows the first sprite + 2; going from 4 to 5
      // shows nothing.
      if (bounces < 11 && (bounces + 1) % 2 == 0) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].sprite, POPUP_FIRST_SPRITE + (bounces + 1) / 2);
        EXPECT_EQ(shown[0].x, ENEMY_X);
        // The pop-up takes the enemy's x but the player's y from before the bounce lifted him: 98,
        // not 94.
        EXPECT_EQ(shown[0].y, LANDING_Y);
      } else {
        EXPECT_TRUE(shown.empty());
      }
      // the enemy is unharmed
      EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_STATE)), 0);
      EXPECT_EQ(ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_SPRITE_WORD)), ENEMY_SPRITE | DRAWN);
      EXPECT_EQ(ds_byte(ENERGY_HEARTS), 2);
    }
  }
}

TEST_F(PlayerContactsTest, ThreeStompsWhileGlidingScoreAndKillTheEnemy) {
  put_enemy(0, ENEMY_X, ENEMY_Y, SPAWN_FLAG_MAP_COLLISION | SPAWN_FLAG_DIES_FALLING);
  set_ds_byte(GLIDE_FLAGS, 1);
  uint32_t score = 0;
  for (int stomp = 0; stomp < 3; ++stomp) {
    SCOPED_TRACE(stomp);
    // 21h is the slowest fall that counts as a stomp, since 20h only bounces. Three pixels to the
    // left of the enemy decides which way the body flies at the end.
    put_player(ENEMY_X - 3, LANDING_Y, 0x21);
    // A stomp sets bit 4000h in the sprite word, so it is cleared before the next one; otherwise
    // the later checks would pass on the old bit.
    set_ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_SPRITE_WORD), ENEMY_SPRITE | DRAWN);
    check();
    // The stomps show 52h, 54h and 56h. Earlier pop-ups stay in their records, so the list and the
    // score both grow through the loop.
    const uint16_t popup = uint16_t(0x52 + 2 * stomp);
    score += popup_points_of(popup);
    EXPECT_EQ(ds_dword(SCORE), score);
    ASSERT_EQ(popups().size(), size_t(stomp + 1));
    EXPECT_EQ(popups()[size_t(stomp)].sprite, popup);
    EXPECT_EQ(ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_SPRITE_WORD)), ENEMY_SPRITE | DRAWN | 0x4000);
    EXPECT_TRUE(effects.empty());
    if (stomp < 2) {
      EXPECT_EQ(counter(), stomp + 1);
      EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), -0x60);
      EXPECT_EQ(ds_word(PLAYER_Y), LANDING_Y - 4);
    }
  }
  // the third: the body flies off through the map, away from the player, he falls on
  EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_STATE)), ENEMY_DYING);
  EXPECT_EQ(int16_t(ds_word(uint16_t(enemy(0) + ENEMY_VY))), -0xC8);
  // The body leaves at three times the player's fall speed, 3 * 21h = 63h, to the right because he
  // is on the left. The map collision flag is gone from its entry, so only the falling flag
  // remains.
  EXPECT_EQ(int16_t(ds_word(uint16_t(enemy(0) + ENEMY_VX))), 3 * 0x21);
  EXPECT_EQ(ds_byte(uint16_t(entry(0) + SPAWN_FLAGS)), SPAWN_FLAG_DIES_FALLING);
  // The animation pointer stands just past the death mark, so the mark is the word before it.
  EXPECT_EQ(ds_word(ds_word(uint16_t(enemy(0) + ENEMY_ANIM_PTR)) - 2), ANIM_DEATH_MARK);
  EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), 0x21);
  EXPECT_EQ(ds_word(PLAYER_Y), LANDING_Y);
}

// The enemy flies right only if the player is strictly to its left; at equal x it goes left. At
// 40h the speed is 3 * 40h = C0h. A killing stomp leaves the player's speed and the stomp count of
// 2 as they were, while a fall at 20h rebounds with -60h, uncounted and without a pop-up.
TEST_F(PlayerContactsTest, AStompKillSendsTheBodyAwayFromThePlayerAndASlowGlideOnlyBounces) {
  const struct {
    const char* what;
    uint16_t player_x;
    int16_t vy;
    uint8_t stomps;
    uint8_t state_after, stomps_after;
    int16_t enemy_vx, player_vy_after;
    size_t popups;
  } cases[] = {
      {"player on the left", ENEMY_X - 1, 0x40, 2, ENEMY_DYING, 2, 0xC0, 0x40, 1},
      {"player on the right", ENEMY_X + 1, 0x40, 2, ENEMY_DYING, 2, -0xC0, 0x40, 1},
      {"level x", ENEMY_X, 0x7F, 2, ENEMY_DYING, 2, -3 * 0x7F, 0x7F, 1},
      {"vy 20h: no stomp", ENEMY_X, 0x20, 2, 0, 2, 0, -0x60, 0},
      {"vy 20h after none", ENEMY_X, 0x20, 0, 0, 0, 0, -0x60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    put_enemy(0, ENEMY_X, ENEMY_Y);
    set_ds_byte(uint16_t(enemy(0) + ENEMY_STOMPS), c.stomps);
    set_ds_byte(GLIDE_FLAGS, 2);
    put_player(c.player_x, LANDING_Y, c.vy);
    check();
    EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_STATE)), c.state_after);
    EXPECT_EQ(counter(), c.stomps_after);
    EXPECT_EQ(int16_t(ds_word(uint16_t(enemy(0) + ENEMY_VX))), c.enemy_vx);
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), c.player_vy_after);
    EXPECT_EQ(popups().size(), c.popups);
    EXPECT_TRUE(effects.empty());
  }
}

TEST_F(PlayerContactsTest, TouchingAnEnemyWhileMovingUpHurtsAndKnocksThePlayerBack) {
  put_enemy(0, ENEMY_X, ENEMY_Y, SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_MAP_COLLISION);
  put_player(ENEMY_X, LANDING_Y, -0x10);  // feet in the enemy's top: a stomp position, but moving up
  set_ds_word(PLAYER_VX, 0x15);
  set_ds_byte(GLIDE_FLAGS, 1);
  set_ds_byte(ATTACK_IN_PROGRESS, 0x40);
  check();
  // The overlap test did count a stomp here; it is the upward speed that turns the contact into a
  // hurt.
  EXPECT_EQ(ds_byte(STOMP_COUNT), 1);
  EXPECT_EQ(effects, std::vector<uint16_t>{9});
  EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0x2C);
  EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), -0x80);
  // The knock-back reverses the sideways speed and makes it four times as large: 15h becomes -54h.
  EXPECT_EQ(int16_t(ds_word(PLAYER_VX)), -4 * 0x15);
  EXPECT_EQ(ds_byte(GLIDE_FLAGS), 0);
  EXPECT_EQ(ds_byte(ATTACK_IN_PROGRESS), 0);
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 1);
  // Hurting the player costs the enemy its dies-falling flag and leaves map collision set, the
  // reverse of what a stomp kill does to the two flags.
  EXPECT_EQ(ds_byte(uint16_t(entry(0) + SPAWN_FLAGS)), SPAWN_FLAG_MAP_COLLISION);
  EXPECT_EQ(ds_word(PLAYER_Y), LANDING_Y);
  // while the timer runs he passes through enemies, but takes items
  effects.clear();
  set_ds_byte(PLAYER_HURT_TIMER, 0x20);
  set_ds_word(uint16_t(bonus_item(0) + SPRITE_OBJECT_X), ENEMY_X);
  set_ds_word(uint16_t(bonus_item(0) + SPRITE_OBJECT_Y), LANDING_Y);
  set_ds_word(uint16_t(bonus_item(0) + SPRITE_OBJECT_SPRITE_WORD), 0x42 | DRAWN);
  set_ds_word(uint16_t(bonus_item(0) + BONUS_ITEM_PLACEMENT), NO_RECORD);
  set_ds_word(uint16_t(bonus_item(0) + BOUNCING_ITEM_TIMER), 0);
  // Starting from weapon 2 makes the item's change to weapon 0 visible.
  set_ds_byte(WEAPON_INDEX, 2);
  check();
  EXPECT_EQ(effects, std::vector<uint16_t>{8});
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 1);
  EXPECT_EQ(ds_byte(WEAPON_INDEX), 0);
  EXPECT_EQ(ds_word(uint16_t(bonus_item(0) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
}

// Hearts drop by one, and from 0 they wrap to FFh. With a life left and no death running, that
// takes a life, starts the countdown at 2 and puts the hearts back to 0. During a death, or with
// no lives left, FFh stays; the latter also raises the exit request. A power-up mode absorbs the
// hurt before the hearts are touched.
TEST_F(PlayerContactsTest, AHurtAtNoHeartsCostsALifeAndTheHeartsReadFFh) {
  const struct {
    const char* what;
    uint8_t death_countdown, lives, power_up_mode, hearts;
    uint8_t hearts_after, lives_after, exit_request, countdown_after, power_up_after;
  } cases[] = {
      {"a heart lost", 0, 3, 0, 1, 0, 3, 0, 0, 0},
      {"a life lost", 0, 3, 0, 0, 0, 2, 0, 2, 0},
      {"during a death", 1, 3, 0, 0, 0xFF, 3, 0, 1, 0},
      {"at game over", 0, 0, 0, 0, 0xFF, 0, 1, 0, 0},
      {"the power-up movement takes it", 0, 3, 1, 0, 0, 3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    put_enemy(0, ENEMY_X, ENEMY_Y);
    put_player(ENEMY_X, 120, 0x10);  // below the enemy's feet: not a stomp
    set_ds_byte(DEATH_COUNTDOWN, c.death_countdown);
    set_ds_byte(LIVES, c.lives);
    set_ds_byte(POWER_UP_MODE, c.power_up_mode);
    set_ds_byte(ENERGY_HEARTS, c.hearts);
    set_ds_byte(EXIT_REQUEST, 0);
    check();
    EXPECT_EQ(effects, std::vector<uint16_t>{9});
    EXPECT_EQ(ds_byte(ENERGY_HEARTS), c.hearts_after);
    EXPECT_EQ(ds_byte(LIVES), c.lives_after);
    EXPECT_EQ(ds_byte(EXIT_REQUEST), c.exit_request);
    EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), c.countdown_after);
    EXPECT_EQ(ds_byte(POWER_UP_MODE), c.power_up_after);
  }
}

// Each row breaks one of the three conditions and keeps the other two, so a check that is dropped
// fails under its own name.
TEST_F(PlayerContactsTest, OnlyEnemiesDrawnAwakeAndAliveAreTouched) {
  const struct {
    const char* what;
    uint16_t sprite;
    uint8_t flags, state;
  } cases[] = {
      {"not drawn", ENEMY_SPRITE, 0, 0},
      {"dormant", ENEMY_SPRITE | DRAWN, SPAWN_FLAG_DORMANT, 0},
      {"dying", ENEMY_SPRITE | DRAWN, 0, ENEMY_DYING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    put_enemy(0, ENEMY_X, ENEMY_Y, c.flags);
    set_ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_SPRITE_WORD), c.sprite);
    set_ds_byte(uint16_t(enemy(0) + ENEMY_STATE), c.state);
    put_player(ENEMY_X, ENEMY_Y, 0x10);
    check();
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(ds_byte(ENERGY_HEARTS), 2);
    EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0);
  }
}

TEST_F(PlayerContactsTest, ThePowerUpTimerKillsEveryEnemyTouchedAndItemsAreStillTaken) {
  put_enemy(2, ENEMY_X, ENEMY_Y);
  put_enemy(5, ENEMY_X + 2, ENEMY_Y);
  // 60 px is inside the 64 px limit of the overlap test, so here it is the 16 px boxes that must
  // rule the contact out.
  put_enemy(8, ENEMY_X + 60, ENEMY_Y);
  set_ds_word(POWER_UP_TIMER, 100);
  set_ds_word(uint16_t(bonus_item(3) + SPRITE_OBJECT_X), ENEMY_X);
  set_ds_word(uint16_t(bonus_item(3) + SPRITE_OBJECT_Y), ENEMY_Y);
  set_ds_word(uint16_t(bonus_item(3) + SPRITE_OBJECT_SPRITE_WORD), 0xEB | DRAWN);
  set_ds_word(uint16_t(bonus_item(3) + BONUS_ITEM_PLACEMENT), NO_RECORD);
  put_player(ENEMY_X, ENEMY_Y, 0x10);
  check();
  EXPECT_EQ(ds_byte(uint16_t(enemy(2) + ENEMY_STATE)), ENEMY_DYING);
  EXPECT_EQ(ds_byte(uint16_t(enemy(5) + ENEMY_STATE)), ENEMY_DYING);
  EXPECT_EQ(ds_byte(uint16_t(enemy(8) + ENEMY_STATE)), 0);
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 2);
  EXPECT_EQ(ds_byte(WEAPON_INDEX), 1);
  // The single effect is the item's; the two kills add none of their own.
  EXPECT_EQ(effects, std::vector<uint16_t>{8});
}

}  // namespace

// The player taking items: counted items, energy and hearts, the harmful items' spill,
// checkpoints, exits and the other cases chosen by the sprite number.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/enemy_records.h"
#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/actors/uncounted_heavy_items.h"
#include "game/code_listing.h"
#include "game/level/effect_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_contacts/contacts_fixture.h"

namespace {

// Checks what one run of the game's contact routine does when the player touches an item. Each
// test puts an item on the player's spot, either as a bonus item tied to a placement or as a
// thrown item without one, calls check() and then reads counters, sounds, pop-ups and records back
// from game memory. The item's sprite number selects the case, so most tests are tables of sprites
// with the results expected. A recurring question is whether the placement is used up (NO_RECORD)
// or keeps its sprite, and restart() gives each table row a fresh state.
constexpr uint16_t AT_X = 100;
constexpr uint16_t AT_Y = 100;

// Items go to (100, 100), where the fixture's SetUp also puts the player, so they touch unless a
// test moves one of them.
class ItemPickupTest : public ContactsTest {
 protected:
  // Bonus item record 0 showing placement `p` (or none: p < 0), or bouncing item record 0.
  uint16_t put_bonus_item(uint16_t sprite, int p) {
    const uint16_t at = bonus_item(0);
    place(at, sprite, p);
    return at;
  }
  uint16_t put_bouncing_item(uint16_t sprite, int16_t timer = 0, int16_t vy = 0) {
    const uint16_t at = bouncing_record(0);
    place(at, sprite, -1);
    // These writes come after place(), which clears the timer.
    set_ds_word(uint16_t(at + BOUNCING_ITEM_TIMER), uint16_t(timer));
    set_ds_word(uint16_t(at + BOUNCING_ITEM_VY), uint16_t(vy));
    set_ds_word(uint16_t(at + BOUNCING_ITEM_VX), 0);
    return at;
  }
  void place(uint16_t at, uint16_t sprite, int p) {
    set_ds_word(uint16_t(at + SPRITE_OBJECT_X), AT_X);
    set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), AT_Y);
    set_ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD), uint16_t(sprite | DRAWN));
    set_ds_word(uint16_t(at + BOUNCING_ITEM_TIMER), 0);
    // Without a placement the record holds NO_RECORD. With one, the placement gets the bare sprite
    // number while the record's word also carries the drawn bit, so the two are compared with
    // different values later.
    set_ds_word(uint16_t(at + BOUNCING_ITEM_PLACEMENT), p < 0 ? NO_RECORD : placement(p));
    if (p >= 0) set_ds_word(uint16_t(placement(p) + BONUS_SPRITE), sprite);
  }
  // ASSERT_TRUE leaves only this helper, so after a failed call the test body still runs its own
  // checks.
  void check() { ASSERT_TRUE(call(CHECK_PLAYER_VS_ENEMIES_AND_ITEMS)); }
  // The whole sprite word comes back, drawn bit included, hence the comparisons with sprite |
  // DRAWN.
  uint16_t sprite_of(uint16_t record) const { return ds_word(uint16_t(record + SPRITE_OBJECT_SPRITE_WORD)); }
};

TEST_F(ItemPickupTest, ACountedItemCountsScoresAndUsesUpItsPlacement) {
  const struct {
    uint16_t sprite;
    bool from_placement;
  } cases[] = {{0x80, true}, {0x80, false}, {0xDB, true}, {0x6E, true}, {0x75, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sprite << (c.from_placement ? " placed" : " thrown"));
    restart();
    const uint16_t at = c.from_placement ? put_bonus_item(c.sprite, 4) : put_bouncing_item(c.sprite);
    set_ds_word(BONUSES_COLLECTED, 7);
    set_ds_word(uint16_t(NO_RECORD + BONUS_SPRITE), 0x1234);  // what "no placement" would hit
    check();
    EXPECT_EQ(ds_word(uint16_t(NO_RECORD + BONUS_SPRITE)), 0x1234);
    // Kind is the sprite number less 35h. For 80h that is 75: counter 18, pop-up 4Ah + 18 mod 17 =
    // 4Bh, 20 points. DBh is kind 166 and reaches index 109, the last entry of the synthetic
    // pop-up table; 6Eh is kind 57, index 0.
    const int kind = c.sprite - 0x35;
    // Kinds up to 64 sound 4, the others 8; 75h is kind 64, right at the limit.
    const bool heavy = kind <= 64;
    EXPECT_EQ(effects, std::vector<uint16_t>{uint16_t(heavy ? 4 : 8)});
    EXPECT_EQ(ds_byte(uint16_t(ITEM_COUNTERS + kind - 57)), 1);
    EXPECT_EQ(ds_word(ITEMS_COLLECTED), 1);
    // Only an item from a placement adds to the bonuses; a thrown one counts as an item alone.
    EXPECT_EQ(ds_word(BONUSES_COLLECTED), c.from_placement ? 8 : 7);
    const uint16_t popup = uint16_t(POPUP_FIRST_SPRITE + (kind - 57) % 17);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].sprite, popup);
    EXPECT_EQ(popups()[0].x, AT_X);
    EXPECT_EQ(popups()[0].y, AT_Y);
    EXPECT_EQ(ds_dword(SCORE), popup_points_of(popup));
    EXPECT_EQ(sprite_of(at), SPRITE_WORD_FREE);
    // The routine leaves the taken item's full sprite word here, drawn bit included.
    EXPECT_EQ(ds_word(ITEM_SPAWN_SPRITE), c.sprite | DRAWN);
    if (c.from_placement) {
      EXPECT_EQ(ds_word(uint16_t(placement(4) + BONUS_SPRITE)), NO_RECORD);
    }
  }
}

TEST_F(ItemPickupTest, AHeavyItemFallingFastBouncesOffAndStays) {
  const struct {
    uint8_t random;
    int16_t vx;
    uint8_t shake;
  } cases[] = {{0x10, 0x20, 0}, {0x11, -0x20, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.random));
    restart();
    random_bytes = {c.random};
    set_ds_byte(SCREEN_SHAKE_COUNTER, 0);
    // Sprite 70h is kind 59, a heavy one. A fall speed of 80h is the lowest that bounces, since
    // the game's test counts the item when the speed is less than 80h.
    const uint16_t at = put_bouncing_item(0x70, 0x10, 0x80);
    check();
    EXPECT_EQ(effects, std::vector<uint16_t>{4});
    EXPECT_EQ(sprite_of(at), 0x70 | DRAWN);
    // The fall speed is reversed, and the item keeps its record and its drawn bit; nothing is
    // counted.
    EXPECT_EQ(int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VY))), -0x80);
    EXPECT_EQ(int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VX))), c.vx);
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), c.shake);
    EXPECT_EQ(ds_word(ITEMS_COLLECTED), 0);
    EXPECT_TRUE(popups().empty());
  }
}

// The new unit is added first and the sum is then compared with six: 1 heart and 5 units give 2
// hearts and 0 units. Completing a heart clears the units rather than taking six off, so 2 hearts
// and 9 units also end at 3 and 0. At 3 hearts no heart is made and the units keep growing. Taken
// as signed, 91h would be negative and would not complete a heart.
TEST_F(ItemPickupTest, SixEnergyUnitsMakeAHeartUnlessTheHeartsAreFull) {
  const struct {
    uint8_t hearts, units, hearts_after, units_after;
    bool popup;
    int placement_shown;  // -1: a thrown unit
  } cases[] = {
      {1, 4, 1, 5, false, 2},
      {1, 5, 2, 0, true, 2},
      {3, 5, 3, 6, false, 2},
      {3, 6, 3, 7, false, 2},  // full hearts: the units count on
      {2, 9, 3, 0, true, 2},   // a heart lost since: the next unit completes one at once
      {2, 0x90, 3, 0, true, 2},  // units counted far past 6 at full hearts (an unsigned count)
      {1, 2, 1, 3, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.hearts) << " hearts " << int(c.units) << " units");
    restart();
    set_ds_byte(ENERGY_HEARTS, c.hearts);
    set_ds_byte(ENERGY_UNITS, c.units);
    if (c.placement_shown < 0) {
      put_bouncing_item(0x40);
    } else {
      put_bonus_item(0x40, c.placement_shown);
    }
    // a unit without a placement writes no placement (the offset NO_RECORD + BONUS_SPRITE)
    set_ds_word(uint16_t(NO_RECORD + BONUS_SPRITE), 0x1234);
    check();
    EXPECT_EQ(effects, std::vector<uint16_t>{8});
    EXPECT_EQ(ds_byte(ENERGY_HEARTS), c.hearts_after);
    EXPECT_EQ(ds_byte(ENERGY_UNITS), c.units_after);
    if (c.placement_shown >= 0) {
      EXPECT_EQ(ds_word(uint16_t(placement(c.placement_shown) + BONUS_SPRITE)), NO_RECORD);
    }
    if (c.placement_shown < 0) {
      EXPECT_EQ(ds_word(uint16_t(NO_RECORD + BONUS_SPRITE)), 0x1234);
    }
    if (c.popup) {
      ASSERT_EQ(popups().size(), 1u);
      EXPECT_EQ(popups()[0].sprite, 0xE2);
    } else {
      EXPECT_TRUE(popups().empty());
    }
    // The heart's pop-up E2h lies outside the scoring pop-ups, so completing a heart adds no
    // points.
    EXPECT_EQ(ds_dword(SCORE), 0u);
  }
}

TEST_F(ItemPickupTest, AHarmfulItemSpillsAllTheEnergyInMirroredPairs) {
  const struct {
    uint16_t sprite;
    uint8_t hearts, units;
    int pieces;
  } cases[] = {{0xDC, 2, 3, 15}, {0xDD, 0, 1, 1}, {0xDC, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.hearts) << " hearts " << int(c.units) << " units");
    restart();
    set_ds_byte(ENERGY_HEARTS, c.hearts);
    set_ds_byte(ENERGY_UNITS, c.units);
    set_ds_byte(SCREEN_SHAKE_COUNTER, 0);
    put_bonus_item(c.sprite, 6);
    check();
    EXPECT_EQ(effects, std::vector<uint16_t>{1});
    EXPECT_EQ(ds_byte(ENERGY_HEARTS), 0);
    EXPECT_EQ(ds_byte(ENERGY_UNITS), 0);
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 7);
    EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0x2C);
    EXPECT_EQ(ds_byte(PLAYER_STATE), 8);
    EXPECT_EQ(ds_word(uint16_t(placement(6) + BONUS_SPRITE)), NO_RECORD);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].sprite, 0xE4);
    EXPECT_EQ(ds_dword(SCORE), 0u);
    int thrown = 0;
    for (int n = 0; n < BOUNCING_ITEM_COUNT; ++n) {
      const uint16_t at = bouncing_record(n);
      if (sprite_of(at) == SPRITE_WORD_FREE) continue;
      thrown += 1;
      // 46h with the drawn bit already set: a piece counts as drawn from the moment it is thrown.
      EXPECT_EQ(sprite_of(at), 0x2046);
      // The pieces start 30h (48) above the player's y, at 52.
      EXPECT_EQ(ds_word(uint16_t(at + SPRITE_OBJECT_Y)), 100 - 0x30);
      const int16_t vx = int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VX)));
      const int16_t vy = int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VY)));
      // Pieces fill the records from 0 upwards, so each odd record is the mirror of the one before
      // it: opposite sideways speed, same vertical speed. Of 15 pieces the last, in record 14, has
      // no partner.
      if (n % 2 == 1) {
        EXPECT_EQ(vx, -int16_t(ds_word(uint16_t(bouncing_record(n - 1) + BOUNCING_ITEM_VX))));
        EXPECT_EQ(vy, int16_t(ds_word(uint16_t(bouncing_record(n - 1) + BOUNCING_ITEM_VY))));
      }
    }
    EXPECT_EQ(thrown, c.pieces);
  }
}

TEST_F(ItemPickupTest, ABossMissileCostsOneHeartAndTheUnits) {
  set_ds_byte(ENERGY_HEARTS, 3);
  set_ds_byte(ENERGY_UNITS, 2);
  // Unlike the harmful items, the missile takes a single heart: 3 hearts become 2, and that
  // heart's six pieces plus the 2 units make the 8 thrown.
  put_bouncing_item(0x1CA);  // its record is free again before the pieces fly
  check();
  EXPECT_EQ(effects, std::vector<uint16_t>{1});
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 2);
  EXPECT_EQ(ds_byte(ENERGY_UNITS), 0);
  int thrown = 0;
  // The count covers every record in use, so a missile still holding its own would be counted with
  // the pieces.
  for (int n = 0; n < BOUNCING_ITEM_COUNT; ++n) thrown += sprite_of(bouncing_record(n)) != SPRITE_WORD_FREE;
  EXPECT_EQ(thrown, 8);
  EXPECT_EQ(ds_byte(PLAYER_STATE), 8);
}

TEST_F(ItemPickupTest, ATouchedCheckpointShowsItselfAndTheOthersWaitAgain) {
  // 118h is the sprite of the checkpoint touched last and 119h that of a waiting one. Placements 0
  // and 69 must fall back to 119h, 1 must stay, and 5 holds another sprite that the sweep must
  // leave alone.
  set_ds_word(uint16_t(placement(0) + BONUS_SPRITE), 0x118);
  set_ds_word(uint16_t(placement(1) + BONUS_SPRITE), 0x119);
  set_ds_word(uint16_t(placement(69) + BONUS_SPRITE), 0x118);
  set_ds_word(uint16_t(placement(5) + BONUS_SPRITE), 0x116);
  put_bonus_item(0x119, 3);
  put_player(123, 100, 0);
  set_ds_word(PLAYER_X, 123);
  // The item moves along with the player; 23 apart they would not touch. An x other than the
  // default 100 shows that the stored checkpoint comes from this contact.
  set_ds_word(uint16_t(bonus_item(0) + SPRITE_OBJECT_X), 123);
  check();
  EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_SPRITE)), 0x119);
  EXPECT_EQ(ds_word(uint16_t(placement(1) + BONUS_SPRITE)), 0x119);
  EXPECT_EQ(ds_word(uint16_t(placement(69) + BONUS_SPRITE)), 0x119);
  // The touched placement is the only one left at 118h.
  EXPECT_EQ(ds_word(uint16_t(placement(3) + BONUS_SPRITE)), 0x118);
  EXPECT_EQ(ds_word(uint16_t(placement(5) + BONUS_SPRITE)), 0x116);
  EXPECT_EQ(ds_word(CHECKPOINT_X), 123);
  EXPECT_EQ(ds_word(CHECKPOINT_Y), 100);
  EXPECT_TRUE(effects.empty());
}

// Exit 117h swaps some levels: 2 goes to 12, 13 to 2, 6 to 14 and 15 to 6, while 3 and 4 stay. It
// ends the level only with the player's y above 20h: 21h does, 20h does not. Exit 137h keeps the
// level number and sets the done byte to FFh instead of 1.
TEST_F(ItemPickupTest, TheExitsEndTheLevel) {
  const struct {
    uint16_t sprite;
    uint16_t player_y;
    uint8_t level, level_after, done;
  } cases[] = {
      {0x117, 100, 2, 12, 1}, {0x117, 100, 13, 2, 1}, {0x117, 100, 6, 14, 1}, {0x117, 100, 15, 6, 1},
      {0x117, 100, 4, 4, 1},  {0x117, 0x21, 3, 3, 1}, {0x117, 0x20, 3, 3, 0}, {0x137, 100, 2, 2, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sprite << " level " << int(c.level) << " y " << c.player_y);
    restart();
    set_ds_byte(LEVEL_NUMBER, c.level);
    put_player(AT_X, c.player_y, 0);
    const uint16_t at = put_bonus_item(c.sprite, 8);
    // The item follows the player's height, or the rows at y 20h and 21h would miss it.
    set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), c.player_y);
    check();
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), c.level_after);
    EXPECT_EQ(ds_byte(LEVEL_DONE), c.done);
    EXPECT_EQ(sprite_of(at), SPRITE_WORD_FREE);
    // An exit frees its record but keeps its placement, even where the level does not end.
    EXPECT_EQ(ds_word(uint16_t(placement(8) + BONUS_SPRITE)), c.sprite);
    EXPECT_TRUE(effects.empty());
  }
}

TEST_F(ItemPickupTest, SpritesThatAreNeverTakenStayAndYoungThrownItemsWait) {
  // These sprites keep their record although they lie on the player with a timer of 0.
  for (const uint16_t sprite : {0xE5, 0x12C, 0x132, 0x134, 0x136}) {
    SCOPED_TRACE(sprite);
    restart();
    const uint16_t at = put_bouncing_item(sprite);
    check();
    EXPECT_EQ(sprite_of(at), sprite | DRAWN);
  }
  // A thrown item can be taken once its timer is down to BCh; at BDh it still waits.
  for (const int16_t timer : {0xBD, 0xBC}) {
    SCOPED_TRACE(timer);
    restart();
    const uint16_t at = put_bouncing_item(0x42, timer);
    check();
    EXPECT_EQ(sprite_of(at), timer > 0xBC ? uint16_t(0x42 | DRAWN) : SPRITE_WORD_FREE);
  }
}

TEST_F(ItemPickupTest, AHeartAtFullHeartsEndsTheFrameAndTheRestWait) {
  set_ds_byte(ENERGY_HEARTS, 3);
  const uint16_t heart = put_bonus_item(0xE2, 1);
  // The weapon in the next record shows whether the loop went on: taking it would set the weapon
  // index to 0.
  place(bonus_item(1), 0x42, -1);
  set_ds_byte(WEAPON_INDEX, 3);
  check();
  EXPECT_EQ(sprite_of(heart), SPRITE_WORD_FREE);
  // The unneeded heart loses its record but not its placement, and makes no sound.
  EXPECT_EQ(ds_word(uint16_t(placement(1) + BONUS_SPRITE)), 0xE2);
  EXPECT_EQ(sprite_of(bonus_item(1)), 0x42 | DRAWN);
  EXPECT_EQ(ds_byte(WEAPON_INDEX), 3);
  EXPECT_TRUE(effects.empty());
  // below full hearts: one more, the placement used up
  set_ds_byte(ENERGY_HEARTS, 2);
  // No restart here: the weapon left in record 1 is still waiting, so this run takes the heart
  // (sound 4) and then the weapon (sound 8).
  place(heart, 0xE2, 1);
  check();
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 3);
  EXPECT_EQ(ds_word(uint16_t(placement(1) + BONUS_SPRITE)), NO_RECORD);
  EXPECT_EQ(ds_byte(WEAPON_INDEX), 0);
  EXPECT_EQ(effects, (std::vector<uint16_t>{4, 8}));
}

TEST_F(ItemPickupTest, SetPiecesPowerPiecesPowerUpsAndTheSwarmRepellent) {
  // five-piece set
  put_bonus_item(0x5E, 0);
  check();
  // 5Eh is kind 41, the third of the set's kinds, which start at 39, hence bit 2.
  EXPECT_EQ(ds_byte(ITEM_BITS), 1 << 2);
  EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_SPRITE)), NO_RECORD);
  // a plain kind: nothing, the placement shows it again
  restart();
  put_bonus_item(0x50, 0);
  check();
  EXPECT_EQ(effects, std::vector<uint16_t>{8});
  EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_SPRITE)), 0x50);
  // the exit opener
  restart();
  // Piece 63h turns the placement showing 116h into the exit 117h. The neighbour at 115h shows
  // that only 116h is changed.
  set_ds_word(uint16_t(placement(10) + BONUS_SPRITE), 0x116);
  set_ds_word(uint16_t(placement(11) + BONUS_SPRITE), 0x115);
  put_bonus_item(0x63, 0);
  check();
  EXPECT_EQ(ds_byte(POWER_SET_BITS), 1 << 1);
  EXPECT_EQ(ds_word(uint16_t(placement(10) + BONUS_SPRITE)), 0x117);
  EXPECT_EQ(ds_word(uint16_t(placement(11) + BONUS_SPRITE)), 0x115);
  EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_SPRITE)), NO_RECORD);
  restart();
  set_ds_word(uint16_t(placement(10) + BONUS_SPRITE), 0x116);
  // 67h sets its own bit in the same byte but leaves 116h as it is. Both bits fit sprite - 62h:
  // 63h gives 1, 67h gives 5.
  put_bonus_item(0x67, 0);
  check();
  EXPECT_EQ(ds_byte(POWER_SET_BITS), 1 << 5);
  EXPECT_EQ(ds_word(uint16_t(placement(10) + BONUS_SPRITE)), 0x116);
  // power-up
  for (uint8_t mode : {0, 1}) {
    restart();
    set_ds_byte(POWER_UP_MODE, mode);
    set_ds_byte(PLAYER_STATE, 2);
    put_bonus_item(0x76, 0);
    check();
    EXPECT_EQ(effects, std::vector<uint16_t>{8});
    EXPECT_EQ(ds_byte(POWER_UP_MODE), 1);
    EXPECT_EQ(ds_byte(PLAYER_STATE), mode ? 2 : 0xFF);
    EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_SPRITE)), mode ? 0x76 : NO_RECORD);
  }
  // swarm repellent: the swarms flee, then it counts
  restart();
  // Clearing the flee bytes first makes sure that the 7 in each comes from this contact.
  for (int s = 0; s < SWARM_COUNT; ++s) set_ds_byte(uint16_t(SWARM_LIST + SWARM_RECORD_SIZE * s + SWARM_FLEE), 0);
  put_bonus_item(0xC6, 0);
  check();
  for (int s = 0; s < SWARM_COUNT; ++s) EXPECT_EQ(ds_byte(uint16_t(SWARM_LIST + SWARM_RECORD_SIZE * s + SWARM_FLEE)), 7);
  EXPECT_EQ(effects, std::vector<uint16_t>{8});
  // C6h is kind 145, so counter 145 - 57 = 88 goes up as for a counted item.
  EXPECT_EQ(ds_byte(uint16_t(ITEM_COUNTERS + 0xC6 - 0x35 - 57)), 1);
}

TEST_F(ItemPickupTest, ExtraLifeLightsAndTheEnemyItems) {
  put_bonus_item(0xE3, 0);
  // Four to the side still touches, and tells the item's x from the player's in the pop-up check
  // below.
  set_ds_word(uint16_t(bonus_item(0) + SPRITE_OBJECT_X), 104);
  check();
  EXPECT_EQ(lives_added, 1);
  EXPECT_EQ(effects, std::vector<uint16_t>{4});
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0].sprite, 0xE3);
  EXPECT_EQ(popups()[0].x, AT_X);  // from the player
  EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_SPRITE)), NO_RECORD);
  // lights out, then on
  restart();
  put_bonus_item(0xEA, 0);
  check();
  EXPECT_EQ(effects, std::vector<uint16_t>{1});
  EXPECT_EQ(ds_byte(LIGHTS_OUT), 1);
  EXPECT_EQ(ds_byte(FADE_OUT_ACTIVE), 1);
  EXPECT_EQ(ds_byte(FADE_IN_ACTIVE), 0);
  // This runs on without a restart, so the lights are really out when E9h turns them on. The sound
  // list is unchanged afterwards: E9h is silent.
  put_bonus_item(0xE9, 0);
  check();
  EXPECT_EQ(ds_byte(LIGHTS_OUT), 0);
  EXPECT_EQ(ds_byte(FADE_IN_ACTIVE), 1);
  EXPECT_EQ(ds_byte(FADE_OUT_ACTIVE), 0);
  EXPECT_EQ(effects, std::vector<uint16_t>{1});
  // the enemy-killing item bursts every enemy drawn
  restart();
  put_enemy(0, 300, 100);
  put_enemy(4, 20, 100);
  put_enemy(6, 40, 100);
  // Enemy 6 loses its drawn bit and so must survive.
  set_ds_word(uint16_t(enemy(6) + SPRITE_OBJECT_SPRITE_WORD), ENEMY_SPRITE);
  set_ds_byte(PLAYER_HURT_TIMER, 1);
  put_bonus_item(0xDE, 0);
  check();
  EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_STATE)), ENEMY_DYING);
  EXPECT_EQ(ds_byte(uint16_t(enemy(4) + ENEMY_STATE)), ENEMY_DYING);
  EXPECT_EQ(ds_byte(uint16_t(enemy(6) + ENEMY_STATE)), 0);
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 9);
  // Only the last pop-up record in use is looked at, so the test does not fix how many others the
  // burst enemies leave.
  EXPECT_EQ(popups().back().sprite, 0xE7 - 1);
  EXPECT_EQ(effects, std::vector<uint16_t>{0});
}

}  // namespace

namespace {

// The three enemies stand at different places, so each thrown item can be traced to its origin by
// position. Enemy 10 is drawn but dormant, and must stay as it is.
TEST_F(ItemPickupTest, TheEnemyTransformingItemTurnsEveryEnemyDrawnIntoBonusItems) {
  put_enemy(1, 300, 100);
  put_enemy(9, 40, 120);
  put_enemy(10, 60, 100, SPAWN_FLAG_DORMANT);
  random_bytes.assign(8, 0x05);
  put_bonus_item(0xDF, 3);
  check();
  EXPECT_EQ(effects, std::vector<uint16_t>{0});
  for (const int k : {1, 9}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ds_byte(uint16_t(enemy(k) + ENEMY_STATE)), ENEMY_DYING);
    // The enemy's sprite word is freed in the same run that marks it dying, so nothing of it is
    // left to draw.
    EXPECT_EQ(ds_word(uint16_t(enemy(k) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
  }
  EXPECT_EQ(ds_word(uint16_t(enemy(10) + SPRITE_OBJECT_SPRITE_WORD)), ENEMY_SPRITE | DRAWN);
  // four bonus items from each, from where it stood
  int from_first = 0;
  int from_second = 0;
  for (int n = 0; n < BOUNCING_ITEM_COUNT; ++n) {
    const uint16_t at = bouncing_record(n);
    if (sprite_of(at) == SPRITE_WORD_FREE) continue;
    EXPECT_EQ(sprite_of(at), 0x2085);
    // The comparison adds 1 for a match and 0 otherwise.
    from_first += ds_word(uint16_t(at + SPRITE_OBJECT_X)) == 300 && ds_word(uint16_t(at + SPRITE_OBJECT_Y)) == 100;
    from_second += ds_word(uint16_t(at + SPRITE_OBJECT_X)) == 40 && ds_word(uint16_t(at + SPRITE_OBJECT_Y)) == 120;
  }
  EXPECT_EQ(from_first, 4);
  EXPECT_EQ(from_second, 4);
  EXPECT_EQ(ds_word(uint16_t(placement(3) + BONUS_SPRITE)), NO_RECORD);
  // One pop-up for the item itself, none for the single enemies.
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0].sprite, 0xE7);
}

// With no heart to lose, the missile takes a life (3 to 2) and starts the death countdown. The 4
// units stay, and there is neither a sound nor a hurt timer, unlike the missile hit with hearts
// left.
TEST_F(ItemPickupTest, ABossMissileAtNoHeartsCostsALife) {
  set_ds_byte(ENERGY_HEARTS, 0);
  set_ds_byte(ENERGY_UNITS, 4);
  const uint16_t at = put_bouncing_item(0x1CB);
  check();
  EXPECT_TRUE(effects.empty());
  EXPECT_EQ(ds_byte(LIVES), 2);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 2);
  EXPECT_EQ(ds_byte(ENERGY_UNITS), 4);
  EXPECT_EQ(sprite_of(at), SPRITE_WORD_FREE);
  EXPECT_EQ(ds_byte(PLAYER_HURT_TIMER), 0);
}

}  // namespace

namespace {

TEST_F(ItemPickupTest, AnItemIsTakenOnlyWhereTheBoxesMeet) {
  const struct {
    uint16_t x;
    bool taken;
  } cases[] = {{AT_X + 7, true}, {AT_X + 8, false}, {AT_X - 7, true}, {AT_X - 8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    restart();
    set_ds_byte(WEAPON_INDEX, 3);
    const uint16_t at = put_bouncing_item(0x42);  // a weapon, thrown: no placement
    set_ds_word(uint16_t(at + SPRITE_OBJECT_X), c.x);
    set_ds_word(uint16_t(NO_RECORD + BONUS_SPRITE), 0x1234);
    check();
    EXPECT_EQ(sprite_of(at), c.taken ? SPRITE_WORD_FREE : uint16_t(0x42 | DRAWN));
    // 42h selects weapon 0, so the 3 stored beforehand survives only if the item was not taken.
    EXPECT_EQ(ds_byte(WEAPON_INDEX), c.taken ? 0 : 3);
    EXPECT_EQ(ds_word(uint16_t(NO_RECORD + BONUS_SPRITE)), 0x1234);
  }
}

}  // namespace

namespace {

// Heavy items of kinds 51-56 (sprites 68h-6Dh) fall below the counted kinds, where the
// counters and the pop-up table start: they are taken as any heavy item - the record freed,
// sound 4, items_collected and (from a placement) bonuses_collected counted, the placement
// used up - with no counter written (nor the score and lives_awarded bytes before the
// counters) and no pop-up. The loop goes on with the next record. Falling fast, such an
// item bounces off as any heavy item does.
TEST_F(ItemPickupTest, AHeavyItemBelowTheCountedKindsCountsWithoutCounterOrPopUp) {
  constexpr uint16_t BEFORE_COUNTERS = 6;  // lives_awarded and the score
  const struct {
    uint16_t sprite;
    bool from_placement;
  } cases[] = {{0x68, true}, {0x69, false}, {0x6A, true}, {0x6A, false}, {0x6B, true}, {0x6C, false}, {0x6D, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.sprite - 0x35 << (c.from_placement ? " placed" : " thrown"));
    restart();
    // The bytes get different non-zero values, 30h to 35h, so a stray write to any of them shows.
    // Indexed like a counted kind, kind 51 would land at 51 - 57 = -6, the first of them, and kind
    // 56 at -1, the last.
    for (uint16_t i = 0; i < BEFORE_COUNTERS; ++i) set_ds_byte(uint16_t(ITEM_COUNTERS - BEFORE_COUNTERS + i), uint8_t(0x30 + i));
    const uint16_t at = c.from_placement ? put_bonus_item(c.sprite, 4) : put_bouncing_item(c.sprite);
    place(bonus_item(1), 0x42, -1);  // a weapon after it: still taken
    set_ds_byte(WEAPON_INDEX, 3);
    set_ds_word(BONUSES_COLLECTED, 7);
    set_ds_word(uint16_t(NO_RECORD + BONUS_SPRITE), 0x1234);
    check();
    // Sound 4 belongs to the heavy item and 8 to the weapon; their order shows that the heavy one
    // came first, in a bonus or a bouncing record alike.
    EXPECT_EQ(effects, (std::vector<uint16_t>{4, 8}));
    EXPECT_EQ(sprite_of(at), SPRITE_WORD_FREE);
    // The weapon is taken last, so its sprite word is the one left here.
    EXPECT_EQ(ds_word(ITEM_SPAWN_SPRITE), 0x42 | DRAWN);
    EXPECT_EQ(ds_word(ITEMS_COLLECTED), 1);
    EXPECT_EQ(ds_word(BONUSES_COLLECTED), c.from_placement ? 8 : 7);
    if (c.from_placement) {
      EXPECT_EQ(ds_word(uint16_t(placement(4) + BONUS_SPRITE)), NO_RECORD);
    }
    EXPECT_EQ(ds_word(uint16_t(NO_RECORD + BONUS_SPRITE)), 0x1234);
    for (uint16_t i = 0; i < BEFORE_COUNTERS; ++i) {
      EXPECT_EQ(ds_byte(uint16_t(ITEM_COUNTERS - BEFORE_COUNTERS + i)), 0x30 + i) << "byte " << i << " before";
    }
    // ASSERT stops at the first counter that is not zero, which avoids a long run of failures from
    // one fault.
    for (uint16_t i = 0; i < 113; ++i) ASSERT_EQ(ds_byte(uint16_t(ITEM_COUNTERS + i)), 0) << "counter " << i;
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(ds_byte(WEAPON_INDEX), 0);
  }
  // falling fast: it bounces off and stays, nothing counted
  restart();
  // One byte is enough: the bounce asks for a single random byte.
  random_bytes = {0x10};
  const uint16_t at = put_bouncing_item(0x6A, 0x10, 0x80);
  check();
  EXPECT_EQ(effects, std::vector<uint16_t>{4});
  EXPECT_EQ(sprite_of(at), 0x6A | DRAWN);
  EXPECT_EQ(int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VY))), -0x80);
  EXPECT_EQ(ds_word(ITEMS_COLLECTED), 0);
}

// The hand-written step stands for the game's own three instructions (mov dx, [si + vy] /
// cmp dx, 80h / jl the count): the listing holds exactly those bytes there, which boot
// compares with the loaded code before it installs the step.
TEST(UncountedHeavyItems, TheStepStandsForTheGamesFallSpeedTest) {
  // A short jump counts from the end of its own instruction, here the end of the tested bytes, so
  // the distance to the counting step is measured from there.
  const uint8_t count = uint8_t(ITEM_COUNT_STEP - (HEAVY_ITEM_FALL_TEST + HEAVY_ITEM_FALL_TEST_LENGTH));
  // Three bytes load the speed, four compare it and two jump. The constant 80h is stored low byte
  // first, hence the 00h after it.
  const uint8_t test[HEAVY_ITEM_FALL_TEST_LENGTH] = {0x8B, 0x54, uint8_t(BOUNCING_ITEM_VY), 0x81, 0xFA,
                                                     uint8_t(HEAVY_FALL_VY), 0x00, 0x7C, count};
  for (uint16_t i = 0; i < HEAVY_ITEM_FALL_TEST_LENGTH; ++i) {
    EXPECT_EQ(game_code_listing[HEAVY_ITEM_FALL_TEST + i], test[i]) << i;
  }
  // When the jump is not taken, execution must run straight into the bounce.
  EXPECT_EQ(HEAVY_ITEM_FALL_TEST + HEAVY_ITEM_FALL_TEST_LENGTH, HEAVY_ITEM_BOUNCE);
}

}  // namespace

namespace {

// The four weapons: sound 8, the weapon index, the placement used up; from a thrown record,
// no placement written.
TEST_F(ItemPickupTest, EachWeaponItemSelectsItsWeapon) {
  const struct {
    uint16_t sprite;
    uint8_t weapon;
    bool from_placement;
  } cases[] = {{0x42, 0, true}, {0xEB, 1, true}, {0x61, 2, true}, {0x115, 3, true}, {0x61, 2, false}, {0x115, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sprite << (c.from_placement ? " placed" : " thrown"));
    restart();
    // FFh is none of the expected weapons, so even index 0 has to be written by the routine to
    // pass.
    set_ds_byte(WEAPON_INDEX, 0xFF);
    const uint16_t at = c.from_placement ? put_bonus_item(c.sprite, 5) : put_bouncing_item(c.sprite);
    set_ds_word(uint16_t(NO_RECORD + BONUS_SPRITE), 0x1234);
    check();
    EXPECT_EQ(ds_byte(WEAPON_INDEX), c.weapon);
    EXPECT_EQ(effects, std::vector<uint16_t>{8});
    EXPECT_EQ(sprite_of(at), SPRITE_WORD_FREE);
    if (c.from_placement) {
      EXPECT_EQ(ds_word(uint16_t(placement(5) + BONUS_SPRITE)), NO_RECORD);
    }
    EXPECT_EQ(ds_word(uint16_t(NO_RECORD + BONUS_SPRITE)), 0x1234);
    EXPECT_TRUE(popups().empty());
  }
}

// Only items drawn in the last frame are taken: one that was not stays where it is, and the
// drawn one after it is taken.
TEST_F(ItemPickupTest, AnItemNotDrawnLastFrameIsNotTaken) {
  set_ds_byte(WEAPON_INDEX, 3);
  const uint16_t hidden = put_bouncing_item(0x80);
  // Set again without the drawn bit, which place() always adds. The item lies on the player and
  // 80h would otherwise be counted, so the missing bit alone keeps it from being taken.
  set_ds_word(uint16_t(hidden + SPRITE_OBJECT_SPRITE_WORD), 0x80);
  place(bonus_item(0), 0x42, -1);
  check();
  EXPECT_EQ(sprite_of(hidden), 0x80);
  EXPECT_EQ(ds_word(ITEMS_COLLECTED), 0);
  EXPECT_EQ(sprite_of(bonus_item(0)), SPRITE_WORD_FREE);
  EXPECT_EQ(ds_byte(WEAPON_INDEX), 0);
  EXPECT_EQ(effects, std::vector<uint16_t>{8});
}

}  // namespace

namespace {

// The five-piece set: kinds 39-43 (sprites 5Ch-60h) each set their bit, 1 shl (kind - 39),
// and use up their placement; kind 38 (5Bh) below them is a plain kind: nothing, its
// placement shows it again.
TEST_F(ItemPickupTest, EachPieceOfTheFivePieceSetSetsItsBit) {
  const struct {
    uint16_t sprite;
    uint8_t bits;
  } cases[] = {{0x5B, 0}, {0x5C, 1 << 0}, {0x5D, 1 << 1}, {0x5F, 1 << 3}, {0x60, 1 << 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sprite);
    restart();
    // Bit 5 is set beforehand to show that a piece adds its bit and keeps the rest: 5Dh is kind
    // 40, so 20h becomes 22h.
    set_ds_byte(ITEM_BITS, 0x20);
    put_bonus_item(c.sprite, 2);
    check();
    EXPECT_EQ(effects, std::vector<uint16_t>{8});
    EXPECT_EQ(ds_byte(ITEM_BITS), 0x20 | c.bits);
    // A zero in the bits column also marks the plain kind, whose placement must keep its sprite.
    EXPECT_EQ(ds_word(uint16_t(placement(2) + BONUS_SPRITE)), c.bits ? NO_RECORD : c.sprite);
  }
}

}  // namespace

namespace {

// Every sprite from 35h to 49h (kinds 0-20, the rolling energy piece's frames 46h-49h among
// them) is an energy unit; 4Ah, the first of the set kinds, adds none.
TEST_F(ItemPickupTest, TheEnergySpritesRunFrom35hTo49h) {
  const struct {
    uint16_t sprite;
    uint8_t units_after;
  } cases[] = {{0x35, 1}, {0x46, 1}, {0x49, 1}, {0x4A, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sprite);
    restart();
    put_bouncing_item(c.sprite);
    check();
    // 4Ah sounds 8 as well, so only the unit count tells the two groups apart. The fixture starts
    // at 0 units, so one unit never completes a heart here.
    EXPECT_EQ(effects, std::vector<uint16_t>{8});
    EXPECT_EQ(ds_byte(ENERGY_UNITS), c.units_after);
  }
}

}  // namespace

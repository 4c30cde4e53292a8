// The weapons against the enemies: the overlap test with its stomp rule, a projectile's hit
// and kill, the burst and the death jump of a killed enemy, the held weapon's pogo.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/cpu.h"
#include "game/actors/enemy_records.h"
#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_contacts/contacts_fixture.h"

namespace {

constexpr uint16_t WEAPON_SPRITE = 0x0030;
constexpr uint16_t MIRRORED = 0x8000;
constexpr uint16_t TALL_SPRITE = 0x0160;  // 16 wide, 32 rows
// Boxes this large overlap far beyond the 64 px and 70 row limits, so those limits alone decide
// the cases that use them.
constexpr uint16_t WIDE_SPRITE = 0x0161;  // 200 wide, 200 rows, hotspot 100

class WeaponsTest : public ContactsTest {
 protected:
  void SetUp() override {
    ContactsTest::SetUp();
    sprite_box(TALL_SPRITE, 16, 32, 8);
    sprite_box(WIDE_SPRITE, 200, 200, 100);
    // With the list filled with FFh, the block test has just the one entry it writes itself, and
    // the scan has to get past the filled entries before it.
    for (int i = 0; i < BLOCK_COUNT * BLOCK_ENTRY_SIZE; ++i) set_ds_byte(uint16_t(BLOCK_LIST + i), 0xFF);
    // Enemies start with 20h hit points, and a hit equal to the hit points leaves them alive at 0,
    // so 21h is the smallest strength that kills in one hit. Tests that need a survivor set a
    // lower strength after restart().
    set_ds_byte(WEAPON_STRENGTH, 0x21);
  }
  static uint16_t projectile(int n) { return uint16_t(PROJECTILE_OBJECTS + SPRITE_OBJECT_SIZE * n); }
  // Only the position and the sprite word are written; the record's other fields keep their
  // values. The player and the held weapon are passed as the address of their x word, which serves
  // as the start of the record.
  void put_object(uint16_t at, uint16_t x, uint16_t y, uint16_t sprite) {
    set_ds_word(uint16_t(at + SPRITE_OBJECT_X), x);
    set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), y);
    set_ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD), sprite);
  }
  // sprites_overlap_with_stomp: CF.
  bool overlap(uint16_t si, uint16_t di) {
    cpu.si = si;
    cpu.di = di;
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    // The answer comes from the carry flag in the registers saved on return, not from a result
    // value.
    EXPECT_TRUE(call(SPRITES_OVERLAP_WITH_STOMP));
    return (returned.flags & FLAG_CF) != 0;
  }
  void check_weapons() { ASSERT_TRUE(call(CHECK_WEAPONS_VS_ENEMIES_AND_BLOCKS)); }
};

// Depth is the upper object's y minus the top of the lower one. Against a 16-row box at y 110 the
// top is 94, so y 102 gives 8, half the height and still a stomp, while 103 gives 9 and is none. A
// fall speed of 80h lifts that limit, as at y 108 with depth 14, and also the rule that the player
// as the lower object gets no stomp; 7Fh does neither.
TEST_F(WeaponsTest, OverlapAndStompFollowTheBoxesTheDepthAndTheFallSpeed) {
  const uint16_t lower = enemy(0);
  const uint16_t upper = enemy(1);
  const struct {
    const char* what;
    uint16_t si_record, di_record;
    uint16_t si_x, si_y, si_sprite, di_x, di_y, di_sprite;
    // Zero selects the half-width rule, where two 16 px boxes meet up to 7 px apart and stomps are
    // judged. One selects full widths, which meet up to 15 px apart, and turns the stomp rule off.
    uint8_t exact;
    int16_t player_vy;
    // This can be false while stomps is 1: the stomp is judged before the boxes are compared
    // across, so a caller has to look at the carry flag before it trusts the count.
    bool overlaps;
    uint8_t stomps;
    uint16_t depth;
  } cases[] = {
      {"64 px apart across never", lower, upper, 100, 100, WIDE_SPRITE, 164, 100, WIDE_SPRITE, 0, 0, false, 0, 0},
      {"63 px apart across", lower, upper, 100, 100, WIDE_SPRITE, 163, 100, WIDE_SPRITE, 0, 0, true, 0, 0},
      {"70 rows apart never", lower, upper, 100, 170, WIDE_SPRITE, 100, 100, WIDE_SPRITE, 0, 0, false, 0, 0},
      {"69 rows apart", lower, upper, 100, 169, WIDE_SPRITE, 100, 100, WIDE_SPRITE, 0, 0, true, 0, 0},
      {"feet in the top half: a stomp", lower, upper, 100, 110, ENEMY_SPRITE, 100, 98, ENEMY_SPRITE, 0, 0, true,
       1, 4},
      {"either order", upper, lower, 100, 98, ENEMY_SPRITE, 100, 110, ENEMY_SPRITE, 0, 0, true, 1, 4},
      {"half the height deep: still a stomp", lower, upper, 100, 110, ENEMY_SPRITE, 100, 102, ENEMY_SPRITE, 0, 0,
       true, 1, 8},
      {"deeper: no stomp", lower, upper, 100, 110, ENEMY_SPRITE, 100, 103, ENEMY_SPRITE, 0, 0, true, 0, 0},
      {"deeper but falling fast: a stomp", lower, upper, 100, 110, ENEMY_SPRITE, 100, 108, ENEMY_SPRITE, 0, 0x80,
       true, 1, 14},
      {"the player as the lower object: no stomp", PLAYER_X, upper, 100, 110, PLAYER_SPRITE, 100, 98,
       ENEMY_SPRITE, 0, 0x7F, true, 0, 0},
      {"the player below, falling fast", PLAYER_X, upper, 100, 110, PLAYER_SPRITE, 100, 98, ENEMY_SPRITE, 0, 0x80,
       true, 1, 4},
      {"level bottom lines: the first is the lower", lower, upper, 100, 110, TALL_SPRITE, 100, 110, ENEMY_SPRITE, 0,
       0, true, 0, 0},
      {"the top at the other's bottom line: apart", lower, upper, 100, 116, ENEMY_SPRITE, 100, 100, ENEMY_SPRITE, 0,
       0, false, 0, 0},
      {"a stomp judged before the boxes miss across", lower, upper, 100, 110, ENEMY_SPRITE, 108, 98, ENEMY_SPRITE,
       0, 0, false, 1, 4},
      {"half widths: 7 px across still meet", lower, upper, 100, 110, ENEMY_SPRITE, 107, 110, ENEMY_SPRITE, 0, 0,
       true, 0, 0},
      {"exact_overlap: full widths, no stomp", lower, upper, 100, 110, ENEMY_SPRITE, 108, 98, ENEMY_SPRITE, 1, 0,
       true, 0, 0},
      {"exact_overlap: 16 px across apart", lower, upper, 100, 110, ENEMY_SPRITE, 116, 110, ENEMY_SPRITE, 1, 0,
       false, 0, 0},
      {"exact_overlap: 15 px across meet", lower, upper, 116, 110, ENEMY_SPRITE, 101, 110, ENEMY_SPRITE, 1, 0,
       true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    put_object(c.si_record, c.si_x, c.si_y, c.si_sprite);
    put_object(c.di_record, c.di_x, c.di_y, c.di_sprite);
    set_ds_byte(EXACT_OVERLAP, c.exact);
    set_ds_word(PLAYER_VY, uint16_t(c.player_vy));
    // The stale 5 shows that the routine resets the count itself, even for objects beyond the
    // distance limits, since the rows expect only 0 or 1.
    set_ds_byte(STOMP_COUNT, 5);
    // A contact that is no stomp leaves no depth behind: the row with depth 9 still expects 0.
    set_ds_word(STOMP_DEPTH, 0);
    EXPECT_EQ(overlap(c.si_record, c.di_record), c.overlaps);
    EXPECT_EQ(ds_byte(STOMP_COUNT), c.stomps);
    EXPECT_EQ(ds_word(STOMP_DEPTH), c.depth);
  }
}

TEST_F(WeaponsTest, AProjectileKillScoresAndBurstsTheEnemyIntoEnergy) {
  put_enemy(0, 200, 100);
  set_ds_byte(uint16_t(enemy(0) + ENEMY_STOMPS), 2 << 3);  // bounce count 8: three pop-ups
  put_object(projectile(1), 204, 100, WEAPON_SPRITE | DRAWN);
  check_weapons();
  EXPECT_EQ(effects, std::vector<uint16_t>{2});
  const uint16_t popup = POPUP_FIRST_SPRITE + 2;
  const std::vector<Popup> shown = popups();
  ASSERT_EQ(shown.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(shown[size_t(k)].sprite, popup);
    // The pop-ups step 9 px right and 7 rows down from the enemy, at 200, 209, 218 across and 100,
    // 107, 114 down. The enemy's own position, checked below, must not keep any of these steps.
    EXPECT_EQ(shown[size_t(k)].x, 200 + 9 * k);
    EXPECT_EQ(shown[size_t(k)].y, 100 + 7 * k);
    // The timers are staggered by 4: the first pop-up is 12 short of a full life, the second 8 and
    // the last 4.
    EXPECT_EQ(shown[size_t(k)].timer, POPUP_LIFE - 4 * (3 - k));
  }
  // The points are added once for each pop-up shown, so three pop-ups triple the score of the
  // kill.
  EXPECT_EQ(ds_dword(SCORE), 3u * popup_points_of(popup));
  EXPECT_EQ(ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_X)), 200);
  EXPECT_EQ(ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_Y)), 100);
  EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_STATE)), ENEMY_DYING);
  EXPECT_EQ(ds_word(uint16_t(projectile(1) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
  EXPECT_EQ(ds_byte(EXACT_OVERLAP), 0);
  // The burst goes out in mirrored pairs from the enemy's position, and the pairs that spread less
  // rise faster: 30h sideways goes with -80h, 10h with -A0h.
  const int16_t vxs[] = {0x30, -0x30, 0x20, -0x20, 0x10, -0x10};
  const int16_t vys[] = {-0x80, -0x80, -0x90, -0x90, -0xA0, -0xA0};
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    const uint16_t at = bouncing_record(n);
    EXPECT_EQ(ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD)), 0x2046);
    EXPECT_EQ(ds_word(uint16_t(at + SPRITE_OBJECT_X)), 200);
    EXPECT_EQ(ds_word(uint16_t(at + SPRITE_OBJECT_Y)), 100);
    EXPECT_EQ(int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VX))), vxs[n]);
    EXPECT_EQ(int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VY))), vys[n]);
  }
  // The seventh record is still free, so the burst is exactly six items.
  EXPECT_EQ(ds_word(uint16_t(bouncing_record(6) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
}

// A surviving enemy is moved against its own motion by a quarter of its speed: 40h gives 10h to
// the left, -48h gives 12h to the right. The quarter is an arithmetic shift that rounds down, so a
// speed of -1 still moves it one pixel, where a division would give 0.
TEST_F(WeaponsTest, AHitThatLeavesHitPointsKnocksTheEnemyBack) {
  const struct {
    uint8_t hit_points, strength;
    int16_t vx;
    uint8_t hit_points_after;
    uint16_t x_after;
  } cases[] = {
      {0x14, 0x14, 0x40, 0, 200 - 0x10},  // exactly the strength: alive at 0
      {0x30, 0x10, -0x48, 0x20, 200 + 0x12},
      {0x30, 0x10, -1, 0x20, 201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.hit_points) << " - " << int(c.strength));
    restart();
    put_enemy(0, 200, 100);
    set_ds_byte(uint16_t(enemy(0) + ENEMY_HIT_POINTS), c.hit_points);
    set_ds_word(uint16_t(enemy(0) + ENEMY_VX), uint16_t(c.vx));
    set_ds_byte(WEAPON_STRENGTH, c.strength);
    put_object(projectile(0), 200, 100, WEAPON_SPRITE | DRAWN);
    check_weapons();
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_HIT_POINTS)), c.hit_points_after);
    EXPECT_EQ(ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_X)), c.x_after);
    EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_STATE)), 0);
    // A hit that does not kill sets the same 4000h bit in the sprite word as a stomp does.
    EXPECT_EQ(ds_word(uint16_t(enemy(0) + SPRITE_OBJECT_SPRITE_WORD)), ENEMY_SPRITE | DRAWN | 0x4000);
    // The projectile is used up by the hit whether or not the enemy dies.
    EXPECT_EQ(ds_word(uint16_t(projectile(0) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
    EXPECT_TRUE(popups().empty());
  }
}

// Both enemies overlap the projectile, so the order of the slots decides: slot 3 takes the hit and
// slot 7 is spared. A dormant or dying enemy in slot 3 does not stop the search, and the hit goes
// on to slot 7.
TEST_F(WeaponsTest, OnlyTheFirstEnemyHitCountsAndSleepingOrDyingOnesArePassedOver) {
  const struct {
    const char* what;
    uint8_t flags, state;
    bool first_hit;
  } cases[] = {
      {"awake", 0, 0, true},
      {"dormant", SPAWN_FLAG_DORMANT, 0, false},
      {"dying", 0, ENEMY_DYING, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    set_ds_byte(WEAPON_STRENGTH, 1);
    put_enemy(3, 200, 100, c.flags);
    set_ds_byte(uint16_t(enemy(3) + ENEMY_STATE), c.state);
    put_enemy(7, 202, 100);
    put_object(projectile(0), 200, 100, WEAPON_SPRITE | DRAWN);
    check_weapons();
    EXPECT_EQ(ds_byte(uint16_t(enemy(3) + ENEMY_HIT_POINTS)), c.first_hit ? 0x1F : 0x20);
    EXPECT_EQ(ds_byte(uint16_t(enemy(7) + ENEMY_HIT_POINTS)), c.first_hit ? 0x20 : 0x1F);
    EXPECT_EQ(ds_word(uint16_t(projectile(0) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
  }
}

// The jump grows with the strength, four times sideways and eight times upward, up to 64h and C8h.
// 10h gives 40h and -80h; 25 gives 100 and -200, just reaching both limits; F0h gets no more than
// that. The direction comes from the attacker's mirror bit, not from where the two stand.
TEST_F(WeaponsTest, AnEnemyThatDiesFallingJumpsAwayFromTheAttacker) {
  const struct {
    uint8_t strength;
    uint16_t attacker;
    // Map collision is cleared so that the body can fall through the map, except when the climbing
    // flag is set without the wall climber flag; then it stays.
    uint8_t flags, flags_after;
    int16_t vx, vy;
  } cases[] = {
      {0x10, WEAPON_SPRITE, SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_MAP_COLLISION, SPAWN_FLAG_DIES_FALLING, 0x40, -0x80},
      {0x10, WEAPON_SPRITE | MIRRORED, SPAWN_FLAG_DIES_FALLING, SPAWN_FLAG_DIES_FALLING, -0x40, -0x80},
      {25, WEAPON_SPRITE, SPAWN_FLAG_DIES_FALLING, SPAWN_FLAG_DIES_FALLING, 0x64, -0xC8},
      {0xF0, WEAPON_SPRITE | MIRRORED, SPAWN_FLAG_DIES_FALLING, SPAWN_FLAG_DIES_FALLING, -0x64, -0xC8},
      {0x10, 0x0130, SPAWN_FLAG_DIES_FALLING, SPAWN_FLAG_DIES_FALLING, 0x40, -0x80},  // only bit 15 mirrors
      // a climber that lost its climber bit keeps the map
      {0x10, WEAPON_SPRITE, SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_CLIMBING | SPAWN_FLAG_MAP_COLLISION,
       SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_CLIMBING | SPAWN_FLAG_MAP_COLLISION, 0x40, -0x80},
      {0x10, WEAPON_SPRITE,
       SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_CLIMBING | SPAWN_FLAG_WALL_CLIMBER | SPAWN_FLAG_MAP_COLLISION,
       SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_CLIMBING | SPAWN_FLAG_WALL_CLIMBER, 0x40, -0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.strength) << " flags " << int(c.flags));
    restart();
    put_enemy(0, 200, 100, c.flags);
    // At 0 hit points even the weakest strength in the table kills, so the strength only shapes
    // the jump.
    set_ds_byte(uint16_t(enemy(0) + ENEMY_HIT_POINTS), 0);
    set_ds_byte(WEAPON_STRENGTH, c.strength);
    put_object(projectile(2), 200, 100, uint16_t(c.attacker | DRAWN));
    check_weapons();
    EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_STATE)), ENEMY_DYING);
    EXPECT_EQ(ds_byte(uint16_t(entry(0) + SPAWN_FLAGS)), c.flags_after);
    EXPECT_EQ(int16_t(ds_word(uint16_t(enemy(0) + ENEMY_VX))), c.vx);
    EXPECT_EQ(int16_t(ds_word(uint16_t(enemy(0) + ENEMY_VY))), c.vy);
    EXPECT_EQ(ds_word(uint16_t(enemy(0) + ENEMY_ANIM_PTR)), ds_word(uint16_t(enemy(0) + ENEMY_ANIM_PTR)));
    EXPECT_EQ(ds_word(ds_word(uint16_t(enemy(0) + ENEMY_ANIM_PTR)) - 2), ANIM_DEATH_MARK);
    // An enemy that dies falling does not burst: the first bouncing record stays free.
    EXPECT_EQ(ds_word(uint16_t(bouncing_record(0) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
  }
}

// A nonzero vertical speed counts as airborne, rising or falling, and is replaced by -50h. At
// speed 0 the hit still lands, but the player stays put.
TEST_F(WeaponsTest, TheHeldWeaponBouncesAnAirbornePlayerOnAHit) {
  const struct {
    int16_t vy, vy_after;
    uint8_t power_up_mode;
    bool hit;
  } cases[] = {
      {0, 0, 0, true},
      {0x30, -0x50, 0, true},
      {-0x20, -0x50, 0, true},
      {0x30, 0x30, 1, false},  // the slot shows a power-up part: not tested
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vy << " mode " << int(c.power_up_mode));
    restart();
    // Strength 1 leaves the enemy at 1Fh, which separates a hit from a slot that was never tested.
    set_ds_byte(WEAPON_STRENGTH, 1);
    put_enemy(0, 200, 100);
    put_object(HELD_WEAPON_X, 200, 100, WEAPON_SPRITE | DRAWN);
    set_ds_word(PLAYER_VY, uint16_t(c.vy));
    set_ds_byte(POWER_UP_MODE, c.power_up_mode);
    check_weapons();
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), c.vy_after);
    EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_HIT_POINTS)), c.hit ? 0x1F : 0x20);
    // On a hit the held weapon's slot is freed just as a projectile's is; in power-up mode its
    // contents must stay untouched.
    EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), c.hit ? SPRITE_WORD_FREE : uint16_t(WEAPON_SPRITE | DRAWN));
  }
}

TEST_F(WeaponsTest, APopUpAddsItsPointsEvenWithNoRecordFree) {
  // With no pop-up record free, the points still count, but nothing is drawn and the last slot
  // pointer keeps its old value.
  for (int n = 0; n < POPUP_COUNT; ++n) {
    set_ds_word(uint16_t(POPUP_OBJECTS + SPRITE_OBJECT_SIZE * n + SPRITE_OBJECT_SPRITE_WORD), 0x4A);
  }
  set_ds_word(LAST_POPUP_SLOT, 0x1234);
  put_enemy(0, 200, 100);
  // AX carries the pop-up's sprite and SI the object it appears at.
  cpu.ax = 0x5A;
  cpu.si = enemy(0);
  ASSERT_TRUE(call(SPAWN_SCORE_POPUP));
  EXPECT_EQ(ds_dword(SCORE), popup_points_of(0x5A));
  EXPECT_EQ(ds_word(LAST_POPUP_SLOT), 0x1234);
  const struct {
    uint16_t sprite;
    // Sprites 4Ah to 5Ah carry points. Those just outside, 49h and 5Bh, add nothing, yet their
    // pop-up still appears.
    uint32_t points;
  } sprites[] = {{0x49, 0}, {0x4A, 10}, {0x5A, 170}, {0x5B, 0}, {0xE3, 0}};
  for (const auto& s : sprites) {
    SCOPED_TRACE(s.sprite);
    restart();
    // The low word is nearly full, so 170 points must carry into the high one: 1FFF0h + AAh =
    // 2009Ah.
    set_ds_dword(SCORE, 0x0001FFF0);
    put_enemy(0, 200, 100);
    cpu.ax = s.sprite;
    cpu.si = enemy(0);
    ASSERT_TRUE(call(SPAWN_SCORE_POPUP));
    EXPECT_EQ(ds_dword(SCORE), 0x0001FFF0 + s.points);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].sprite, s.sprite);
    EXPECT_EQ(popups()[0].x, 200);
    EXPECT_EQ(popups()[0].y, 100);
    EXPECT_EQ(popups()[0].timer, POPUP_LIFE);
    EXPECT_EQ(ds_word(LAST_POPUP_SLOT), POPUP_OBJECTS);
  }
}

}  // namespace

namespace {

// A weapon that touches no enemy (each of the twelve tried) strikes the breakable blocks:
// with a bonus block in reach it takes one of the block's hits (a dust puff at the block)
// and is used up; with none in reach it flies on. A projectile's block hit moves nobody; the
// held weapon's bounces an airborne player as an enemy hit does, and a standing one stays.
TEST_F(WeaponsTest, AWeaponThatTouchesNoEnemyStrikesABlockInReach) {
  constexpr int ROW = 5;
  constexpr int COLUMN = 10;
  constexpr uint16_t BLOCK = BLOCK_LIST + BLOCK_ENTRY_SIZE * 3;
  // A block's map position has the row in the high byte and the column in the low byte, here
  // 050Ah.
  constexpr uint16_t POSITION = ROW << 8 | COLUMN;
  const struct {
    const char* what;
    uint16_t weapon;
    int column;
    int16_t vy, vy_after;
  } cases[] = {
      {"a projectile, the block in reach", projectile(1), COLUMN + 1, 0x30, 0x30},
      {"a projectile, no block in reach", projectile(1), COLUMN + 2, 0x30, 0x30},
      {"the held weapon in the air", HELD_WEAPON_X, COLUMN, 0x30, -0x50},
      {"the held weapon rising", HELD_WEAPON_X, COLUMN - 1, -0x10, -0x50},
      {"the held weapon, standing", HELD_WEAPON_X, COLUMN, 0, 0},
      {"the held weapon, no block in reach", HELD_WEAPON_X, COLUMN - 2, 0x30, 0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    // Reach is one column to either side of the block, so columns 9 to 11 strike it and 8 and 12
    // do not.
    const bool in_reach = c.column >= COLUMN - 1 && c.column <= COLUMN + 1;
    // A puff moves the ring pointer down by one record, so from the last record a single strike
    // leaves it exactly one record lower.
    set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_LAST);
    set_ds_byte(uint16_t(BLOCK + BLOCK_HITS), 0x82);  // a bonus block: two hits to go
    set_ds_word(uint16_t(BLOCK + BLOCK_MAP_OFFSET), POSITION);
    put_enemy(0, uint16_t(c.column * 16 + 8 + 64), ROW * 16 + 16);  // 64 px across: never met
    // The weapon stands in the middle of its column, with its bottom line at the lower edge of row
    // 5: 5 * 16 + 16 = 96.
    put_object(c.weapon, uint16_t(c.column * 16 + 8), ROW * 16 + 16, WEAPON_SPRITE | DRAWN);
    set_ds_word(PLAYER_VY, uint16_t(c.vy));
    check_weapons();
    EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_HIT_POINTS)), 0x20);
    // Only the count in the low bits falls, from 2 to 1; the high bit stays set. With a hit still
    // to go, the block keeps its place on the map.
    EXPECT_EQ(ds_byte(uint16_t(BLOCK + BLOCK_HITS)), in_reach ? 0x81 : 0x82);
    EXPECT_EQ(ds_word(uint16_t(BLOCK + BLOCK_MAP_OFFSET)), POSITION);
    EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), in_reach ? DUST_PUFF_LAST - SPRITE_OBJECT_SIZE : DUST_PUFF_LAST);
    EXPECT_EQ(ds_word(uint16_t(c.weapon + SPRITE_OBJECT_SPRITE_WORD)),
              in_reach ? SPRITE_WORD_FREE : uint16_t(WEAPON_SPRITE | DRAWN));
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), c.vy_after);
    EXPECT_EQ(ds_byte(EXACT_OVERLAP), 0);
    EXPECT_TRUE(effects.empty());
  }
}

}  // namespace

namespace {

// A kill's pop-up is sprite 4Ah plus the entry's kill pop-up base, a signed byte: below 4Ah
// and above 5Ah it carries no points (FFCAh too, whose difference from 4Ah is negative taken
// as a signed word).
TEST_F(WeaponsTest, AKillsPopUpIsTheEntrysSignedBaseFrom4Ah) {
  const struct {
    uint8_t base;
    uint16_t sprite;
  } cases[] = {{0xFE, 0x48}, {0x00, 0x4A}, {0x10, 0x5A}, {0x40, 0x8A}, {0x7F, 0xC9}, {0x80, 0xFFCA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.base));
    restart();
    put_enemy(0, 200, 100);
    set_ds_byte(uint16_t(entry(0) + SPAWN_KILL_POPUP_BASE), c.base);
    // FFCAh - 4Ah is -128, and at two bytes a word that lands 100h before the points table. The
    // planted value would turn up in the score if the range check let a negative difference
    // through.
    set_ds_word(uint16_t(POPUP_POINTS - 0x100), 0x1234);  // what FFCAh's points would be, read signed
    put_object(projectile(0), 200, 100, WEAPON_SPRITE | DRAWN);
    check_weapons();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].sprite, c.sprite);
    EXPECT_EQ(ds_dword(SCORE), popup_points_of(c.sprite));
  }
}

}  // namespace

namespace {

// A weapon meets an enemy by the full widths of the boxes, not the half widths of the other
// contacts: 12 px across, which half widths would miss, is a hit; 16 px is not.
TEST_F(WeaponsTest, AWeaponMeetsAnEnemyByTheFullWidthOfTheBoxes) {
  // The limit is the same on both sides of the enemy at 200: 215 is 15 px away and hits, while 216
  // and 184 are 16 px away and miss.
  const struct {
    uint16_t weapon_x;
    bool hit;
  } cases[] = {{212, true}, {215, true}, {216, false}, {188, true}, {184, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weapon_x);
    restart();
    set_ds_byte(WEAPON_STRENGTH, 1);
    put_enemy(0, 200, 100);
    put_object(projectile(0), c.weapon_x, 100, WEAPON_SPRITE | DRAWN);
    check_weapons();
    EXPECT_EQ(ds_byte(uint16_t(enemy(0) + ENEMY_HIT_POINTS)), c.hit ? 0x1F : 0x20);
    EXPECT_EQ(ds_word(uint16_t(projectile(0) + SPRITE_OBJECT_SPRITE_WORD)),
              c.hit ? SPRITE_WORD_FREE : uint16_t(WEAPON_SPRITE | DRAWN));
    // The full-width mode has to be switched off again after a hit and after a miss, because the
    // overlap test is shared and would otherwise judge no stomps for the player.
    EXPECT_EQ(ds_byte(EXACT_OVERLAP), 0);
  }
}

}  // namespace

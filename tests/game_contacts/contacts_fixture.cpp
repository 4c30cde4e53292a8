// The contact tests' fixture (contacts_fixture.h).
#include "tests/game_contacts/contacts_fixture.h"

#include "game/actors/enemy_records.h"
#include "game/actors/item_records.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"

namespace {

constexpr int SPRITE_NUMBERS = 461;
// Enemy k's entry starts at SPAWN_LIST + 20h * k. Entries 0-11 end at offset 180h, well below the
// animation script at 400h, so the two cannot overwrite each other.
constexpr uint16_t ENTRY_SIZE = 0x20;
// The enemies' animation script: two frames, the death mark, the death sequence.
constexpr uint16_t ENEMY_SCRIPT = uint16_t(SPAWN_LIST + 0x400);
// Synthetic tables: pop-up sprite 4Ah + i scores 10 * (i + 1); counted kind 57 + i shows
// pop-up 4Ah + i mod 17; bounce 2n shows pop-up 4Ah + n; a kill with bounce count b shows
// b + 1 pop-ups.
constexpr int POPUP_POINTS_COUNT = 17;
constexpr int ITEM_POPUP_COUNT = 110;

}  // namespace

void ContactsTest::SetUp() {
  GameHarness::SetUp();
  // restart() runs SetUp again on the same object, so sounds, bytes and lives left by an earlier
  // case would otherwise carry over into the next.
  effects.clear();
  random_bytes.clear();
  lives_added = 0;
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    set_ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  }
  for (int n = 0; n < SPRITE_NUMBERS; ++n) sprite_box(uint16_t(n), SPRITE_WIDTH, SPRITE_HEIGHT, SPRITE_WIDTH / 2);
  for (int i = 0; i < POPUP_POINTS_COUNT; ++i) set_ds_word(uint16_t(POPUP_POINTS + 2 * i), uint16_t(10 * (i + 1)));
  for (int i = 0; i < ITEM_POPUP_COUNT; ++i) set_ds_byte(uint16_t(ITEM_POPUP_TABLE + i), uint8_t(i % 17));
  // Entry 0 is not written, so only bounces 2 to 10 have a known pop-up.
  for (int n = 1; n <= 5; ++n) set_ds_word(uint16_t(BOUNCE_POPUP_TABLE + 2 * n), uint16_t(POPUP_FIRST_SPRITE + n));
  for (int b = 0; b < 6; ++b) set_ds_byte(uint16_t(KILL_POPUP_COUNT_TABLE + b), uint8_t(b + 1));
  for (int p = 0; p < BONUS_PLACEMENT_COUNT; ++p) set_ds_word(uint16_t(placement(p) + BONUS_SPRITE), NO_RECORD);
  const uint16_t script[] = {ENEMY_SPRITE, ENEMY_SPRITE, ANIM_DEATH_MARK, ENEMY_SPRITE, 0xFFFE};
  for (int i = 0; i < 5; ++i) set_ds_word(uint16_t(ENEMY_SCRIPT + 2 * i), script[i]);
  set_ds_byte(EXACT_OVERLAP, 0);
  set_ds_word(POWER_UP_TIMER, 0);
  set_ds_byte(POWER_UP_MODE, 0);
  set_ds_byte(PLAYER_HURT_TIMER, 0);
  set_ds_byte(GLIDE_FLAGS, 0);
  set_ds_byte(INPUT_UP, 0);
  set_ds_byte(ENERGY_HEARTS, 2);
  set_ds_byte(ENERGY_UNITS, 0);
  set_ds_dword(SCORE, 0);
  set_ds_byte(DEATH_COUNTDOWN, 0);
  set_ds_byte(LIVES, 3);
  set_ds_byte(LIGHTS_OUT, 0);
  set_ds_byte(LEVEL_DONE, 0);
  set_ds_word(ITEMS_COLLECTED, 0);
  set_ds_word(BONUSES_COLLECTED, 0);
  for (int i = 0; i < 113; ++i) set_ds_byte(uint16_t(ITEM_COUNTERS + i), 0);
  put_player(100, 100, 0);
  stub(PLAY_SOUND_EFFECT, [this](StubContext& c) { effects.push_back(c.s.dx); });
  stub(ADD_LIFE, [this](StubContext&) { lives_added += 1; });
  stub(GET_RANDOM_BYTE, [this](StubContext& c) {
    EXPECT_FALSE(random_bytes.empty()) << "get_random_byte called more often than expected";
    // A failed EXPECT does not stop the routine, and front() on an empty vector is undefined, so
    // this returns with AX unchanged.
    if (random_bytes.empty()) return;
    // The byte is widened, so AH becomes 0.
    c.s.ax = random_bytes.front();
    random_bytes.erase(random_bytes.begin());
  });
}

void ContactsTest::sprite_box(uint16_t n, int width, int height, int hotspot_x) {
  // Width in the low byte, height in the high byte: 16 x 16 gives 1010h. A width above 255 would
  // spill into the height.
  set_ds_word(uint16_t(SPRITE_SIZE_TABLE + 2 * n), uint16_t(height << 8 | width));
  set_ds_byte(uint16_t(SPRITE_HOTSPOT_TABLE + 2 * n), uint8_t(hotspot_x));
  set_ds_byte(uint16_t(SPRITE_HOTSPOT_TABLE + 2 * n + 1), uint8_t(height));
}

uint16_t ContactsTest::popup_points_of(uint16_t sprite) {
  // Any sprite outside the synthetic table scores 0. Inside it, 4Ch gives 10 * (2 + 1) = 30.
  if (sprite < POPUP_FIRST_SPRITE || sprite >= POPUP_FIRST_SPRITE + POPUP_POINTS_COUNT) return 0;
  return uint16_t(10 * (sprite - POPUP_FIRST_SPRITE + 1));
}

uint16_t ContactsTest::enemy(int k) { return uint16_t(ENEMY_OBJECTS + ENEMY_RECORD_SIZE * k); }
uint16_t ContactsTest::entry(int k) { return uint16_t(SPAWN_LIST + ENTRY_SIZE * k); }

void ContactsTest::put_enemy(int k, uint16_t x, uint16_t y, uint8_t flags) {
  const uint16_t at = enemy(k);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_X), x);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), y);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD), uint16_t(ENEMY_SPRITE | DRAWN));
  // The record points at its own entry; the flags and the pop-up base below go into that entry,
  // not into the record.
  set_ds_word(uint16_t(at + ENEMY_ENTRY), entry(k));
  set_ds_word(uint16_t(at + ENEMY_VX), 0);
  set_ds_word(uint16_t(at + ENEMY_VY), 0);
  set_ds_word(uint16_t(at + ENEMY_ANIM_PTR), ENEMY_SCRIPT);
  set_ds_byte(uint16_t(at + ENEMY_STATE), 0);
  set_ds_byte(uint16_t(at + ENEMY_HIT_POINTS), 0x20);
  set_ds_byte(uint16_t(at + ENEMY_STOMPS), 0);
  set_ds_byte(uint16_t(entry(k) + SPAWN_FLAGS), flags);
  set_ds_byte(uint16_t(entry(k) + SPAWN_KILL_POPUP_BASE), 2);
}

void ContactsTest::put_player(uint16_t x, uint16_t y, int16_t vy) {
  set_ds_word(PLAYER_X, x);
  set_ds_word(PLAYER_Y, y);
  // The player's record starts at PLAYER_X and has its sprite word at the same offset as any other
  // sprite object.
  set_ds_word(uint16_t(PLAYER_X + SPRITE_OBJECT_SPRITE_WORD), uint16_t(PLAYER_SPRITE | DRAWN));
  set_ds_word(PLAYER_VY, uint16_t(vy));
}

std::vector<Popup> ContactsTest::popups() const {
  std::vector<Popup> list;
  for (int n = 0; n < POPUP_COUNT; ++n) {
    const uint16_t at = uint16_t(POPUP_OBJECTS + SPRITE_OBJECT_SIZE * n);
    // Free records are skipped, so a position in the list is not a record number, and back() is
    // the highest record in use, not necessarily the newest pop-up.
    if (ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD)) == SPRITE_WORD_FREE) continue;
    list.push_back({ds_word(uint16_t(at + SPRITE_OBJECT_X)), ds_word(uint16_t(at + SPRITE_OBJECT_Y)),
                    ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD)), ds_word(uint16_t(at + POPUP_TIMER))});
  }
  return list;
}

uint16_t ContactsTest::bonus_item(int n) { return uint16_t(BONUS_ITEM_OBJECTS + SPRITE_OBJECT_SIZE * n); }
uint16_t ContactsTest::placement(int p) { return uint16_t(BONUS_PLACEMENT_LIST + BONUS_PLACEMENT_SIZE * p); }
uint16_t ContactsTest::bouncing_record(int n) { return uint16_t(BOUNCING_ITEM_OBJECTS + SPRITE_OBJECT_SIZE * n); }

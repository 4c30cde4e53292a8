#include "tests/game_level_end/level_end_fixture.h"

#include "cpu/memory.h"

#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t ACTOR_SLOTS[3] = {PROJECTILE_OBJECTS, PROJECTILE_OBJECTS + SPRITE_OBJECT_SIZE,
                                     PROJECTILE_OBJECTS + 2 * SPRITE_OBJECT_SIZE};
// What draw_tally_panel leaves in DI (the built routine's last video offset; see
// TheTallyPanelLeavesDiPastTheCounters).
constexpr uint16_t TALLY_PANEL_DI = 0x0410;

}  // namespace

// The logs and flip counts are not cleared here, so a test that calls this again or runs a second
// sequence must clear those it compares.
void LevelEndTest::SetUp() {
  GameHarness::SetUp();
  set_ds_word(MAP_SEGMENT, END_TEST_MAP_SEGMENT);
  set_ds_word(LOAD_SEGMENT, END_TEST_LOAD_SEGMENT);
  mem_write_word(END_TEST_LOAD_SEGMENT, 0, NO_RECORD);  // no map patch
  // Differs from the map, load and picture segments, so a test can tell which of them ended up in
  // LOAD_SEGMENT.
  set_ds_word(HEAP_MARK, 0x3400);
  // Everything not ours stands in, doing nothing unless said.
  for (uint16_t ip : {WIPE_CLOSE_BANDS, SET_WRITE_MODE0, WAIT_NEXT_RETRACE, SHOW_LEVEL_START,
                      SET_VIDEO_MODE, ANIMATE_TILES, REFRESH_TRANSPARENT_TILES, COMPOSE_PLAYFIELD,
                      OVERLAY_FOREGROUND_TILES, UPDATE_RAIN, STEP_PLAYER_ANIM, UPDATE_DUST_PUFFS,
                      UPDATE_DRAW_SPARKS, UPDATE_DRAW_SWARM, UPDATE_ENEMIES_AND_BOSSES,
                      UPDATE_PLAYER_PROJECTILES, UPDATE_BOUNCING_ITEMS, UPDATE_RISING_POPUPS,
                      SHOW_VGA_PICTURE, FADE_PALETTE_OUT, CHECK_SECRET_PICTURE_KEYS,
                      SHOW_PICTURE_IF_YEAR, SET_LEVEL_PALETTE}) {
    stub(ip);
  }
  // The iris frees slots 2-115, as the built one does.
  // (It leaves ES at the video segment.)
  stub(IRIS_CLOSE_ON_PLAYER, [this](StubContext& c) {
    fade_at_iris[0] = ds_byte(FADE_OUT_ACTIVE);
    fade_at_iris[1] = ds_byte(FADE_IN_ACTIVE);
    fade_at_iris[2] = ds_byte(FADE_STEP);
    c.s.es = 0xA000;
    // Slots 0 and 1 keep their sprites.
    for (int slot = 2; slot < SPRITE_OBJECT_COUNT; ++slot) {
      set_ds_word(uint16_t(SPRITE_OBJECTS + slot * SPRITE_OBJECT_SIZE + SPRITE_OBJECT_SPRITE_WORD),
                  SPRITE_WORD_FREE);
    }
  });
  stub(DRAW_TALLY_PANEL, [](StubContext& c) { c.s.di = TALLY_PANEL_DI; });
  stub(DRAW_OBJECTS, [this](StubContext&) {
    // Counted before logging, so a pass holds the value the code sees after the draw: starting
    // from 5, the first pass logs 6.
    set_ds_word(FRAME_COUNTER, uint16_t(ds_word(FRAME_COUNTER) + 1));
    DrawnPass p;
    p.frame_counter = ds_word(FRAME_COUNTER);
    p.player_x = ds_word(PLAYER_X);
    p.player_y = ds_word(PLAYER_Y);
    for (int a = 0; a < 3; ++a) {
      // Signed, because the actors leave past the left edge: 153 - 2 * 102 gives -51.
      p.actor_x[a] = int16_t(ds_word(ACTOR_SLOTS[a]));
      p.actor_y[a] = ds_word(ACTOR_SLOTS[a] + SPRITE_OBJECT_Y);
      p.actor_sprite[a] = ds_word(ACTOR_SLOTS[a] + SPRITE_OBJECT_SPRITE_WORD);
    }
    p.actor_3_sprite = ds_word(ACTOR_SLOTS[2] + SPRITE_OBJECT_SPRITE_WORD);
    for (int i = 0; i < TALLY_ITEMS; ++i) {
      const uint16_t r = uint16_t(BONUS_ITEM_OBJECTS + i * SPRITE_OBJECT_SIZE);
      p.item_sprite[i] = ds_word(r + SPRITE_OBJECT_SPRITE_WORD);
      p.item_x[i] = ds_word(r);
      p.item_y[i] = ds_word(r + SPRITE_OBJECT_Y);
    }
    passes.push_back(p);
  });
  stub(FLIP_PAGES_AND_WAIT_TICK, [this](StubContext&) { ++flips_paced; });
  stub(FLIP_PAGES, [this](StubContext&) {
    ++flips_tally;
    // The flip follows its draw, so the newest pass is the one to mark; a flip before any draw has
    // none.
    if (!passes.empty()) passes.back().tally_flip = 1;
  });
  stub(PLAY_SOUND_EFFECT, [this](StubContext& c) {
    // The effect number is taken from DL alone, and the score is read at the call, so points added
    // later would not show.
    effects.push_back({uint8_t(c.s.dx & 0xFF), ds_dword(SCORE), ds_word(uint16_t(c.s.si + SPRITE_OBJECT_Y))});
  });
  stub(PLAY_MUSIC, [this](StubContext& c) { music.push_back(c.s.ax); });
  stub(LOAD_PACKED_FILE, [](StubContext& c) { c.s.ax = END_TEST_PICTURE_SEGMENT; });
  stub(WAIT_KEY_PRESS_RELEASE, [](StubContext& c) { c.s.ds = DATA_SEGMENT; });
  // The game-over screen leaves DS = ES = the data segment.
  stub(RUN_GAME_OVER_SCREEN, [](StubContext& c) {
    c.s.ds = DATA_SEGMENT;
    c.s.es = DATA_SEGMENT;
  });
}

int LevelEndTest::run_check(int max_frames) {
  // A failed call is reported but does not stop the test, and the carry is still returned.
  const testing::AssertionResult r = call(CHECK_LEVEL_STATE, max_frames);
  EXPECT_TRUE(r);
  return carry();
}

uint16_t LevelEndTest::pristine(uint16_t offset) {
  // Keeps the distance from the start of the object part: LEVEL_OBJECT_PART + 6 maps to
  // LEVEL_BLOCK_PRISTINE + 6. The offset must lie inside that part.
  return uint16_t(LEVEL_BLOCK_PRISTINE + (offset - LEVEL_OBJECT_PART));
}

uint16_t LevelEndTest::placement_sprite(int i) const {
  // Reads the live list, not the pristine copy; a taken placement reads SPRITE_WORD_FREE.
  return ds_word(uint16_t(BONUS_PLACEMENT_LIST + i * BONUS_PLACEMENT_SIZE + BONUS_SPRITE));
}

uint16_t LevelEndTest::block_position(int i) const {
  // NO_RECORD here means the block is broken or the entry unused.
  return ds_word(uint16_t(BLOCK_LIST + i * BLOCK_ENTRY_SIZE + BLOCK_MAP_OFFSET));
}

// The rising pop-ups and the bouncing items, frame by frame (update_rising_popups and
// update_bouncing_items, with the game's draw_objects counting the blinking down): gravity,
// floor bounces with friction, walls, the map's ends, the item's life, the rolling energy
// piece and the rubble that passes through the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_actors/actors_fixture.h"

namespace {

// These numbers have to match the level description in ItemsTest::SetUp, which makes 30h a ground
// tile and 31h a side tile; OPEN is given neither property there.
constexpr uint8_t FLOOR = 0x30;
constexpr uint8_t WALL = 0x31;
constexpr uint8_t OPEN = 0x00;
constexpr uint16_t ITEM = 0x2090;  // a collectable bonus item

uint16_t popup(int n) { return uint16_t(POPUP_OBJECTS + SPRITE_OBJECT_SIZE * n); }

class ItemsTest : public ActorsTest {
 protected:
  // restart() comes through here too, so each case of a table gets this level and counter again.
  // The counter is odd because the energy piece rolls on even frames: a test that wants rolling
  // sets its own.
  void SetUp() override {
    ActorsTest::SetUp();
    use_level("ground 0x30 1\nside 0x31 1\n");
    set_ds_word(FRAME_COUNTER, 1);
  }
  // Tile 0 everywhere in the map's 64 KB: the items meet nothing.
  void open_map() {
    // The counter is wider than 16 bits because a uint16_t could never reach 10000h and the loop
    // would not end.
    for (uint32_t i = 0; i < 0x10000; ++i) mem_write_byte(ACTORS_MAP_SEGMENT, uint16_t(i), OPEN);
  }
  // A map row is 256 bytes, so row 9, column 16 lies at offset 910h. Call it after open_map, which
  // would erase the tile.
  void set_tile(int row, int column, uint8_t tile) {
    mem_write_byte(ACTORS_MAP_SEGMENT, uint16_t(row * 256 + column), tile);
  }
  // Runs one frame of the bouncing items and checks the registers the routine leaves behind: the
  // map's segment in ES and 4 in CL.
  void update() {
    // A value other than the map's segment, so that the check below passes only if the routine
    // loads ES itself.
    cpu.es = 0x1234;
    ASSERT_TRUE(call(UPDATE_BOUNCING_ITEMS));
    EXPECT_EQ(returned.es, ACTORS_MAP_SEGMENT);
    EXPECT_EQ(returned.cx & 0xFF, 4);
  }
  // Positions are in pixels and speeds in sixteenths of a pixel a frame: a vx of 30h moves the
  // item 3 px. The item starts with its full life, no blinking and no placement to answer to.
  static ThrownItem flying(uint16_t x, uint16_t y, int16_t vx, int16_t vy, uint16_t sprite = ITEM) {
    ThrownItem it;
    it.x = x;
    it.y = y;
    it.vx = vx;
    it.vy = vy;
    it.sprite = sprite;
    it.timer = BOUNCING_ITEM_LIFE;
    it.placement = NO_RECORD;
    return it;
  }
};

TEST_F(ItemsTest, OneFrameMovesFallsBouncesOffFloorsAndTurnsAtWalls) {
  struct Tile {
    int row, column;
    uint8_t tile;
  };
  // Each row gives the item before and its position and speed one frame later. The old speed moves
  // it first: y 98h with vy 27h goes to 9Ah. Gravity then adds 9, giving 30h, and a floor turns
  // that into half the speed upwards, -18h. A bounce also takes 8 off vx towards 0, so 30h becomes
  // 28h and 5 becomes 0. The tile tested is the one at the new position: x 108h, y 9Ah is row 9,
  // column 16.
  const struct {
    const char* what;
    ThrownItem before;
    std::vector<Tile> tiles;
    uint16_t x, y;
    int16_t vx, vy;
  } cases[] = {
      {"falling freely: the old speed moves it, then gravity", flying(0x105, 0x98, 0x30, 0x27), {},
       0x108, 0x9A, 0x30, 0x30},
      {"onto a floor: up at half speed, friction", flying(0x105, 0x98, 0x30, 0x27), {{9, 16, FLOOR}},
       0x108, 0x9A, 0x28, -0x18},
      {"friction from the left", flying(0x105, 0x98, -0x30, 0x27), {{9, 16, FLOOR}}, 0x102, 0x9A, -0x28,
       -0x18},
      {"a fall of 1000h onto a floor: the same friction", flying(0x105, 0x10, 0x30, 0x1000),
       {{17, 16, FLOOR}}, 0x108, 0x110, 0x28, -0x800},
      {"friction would turn it: it stops", flying(0x105, 0x98, 0x05, 0x27), {{9, 16, FLOOR}}, 0x105, 0x9A,
       0, -0x18},
      {"resting: friction on 0", flying(0x105, 0x98, 0, 0x27), {{9, 16, FLOOR}}, 0x105, 0x9A, 0, -0x18},
      {"a step of 0 is no fall: no floor test", flying(0x105, 0x9F, 0x30, 0x0F), {{9, 16, FLOOR}}, 0x108,
       0x9F, 0x30, 0x18},
      {"the fall speed stops growing at F7h", flying(0x105, 0x20, 0, 0xF7), {}, 0x105, 0x2F, 0, 0xF7},
      {"... and F6h still grows", flying(0x105, 0x20, 0, 0xF6), {}, 0x105, 0x2F, 0, 0xFF},
      {"rising into a wall in the row above: turned and stepped back", flying(0x105, 0x98, 0x40, -0x20),
       {{8, 16, WALL}}, 0x105, 0x96, -0x40, -0x17},
      {"a wall beside it does not count", flying(0x105, 0x98, 0x40, -0x20), {{9, 17, WALL}}, 0x109, 0x96,
       0x40, -0x17},
      {"out over the left edge: at 0, turned", flying(0x0002, 0x98, -0x40, -0x20), {}, 0, 0x96, 0x40,
       -0x17},
      {"at the right end: turned, not clamped", flying(0x0FFE, 0x98, 0x40, -0x20), {}, 0x1002, 0x96, -0x40,
       -0x17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: restart loads the level's map again, open_map clears it, and only then
    // can the case's own tiles go in.
    restart();
    open_map();
    for (const Tile& t : c.tiles) set_tile(t.row, t.column, t.tile);
    put_item(0, c.before);
    update();
    const ThrownItem after = item_at(0);
    EXPECT_EQ(after.x, c.x);
    EXPECT_EQ(after.y, c.y);
    EXPECT_EQ(after.vx, c.vx);
    EXPECT_EQ(after.vy, c.vy);
    EXPECT_EQ(after.timer, BOUNCING_ITEM_LIFE - 1);
  }
}

// The map ends at x 1000h (256 columns of 16 px). The item is turned but not moved back inside, so
// from 1100h it steps to 1101h and turns, steps back to 1100h, is still outside and turns again.
TEST_F(ItemsTest, BeyondTheMapsRightEndAnItemTurnsEveryFrame) {
  open_map();
  put_item(0, flying(0x1100, 0x40, 0x10, -0x80));
  const int16_t vx[] = {-0x10, 0x10, -0x10, 0x10};
  const uint16_t x[] = {0x1101, 0x1100, 0x1101, 0x1100};
  for (int frame = 0; frame < 4; ++frame) {
    update();
    EXPECT_EQ(item_at(0).vx, vx[frame]) << frame;
    EXPECT_EQ(item_at(0).x, x[frame]) << frame;
  }
}

// The timer starts at BOUNCING_ITEM_LIFE and loses 1 a frame; being 1 after 197 moves, it began at
// 198. Update comes before draw, as in the frame loop.
TEST_F(ItemsTest, AnItemMoves197FramesThenBlinks15DrawnFramesAndGoes) {
  open_map();
  view(0, 0);
  put_item(3, flying(0x20, 0x40, 0x10, -0x40));
  int moves = 0;
  for (int frame = 0; frame < 197; ++frame) {
    const uint16_t x = item_at(3).x;
    update();
    // With vx 10h the item moves exactly 1 px a frame, so this counts the frames in which it
    // really moved.
    moves += item_at(3).x == uint16_t(x + 1);
    draw();
  }
  EXPECT_EQ(moves, 197);
  EXPECT_EQ(item_at(3).timer, 1);
  EXPECT_EQ(item_at(3).blink, 0);

  // Timer 1 at the start of the frame: it stops where it is and starts blinking.
  const ThrownItem stopped = item_at(3);
  update();
  EXPECT_EQ(item_at(3).timer, 0);
  EXPECT_EQ(item_at(3).blink, BOUNCING_ITEM_BLINK_FRAMES);
  EXPECT_EQ(item_at(3).x, stopped.x);
  EXPECT_EQ(item_at(3).y, stopped.y);
  EXPECT_EQ(item_at(3).vy, stopped.vy);
  int blinking = 0;
  // Draw comes first here because the update above has just set the blink count, and it is
  // draw_objects that lowers it; the update then frees the record once the blinking is over. The
  // bound of 40 ends the loop if the item never goes.
  while (item_at(3).sprite != SPRITE_WORD_FREE && blinking < 40) {
    draw();
    update();
    if (item_at(3).sprite != SPRITE_WORD_FREE) {
      EXPECT_EQ(item_at(3).x, stopped.x);
      EXPECT_EQ(item_at(3).y, stopped.y);
    }
    blinking += 1;
  }
  EXPECT_EQ(blinking, 15) << "drawn frames after the stop";
}

TEST_F(ItemsTest, TheEnergyPieceRollsEveryOtherFrameWhileItMoves) {
  open_map();
  // Frames 0-7 in turn: even frames step 48h, 49h, 46h, 47h (bit 13 kept, except that the
  // wrap to 46h drops the flag bits).
  put_item(0, flying(0x80, 0x40, 0x10, -0x80, 0x2048));
  // The counter is the frame number, so the sprite changes at frames 0, 2, 4 and 6 and holds in
  // between: 2048h, 2049h, then 0046h without bit 13.
  const uint16_t sprites[] = {0x2049, 0x2049, 0x0046, 0x0046, 0x0047, 0x0047, 0x0048, 0x0048};
  for (int frame = 0; frame < 8; ++frame) {
    set_ds_word(FRAME_COUNTER, uint16_t(frame));
    update();
    EXPECT_EQ(item_at(0).sprite, sprites[frame]) << frame;
  }
  // Standing (vx 0) it keeps its frame; sprites past 49h do not roll; those below step on.
  const struct {
    uint16_t sprite;
    int16_t vx;
    uint16_t after;
  } cases[] = {
      {0x0047, 0, 0x0047}, {0x006E, 0x10, 0x006E}, {0x2080, -0x10, 0x2080}, {0x0040, 0x10, 0x0041},
      {0x8049, -0x10, 0x0046},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sprite);
    // put_item rewrites all the fields the test uses, so the cases need no restart. With the
    // counter at 2, an even frame, only the speed or the sprite number can keep a piece from
    // rolling.
    put_item(0, flying(0x80, 0x40, c.vx, -0x80, c.sprite));
    set_ds_word(FRAME_COUNTER, 2);
    update();
    EXPECT_EQ(item_at(0).sprite, c.after);
  }
}

// A timer above 50 is cut to 50 in the first frame, while 30 just counts down to 29. The flag bits
// do not hide the sprite number: 2134h is cut like 134h. E5h, a shower piece, keeps its full life
// but passes through the map as well.
TEST_F(ItemsTest, RubbleLivesAtMost50FramesAndPassesThroughTheMapLikeTheShowerPieces) {
  const struct {
    uint16_t sprite;
    int16_t timer;
    int16_t timer_after;
  } cases[] = {
      {0x12C, BOUNCING_ITEM_LIFE, 50}, {0x132, BOUNCING_ITEM_LIFE, 50}, {0x134, BOUNCING_ITEM_LIFE, 50},
      {0x136, BOUNCING_ITEM_LIFE, 50}, {0x2134, BOUNCING_ITEM_LIFE, 50}, {0x134, 30, 29},
      {0x0E5, BOUNCING_ITEM_LIFE, BOUNCING_ITEM_LIFE - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sprite);
    restart();
    open_map();
    // Falling onto a floor in a rising wall's row: it bounces from neither and keeps its
    // frame on an even frame.
    set_tile(9, 16, FLOOR);
    set_tile(8, 16, WALL);
    ThrownItem rubble = flying(0x105, 0x98, 0x30, 0x27, c.sprite);
    rubble.timer = c.timer;
    put_item(0, rubble);
    set_ds_word(FRAME_COUNTER, 2);
    update();
    EXPECT_EQ(item_at(0).timer, c.timer_after);
    // Untouched by the map: vx has no friction and vy is 27h plus gravity's 9. A bonus item on the
    // same floor would leave with 28h and -18h.
    EXPECT_EQ(item_at(0).vx, 0x30);
    EXPECT_EQ(item_at(0).vy, 0x30);
    EXPECT_EQ(item_at(0).y, 0x9A);
    EXPECT_EQ(item_at(0).sprite, c.sprite);
  }
}

// Records 0 and 31 are the two ends of the table. Record 5 gets an x but keeps its free sprite
// word, so a routine that moved free records would change it.
TEST_F(ItemsTest, FreeRecordsStayFreeAndEveryRecordInUseIsMoved) {
  open_map();
  put_item(0, flying(0x100, 0x40, 0x10, 0));
  put_item(31, flying(0x200, 0x40, -0x10, 0));
  set_ds_word(uint16_t(bouncing_item(5) + SPRITE_OBJECT_X), 0x0777);
  update();
  EXPECT_EQ(item_at(0).x, 0x101);
  EXPECT_EQ(item_at(31).x, 0x1FF);
  EXPECT_EQ(ds_word(uint16_t(bouncing_item(5) + SPRITE_OBJECT_X)), 0x0777);
  EXPECT_EQ(thrown_items().size(), 2u);
}

// The timer is lowered first and then tested for 0, and the pop-up still rises in the frame it
// goes: one with timer 3 is freed by the third update, 3 px up.
TEST_F(ItemsTest, APopUpRisesAPixelAFrameAndGoesWhenItsTimeRunsOut) {
  for (int n = 0; n < POPUP_COUNT; ++n) set_ds_word(uint16_t(popup(n) + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  // A pop-up of 2Ch frames, one shortened to 3, one at 0 and one free record with a timer.
  const struct {
    int n;
    uint16_t timer;
  } popups[] = {{0, 0x2C}, {4, 3}, {15, 0}};
  for (const auto& p : popups) {
    set_ds_word(uint16_t(popup(p.n) + SPRITE_OBJECT_X), 0x300);
    set_ds_word(uint16_t(popup(p.n) + SPRITE_OBJECT_Y), 0x100);
    set_ds_word(uint16_t(popup(p.n) + SPRITE_OBJECT_SPRITE_WORD), 0x4A);
    set_ds_word(uint16_t(popup(p.n) + POPUP_TIMER), p.timer);
  }
  // Record 7 has a position and a running timer but a free sprite word, which alone must keep the
  // routine away from it.
  set_ds_word(uint16_t(popup(7) + SPRITE_OBJECT_Y), 0x100);
  set_ds_word(uint16_t(popup(7) + POPUP_TIMER), 5);
  for (int frame = 1; frame <= 0x2C; ++frame) {
    ASSERT_TRUE(call(UPDATE_RISING_POPUPS));
    EXPECT_EQ(ds_word(uint16_t(popup(0) + SPRITE_OBJECT_SPRITE_WORD)), frame < 0x2C ? 0x4A : SPRITE_WORD_FREE);
    EXPECT_EQ(ds_word(uint16_t(popup(4) + SPRITE_OBJECT_SPRITE_WORD)), frame < 3 ? 0x4A : SPRITE_WORD_FREE);
  }
  EXPECT_EQ(ds_word(uint16_t(popup(0) + SPRITE_OBJECT_Y)), 0x100 - 0x2C);
  EXPECT_EQ(ds_word(uint16_t(popup(4) + SPRITE_OBJECT_Y)), 0x100 - 3);
  // The pop-up that started at 0 went below it: it lives on (for some 65,536 frames).
  EXPECT_EQ(ds_word(uint16_t(popup(15) + SPRITE_OBJECT_SPRITE_WORD)), 0x4A);
  // Lowering 0 wraps to FFFFh, which is not 0, so the record is not freed; after 2Ch frames the
  // timer stands at FFD4h.
  EXPECT_EQ(ds_word(uint16_t(popup(15) + POPUP_TIMER)), 0x10000 - 0x2C);
  EXPECT_EQ(ds_word(uint16_t(popup(15) + SPRITE_OBJECT_Y)), 0x100 - 0x2C);
  EXPECT_EQ(ds_word(uint16_t(popup(7) + SPRITE_OBJECT_Y)), 0x100) << "a free record is left alone";
  EXPECT_EQ(ds_word(uint16_t(popup(7) + POPUP_TIMER)), 5);
}

}  // namespace

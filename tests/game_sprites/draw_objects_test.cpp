// draw_objects: sprites drawn into the back page through the emulated VGA, checked pixel by
// pixel against a model of what the slots must show: every pixel shift, straight and
// mirrored; cut at each edge of the play area; lower slots on top; silhouettes, flashes and
// blinking; slots off the play area, free slots, the camera, the scroll and the shake; the
// adapter state the routine leaves; and the entry byte's guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/graphics/sprite_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "tests/game_sprites/sprite_fixture.h"

namespace {

// The synthetic set's sprites (tools/sprite_bank).
constexpr int SPRITE_16X10 = 0;
constexpr int SPRITE_24X16 = 2;
constexpr int SPRITE_8X8 = 3;
constexpr int SPRITE_32X20 = 4;
constexpr int SPRITE_16X11 = 7;

struct PlacementCase {
  const char* what;
  PlacedSprite placed;
};

class DrawObjectsTest : public SpriteHarness {
 protected:
  // One sprite alone in slot 20: drawn, it shows as the model says.
  void expect_alone(const PlacedSprite& placed, const std::string& what) {
    paint_background();
    place(20, placed);
    draw();
    EXPECT_TRUE(back_page_shows(expected_picture({placed}))) << what;
    EXPECT_TRUE(sprite_word(20) & SPRITE_WORD_DRAWN) << what;
    free_slot(20);
  }
};

// At x = 0..7 (the screen's first byte and the spill into the second) and again further in.
TEST_F(DrawObjectsTest, EveryPixelShiftStraightAndMirrored) {
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    for (int shift = 0; shift < 8; ++shift) {
      for (int column : {0, 40}) {
        for (int sprite : {SPRITE_16X10, SPRITE_24X16, SPRITE_8X8}) {
          const std::string what = "sprite " + std::to_string(sprite) + " at x " +
                                   std::to_string(column + shift) + (mirrored ? ", mirrored" : "");
          expect_alone({sprite, column + shift, 30 + shift, mirrored}, what);
        }
      }
    }
  }
}

// The x hotspot of a mirrored sprite counts from its right edge: 16 wide with hotspot 3,
// its stored column 0 lands at x + 2 and its stored column 3 at x - 1.
TEST_F(DrawObjectsTest, AMirroredSpritesHotspotCountsFromItsRightEdge) {
  const SyntheticSprite& sprite = sprites[SPRITE_16X10];
  ASSERT_EQ(sprite.width, 16);
  ASSERT_EQ(sprite.x_hotspot, 3);
  const int x = 100;
  const uint16_t slot = slot_address(20);
  set_ds_word(uint16_t(slot + SPRITE_OBJECT_X), uint16_t(x));
  set_ds_word(uint16_t(slot + SPRITE_OBJECT_Y), uint16_t(60 + sprite.y_hotspot));
  set_ds_word(uint16_t(slot + SPRITE_OBJECT_SPRITE_WORD), SPRITE_16X10 | SPRITE_WORD_MIRRORED);
  set_ds_byte(uint16_t(slot + SPRITE_OBJECT_BLINK), 0);
  draw();
  for (int row = 0; row < sprite.height; ++row) {
    for (int column : {0, 3}) {
      const int colour = sprite.at(column, row);
      const int screen_x = column == 0 ? x + 2 : x - 1;
      EXPECT_EQ(back_page_colour(screen_x, 60 + row), colour ? colour : background(screen_x, 60 + row))
          << "stored column " << column << ", row " << row;
    }
  }
  EXPECT_EQ(back_page_colour(x + 3, 60), background(x + 3, 60)) << "nothing right of x + 2";
}

TEST_F(DrawObjectsTest, CutAtEachEdgeOfThePlayArea) {
  const PlacementCase cases[] = {
      {"left -3: columns 3-15 at x 0-12", {SPRITE_16X10, -3, 50}},
      {"left -8: one whole byte cut", {SPRITE_16X10, -8, 50}},
      {"left -13, mirrored", {SPRITE_16X10, -13, 50, 1}},
      {"left -20, 32 wide, mirrored", {SPRITE_32X20, -20, 60, 1}},
      {"left 312: one byte at column 39, no spill", {SPRITE_16X10, 312, 50}},
      {"left 304: both bytes, no spill", {SPRITE_16X10, 304, 50}},
      {"left 317", {SPRITE_24X16, 317, 50}},
      {"left 299, mirrored", {SPRITE_24X16, 299, 50, 1}},
      {"top -11: rows 11-15 at lines 0-4", {SPRITE_24X16, 100, -11}},
      {"top 170: rows 0-5 at lines 170-175", {SPRITE_24X16, 100, 170}},
      {"top -5 and left -3", {SPRITE_24X16, -3, -5}},
      {"bottom right, mirrored", {SPRITE_32X20, 301, 165, 1}},
      {"top -19 and bottom cut, left -1", {SPRITE_32X20, -1, -19}},
  };
  for (const PlacementCase& c : cases) expect_alone(c.placed, c.what);

  // left + width = 0 counts as drawn, changes no pixel and uses up the flash request.
  paint_background();
  place(20, {SPRITE_16X10, -16, 50}, SPRITE_WORD_FLASH);
  draw();
  EXPECT_TRUE(back_page_shows(expected_picture({})));
  EXPECT_EQ(sprite_word(20), SPRITE_16X10 | SPRITE_WORD_DRAWN);
}

TEST_F(DrawObjectsTest, SlotsOffThePlayAreaAreNotDrawn) {
  const PlacementCase cases[] = {
      {"left + width < 0", {SPRITE_16X10, -17, 50}},
      {"left 320", {SPRITE_16X10, 320, 50}},
      {"top 176", {SPRITE_16X10, 100, 176}},
      {"bottom 0", {SPRITE_16X10, 100, -10}},
  };
  for (const PlacementCase& c : cases) {
    place(20, c.placed, SPRITE_WORD_FLASH | SPRITE_WORD_DRAWN);
    set_ds_byte(uint16_t(slot_address(20) + SPRITE_OBJECT_BLINK), 5);
    draw();
    EXPECT_TRUE(back_page_shows(expected_picture({}))) << c.what;
    EXPECT_EQ(sprite_word(20), SPRITE_16X10 | SPRITE_WORD_FLASH) << c.what << ": not drawn";
    EXPECT_EQ(ds_byte(uint16_t(slot_address(20) + SPRITE_OBJECT_BLINK)), 4) << c.what;
  }
}

TEST_F(DrawObjectsTest, LowerSlotsLieOnTopAndFreeSlotsAreSkipped) {
  // Sprites across the whole list with free slots between them; slot 115 is drawn first.
  const std::vector<std::pair<int, PlacedSprite>> slots = {
      {115, {SPRITE_32X20, 20, 20}},      {100, {SPRITE_24X16, 36, 26, 1}},
      {64, {SPRITE_16X10, 44, 30}},       {63, {SPRITE_8X8, 50, 33}},
      {40, {SPRITE_24X16, 150, 90}},      {12, {SPRITE_24X16, 158, 94, 1}},
      {1, {SPRITE_16X11, 166, 98}},       {0, {SPRITE_16X10, 171, 100, 1}},
      {30, {SPRITE_32X20, 300, 160}},     {29, {SPRITE_16X10, -5, 170, 1}},
  };
  std::vector<PlacedSprite> in_order;
  for (int slot = SPRITE_OBJECT_COUNT - 1; slot >= 0; --slot) {
    for (const auto& entry : slots) {
      if (entry.first == slot) {
        place(slot, entry.second);
        in_order.push_back(entry.second);
      }
    }
  }
  const uint16_t free_word_at_50 = sprite_word(50);
  draw();
  EXPECT_TRUE(back_page_shows(expected_picture(in_order)));
  EXPECT_EQ(sprite_word(50), free_word_at_50);

  // The picture a reviewer can open: the back page shown.
  call_routine(FLIP_PAGES);
  const FrameImage image = shown_picture();
  write_picture(image, "sprites");
  expect_picture_checksum(image, "sprites", 0x27BE551F6AF93BD2ull);
}

// A full list takes longer than a tick of the game's 72.8 Hz timer: the timer interrupts
// come between the blocks (a row each) and the drawing goes on where it was.
TEST_F(DrawObjectsTest, AFullListDrawnWhileTheTimerInterrupts) {
  stub_pacing_timer();
  std::vector<uint16_t> interrupted;  // the IP each timer interrupt came at
  stub_interrupt(TIMER_INTERRUPT_HANDLER, [&interrupted](StubContext& c) {
    interrupted.push_back(mem_read_word(c.s.ss, c.s.sp));
    io_port_out(0x20, 0x20);
  });
  const int sprite_of_slot[] = {SPRITE_16X10, SPRITE_24X16, SPRITE_8X8, SPRITE_32X20, SPRITE_16X11};
  std::vector<PlacedSprite> in_order;
  for (int slot = SPRITE_OBJECT_COUNT - 1; slot >= 0; --slot) {
    const PlacedSprite placed = {sprite_of_slot[slot % 5], (slot * 37) % 340 - 20, (slot * 23) % 200 - 12,
                                 (slot / 3) % 2};
    place(slot, placed);
    in_order.push_back(placed);
  }
  cpu.flags = uint16_t(cpu.flags | FLAG_IF);
  for (int round = 0; round < 4; ++round) {
    paint_background();
    draw();
    EXPECT_TRUE(back_page_shows(expected_picture(in_order))) << "round " << round;
  }
  int inside = 0;
  for (uint16_t ip : interrupted) inside += ip > DRAW_OBJECTS && ip < LOAD_SPRITE_BANK;
  EXPECT_GE(inside, 2) << "timer interrupts came during the drawing";
}

TEST_F(DrawObjectsTest, AllSlotsFreeTouchNothingButTheFrameCounter) {
  set_ds_word(FRAME_COUNTER, 0xFFFF);
  std::vector<uint8_t> records;
  for (int i = 0; i < SPRITE_OBJECT_SIZE * SPRITE_OBJECT_COUNT; ++i) {
    records.push_back(ds_byte(uint16_t(SPRITE_OBJECTS + i)));
  }
  record_vga = 1;
  const size_t first = bus.size();
  draw();
  EXPECT_EQ(bus.size(), first) << "no port and no video memory access";
  EXPECT_EQ(ds_word(FRAME_COUNTER), 0) << "+1, wrapping";
  for (int i = 0; i < SPRITE_OBJECT_SIZE * SPRITE_OBJECT_COUNT; ++i) {
    ASSERT_EQ(ds_byte(uint16_t(SPRITE_OBJECTS + i)), records[size_t(i)]) << "record byte " << i;
  }
}

TEST_F(DrawObjectsTest, BlinkingAndFlashing) {
  struct Case {
    const char* what;
    uint8_t blink;
    uint16_t frame_counter_before;  // the call adds 1 before the slots are looked at
    uint16_t flash;
    SlotLook look;
    uint8_t blink_after;
    uint16_t word_after;  // besides the sprite number and the drawn bit
  };
  const Case cases[] = {
      {"not blinking", 0, 6, 0, LOOK_NORMAL, 0, 0},
      {"blink 1 becomes 0: normal", 1, 6, 0, LOOK_NORMAL, 0, 0},
      {"blink 2, frame & 3 = 3: silhouette", 2, 6, 0, LOOK_SILHOUETTE, 1, 0},
      {"blink 2, frame & 3 = 0: normal", 2, 7, 0, LOOK_NORMAL, 1, 0},
      {"flash", 0, 6, SPRITE_WORD_FLASH, LOOK_FLASH, 0, 0},
      {"flash on a silhouette frame: used up unseen", 3, 5, SPRITE_WORD_FLASH, LOOK_SILHOUETTE, 2, 0},
      {"flash on a blinking frame that shows", 3, 3, SPRITE_WORD_FLASH, LOOK_FLASH, 2, 0},
  };
  for (const Case& c : cases) {
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
      for (int left : {64, 67, -5, 309}) {
        const PlacedSprite placed = {SPRITE_24X16, left, 40, mirrored, c.look};
        paint_background();
        place(20, placed, c.flash);
        set_ds_byte(uint16_t(slot_address(20) + SPRITE_OBJECT_BLINK), c.blink);
        set_ds_word(FRAME_COUNTER, c.frame_counter_before);
        draw();
        const std::string what = std::string(c.what) + " at " + std::to_string(left) +
                                 (mirrored ? ", mirrored" : "");
        EXPECT_TRUE(back_page_shows(expected_picture({placed}))) << what;
        EXPECT_EQ(ds_byte(uint16_t(slot_address(20) + SPRITE_OBJECT_BLINK)), c.blink_after) << what;
        EXPECT_EQ(sprite_word(20) & ~SPRITE_WORD_MIRRORED, SPRITE_24X16 | SPRITE_WORD_DRAWN | c.word_after)
            << what;
      }
    }
  }
}

// A flash cut at the left or right and at the top reads its rows from where the mask
// pass ended: its first drawn line shows mask row 0 in colour 15 and colour 0 where its
// own row 3 is opaque (the game's drawing, kept as it is).
TEST_F(DrawObjectsTest, AFlashCutAtTheSideAndTheTopShowsTheGamesRowMixUp) {
  const SyntheticSprite& sprite = sprites[SPRITE_24X16];
  place(20, {SPRITE_24X16, 0 - 8, -3}, SPRITE_WORD_FLASH);
  draw();
  for (int x = 0; x < sprite.width - 8; ++x) {
    const int column = x + 8;
    const int expected = sprite.at(column, 0) != 0   ? 15
                         : sprite.at(column, 3) != 0 ? 0
                                                     : background(x, 0);
    EXPECT_EQ(back_page_colour(x, 0), expected) << "x " << x;
  }
}

TEST_F(DrawObjectsTest, TheCameraTheScrollAndTheShakeMoveSpritesButNotTheBossBar) {
  set_ds_word(CAMERA_X, 3);
  set_ds_word(CAMERA_Y, 2);
  set_ds_byte(FINE_SCROLL_Y, 5);
  set_ds_word(SHAKE_OFFSET, 4);
  // World position = screen position + (48, 32 + 5) - the shake.
  const PlacedSprite world = {SPRITE_16X10, 70, 40};
  place(20, world);
  set_ds_word(uint16_t(slot_address(20) + SPRITE_OBJECT_X),
              uint16_t(ds_word(uint16_t(slot_address(20) + SPRITE_OBJECT_X)) + 48));
  set_ds_word(uint16_t(slot_address(20) + SPRITE_OBJECT_Y),
              uint16_t(ds_word(uint16_t(slot_address(20) + SPRITE_OBJECT_Y)) + 37 - 4));

  // The boss health bar segment (sprite 135h, here with the 24x16 sprite's data) stays at
  // its screen position.
  const uint16_t bar = 2 * BOSS_BAR_SPRITE;
  const uint16_t from = 2 * SPRITE_24X16;
  set_ds_word(uint16_t(SPRITE_SIZE_TABLE + bar), ds_word(uint16_t(SPRITE_SIZE_TABLE + from)));
  set_ds_word(uint16_t(SPRITE_HOTSPOT_TABLE + bar), ds_word(uint16_t(SPRITE_HOTSPOT_TABLE + from)));
  set_ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + bar), ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + from)));
  set_ds_word(uint16_t(SPRITE_DATA_SEGMENT_TABLE + bar), ds_word(uint16_t(SPRITE_DATA_SEGMENT_TABLE + from)));
  const PlacedSprite boss = {SPRITE_24X16, 200, 150};
  place(110, boss);
  set_ds_word(uint16_t(slot_address(110) + SPRITE_OBJECT_SPRITE_WORD), BOSS_BAR_SPRITE);

  draw();
  EXPECT_TRUE(back_page_shows(expected_picture({boss, world})));
}

TEST_F(DrawObjectsTest, EveryWrittenByteIsReadFirstAndTheAdapterStateIsLeft) {
  place(20, {SPRITE_24X16, 93, 60});    // shift 5, drawn last
  place(21, {SPRITE_16X10, 40, 60, 1});  // drawn first
  record_vga = 1;
  const size_t first = bus.size();
  draw();
  size_t writes = 0;
  for (size_t i = first; i < bus.size(); ++i) {
    if (bus[i].kind != BUS_VGA_WRITE) continue;
    writes += 1;
    ASSERT_GT(i, first);
    EXPECT_EQ(bus[i - 1].kind, BUS_VGA_READ) << "write " << writes;
    EXPECT_EQ(bus[i - 1].address, bus[i].address) << "write " << writes;
  }
  // Five passes: the 24x16 sprite 16 rows of 3 bytes and a spill, the 16x10 one 10 of 2.
  EXPECT_EQ(writes, 5u * 16 * 4 + 5u * 10 * 2);

  // The last sprite's set-up and passes, port by port.
  std::vector<std::string> ports;
  for (size_t i = first; i < bus.size(); ++i) {
    if (bus[i].kind != BUS_PORT_OUT) continue;
    char line[32];
    std::snprintf(line, sizeof line, "out %x %x", bus[i].address, bus[i].value);
    ports.push_back(line);
  }
  const std::vector<std::string> last_sprite = {
      "out 3ce 5", "out 3cf 0", "out 3ce 3", "out 3cf 0",    // set_write_mode0
      "out 3c4 2", "out 3c5 f", "out 3ce 3", "out 3cf d",    // all planes, rotate 5, AND
      "out 3ce 3", "out 3cf 15", "out 3c4 2",                // rotate 5, OR; map mask
      "out 3c5 1", "out 3c5 2", "out 3c5 4", "out 3c5 8"};   // the colour passes
  ASSERT_EQ(ports.size(), 2 * last_sprite.size());
  EXPECT_EQ(std::vector<std::string>(ports.end() - long(last_sprite.size()), ports.end()), last_sprite);
  EXPECT_EQ(vga.gc[GC_MODE] & 3, WRITE_MODE_0);
  EXPECT_EQ(vga.gc[GC_DATA_ROTATE], 0x15);
  EXPECT_EQ(vga.seq_index, SEQ_MAP_MASK);
  EXPECT_EQ(vga.seq[SEQ_MAP_MASK], 0x08);
}

TEST_F(DrawObjectsTest, AChangedEntryByteIsRunByTheInterpreter) {
  place(20, {SPRITE_16X10, 40, 40});
  set_ds_word(FRAME_COUNTER, 7);
  // mov byte [cs:sprite_draw_mode], 77h / ret
  const std::vector<uint8_t> substitute = {0x2E, 0xC6, 0x06, 0xF7, 0x26, 0x77, 0xC3};
  std::vector<uint8_t> own_bytes;
  for (size_t i = 0; i < substitute.size(); ++i) own_bytes.push_back(cs_byte(uint16_t(DRAW_OBJECTS + i)));
  ASSERT_EQ(own_bytes[0], DRAW_OBJECTS_ENTRY_BYTE);
  place_code(DRAW_OBJECTS, substitute);
  call_routine(DRAW_OBJECTS);
  EXPECT_EQ(cs_byte(SPRITE_DRAW_MODE), 0x77) << "the substitute bytes ran";
  EXPECT_EQ(ds_word(FRAME_COUNTER), 7) << "the block declined";
  EXPECT_TRUE(back_page_shows(expected_picture({})));

  place_code(DRAW_OBJECTS, own_bytes);
  draw();
  EXPECT_EQ(ds_word(FRAME_COUNTER), 8);
  EXPECT_TRUE(back_page_shows(expected_picture({{SPRITE_16X10, 40, 40}})));
}

}  // namespace

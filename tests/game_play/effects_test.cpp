// Sparks, the swarm and the dust puffs through the game-routine harness in mode 0Dh: the
// pixels the effects OR into the back page read back from the emulated VGA's planes, the
// records they leave, the graphics controller's registers. The random generators stand in
// as stubs with chosen values, so each re-aim of the swarm is known.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/graphics/vga_registers.h"
#include "game/level/effect_records.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "tests/game_video/video_test_support.h"

namespace {

constexpr uint16_t BACK_PAGE = 0x2000;
constexpr int PAGE_BYTES = 8000;
constexpr uint8_t BACKGROUND = 5;  // planes 0 and 2
constexpr uint8_t BACKGROUND_NO_PLANE_0 = 4;
constexpr uint8_t GC_SET_RESET = 0x00;
constexpr uint8_t GC_ENABLE_SET_RESET = 0x01;

struct Pixel {
  int x, line;
  uint8_t colour;
};

class EffectsTest : public VideoHarness {
 protected:
  std::deque<uint16_t> random_words, random_bytes;

  void SetUp() override {
    VideoHarness::SetUp();
    ASSERT_TRUE(set_mode());
    set_ds_word(DRAW_PAGE, BACK_PAGE);
    stub(GET_RANDOM_WORD, [this](StubContext& c) { c.s.ax = next(&random_words, "get_random_word"); });
    stub(GET_RANDOM_BYTE, [this](StubContext& c) { c.s.ax = next(&random_bytes, "get_random_byte"); });
  }
  static uint16_t next(std::deque<uint16_t>* values, const char* what) {
    if (values->empty()) {
      ADD_FAILURE() << what << " called once more than expected";
      return 0;
    }
    const uint16_t v = values->front();
    values->pop_front();
    return v;
  }

  // Every pixel of the back page in one colour.
  void fill_back_page(uint8_t colour) {
    for (int plane = 0; plane < 4; ++plane) {
      const uint8_t bits = (colour >> plane) & 1 ? 0xFF : 0x00;
      for (int i = 0; i < PAGE_BYTES; ++i) vga.planes[plane][BACK_PAGE + i] = bits;
    }
  }
  static uint8_t back_page_colour(int x, int line) {
    const int at = BACK_PAGE + line * 40 + x / 8;
    uint8_t colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
      if (vga.planes[plane][at] & (0x80 >> (x % 8))) colour = uint8_t(colour | (1 << plane));
    }
    return colour;
  }
  // The back page: `background` everywhere but at these pixels.
  static testing::AssertionResult back_page_shows(uint8_t background, const std::vector<Pixel>& pixels) {
    int differences = 0;
    std::string first;
    for (int line = 0; line < 200; ++line) {
      for (int x = 0; x < 320; ++x) {
        uint8_t expected = background;
        for (const Pixel& p : pixels) {
          if (p.x == x && p.line == line) expected = p.colour;
        }
        const uint8_t seen = back_page_colour(x, line);
        if (seen != expected && differences++ < 4) {
          first += " (" + std::to_string(x) + ", " + std::to_string(line) + ") " + std::to_string(seen) +
                   " not " + std::to_string(expected) + ";";
        }
      }
    }
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " pixels differ:" << first;
  }
  void set_camera(int camera_x, int camera_y, int fine) {
    set_ds_word(CAMERA_X, uint16_t(camera_x));
    set_ds_word(CAMERA_Y, uint16_t(camera_y));
    set_ds_byte(FINE_SCROLL_Y, uint8_t(fine));
  }
};

// ---- sparks ---------------------------------------------------------------------------

// The port writes of a spark update: write mode 0, all planes, the function OR, no
// set/reset; at the end no set/reset again.
const std::vector<std::string> SPARK_PORT_WRITES = {
    "out 3ce 05", "out 3cf 00", "out 3ce 03", "out 3cf 00", "out 3c4 02", "out 3c5 0f",
    "out 3ce 03", "out 3cf 10", "out 3ce 01", "out 3cf 00", "out 3ce 01", "out 3cf 00"};

struct SparkCase {
  const char* what;
  int record;
  int x, y;  // world pixels before the move
  uint8_t angle;
  int8_t distance;
  int moved_x, moved_y;  // world pixels after it
  bool plotted;
};

// The circle tables' bytes at the angles the sparks use; elsewhere 0.
constexpr uint8_t ANGLE_A = 0x10, ANGLE_B = 0x80;
constexpr int8_t CIRCLE_X_A = 100, CIRCLE_Y_A = -37;   // / 4: 25 and -10
constexpr int8_t CIRCLE_X_B = -128, CIRCLE_Y_B = 127;  // / 4: -32 and 31

// The view: camera (2, 3), fine offset 5, so the view's world origin is (32, 53).
constexpr int VIEW_X = 32, VIEW_Y = 53;

// Each spark moves by ((table / 4) * distance) / 16 on both axes (signed, rounding down),
// is plotted as one pixel ORed into all four planes when it lies in the play area, and is
// freed whether plotted or not.
TEST_F(EffectsTest, SparksArePlottedOnceAndFreed) {
  const SparkCase sparks[] = {
      {"moved by angle A, distance 6: (+150 / 16, -60 / 16)", 0, 100, 100, ANGLE_A, 6, 109, 96, true},
      {"moved by angle B, distance -5: (+160 / 16, -155 / 16)", 1, 200, 120, ANGLE_B, -5, 210, 110, true},
      {"distance 0: plotted where it is", 2, VIEW_X, VIEW_Y, ANGLE_A, 0, VIEW_X, VIEW_Y, true},
      {"the play area's last line", 3, 150, VIEW_Y + 175, 0, 0, 150, VIEW_Y + 175, true},
      {"the line below it: freed, not plotted", 4, 151, VIEW_Y + 176, 0, 0, 151, VIEW_Y + 176, false},
      {"a line above the view", 5, 152, VIEW_Y - 1, 0, 0, 152, VIEW_Y - 1, false},
      {"the last column", 6, VIEW_X + 319, 90, 0, 0, VIEW_X + 319, 90, true},
      {"the column after it", 7, VIEW_X + 320, 91, 0, 0, VIEW_X + 320, 91, false},
      {"left of the view", 8, VIEW_X - 1, 92, 0, 0, VIEW_X - 1, 92, false},
      {"the last record", SPARK_COUNT - 1, 60, 70, ANGLE_A, 0, 60, 70, true},
  };
  // The level block right after the list: no spark.
  const std::vector<uint8_t> after_the_list = {0x12, 0x34, 0x56, 0x78, 0x10, 0x20};
  const uint16_t after = uint16_t(SPARK_LIST + SPARK_COUNT * SPARK_RECORD_SIZE);
  set_ds_bytes(after, after_the_list);
  set_ds_byte(uint16_t(CIRCLE_X_TABLE + ANGLE_A), uint8_t(CIRCLE_X_A));
  set_ds_byte(uint16_t(CIRCLE_Y_TABLE + ANGLE_A), uint8_t(CIRCLE_Y_A));
  set_ds_byte(uint16_t(CIRCLE_X_TABLE + ANGLE_B), uint8_t(CIRCLE_X_B));
  set_ds_byte(uint16_t(CIRCLE_Y_TABLE + ANGLE_B), uint8_t(CIRCLE_Y_B));
  set_camera(2, 3, 5);
  set_ds_bytes(SPARK_LIST, std::vector<uint8_t>(SPARK_COUNT * SPARK_RECORD_SIZE, 0xFF));
  std::vector<Pixel> plotted;
  for (const SparkCase& s : sparks) {
    const uint16_t record = uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * s.record);
    set_ds_word(uint16_t(record + SPARK_X), uint16_t(s.x));
    set_ds_word(uint16_t(record + SPARK_Y), uint16_t(s.y));
    set_ds_byte(uint16_t(record + SPARK_ANGLE), s.angle);
    set_ds_byte(uint16_t(record + SPARK_DISTANCE), uint8_t(s.distance));
    if (s.plotted) plotted.push_back({s.moved_x - VIEW_X, s.moved_y - VIEW_Y, 15});
  }
  fill_back_page(BACKGROUND);
  mark_registers();
  bus.clear();
  call_routine(UPDATE_DRAW_SPARKS);
  EXPECT_EQ(returned.es, called.es);
  EXPECT_EQ(port_log(), SPARK_PORT_WRITES) << "the graphics controller set, then put back";
  EXPECT_TRUE(back_page_shows(BACKGROUND, plotted));
  for (const SparkCase& s : sparks) {
    const uint16_t record = uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * s.record);
    EXPECT_EQ(ds_word(uint16_t(record + SPARK_X)), SPARK_FREE) << s.what;
    EXPECT_EQ(int16_t(ds_word(uint16_t(record + SPARK_Y))), s.moved_y) << s.what;
  }
  for (int n = 9; n < SPARK_COUNT - 1; ++n) {
    EXPECT_EQ(ds_word(uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * n + SPARK_Y)), 0xFFFF) << "free record " << n;
  }
  for (size_t i = 0; i < after_the_list.size(); ++i) {
    EXPECT_EQ(ds_byte(uint16_t(after + i)), after_the_list[i]) << "after the list, byte " << i;
  }
  // All planes written, the function OR left set for the next routine to reset, no
  // set/reset.
  EXPECT_EQ(vga.seq[SEQ_MAP_MASK], ALL_PLANES);
  EXPECT_EQ(vga.gc[GC_DATA_ROTATE], 0x10);
  EXPECT_EQ(vga.gc[GC_ENABLE_SET_RESET], 0x00);
}

// No spark: the registers are still set and put back, nothing is drawn.
TEST_F(EffectsTest, NoSparkDrawsNothing) {
  set_ds_bytes(SPARK_LIST, std::vector<uint8_t>(SPARK_COUNT * SPARK_RECORD_SIZE, 0xFF));
  fill_back_page(BACKGROUND);
  bus.clear();
  call_routine(UPDATE_DRAW_SPARKS);
  EXPECT_TRUE(back_page_shows(BACKGROUND, {}));
  EXPECT_EQ(port_log(), SPARK_PORT_WRITES);
}

// ---- the swarm ----------------------------------------------------------------------

struct Insect {
  uint16_t x = 0, y = 0;  // eighths of a pixel
  int8_t vx = 0, vy = 0;
  uint8_t countdown = 0xAA;  // a fresh record's byte of the 55AAh fill
  uint8_t flee = 0;
};

class SwarmTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    for (int i = 0; i < SWARM_COUNT * SWARM_RECORD_SIZE / 2; ++i) {
      set_ds_word(uint16_t(SWARM_LIST + 2 * i), SWARM_FREE);
    }
    set_camera(0, 0, 9);  // the swarm ignores the fine offset
    set_ds_word(FRAME_COUNTER, 0x0101);
    fill_back_page(0);
    // A set/reset value an earlier drawing left: colour 14 needs the swarm's own 0.
    vga.gc[GC_SET_RESET] = 0x0F;
  }
  void put(int n, const Insect& insect) {
    const uint16_t at = uint16_t(SWARM_LIST + SWARM_RECORD_SIZE * n);
    set_ds_word(uint16_t(at + SWARM_X), insect.x);
    set_ds_word(uint16_t(at + SWARM_Y), insect.y);
    set_ds_byte(uint16_t(at + SWARM_VX), uint8_t(insect.vx));
    set_ds_byte(uint16_t(at + SWARM_VY), uint8_t(insect.vy));
    set_ds_byte(uint16_t(at + SWARM_COUNTDOWN), insect.countdown);
    set_ds_byte(uint16_t(at + SWARM_FLEE), insect.flee);
  }
  Insect get(int n) const {
    const uint16_t at = uint16_t(SWARM_LIST + SWARM_RECORD_SIZE * n);
    Insect insect;
    insect.x = ds_word(uint16_t(at + SWARM_X));
    insect.y = ds_word(uint16_t(at + SWARM_Y));
    insect.vx = int8_t(ds_byte(uint16_t(at + SWARM_VX)));
    insect.vy = int8_t(ds_byte(uint16_t(at + SWARM_VY)));
    insect.countdown = ds_byte(uint16_t(at + SWARM_COUNTDOWN));
    insect.flee = ds_byte(uint16_t(at + SWARM_FLEE));
    return insect;
  }
  void update() {
    cpu.ds = DATA_SEGMENT;
    call_routine(UPDATE_DRAW_SWARM);
    EXPECT_TRUE(random_words.empty() && random_bytes.empty()) << "a random value left unused";
  }
};

// A fresh insect (countdown AAh) re-aims in its first update: a countdown of 3-10 frames
// from the random word, aim_dx toward the player's column, aim_dy toward 32 pixels above his
// feet (so an insect above his feet but within those 32 pixels aims up), vx a random speed
// the aim's way, vy 8 |aim_dy| / |aim_dx| the aim's way; then it moves and is plotted,
// colour 14 for an even countdown, 15 for an odd one.
TEST_F(SwarmTest, AFreshInsectReAimsTowardThePlayersHead) {
  struct Case {
    const char* what;
    uint16_t player_x, player_y;
    int vx, vy;
  };
  // The insect at (100, 100); random word 1235h (countdown 5 + 3), bytes 4Ch and 39h
  // (|aim_dx| 12, |aim_dy| 9), word F3h (speed 19): vy 72 / 12 = 6.
  const Case cases[] = {
      {"the player right of it and low: right and down", 160, 150, 19, 6},
      {"the player left of it, feet 20 pixels below it: left and up", 40, 120, -19, -6},
      {"the player at its column, feet 32 pixels below: right and down", 100, 132, 19, 6},
  };
  for (const Case& c : cases) {
    put(0, Insect{800, 800, 0, 0, 0xAA, 0});
    set_ds_word(PLAYER_X, c.player_x);
    set_ds_word(PLAYER_Y, c.player_y);
    random_words = {0x1235, 0x00F3};
    random_bytes = {0x4C, 0x39};
    fill_back_page(0);
    update();
    const Insect after = get(0);
    EXPECT_EQ(after.countdown, 8) << c.what;
    EXPECT_EQ(int8_t(ds_byte(AIM_DX)), c.vx > 0 ? 12 : -12) << c.what;
    EXPECT_EQ(int8_t(ds_byte(AIM_DY)), c.vy > 0 ? 9 : -9) << c.what;
    EXPECT_EQ(after.vx, c.vx) << c.what;
    EXPECT_EQ(after.vy, c.vy) << c.what;
    EXPECT_EQ(after.x, 800 + c.vx) << c.what;
    EXPECT_EQ(after.y, 800 + c.vy) << c.what;
    EXPECT_TRUE(back_page_shows(0, {{(800 + c.vx) >> 3, (800 + c.vy) >> 3, 14}})) << c.what;
    EXPECT_EQ(returned.es, VIDEO_SEGMENT);
  }
}

// The re-aim's edges and an insect between re-aims.
TEST_F(SwarmTest, ReAimEdges) {
  struct Case {
    const char* what;
    Insect before;
    uint16_t frame_counter;
    std::deque<uint16_t> words, bytes;
    Insect after;  // x and y after the move
  };
  set_ds_word(PLAYER_X, 200);
  set_ds_word(PLAYER_Y, 200);
  const Case cases[] = {
      {"aim_dx 0: vy 2 the aim's way, vx the random speed",
       {800, 800, 0, 0, 0x00, 0}, 0x0101, {0x0002, 0x001F}, {0x00, 0x05}, {831, 802, 31, 2, 5, 0}},
      {"|aim_dy| 15 over |aim_dx| 1: 120 limited to 20h",
       {800, 800, 0, 0, 0xFF, 0}, 0x0101, {0x0007, 0x0020}, {0x01, 0x0F}, {800, 832, 0, 32, 10, 0}},
      {"fleeing: both aims turned away; the flight wears off on frame 16n",
       {800, 800, 0, 0, 0x00, 3}, 0x0110, {0x0000, 0x0004}, {0x03, 0x03}, {796, 792, -4, -8, 3, 2}},
      {"fleeing on another frame: the flight stays",
       {800, 800, 0, 0, 0x00, 3}, 0x0111, {0x0000, 0x0004}, {0x03, 0x03}, {796, 792, -4, -8, 3, 3}},
      {"between re-aims: the countdown runs, the speeds stay",
       {800, 800, -7, 9, 0x05, 0}, 0x0101, {}, {}, {793, 809, -7, 9, 4, 0}},
      {"aim_dx and aim_dy 0: vy +2",
       {800, 800, 0, 0, 0x00, 0}, 0x0101, {0x0002, 0x0005}, {0x00, 0x00}, {805, 802, 5, 2, 5, 0}},
      {"an insect left of the map's edge (x < 0): toward the player, to the right",
       {0xFFB0, 800, 0, 0, 0x00, 0}, 0x0101, {0x0002, 0x0003}, {0x04, 0x02}, {0xFFB3, 804, 3, 4, 5, 0}},
      {"an insect far above the map's top (y < 0): toward the player, down",
       {800, 0xF000, 0, 0, 0x00, 0}, 0x0101, {0x0002, 0x0003}, {0x04, 0x02}, {803, 0xF004, 3, 4, 5, 0}},
      {"an x past 7FFFh stays; y wraps",
       {0x7FF0, 0x7FF0, 31, 31, 0x05, 0}, 0x0101, {}, {}, {0x7FF0, 0x800F, 31, 31, 4, 0}},
  };
  for (const Case& c : cases) {
    put(0, c.before);
    set_ds_word(FRAME_COUNTER, c.frame_counter);
    random_words = c.words;
    random_bytes = c.bytes;
    update();
    const Insect after = get(0);
    EXPECT_EQ(after.x, c.after.x) << c.what;
    EXPECT_EQ(after.y, c.after.y) << c.what;
    EXPECT_EQ(after.vx, c.after.vx) << c.what;
    EXPECT_EQ(after.vy, c.after.vy) << c.what;
    EXPECT_EQ(after.countdown, c.after.countdown) << c.what;
    EXPECT_EQ(after.flee, c.after.flee) << c.what;
  }
}

// Insects are drawn where they are in the view (no fine offset), colour 15 for an odd
// countdown and 14 for an even one, ORed over what the page holds; those outside the view
// move on undrawn; free records are skipped.
TEST_F(SwarmTest, InsectsInAndOutOfTheView) {
  set_camera(1, 2, 9);  // view origin (16, 32)
  set_ds_word(PLAYER_X, 100);
  set_ds_word(PLAYER_Y, 100);
  const struct {
    Insect insect;
    bool drawn;
    int record;
  } insects[] = {
      {{8 * (16 + 5), 8 * (32 + 7), 0, 0, 0x06, 0}, true, 1},     // odd after the count: 15
      {{8 * (16 + 319), 8 * (32 + 175), 0, 0, 0x07, 0}, true, 3},  // even: 14
      {{8 * (16 + 320), 8 * 40, 0, 0, 0x07, 0}, false, 5},
      {{8 * 40, 8 * (32 + 176), 0, 0, 0x07, 0}, false, 7},
      {{8 * 15, 8 * 40, 0, 0, 0x07, 0}, false, 9},
      {{8 * 40, 8 * 31, 0, 0, 0x07, 0}, false, 11},
      {{8 * 50, 8 * 60, 0, 0, 0x07, 0}, true, SWARM_COUNT - 1},  // the last record
  };
  // What follows the list: no insect.
  const std::vector<uint8_t> after_the_list = {0x12, 0x34, 0x56, 0x78, 0x10, 0x20, 0x30, 0x40};
  set_ds_bytes(SWARM_LIST_END, after_the_list);
  fill_back_page(BACKGROUND_NO_PLANE_0);
  std::vector<Pixel> drawn;
  for (size_t n = 0; n < std::size(insects); ++n) {
    put(insects[n].record, insects[n].insect);  // records 0, 2, 4, ... free
    if (insects[n].drawn) {
      const uint8_t colour = (insects[n].insect.countdown - 1) & 1 ? 15 : BACKGROUND_NO_PLANE_0 | 0x0E;
      drawn.push_back({insects[n].insect.x / 8 - 16, insects[n].insect.y / 8 - 32, colour});
    }
  }
  update();
  EXPECT_TRUE(back_page_shows(BACKGROUND_NO_PLANE_0, drawn));
  for (size_t n = 0; n < std::size(insects); ++n) {
    EXPECT_EQ(get(insects[n].record).countdown, insects[n].insect.countdown - 1) << n;
    EXPECT_EQ(ds_word(uint16_t(SWARM_LIST + SWARM_RECORD_SIZE * 2 * n)), SWARM_FREE) << n;
  }
  for (size_t i = 0; i < after_the_list.size(); ++i) {
    EXPECT_EQ(ds_byte(uint16_t(SWARM_LIST_END + i)), after_the_list[i]) << "after the list, byte " << i;
  }
}

// An empty swarm: nothing moves or is drawn, the registers are set and put back all the
// same.
TEST_F(SwarmTest, AnEmptySwarmSetsTheRegistersOnly) {
  bus.clear();
  update();
  EXPECT_TRUE(back_page_shows(0, {}));
  const std::vector<std::string> expected = {"out 3ce 05", "out 3cf 00", "out 3ce 03", "out 3cf 00",
                                             "out 3c4 02", "out 3c5 0f", "out 3ce 03", "out 3cf 10",
                                             "out 3ce 01", "out 3cf 00"};
  EXPECT_EQ(port_log(), expected);
}

// ---- dust puffs -----------------------------------------------------------------------

// A puff spawned with frame 35h shows 36h, 37h, 38h and 39h on the next four updates and is
// gone on the fifth, a pixel higher each time; the flag bits go; a free slot stays free. All
// five slots are visited once, from wherever the ring stands.
TEST_F(EffectsTest, DustPuffsRiseAndFade) {
  const uint16_t spawned[DUST_PUFF_COUNT] = {0x8035, SPRITE_WORD_FREE, 0x2036, 0x0037, 0x4039};
  for (uint16_t ring : {DUST_PUFF_OBJECTS, uint16_t(DUST_PUFF_OBJECTS + 2 * SPRITE_OBJECT_SIZE), DUST_PUFF_LAST}) {
    for (int k = 0; k < DUST_PUFF_COUNT; ++k) {
      const uint16_t slot = uint16_t(DUST_PUFF_OBJECTS + SPRITE_OBJECT_SIZE * k);
      set_ds_word(uint16_t(slot + SPRITE_OBJECT_SPRITE_WORD), spawned[k]);
      set_ds_word(uint16_t(slot + SPRITE_OBJECT_Y), uint16_t(100 + k));
    }
    set_ds_word(DUST_PUFF_RING_PTR, ring);
    for (int update = 1; update <= 5; ++update) {
      mark_registers();
      call_routine(UPDATE_DUST_PUFFS);
      EXPECT_TRUE(kept("dx di bp es"));
      for (int k = 0; k < DUST_PUFF_COUNT; ++k) {
        const uint16_t slot = uint16_t(DUST_PUFF_OBJECTS + SPRITE_OBJECT_SIZE * k);
        const int frame = spawned[k] == SPRITE_WORD_FREE ? 0x1000 : (spawned[k] & SPRITE_WORD_NUMBER) + update;
        const uint16_t expected = frame < DUST_PUFF_END_SPRITE ? uint16_t(frame) : SPRITE_WORD_FREE;
        EXPECT_EQ(ds_word(uint16_t(slot + SPRITE_OBJECT_SPRITE_WORD)), expected) << "slot " << k << ", update " << update;
        EXPECT_EQ(ds_word(uint16_t(slot + SPRITE_OBJECT_Y)), 100 + k - update) << "slot " << k;
      }
    }
    EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), ring) << "the ring's place is the spawners'";
  }
}

}  // namespace

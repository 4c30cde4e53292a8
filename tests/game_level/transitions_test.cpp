// The screen transitions on the emulated VGA, paced by the real retrace waits of the frame
// scheduler: the closing bands, the opening from the centre and the iris onto the player,
// each seen at its start, in the middle and at its end (pixels read from the page on
// screen, one PNG strip of all nine pictures), and the span clear that the iris uses.
// draw_objects stands in as a stub (it draws nothing here).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "pc/clock.h"
#include "pc/vga/vga.h"
#include "tests/game_video/video_test_support.h"

namespace {

constexpr int WIDTH = 320;
constexpr int LINES = 200;
constexpr int PLAY_LINES = 176;
constexpr int STATUS_COLOUR = 14;
constexpr uint16_t SPRITE_WORD = 4;
constexpr uint16_t FREE_SPRITE = 0xFFFF;
constexpr uint16_t PAST_SPRITE_TABLE_WORD = 0x5736;  // slot 116's sprite word
constexpr int IRIS_FRAMES = 48;
constexpr int DAC_WHITE_RED = 15 * 3;

// Picture A: vertical bars of the 16 colours, 20 pixels wide. Picture B: diagonal stripes
// of colours 1-15, 8 pixels wide (no black, so every cleared pixel shows). Both carry the
// status bar colour below the play area.
int picture_a(int x, int y) { return y >= PLAY_LINES ? STATUS_COLOUR : x / 20; }
int picture_b(int x, int y) { return y >= PLAY_LINES ? STATUS_COLOUR : 1 + ((x + y) / 8) % 15; }

void fill_page(uint16_t page, const std::function<int(int, int)>& colour) {
  for (int y = 0; y < LINES; ++y) {
    for (int byte = 0; byte < BYTES_PER_LINE; ++byte) {
      for (int p = 0; p < 4; ++p) {
        uint8_t bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
          if ((colour(byte * 8 + bit, y) >> p) & 1) bits |= uint8_t(0x80 >> bit);
        }
        vga.planes[p][uint16_t(page + y * BYTES_PER_LINE + byte)] = bits;
      }
    }
  }
}

int page_colour(uint16_t page, int x, int y) {
  const uint16_t offset = uint16_t(page + y * BYTES_PER_LINE + x / 8);
  int colour = 0;
  for (int p = 0; p < 4; ++p) {
    if (vga.planes[p][offset] & (0x80 >> (x % 8))) colour |= 1 << p;
  }
  return colour;
}

// The page as the screen shows it: colour numbers through the DAC (the palette registers
// are the identity), each 6-bit component widened as the renderer does.
std::vector<uint32_t> page_pixels(uint16_t page) {
  std::vector<uint32_t> pixels(size_t(WIDTH) * LINES);
  for (int y = 0; y < LINES; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const uint8_t* rgb = &vga.dac[3 * page_colour(page, x, y)];
      uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) pixel = pixel << 8 | uint32_t((rgb[c] << 2) | (rgb[c] >> 4));
      pixels[size_t(y) * WIDTH + x] = pixel;
    }
  }
  return pixels;
}

// Every pixel of the page in the rectangle shows what `expected` gives.
testing::AssertionResult page_shows(uint16_t page, int x0, int y0, int x1, int y1,
                                    const std::function<int(int, int)>& expected) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (page_colour(page, x, y) != expected(x, y)) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") of page " << std::hex << page << std::dec
               << " shows " << page_colour(page, x, y) << ", not " << expected(x, y);
      }
    }
  }
  return testing::AssertionSuccess();
}

int black(int, int) { return 0; }

class TransitionsTest : public VideoHarness {
 protected:
  void SetUp() override {
    VideoHarness::SetUp();
    ASSERT_TRUE(set_mode());  // page 0 on screen, page 1 the back page
    stub(DRAW_OBJECTS);
    fill_page(PAGE_0, picture_a);
    fill_page(PAGE_1, picture_b);
    // The circle factors in 64ths: angle 0 straight down, 64 horizontal.
    for (int a = 0; a < 256; ++a) {
      const double angle = a * 2 * M_PI / 256;
      set_ds_byte(uint16_t(CIRCLE_X_TABLE + a), uint8_t(int(std::lround(64 * std::sin(angle)))));
      set_ds_byte(uint16_t(CIRCLE_Y_TABLE + a), uint8_t(int(std::lround(64 * std::cos(angle)))));
    }
  }
  uint16_t shown() { return ds_word(SHOWN_PAGE); }
  uint16_t back() { return ds_word(DRAW_PAGE); }

  // Starts a near call of the routine and runs whole frames until `middle` holds.
  void start_until(uint16_t ip, const std::function<bool()>& middle, int max_frames) {
    push(cpu, HARNESS_RETURN_IP);
    cpu.cs = CODE_SEGMENT;
    cpu.ip = ip;
    cpu.halted = 0;
    ASSERT_TRUE(run_until(middle, max_frames));
  }
  // Runs on until the routine has returned to the harness.
  void finish(int max_frames) {
    ASSERT_TRUE(run_until([] { return cpu.ip == HARNESS_IDLE_IP; }, max_frames));
  }
  // The player at a screen position: the world position for a camera at (55, 25) and a
  // fine scroll of 4 lines.
  void place_player(int screen_x, int screen_y) {
    set_ds_word(CAMERA_X, 55);
    set_ds_word(CAMERA_Y, 25);
    set_ds_byte(FINE_SCROLL_Y, 4);
    set_ds_word(PLAYER_X, uint16_t(55 * 16 + screen_x));
    set_ds_word(PLAYER_Y, uint16_t(25 * 16 + 16 + 4 + screen_y));
  }
  void start_fade_to_black() {
    set_ds_bytes(DARK_PALETTE, std::vector<uint8_t>(DAC_PALETTE16_SIZE, 0));
    set_ds_byte(FADE_STEP, 0);
    set_ds_byte(FADE_OUT_ACTIVE, 1);
    set_ds_byte(FADE_IN_ACTIVE, 0);
  }
};

// ---- clear_span_draw_page ----

TEST_F(TransitionsTest, SpanClearTakesWholeBytesWhereItCanAndKeepsTheOtherPixels) {
  struct Case {
    int x, n, line;
    int first, last;  // the pixels cleared, none when last < first
    uint8_t rotate_after;
  };
  const Case cases[] = {
      {8, 0, 10, 0, -1, 0x08},        // nothing at a byte's start
      {3, 2, 11, 3, 12, 0x08},        // ends in its first byte: runs into the next
      {5, 3, 12, 5, 7, 0x08},         // exactly to the byte's end
      {0, 320, 13, 0, 319, 0x00},     // the whole line
      {0, 5, 14, 0, 4, 0x08},         // from a byte's start, under 8 pixels
      {13, 40, 15, 13, 52, 0x08},     // part, whole bytes, part
      {300, 20, 16, 300, 319, 0x00},  // to the right edge
      {0, 17, 199, 0, 16, 0x08},      // the last line of the page
      {320, 0, 17, 0, -1, 0xFF},      // refused: x
      {0, 321, 18, 0, -1, 0xFF},      // refused: length
      {10, 10, 200, 0, -1, 0xFF},     // refused: line
      {-1, 10, 19, 0, -1, 0xFF},      // refused: a negative x is large unsigned
  };
  for (const Case& c : cases) {
    fill_page(back(), picture_b);
    ASSERT_TRUE(call(SET_WRITE_MODE0));
    vga.gc[GC_DATA_ROTATE] = 0xFF;  // to see whether the routine wrote it
    mark_registers();
    cpu.es = VIDEO_SEGMENT;
    cpu.ds = DATA_SEGMENT;
    cpu.bx = uint16_t(c.x);
    cpu.cx = uint16_t(c.n);
    cpu.dx = uint16_t(c.line);
    cpu.di = 0x6666;
    call_routine(CLEAR_SPAN_DRAW_PAGE);
    const std::string what = "x " + std::to_string(c.x) + ", n " + std::to_string(c.n) + ", line " +
                             std::to_string(c.line);
    EXPECT_TRUE(page_shows(back(), 0, 0, WIDTH, LINES, [&c](int x, int y) {
      return y == c.line && x >= c.first && x <= c.last ? 0 : picture_b(x, y);
    })) << what;
    EXPECT_EQ(vga.gc[GC_DATA_ROTATE], c.rotate_after) << what;
    EXPECT_EQ(returned.bx, uint16_t(c.x)) << what;
    EXPECT_EQ(returned.cx, uint16_t(c.n)) << what;
    EXPECT_EQ(returned.dx, uint16_t(c.line)) << what;
    EXPECT_EQ(returned.di, called.di) << what;
    EXPECT_EQ(returned.ax, called.ax) << what;
  }
  EXPECT_TRUE(page_shows(shown(), 0, 0, WIDTH, LINES, picture_a)) << "only the back page";
}

// ---- the small helpers ----

TEST_F(TransitionsTest, ClearShownPageClearsTheStatusBarToo) {
  mark_registers();
  cpu.ds = DATA_SEGMENT;
  call_routine(CLEAR_SHOWN_PAGE);
  EXPECT_TRUE(page_shows(shown(), 0, 0, WIDTH, LINES, black));
  EXPECT_TRUE(page_shows(back(), 0, 0, WIDTH, LINES, picture_b));
  EXPECT_TRUE(kept("ax cx dx di es"));
}

TEST_F(TransitionsTest, ClearBlockClearsSixteenPixelsOfTenLines) {
  ASSERT_TRUE(call(SET_WRITE_MODE0));
  mark_registers();
  cpu.di = uint16_t(PAGE_1 + 50 * BYTES_PER_LINE + 6);  // x 48, line 50
  call_routine(CLEAR_BLOCK_16X10);
  EXPECT_TRUE(page_shows(PAGE_1, 0, 0, WIDTH, LINES, [](int x, int y) {
    return x >= 48 && x < 64 && y >= 50 && y < 60 ? 0 : picture_b(x, y);
  }));
  EXPECT_EQ(returned.di, uint16_t(PAGE_1 + 50 * BYTES_PER_LINE + 6));
  EXPECT_TRUE(kept("ax cx es"));
}

// ---- the wipes ----

TEST_F(TransitionsTest, ClosingBandsKeepTheRegistersAndClearTheFineScroll) {
  set_ds_byte(FINE_SCROLL_Y, 9);
  mark_registers();
  cpu.ds = 0x2468;
  const uint64_t first_frame = frame_clock.emulated_frame_count;
  call_routine(WIPE_CLOSE_BANDS, 40);
  EXPECT_TRUE(kept("ax cx dx di es"));
  EXPECT_EQ(returned.ds, 0x2468);
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 0);
  // Nine steps of two retrace waits: the call spans about 18 frames.
  const uint64_t frames = frame_clock.emulated_frame_count - first_frame;
  EXPECT_GE(frames, 17u);
  EXPECT_LE(frames, 19u);
  EXPECT_EQ(vga.gc[GC_MODE] & 3, 0) << "write mode 0 left";
}

TEST_F(TransitionsTest, OpeningReturnsWithTheDataSegment) {
  mark_registers();
  cpu.ds = 0x2468;
  call_routine(WIPE_OPEN_FROM_CENTRE, 40);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(returned.ax, DATA_SEGMENT);
  EXPECT_TRUE(kept("bx dx si bp es"));
  EXPECT_EQ(vga.gc[GC_MODE] & 3, 0) << "write mode 0 left";
}

// ---- the iris ----

TEST_F(TransitionsTest, IrisFreesEverySlotAfterThePlayerAndOneWordMore) {
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    set_ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_WORD),
                uint16_t(0x100 + slot));
  }
  set_ds_word(PAST_SPRITE_TABLE_WORD, 0x1234);
  place_player(160, 88);
  cpu.ds = DATA_SEGMENT;
  call_routine(IRIS_CLOSE_ON_PLAYER, 80);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    const uint16_t word =
        ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_WORD));
    EXPECT_EQ(word, slot < 2 ? uint16_t(0x100 + slot) : FREE_SPRITE) << "slot " << slot;
  }
  EXPECT_EQ(ds_word(PAST_SPRITE_TABLE_WORD), FREE_SPRITE);
  EXPECT_EQ(calls(DRAW_OBJECTS).size(), size_t(IRIS_FRAMES));
}

TEST_F(TransitionsTest, IrisClosesOntoThePlayerInFortyEightFrames) {
  struct Case {
    const char* what;
    int x, y;         // the player's screen position
    uint16_t bottom;  // where the line walk starts
  };
  const Case cases[] = {
      {"high on the screen: the walk starts at line 240", 100, 60, 240},
      {"low on the screen: at twice the centre line", 250, 150, 300},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(set_mode());
    fill_page(PAGE_0, picture_a);
    fill_page(PAGE_1, picture_b);
    start_fade_to_black();
    place_player(c.x, c.y);
    const size_t draws = calls(DRAW_OBJECTS).size();
    cpu.ds = DATA_SEGMENT;
    call_routine(IRIS_CLOSE_ON_PLAYER, 80);
    EXPECT_EQ(int16_t(ds_word(IRIS_CENTRE_X)), c.x) << c.what;
    EXPECT_EQ(int16_t(ds_word(IRIS_CENTRE_Y)), c.y) << c.what;
    EXPECT_EQ(ds_word(IRIS_BOTTOM), c.bottom) << c.what;
    EXPECT_EQ(calls(DRAW_OBJECTS).size() - draws, size_t(IRIS_FRAMES)) << c.what;
    EXPECT_EQ(vga.dac[DAC_WHITE_RED], 63 - IRIS_FRAMES) << c.what << ": 48 fade steps";
    EXPECT_EQ(int16_t(ds_word(IRIS_RADIUS)), 0) << c.what;
    // The page on screen got the radius-6 frame, the back page the radius-12 one; both
    // came from picture B (the iris first copies the back page onto the page on screen).
    const int radius_shown = 6, radius_back = 12;
    for (int page = 0; page < 2; ++page) {
      const uint16_t offset = page == 0 ? shown() : back();
      const int radius = page == 0 ? radius_shown : radius_back;
      int outside_kept = 0, inside_cleared = 0;
      for (int y = 0; y < LINES; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
          const double d = std::hypot(x - c.x, y - c.y);
          const int colour = page_colour(offset, x, y);
          if (d > radius + 1.5 && colour != 0) outside_kept += 1;
          if (d < radius - 1.5 && colour != picture_b(x, y)) inside_cleared += 1;
        }
      }
      EXPECT_EQ(outside_kept, 0) << c.what << ", page " << page;
      EXPECT_EQ(inside_cleared, 0) << c.what << ", page " << page;
      EXPECT_NE(page_colour(offset, c.x, c.y), 0) << c.what << ", page " << page;
    }
  }
}

// ---- the three in a row, seen at start, middle and end ----

TEST_F(TransitionsTest, TransitionStrip) {
  std::vector<std::vector<uint32_t>> pictures;
  const auto capture = [&] { pictures.push_back(page_pixels(shown())); };
  cpu.ds = DATA_SEGMENT;

  // Closing bands over picture A.
  capture();
  const uint16_t top_start = shown();
  set_cs_word(WIPE_STEP_SECOND, 0);
  start_until(
      WIPE_CLOSE_BANDS, [&] { return cs_word(WIPE_STEP_SECOND) >= top_start + 4 * 400; }, 20);
  {
    // Steps 0 to k are drawn while the routine waits: the top band down to line 10k + 9,
    // the bottom one up to line 166 - 10k.
    const int k = (cs_word(WIPE_STEP_SECOND) - top_start) / 400;
    ASSERT_GE(k, 4);
    ASSERT_LE(k, 6);
    EXPECT_TRUE(page_shows(shown(), 0, 0, WIDTH, LINES,
                           [k](int x, int y) {
                             return y <= 10 * k + 9 || (y >= 166 - 10 * k && y < PLAY_LINES)
                                        ? 0
                                        : picture_a(x, y);
                           }))
        << "step " << k;
    capture();
  }
  finish(30);
  EXPECT_TRUE(page_shows(shown(), 0, 0, WIDTH, LINES,
                         [](int x, int y) { return y < PLAY_LINES ? 0 : picture_a(x, y); }));
  capture();

  // Opening from the centre: picture B comes in, byte columns 0-1 stay black.
  capture();
  set_cs_word(WIPE_STEP, 0);
  start_until(
      WIPE_OPEN_FROM_CENTRE, [&] { return cs_word(WIPE_STEP) >= 16; }, 20);
  {
    const int k = cs_word(WIPE_STEP) / 4;  // steps 0 to k copied
    ASSERT_GE(k, 4);
    ASSERT_LE(k, 6);
    EXPECT_TRUE(
        page_shows(shown(), 0, 0, WIDTH, LINES,
                   [k](int x, int y) {
                     const int column = x / 8;
                     const int copied = column >= 20 - 2 * k && column <= 20 + 2 * k + 1;
                     return y >= PLAY_LINES ? picture_a(x, y) : copied ? picture_b(x, y) : 0;
                   }))
        << "step " << k;
    capture();
  }
  finish(30);
  EXPECT_TRUE(page_shows(shown(), 0, 0, WIDTH, LINES, [](int x, int y) {
    return y >= PLAY_LINES ? picture_a(x, y) : x < 16 ? 0 : picture_b(x, y);
  }));
  capture();

  // The iris onto a player in the middle of the play area, with the fade to black.
  fill_page(back(), picture_b);
  place_player(160, 88);
  start_fade_to_black();
  start_until(
      IRIS_CLOSE_ON_PLAYER, [&] { return calls(DRAW_OBJECTS).size() >= 1; }, 5);
  capture();  // the first frame: radius 230 clears nothing but the mirrored lines past 175
  EXPECT_TRUE(page_shows(shown(), 0, 0, WIDTH, PLAY_LINES, picture_b));
  ASSERT_TRUE(run_until([&] { return calls(DRAW_OBJECTS).size() >= 24; }, 40));
  {
    // The page on screen is the one drawn last: its circle had this radius, or the one
    // before when the next frame's clearing has begun (at most 6 more).
    const int radius = int16_t(ds_word(IRIS_RADIUS));
    ASSERT_GT(radius, 40);
    ASSERT_LT(radius, 150);
    int outside_kept = 0;
    for (int y = 0; y < LINES; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        if (std::hypot(x - 160, y - 88) > radius + 7.5 && page_colour(shown(), x, y) != 0) {
          outside_kept += 1;
        }
      }
    }
    EXPECT_EQ(outside_kept, 0) << "radius " << radius;
    EXPECT_EQ(page_colour(shown(), 160, 88), picture_b(160, 88));
    capture();
  }
  finish(40);
  capture();

  // One picture: the rows are the three transitions, the columns start, middle and end.
  ASSERT_EQ(pictures.size(), 9u);
  std::vector<uint32_t> strip(size_t(3 * WIDTH) * 3 * LINES);
  for (size_t n = 0; n < pictures.size(); ++n) {
    const size_t row = n / 3, column = n % 3;
    for (int y = 0; y < LINES; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        strip[(row * LINES + y) * 3 * WIDTH + column * WIDTH + x] =
            pictures[n][size_t(y) * WIDTH + x];
      }
    }
  }
  FrameImage image;
  image.width = 3 * WIDTH;
  image.height = 3 * LINES;
  image.pixels = strip.data();
  write_picture(image, "transitions");
}

}  // namespace

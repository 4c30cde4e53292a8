// The game-over screen frame by frame on the synthetic picture, letters, figure and
// carousel, with the real sprite drawing, page flips and keys through the keyboard
// controller (the frame pacing's wait returns at once and lets the test look at each
// frame): nothing in demo playback; the strip of 200 black rows and the picture panned down
// a row a frame up to 185; the figure's part cycling 104-109 every fourth frame; the letters
// hopping; the actors circling the figure, sorted by depth, mirrored on the far half and
// copied in front of it on the near half; the end at tick 276h or on fire, faded. Every
// frame is the strip's view with the slots over it; a few go to PNG files. Then the screen's
// steps at their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/game_over.h"
#include "game/system/entry_points.h"
#include "pc/vga/vga.h"
#include "tests/game_front_end/front_end_fixture.h"

namespace {

constexpr int GAME_OVER_FRAMES = 900;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr int FIRST_LETTER_SLOT = 1;
constexpr int LETTERS = 8;
constexpr int FRONT_COPY_SLOT = CAROUSEL_SLOT - CAROUSEL_FRONT_COPY_SLOTS;  // 11
constexpr int FIGURE_ANIMATED_SLOT = FIGURE_SLOT + 2;
constexpr uint16_t TICKS_HIGH = 0x1234;
constexpr int STRIP_BLACK_ROWS = 200;
constexpr int PICTURE_ROWS = 200;
constexpr uint16_t PLANE_BYTES = 8000;
const uint16_t CAROUSEL_SCRIPTS[3] = {CAROUSEL_SCRIPT_0, CAROUSEL_SCRIPT_1, CAROUSEL_SCRIPT_2};
const std::vector<uint16_t> CAROUSEL_FRAMES[3] = {{0, 1, 2}, {2, 1}, {1, 0, 2, 2}};

// An actor of the carousel as the screen keeps it.
struct Actor {
  uint8_t angle = 0;
  int script = 0;  // which of the three scripts
  int step = 0;    // words shown so far
  int16_t x = 0, y = 0, dy = 0;
  uint16_t sprite_word = SPRITE_WORD_FREE;
};

int16_t scaled(uint8_t factor, int radius) {
  return int16_t((int32_t(int8_t(factor)) * radius) >> 6);
}

// A circle-table factor whose y offset (x 10 / 64) is dy.
uint8_t y_factor_for(int16_t dy) {
  for (int f = -128; f < 128; ++f) {
    if (scaled(uint8_t(f), CAROUSEL_Y_RADIUS) == dy) return uint8_t(f);
  }
  ADD_FAILURE() << "no factor gives " << dy;
  return 0;
}

class GameOverTest : public FrontEndHarness {
 protected:
  void SetUp() override {
    FrontEndHarness::SetUp();
    install_screen_sprites();
    resources[GAME_OVER_PICTURE_RESOURCE] = game_over_picture();
    set_ds_bytes(GAME_OVER_PALETTE, game_over_palette());
    set_ds_string(GAME_OVER_LETTERS, GAME_OVER_WORDS);
    for (int s = 0; s < 3; ++s) {
      set_ds_bytes(CAROUSEL_SCRIPTS[s], anim_script(CAROUSEL_FRAMES[s], 0, CAROUSEL_SCRIPTS[s]));
    }
    set_ds_byte(DEMO_PLAYBACK, 0);
    set_ds_word(CAMERA_X, 12);
    set_ds_word(CAMERA_Y, 5);
    set_ds_word(SHAKE_OFFSET, 3);
    set_ds_byte(FINE_SCROLL_Y, 9);
    set_ds_word(FRAME_COUNTER, 0);
    set_ds_dword(TICK_COUNT, uint32_t(TICKS_HIGH) << 16 | 0x0777);
    ASSERT_TRUE(set_mode());
  }
  struct Frame {
    uint8_t fine_scroll_y;
    uint16_t frame_counter;
    SlotView slots[SPRITE_OBJECT_COUNT];
    int16_t speeds[LETTERS];
    uint8_t angles[3];
    int16_t dys[3];
  };
  // Every frame drawn recorded; the pictures of the frames `looked_at` checked against
  // the model and written as PNG files.
  void observe(const std::vector<int>& looked_at = {}) {
    observe_frames([this, looked_at] {
      Frame f;
      f.fine_scroll_y = ds_byte(FINE_SCROLL_Y);
      f.frame_counter = ds_word(FRAME_COUNTER);
      for (int n = 0; n < SPRITE_OBJECT_COUNT; ++n) f.slots[n] = slot(n);
      for (int k = 0; k < LETTERS; ++k) f.speeds[k] = int16_t(ds_word(uint16_t(slot_address(FIRST_LETTER_SLOT + k) + LETTER_SPEED)));
      for (int a = 0; a < 3; ++a) {
        f.angles[a] = ds_byte(uint16_t(slot_address(CAROUSEL_SLOT + a) + CAROUSEL_ANGLE));
        f.dys[a] = int16_t(ds_word(uint16_t(slot_address(CAROUSEL_SLOT + a) + CAROUSEL_DY)));
      }
      recorded.push_back(f);
      const int number = int(recorded.size());
      if (std::find(looked_at.begin(), looked_at.end(), number) == looked_at.end()) return;
      const FrameImage image = drawn_picture();
      EXPECT_TRUE(play_area_shows(image, with_sprites(strip_view(f.fine_scroll_y), f.fine_scroll_y)))
          << "frame " << number;
      write_picture(image, "game_over_" + std::to_string(number));
    });
  }
  // The 176 rows of the strip from `row` on: 200 black rows, then the picture.
  static std::vector<uint8_t> strip_view(int row) {
    const ColourBitmap picture = game_over_bitmap();
    std::vector<uint8_t> view(size_t(320) * 200, 0);
    for (int y = 0; y < PLAY_AREA_LINES; ++y) {
      const int s = row + y;
      if (s < STRIP_BLACK_ROWS) continue;
      for (int x = 0; x < 320; ++x) view[size_t(y) * 320 + x] = picture.at(x, s - STRIP_BLACK_ROWS);
    }
    return view;
  }
  // The carousel's frame as the screen computes it: each actor's place on the circle, its
  // script's next frame (mirrored on the far half), the angle 2 on; the sort by y, largest
  // first (strictly out-of-order neighbours swapped, again from the start); the two first
  // copied in front while they are on the near half.
  static void turn(std::vector<Actor>* actors, const std::vector<uint8_t>& cx, const std::vector<uint8_t>& cy,
                   SlotView front[3]) {
    for (Actor& a : *actors) {
      a.x = int16_t(FIGURE_X + scaled(cx[a.angle], CAROUSEL_X_RADIUS));
      a.dy = scaled(cy[a.angle], CAROUSEL_Y_RADIUS);
      a.y = int16_t(FIGURE_FOOT_Y + a.dy);
      a.angle = uint8_t(a.angle + CAROUSEL_ANGLE_STEP);
      const std::vector<uint16_t>& frames = CAROUSEL_FRAMES[a.script];
      a.sprite_word = uint16_t((frames[size_t(a.step % int(frames.size()))] + CAROUSEL_SPRITE_BASE) |
                               (a.dy < 0 ? SPRITE_WORD_MIRRORED : 0));
      a.step += 1;
    }
    for (int i = 0; i < 2;) {
      if ((*actors)[size_t(i + 1)].y > (*actors)[size_t(i)].y) {
        std::swap((*actors)[size_t(i)], (*actors)[size_t(i + 1)]);
        i = 0;
      } else {
        i += 1;
      }
    }
    for (int i = 0; i < 3; ++i) front[i] = SlotView{0, 0, SPRITE_WORD_FREE};
    for (int i = 0; i < 2; ++i) {
      Actor& a = (*actors)[size_t(i)];
      if (a.y < int16_t(FIGURE_FOOT_Y)) continue;
      front[i] = SlotView{uint16_t(a.x), uint16_t(a.y), a.sprite_word};
      a.sprite_word = SPRITE_WORD_FREE;
    }
  }
  std::vector<Frame> recorded;
};

TEST_F(GameOverTest, InDemoPlaybackItReturnsAtOnceDrawingNothing) {
  set_ds_byte(DEMO_PLAYBACK, 1);
  record_vga = 1;
  bus.clear();
  ASSERT_TRUE(call(RUN_GAME_OVER_SCREEN));
  for (const BusRecord& r : bus) EXPECT_NE(r.kind, BUS_VGA_WRITE) << std::hex << r.address;
  EXPECT_TRUE(resources_loaded.empty());
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 9);
  EXPECT_EQ(ds_word(CAMERA_X), 12);
  EXPECT_EQ(slot(1).sprite_word, SPRITE_WORD_FREE);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
}

// The set-up: the strip (200 black rows, then the picture, in all four planes), the
// screen's colours, every slot free but the letters (x 44 + 24k, then 188 + 24k; y 224;
// sprite 176 + character; speeds 1-7 for the first word, 0-7 for the second, from the
// random bytes), the figure and the carousel; the view at 0, 0 unshaken; only the low word
// of tick_count cleared.
TEST_F(GameOverTest, TheSetUpLaysOutTheStripTheLettersTheFigureAndTheCarousel) {
  const uint16_t randoms[LETTERS] = {0x00, 0x08, 0x0F, 0x03, 0x00, 0x07, 0x10, 0xF9};
  const int16_t speeds[LETTERS] = {1, 1, 7, 3, 0, 7, 0, 1};
  int drawn = 0;
  stub(GET_RANDOM_BYTE, [&drawn, &randoms](StubContext& c) { c.s.ax = randoms[drawn++ % LETTERS]; });
  stub(ANIMATE_GAME_OVER_OBJECTS);  // the first frame as the set-up left it
  // The level's tile ring and tile cache lie where the strip goes.
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 2 * PLANE_BYTES; ++i) vga.planes[p][GAME_OVER_STRIP + i] = uint8_t(0x5A ^ (i * 7 + p));
  }
  observe();
  start(RUN_GAME_OVER_SCREEN);
  ASSERT_TRUE(run_until([this] { return !recorded.empty(); }, 50));
  EXPECT_EQ(resources_loaded, std::vector<uint16_t>{GAME_OVER_PICTURE_RESOURCE});
  const std::vector<uint8_t> picture = game_over_picture();
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < PLANE_BYTES; ++i) {
      ASSERT_EQ(vga.planes[p][GAME_OVER_STRIP + i], 0) << "plane " << p << ", black row " << i / 40;
      ASSERT_EQ(vga.planes[p][GAME_OVER_PICTURE_AT + i], picture[size_t(p * PLANE_BYTES + i)]) << "plane " << p;
    }
  }
  const std::vector<uint8_t> palette = game_over_palette();
  for (int i = 0; i < 48; ++i) EXPECT_EQ(vga.dac[i], palette[size_t(i)]) << "DAC " << i / 3;
  const Frame& f = recorded[0];
  for (int k = 0; k < LETTERS; ++k) {
    const SlotView& letter = f.slots[FIRST_LETTER_SLOT + k];
    EXPECT_EQ(letter.x, k < 4 ? 44 + 24 * k : 188 + 24 * (k - 4)) << "letter " << k;
    EXPECT_EQ(letter.y, LETTER_Y);
    EXPECT_EQ(letter.sprite_word & ~SPRITE_WORD_DRAWN, LETTER_SPRITE_BASE + GAME_OVER_WORDS[k]);
    EXPECT_EQ(f.speeds[k], speeds[k]) << "letter " << k;
  }
  const uint16_t figure[4][3] = {{150, 0x135, 100}, {151, 0x108, 0x1C4}, {150, 0x121, 104}, {150, 0x119, 98}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.slots[FIGURE_SLOT + i].x, figure[i][0]) << "figure " << i;
    EXPECT_EQ(f.slots[FIGURE_SLOT + i].y, figure[i][1]) << "figure " << i;
    EXPECT_EQ(f.slots[FIGURE_SLOT + i].sprite_word & ~SPRITE_WORD_DRAWN, figure[i][2]) << "figure " << i;
  }
  const uint8_t angles[3] = {0, CAROUSEL_ANGLE_1, CAROUSEL_ANGLE_2};
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(f.angles[a], angles[a]);
    EXPECT_EQ(ds_word(uint16_t(slot_address(CAROUSEL_SLOT + a) + CAROUSEL_SCRIPT)), CAROUSEL_SCRIPTS[a]);
  }
  for (int n = 0; n < SPRITE_OBJECT_COUNT; ++n) {
    const bool used = (n >= FIRST_LETTER_SLOT && n < FIRST_LETTER_SLOT + LETTERS) || (n >= FIGURE_SLOT && n < FIGURE_SLOT + 4);
    if (!used) {
      EXPECT_EQ(f.slots[n].sprite_word, SPRITE_WORD_FREE) << "slot " << n;
    }
  }
  EXPECT_EQ(ds_word(CAMERA_X), 0);
  EXPECT_EQ(ds_word(CAMERA_Y), 0);
  EXPECT_EQ(ds_word(SHAKE_OFFSET), 0);
  EXPECT_EQ(f.fine_scroll_y, 0);
  EXPECT_EQ(ds_dword(TICK_COUNT), uint32_t(TICKS_HIGH) << 16);
}

// Frame by frame: the pan a row a frame up to 185; the figure's part a step every fourth
// drawn frame, 109 back to 104; every letter's hop; the carousel as the model turns it,
// with the front copies; every frame the strip's view with the slots painted over it.
TEST_F(GameOverTest, FrameByFrameThePanTheFigureTheLettersAndTheCarousel) {
  observe({1, 60, 185, 186, 220, 250});
  start(RUN_GAME_OVER_SCREEN);
  ASSERT_TRUE(run_until([this] { return recorded.size() >= 260; }, GAME_OVER_FRAMES));
  std::vector<Actor> actors(3);
  const uint8_t angles[3] = {0, CAROUSEL_ANGLE_1, CAROUSEL_ANGLE_2};
  for (int a = 0; a < 3; ++a) {
    actors[size_t(a)].angle = angles[a];
    actors[size_t(a)].script = a;
  }
  // The letters' first speeds (0-7, from the random bytes): the first frame's hop undone.
  int16_t speeds[LETTERS], ys[LETTERS];
  for (int k = 0; k < LETTERS; ++k) {
    ys[k] = LETTER_Y;
    const int16_t v = recorded[0].speeds[k];
    speeds[k] = int16_t(v == 1 - LETTER_TOP_SPEED ? LETTER_TOP_SPEED - 1 : v - 1);
  }
  const std::vector<uint8_t> cx = circle_x_factors(), cy = circle_y_factors();
  int figure_steps = 0;
  for (size_t i = 0; i < recorded.size(); ++i) {
    const Frame& f = recorded[i];
    const int k = int(i) + 1;
    ASSERT_EQ(f.fine_scroll_y, std::min(k, int(GAME_OVER_LAST_PAN_ROW))) << "frame " << k;
    if (i % 4 == 0) figure_steps += 1;  // frame_counter 0, 4, 8, ... at the step
    ASSERT_EQ(f.slots[FIGURE_ANIMATED_SLOT].sprite_word & ~SPRITE_WORD_DRAWN,
              FIGURE_FIRST_FRAME + figure_steps % (FIGURE_FRAME_END - FIGURE_FIRST_FRAME))
        << "frame " << k;
    for (int l = 0; l < LETTERS; ++l) {
      int16_t v = int16_t(speeds[l] + 1);
      if (int8_t(v) >= int8_t(LETTER_TOP_SPEED)) v = int16_t(1 - v);
      speeds[l] = v;
      ys[l] = int16_t(ys[l] + v);
      ASSERT_EQ(f.slots[FIRST_LETTER_SLOT + l].y, uint16_t(ys[l])) << "frame " << k << ", letter " << l;
      ASSERT_EQ(f.speeds[l], speeds[l]) << "frame " << k << ", letter " << l;
    }
    SlotView front[3];
    turn(&actors, cx, cy, front);
    for (int a = 0; a < 3; ++a) {
      const SlotView& seen = f.slots[CAROUSEL_SLOT + a];
      ASSERT_EQ(seen.x, uint16_t(actors[size_t(a)].x)) << "frame " << k << ", slot " << CAROUSEL_SLOT + a;
      ASSERT_EQ(seen.y, uint16_t(actors[size_t(a)].y)) << "frame " << k << ", slot " << CAROUSEL_SLOT + a;
      ASSERT_EQ(seen.sprite_word & ~SPRITE_WORD_DRAWN, actors[size_t(a)].sprite_word & ~SPRITE_WORD_DRAWN)
          << "frame " << k << ", slot " << CAROUSEL_SLOT + a;
      ASSERT_EQ(f.angles[a], actors[size_t(a)].angle) << "frame " << k;
      ASSERT_EQ(f.dys[a], actors[size_t(a)].dy) << "frame " << k;
      const SlotView& copy = f.slots[FRONT_COPY_SLOT + a];
      ASSERT_EQ(copy.sprite_word & ~SPRITE_WORD_DRAWN, front[a].sprite_word & ~SPRITE_WORD_DRAWN)
          << "frame " << k << ", front copy " << a;
      if (front[a].sprite_word != SPRITE_WORD_FREE) {
        ASSERT_EQ(copy.x, front[a].x);
        ASSERT_EQ(copy.y, front[a].y);
      }
    }
  }
  // Over a whole turn each actor was mirrored on the far half and copied in front on the
  // near half.
  int mirrored = 0, in_front = 0;
  for (const Frame& f : recorded) {
    for (int a = 0; a < 3; ++a) {
      mirrored += (f.slots[CAROUSEL_SLOT + a].sprite_word & SPRITE_WORD_MIRRORED) != 0 &&
                  f.slots[CAROUSEL_SLOT + a].sprite_word != SPRITE_WORD_FREE;
      in_front += f.slots[FRONT_COPY_SLOT + a].sprite_word != SPRITE_WORD_FREE;
    }
  }
  EXPECT_GT(mirrored, 0);
  EXPECT_GT(in_front, 0);
  EXPECT_FALSE(finished());
}

// The screen ends with a fade when the low word of tick_count reaches 276h (not at 275h),
// or when fire is pressed, wherever the pan is.
TEST_F(GameOverTest, TheEndAtTick276hOrOnFire) {
  observe();
  for (int by_fire = 0; by_fire < 2; ++by_fire) {
    SCOPED_TRACE(by_fire ? "fire" : "ticks");
    recorded.clear();
    start(RUN_GAME_OVER_SCREEN);
    ASSERT_TRUE(run_until([this] { return recorded.size() >= 20; }, GAME_OVER_FRAMES));
    if (by_fire) {
      press(SCAN_ENTER);
    } else {
      set_ds_word(TICK_COUNT, GAME_OVER_TICKS - 1);
      const size_t before = recorded.size();
      ASSERT_TRUE(run_until([this, before] { return recorded.size() >= before + 10; }, GAME_OVER_FRAMES));
      ASSERT_FALSE(finished());
      set_ds_word(TICK_COUNT, GAME_OVER_TICKS);
    }
    finish(GAME_OVER_FRAMES);
    EXPECT_LT(recorded.back().fine_scroll_y, GAME_OVER_LAST_PAN_ROW) << "the pan stopped early";
    for (int i = 0; i < 48; ++i) ASSERT_EQ(vga.dac[i], 0) << "faded out";
    EXPECT_EQ(cpu.ds, DATA_SEGMENT);
    release(SCAN_ENTER);
    ASSERT_TRUE(run_idle_frames(2));
    set_ds_bytes(GAME_OVER_PALETTE, game_over_palette());
  }
}

// ---- the screen's steps at their edges ----

class GameOverStepsTest : public GameOverTest {
 protected:
  void animate() {
    cpu.ds = DATA_SEGMENT;
    cpu.es = DATA_SEGMENT;
    ASSERT_TRUE(call(ANIMATE_GAME_OVER_OBJECTS));
  }
  void place_actor(int a, int16_t y) {
    set_ds_word(uint16_t(slot_address(CAROUSEL_SLOT + a) + SPRITE_OBJECT_Y), uint16_t(y));
  }
};

// The pan stops at 185; the figure's part steps on frame_counter & 3 = 0 only, 109 to 104
// (its word's flag bits dropped).
TEST_F(GameOverStepsTest, ThePanAndTheFiguresFrames) {
  struct Case {
    uint8_t row, next_row;
    uint16_t frame_counter, sprite_word, next_word;
  };
  const Case cases[] = {{0, 1, 4, 104, 105},        {184, 185, 0, 108, 109}, {185, 185, 8, 109, 104},
                        {200, 200, 1, 106, 106},    {9, 10, 3, 107, 107},    {9, 10, 0, 0x2105, 0x0106}};
  for (const Case& c : cases) {
    set_ds_byte(FINE_SCROLL_Y, c.row);
    set_ds_word(FRAME_COUNTER, c.frame_counter);
    set_ds_word(uint16_t(slot_address(FIGURE_ANIMATED_SLOT) + SPRITE_OBJECT_SPRITE_WORD), c.sprite_word);
    animate();
    EXPECT_EQ(ds_byte(FINE_SCROLL_Y), c.next_row) << int(c.row);
    EXPECT_EQ(slot(FIGURE_ANIMATED_SLOT).sprite_word, c.next_word) << std::hex << c.sprite_word;
  }
}

// A letter's speed grows by 1; when its low byte reaches 8 or more as a signed byte it
// turns round (7 becomes -7); a low byte of 80h or more is negative and grows on.
TEST_F(GameOverStepsTest, TheLettersHop) {
  struct Case {
    int16_t speed, next;
  };
  const Case cases[] = {{0, 1}, {6, 7}, {7, -7}, {-7, -6}, {-1, 0}, {0x7F, 0x80}, {0x0107, -0x0107}, {0x00F7, 0x00F8}};
  for (const Case& c : cases) {
    for (int k = 0; k < LETTERS; ++k) {
      const uint16_t at = slot_address(FIRST_LETTER_SLOT + k);
      set_ds_word(uint16_t(at + LETTER_SPEED), uint16_t(c.speed));
      set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), 1000);
    }
    animate();
    for (int k = 0; k < LETTERS; ++k) {
      const uint16_t at = slot_address(FIRST_LETTER_SLOT + k);
      EXPECT_EQ(int16_t(ds_word(uint16_t(at + LETTER_SPEED))), c.next) << c.speed;
      EXPECT_EQ(ds_word(uint16_t(at + SPRITE_OBJECT_Y)), uint16_t(1000 + c.next)) << c.speed;
    }
  }
}

// The carousel's place on the circle: the factor times 65 (x) or 10 (y), shifted right by
// 6 as a signed 32-bit product; the angle 2 on, wrapping; mirrored when dy < 0.
TEST_F(GameOverStepsTest, TheCarouselsPlaceOnTheCircle) {
  struct Case {
    uint8_t x_factor, y_factor;
    int16_t x, dy;
  };
  const Case cases[] = {{0x7F, 0x00, 150 + 128, 0},   {0x80, 0x80, 150 - 130, -20}, {0x01, 0x07, 150 + 1, 1},
                        {0xFF, 0xFF, 150 - 2, -1},    {0x00, 0x40, 150, 10},        {0xC0, 0x3F, 150 - 65, 9}};
  for (const Case& c : cases) {
    for (int a = 0; a < 3; ++a) {
      const uint8_t angle = uint8_t(0xFE - 2 * a);
      set_ds_byte(uint16_t(CIRCLE_X_TABLE + angle), c.x_factor);
      set_ds_byte(uint16_t(CIRCLE_Y_TABLE + angle), c.y_factor);
      set_ds_byte(uint16_t(slot_address(CAROUSEL_SLOT + a) + CAROUSEL_ANGLE), angle);
      set_ds_word(uint16_t(slot_address(CAROUSEL_SLOT + a) + CAROUSEL_SCRIPT), CAROUSEL_SCRIPTS[0]);
    }
    set_ds_bytes(CAROUSEL_SCRIPTS[0], anim_script({5}, 0, CAROUSEL_SCRIPTS[0]));
    animate();
    for (int a = 0; a < 3; ++a) {
      const uint16_t at = slot_address(CAROUSEL_SLOT + a);
      EXPECT_EQ(int16_t(ds_word(uint16_t(at + SPRITE_OBJECT_X))), c.x) << int(c.x_factor);
      EXPECT_EQ(int16_t(ds_word(uint16_t(at + CAROUSEL_DY))), c.dy) << int(c.y_factor);
      EXPECT_EQ(int16_t(ds_word(uint16_t(at + SPRITE_OBJECT_Y))), int16_t(FIGURE_FOOT_Y + c.dy));
      EXPECT_EQ(ds_byte(uint16_t(at + CAROUSEL_ANGLE)) & 1, 0);
      EXPECT_EQ(uint8_t(ds_byte(uint16_t(at + CAROUSEL_ANGLE)) + 2 * a), 0) << "the angle 2 on, wrapped";
      // Equal places: no swaps; on the near half (dy >= 0) slots 31 and 32 show through
      // their front copies.
      const uint16_t shown = uint16_t((CAROUSEL_SPRITE_BASE + 5) | (c.dy < 0 ? SPRITE_WORD_MIRRORED : 0));
      const int through_copy = c.dy >= 0 && a < 2;
      EXPECT_EQ(ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD)), through_copy ? SPRITE_WORD_FREE : shown)
          << int(c.y_factor) << ", slot " << CAROUSEL_SLOT + a;
      if (through_copy) {
        EXPECT_EQ(slot(FRONT_COPY_SLOT + a).sprite_word, shown);
      }
    }
  }
}

// The depth sort by y (signed), the largest first; actors of equal y keep their order
// (their scripts show which is which); the two first are copied in front from y 309 on
// and hidden themselves; the third front slot is always hidden.
TEST_F(GameOverStepsTest, TheDepthSortAndTheFrontCopies) {
  struct Case {
    const char* what;
    int16_t dys[3];  // the y offsets the three actors get (by their y factors)
    int order[3];    // the actors (by script) in slots 31-33 after the sort
    int front[2];    // front copies made for slots 31 and 32
  };
  const Case cases[] = {
      {"sorted already", {9, 5, -3}, {0, 1, 2}, {1, 1}},
      {"reversed", {-3, 5, 9}, {2, 1, 0}, {1, 1}},
      {"equal y keep their order", {4, 4, 4}, {0, 1, 2}, {1, 1}},
      {"the middle largest", {-5, 7, 0}, {1, 2, 0}, {1, 1}},
      {"309 exactly is in front", {0, -1, -2}, {0, 1, 2}, {1, 0}},
      {"all behind", {-1, -2, -9}, {0, 1, 2}, {0, 0}},
  };
  for (const Case& c : cases) {
    for (int a = 0; a < 3; ++a) {
      const uint16_t at = slot_address(CAROUSEL_SLOT + a);
      const uint8_t angle = uint8_t(40 + 10 * a);
      set_ds_byte(uint16_t(CIRCLE_Y_TABLE + angle), y_factor_for(c.dys[a]));
      set_ds_byte(uint16_t(CIRCLE_X_TABLE + angle), uint8_t(10 * a));
      set_ds_byte(uint16_t(at + CAROUSEL_ANGLE), angle);
      set_ds_word(uint16_t(at + CAROUSEL_SCRIPT), CAROUSEL_SCRIPTS[a]);
      set_ds_bytes(CAROUSEL_SCRIPTS[a], anim_script({uint16_t(a)}, 0, CAROUSEL_SCRIPTS[a]));
      set_slot(FRONT_COPY_SLOT + a, SlotView{1, 2, 77});
    }
    animate();
    for (int i = 0; i < 3; ++i) {
      const uint16_t at = slot_address(CAROUSEL_SLOT + i);
      const int actor = c.order[i];
      EXPECT_EQ(int16_t(ds_word(uint16_t(at + CAROUSEL_DY))), c.dys[actor]) << c.what << ", slot " << i;
      EXPECT_EQ(ds_word(uint16_t(at + CAROUSEL_SCRIPT)), CAROUSEL_SCRIPTS[actor] + 2) << c.what << ", slot " << i;
      const uint16_t shown = uint16_t((CAROUSEL_SPRITE_BASE + actor) | (c.dys[actor] < 0 ? SPRITE_WORD_MIRRORED : 0));
      const SlotView copy = slot(FRONT_COPY_SLOT + i);
      if (i < 2 && c.front[i]) {
        EXPECT_EQ(copy.sprite_word, shown) << c.what << ", front copy " << i;
        EXPECT_EQ(copy.y, uint16_t(FIGURE_FOOT_Y + c.dys[actor])) << c.what;
        EXPECT_EQ(slot(CAROUSEL_SLOT + i).sprite_word, SPRITE_WORD_FREE) << c.what << ": drawn through its copy";
      } else {
        EXPECT_EQ(copy.sprite_word, SPRITE_WORD_FREE) << c.what << ", front copy " << i;
        EXPECT_EQ(slot(CAROUSEL_SLOT + i).sprite_word, shown) << c.what << ", slot " << i;
      }
    }
  }
}

// The strip's 176 rows from 3F40h + 40 x fine_scroll_y into the draw page through the
// latches (all planes); write mode 1 and map mask 0Fh left; every register kept.
TEST_F(GameOverStepsTest, TheBackgroundFromThePanRow) {
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 0x5000; ++i) vga.planes[p][GAME_OVER_STRIP + i] = uint8_t(i / 40 * 3 + p);
  }
  cpu.ds = DATA_SEGMENT;
  for (uint8_t row : {uint8_t(0), uint8_t(1), uint8_t(185), uint8_t(255)}) {
    set_ds_byte(FINE_SCROLL_Y, row);
    set_ds_word(DRAW_PAGE, row & 1 ? PAGE_0 : PAGE_1);
    ASSERT_TRUE(call(COPY_GAME_OVER_BACKGROUND)) << int(row);
    const uint16_t page = ds_word(DRAW_PAGE);
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < GAME_OVER_VIEW_BYTES; ++i) {
        ASSERT_EQ(vga.planes[p][page + i], uint8_t((row + i / 40) * 3 + p)) << "row " << int(row) << " plane " << p;
      }
    }
    EXPECT_EQ(vga.gc[GC_MODE] & 3, WRITE_MODE_1);
    EXPECT_EQ(vga.seq[SEQ_MAP_MASK], ALL_PLANES);
  }
}

TEST_F(GameOverStepsTest, TwoRecordsExchanged) {
  for (int i = 0; i < SPRITE_OBJECT_SIZE; ++i) {
    set_ds_byte(uint16_t(0xA800 + i), uint8_t(i + 1));
    set_ds_byte(uint16_t(0xA900 + i), uint8_t(0xF0 - i));
  }
  set_ds_byte(0xA800 + SPRITE_OBJECT_SIZE, 0x55);
  set_ds_byte(0xA900 + SPRITE_OBJECT_SIZE, 0x66);
  cpu.si = 0xA800;
  cpu.di = 0xA900;
  ASSERT_TRUE(call(SWAP_OBJECT_RECORDS));
  for (int i = 0; i < SPRITE_OBJECT_SIZE; ++i) {
    EXPECT_EQ(ds_byte(uint16_t(0xA800 + i)), uint8_t(0xF0 - i));
    EXPECT_EQ(ds_byte(uint16_t(0xA900 + i)), uint8_t(i + 1));
  }
  EXPECT_EQ(ds_byte(0xA800 + SPRITE_OBJECT_SIZE), 0x55) << "18 bytes only";
  EXPECT_EQ(ds_byte(0xA900 + SPRITE_OBJECT_SIZE), 0x66);
}

}  // namespace

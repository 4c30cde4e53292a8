// The title sequence frame by frame on the synthetic title and intro pictures, keys through
// the keyboard controller and the game's keyboard handler: the time-out of the clock's low
// word into the intro picture, its cut-scene and the attract demo on the demo buffer's level
// and mode; '1', Space or Enter into the option menu and a new game with the buffer filled
// with end markers; '2' into the level-code screen, an accepted code starting its level and
// mode, no code leading back to the title without the music restarted.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/level_codes.h"
#include "game/screens/menu_screens.h"
#include "game/screens/title_sequence.h"
#include "pc/vga/vga.h"
#include "tests/game_front_end/front_end_fixture.h"

namespace {

constexpr int TITLE_UP_FRAMES = 600;   // the title's fade-in
constexpr int TITLE_END_FRAMES = 900;  // a menu, fades, the way back
constexpr uint8_t SCAN_SPACE = 0x39;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint16_t CALLERS_STEP_TABLE = 0x1234;  // slow_scroll_table_ptr before the title
constexpr uint8_t DEMO_LEVEL = 3, DEMO_MODE = 1;
constexpr uint32_t TICKS_BEFORE = 0x00050123;    // tick_count before the title clears it

class TitleTest : public FrontEndHarness {
 protected:
  void SetUp() override {
    FrontEndHarness::SetUp();
    resources[TITLE_PICTURE_RESOURCE] = vga_picture(edge_palette(), 2);
    resources[INTRO_PICTURE_RESOURCE] = planar_picture(level_palette(3));
    set_ds_bytes(DEMO_BUFFER, demo_stream(DEMO_LEVEL, DEMO_MODE));
    set_ds_byte(GAME_MODE, 0);
    set_ds_word(SLOW_SCROLL_TABLE_PTR, CALLERS_STEP_TABLE);
    // What the last game left: a recording in progress.
    set_ds_byte(DEMO_PLAYBACK, 1);
    set_ds_word(DEMO_POSITION, 0x0222);
    set_ds_byte(DEMO_INPUT_BYTE, 0x11);
    set_ds_byte(DEMO_REPEAT_LEFT, 7);
    set_ds_dword(TICK_COUNT, TICKS_BEFORE);
    stub(PLAY_INTRO_CUTSCENE, [this](StubContext& c) {
      cutscene_calls += 1;
      EXPECT_EQ(c.s.ds, DATA_SEGMENT);
      EXPECT_EQ(ds_word(DRAW_PAGE), PAGE_1);
      EXPECT_TRUE(intro_on_page_0());
    });
  }
  // The title started: its picture up and the keys polled (tick_count cleared).
  void start_title() {
    ASSERT_TRUE(set_mode());
    start(RUN_TITLE_SEQUENCE);
    wait_for_title();
  }
  void wait_for_title() {
    ASSERT_TRUE(run_until([this] { return ds_dword(TICK_COUNT) == 0; }, TITLE_UP_FRAMES));
    frame();
  }
  testing::AssertionResult intro_on_page_0() const {
    const std::vector<uint8_t> planes = planar_bytes(planar_picture_bitmap());
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < 8000; ++i) {
        if (vga.planes[p][i] != planes[size_t(p * 8000 + i)]) {
          return testing::AssertionFailure() << "plane " << p << " byte " << i;
        }
      }
    }
    return testing::AssertionSuccess();
  }
  testing::AssertionResult title_shown() {
    const FrameImage image = picture();
    if (image.width != 320 || image.height != 200) return testing::AssertionFailure() << "not mode 13h";
    for (int y = 0; y < 200; y += 7) {
      for (int x = 0; x < 320; ++x) {
        if (image.pixels[size_t(y) * 320 + x] != rgb_of(&vga.dac[3 * vga_picture_pixel(x, y, 2)])) {
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
        }
      }
    }
    return testing::AssertionSuccess();
  }
  // A new game: the whole buffer AAh 55h, then its level and mode in the last two bytes.
  testing::AssertionResult new_game_buffer(uint8_t level, uint8_t mode) const {
    for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; ++i) {
      uint8_t want = (i & 1) ? uint8_t(DEMO_STREAM_END >> 8) : uint8_t(DEMO_STREAM_END);
      if (i == DEMO_STREAM_LEVEL) want = level;
      if (i == DEMO_STREAM_MODE) want = mode;
      if (ds_byte(uint16_t(DEMO_BUFFER + i)) != want) {
        return testing::AssertionFailure() << "buffer byte " << std::hex << i << " is "
                                           << int(ds_byte(uint16_t(DEMO_BUFFER + i)));
      }
    }
    return testing::AssertionSuccess();
  }
  void expect_demo_state_cleared() {
    EXPECT_EQ(ds_word(DEMO_POSITION), 0);
    EXPECT_EQ(ds_byte(DEMO_INPUT_BYTE), 0);
    EXPECT_EQ(ds_byte(DEMO_REPEAT_LEFT), 0);
  }
  uint16_t code_of(int index) {
    cpu.ax = uint16_t(index);
    EXPECT_TRUE(call(COMPUTE_LEVEL_CODE));
    return returned.ax;
  }
  int cutscene_calls = 0;
};

// No key: the title waits until the low word of tick_count reaches 10Eh (the high word
// does not count); then the intro picture, its cut-scene, and the attract demo on the
// level and mode of the buffer's last two bytes. game_mode, the buffer and the step table
// stay as they were.
TEST_F(TitleTest, TheTimeOutShowsTheIntroAndArmsTheAttractDemo) {
  start_title();
  EXPECT_EQ(resources_loaded, std::vector<uint16_t>{TITLE_PICTURE_RESOURCE});
  EXPECT_TRUE(title_shown());
  write_picture(picture(), "title");
  EXPECT_EQ(ds_byte(DEMO_PLAYBACK), 0);
  expect_demo_state_cleared();

  set_ds_dword(TICK_COUNT, 0x00050000 | (TITLE_TIME_OUT_TICKS - 1));
  frames(10);
  EXPECT_EQ(resources_loaded.size(), 1u) << "10Dh ticks: still the title";
  set_ds_word(TICK_COUNT, TITLE_TIME_OUT_TICKS);
  finish(TITLE_END_FRAMES);
  EXPECT_EQ(resources_loaded, (std::vector<uint16_t>{TITLE_PICTURE_RESOURCE, INTRO_PICTURE_RESOURCE}));
  EXPECT_EQ(cutscene_calls, 1);
  EXPECT_EQ(ds_byte(DEMO_PLAYBACK), 1);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), DEMO_LEVEL);
  EXPECT_EQ(ds_byte(ACTIVE_GAME_MODE), DEMO_MODE);
  EXPECT_EQ(ds_byte(GAME_MODE), 0);
  const std::vector<uint8_t> stream = demo_stream(DEMO_LEVEL, DEMO_MODE);
  for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; ++i) ASSERT_EQ(ds_byte(uint16_t(DEMO_BUFFER + i)), stream[i]) << i;
  EXPECT_EQ(ds_word(SLOW_SCROLL_TABLE_PTR), CALLERS_STEP_TABLE);
  EXPECT_TRUE(music_played.empty());
  EXPECT_EQ(cpu.ds, DATA_SEGMENT);
  for (int i = 0; i < 3 * TITLE_COLOURS; ++i) ASSERT_EQ(vga.dac[i], 0) << "faded out";
}

// The time-out compares the low word unsigned: from 8000h on it is past 10Eh too.
TEST_F(TitleTest, ALowWordOf8000hOrMoreIsPastTheTimeOut) {
  start_title();
  set_ds_word(TICK_COUNT, 0x8000);
  finish(TITLE_END_FRAMES);
  EXPECT_EQ(cutscene_calls, 1);
  EXPECT_EQ(ds_byte(DEMO_PLAYBACK), 1);
}

// '1', then a cursor key (mode 1) and Space in the option menu: a new game of level 0 in
// mode 1; the buffer all AAh 55h with the level and mode at its end. The step table is set
// from processor class 3 on.
TEST_F(TitleTest, OneOpensTheOptionMenuAndANewGameResetsTheDemoBuffer) {
  for (uint8_t cpu_class : {uint8_t(2), uint8_t(3)}) {
    SCOPED_TRACE(int(cpu_class));
    set_cs_byte(CPU_CLASS, cpu_class);
    set_ds_word(SLOW_SCROLL_TABLE_PTR, CALLERS_STEP_TABLE);
    set_ds_dword(TICK_COUNT, TICKS_BEFORE);
    set_ds_byte(GAME_MODE, 0);
    music_played.clear();
    start_title();
    type(SCAN_DIGIT_1);
    ASSERT_TRUE(run_until([this] { return ds_word(MENU_CALLBACK) == MENU_OPTIONS_FRAME && !finished(); }, 100));
    frames(4);
    type(SCAN_CURSOR_UP);
    press(SCAN_SPACE);
    finish(TITLE_END_FRAMES);
    release(SCAN_SPACE);
    ASSERT_TRUE(run_idle_frames(2));
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), 0);
    EXPECT_EQ(ds_byte(GAME_MODE), 1);
    EXPECT_EQ(ds_byte(ACTIVE_GAME_MODE), 1);
    EXPECT_EQ(ds_byte(DEMO_PLAYBACK), 0);
    EXPECT_TRUE(new_game_buffer(0, 1));
    EXPECT_EQ(ds_word(SLOW_SCROLL_TABLE_PTR), cpu_class >= FAST_SCROLL_CPU_CLASS ? SCROLL_STEP_TABLE : CALLERS_STEP_TABLE);
    EXPECT_EQ(music_played, std::vector<uint16_t>{MENU_MUSIC});
    set_ds_word(MENU_CALLBACK, 0);
  }
}

// Space or Enter at the title opens the option menu too; still held when the menu shows,
// it ends the menu at once with the mode as it is. '1' held with '2' wins (both are set in
// the key table here: through the controller the title would see the first one alone).
TEST_F(TitleTest, SpaceEnterOrOneWithTwoOpenTheOptionMenu) {
  struct Case {
    const char* what;
    uint8_t key;  // pressed through the controller; 0: '1' and '2' held in the table
  };
  const Case cases[] = {{"Space", SCAN_SPACE}, {"Enter", SCAN_ENTER}, {"1 and 2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_ds_dword(TICK_COUNT, TICKS_BEFORE);
    set_ds_byte(GAME_MODE, 1);
    set_ds_word(MENU_CALLBACK, 0);
    if (c.key == 0) {
      set_ds_byte(uint16_t(KEY_TABLE + SCAN_DIGIT_1), 0xFF);
      set_ds_byte(uint16_t(KEY_TABLE + SCAN_DIGIT_2), 0xFF);
    }
    start_title();
    press(c.key ? c.key : SCAN_SPACE);
    finish(TITLE_END_FRAMES);
    EXPECT_EQ(ds_word(MENU_CALLBACK), MENU_OPTIONS_FRAME);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), 0);
    EXPECT_EQ(ds_byte(ACTIVE_GAME_MODE), 1);
    EXPECT_TRUE(new_game_buffer(0, 1));
    release(c.key ? c.key : SCAN_SPACE);
    set_ds_byte(uint16_t(KEY_TABLE + SCAN_DIGIT_1), 0);
    set_ds_byte(uint16_t(KEY_TABLE + SCAN_DIGIT_2), 0);
    ASSERT_TRUE(run_idle_frames(2));
  }
}

// '2' and the code of index 12 (level 2 of mode 1), or of index 0 (level 0 of mode 0): a
// new game of that level and mode. The '2' that opened the screen is still the last scan
// code when it starts: it is typed as the first digit, and that code is wrong; after its
// 140 frames the right one is typed.
TEST_F(TitleTest, TwoAndAnAcceptedCodeStartThatLevelAndMode) {
  struct Case {
    int index;
    uint8_t level, mode;
  };
  const Case cases[] = {{12, 2, 1}, {0, 0, 0}};
  std::set<uint16_t> codes;
  for (int index = 0; index < LEVEL_CODES_SEARCHED; ++index) codes.insert(code_of(index));
  uint16_t wrong = 0x2ABC;
  while (codes.count(wrong)) wrong = uint16_t(wrong + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const uint16_t code = code_of(c.index);
    set_ds_byte(GAME_MODE, uint8_t(1 - c.mode));
    set_ds_dword(TICK_COUNT, TICKS_BEFORE);
    set_ds_word(MENU_CALLBACK, 0);
    set_ds_word(MENU_SCROLL_X, 0);
    resources_loaded.clear();
    start_title();
    type(SCAN_DIGIT_2);
    ASSERT_TRUE(run_until([this] { return ds_word(MENU_CALLBACK) == PASSWORD_ENTRY_FRAME && ds_word(MENU_SCROLL_X) != 0; }, 100));
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), NO_LEVEL_CODE) << "while the code screen runs";
    EXPECT_EQ(ds_byte(PASSWORD_FIELD), '2') << "the key that opened the screen";
    for (int shift = 8; shift >= 0; shift -= 4) type(scan_code_of_digit((wrong >> shift) & 15));
    EXPECT_EQ(ds_byte(PASSWORD_STATE), PASSWORD_REJECTED);
    ASSERT_TRUE(run_until([this] { return ds_byte(PASSWORD_STATE) == PASSWORD_TYPING; }, 2 * PASSWORD_REJECTED_FRAMES));
    for (int shift = 12; shift >= 0; shift -= 4) type(scan_code_of_digit((code >> shift) & 15));
    finish(TITLE_END_FRAMES);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), c.level);
    EXPECT_EQ(ds_byte(GAME_MODE), c.mode);
    EXPECT_EQ(ds_byte(ACTIVE_GAME_MODE), c.mode);
    EXPECT_EQ(ds_byte(DEMO_PLAYBACK), 0);
    EXPECT_TRUE(new_game_buffer(c.level, c.mode));
    EXPECT_EQ(resources_loaded, (std::vector<uint16_t>{TITLE_PICTURE_RESOURCE, MENU_BACKGROUND_RESOURCE}));
    ASSERT_TRUE(run_idle_frames(2));
  }
}

// '2' and no code (Space leaves the screen): the title again, its picture loaded anew, the
// music not restarted (only the screen's own); the time-out then takes the demo's level.
TEST_F(TitleTest, TwoWithoutACodeShowsTheTitleAgain) {
  start_title();
  type(SCAN_DIGIT_2);
  ASSERT_TRUE(run_until([this] { return ds_word(MENU_CALLBACK) == PASSWORD_ENTRY_FRAME && ds_word(MENU_SCROLL_X) != 0; }, 100));
  frames(2);
  set_ds_dword(TICK_COUNT, TICKS_BEFORE);
  type(SCAN_SPACE);
  wait_for_title();
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), NO_LEVEL_CODE);
  EXPECT_EQ(resources_loaded,
            (std::vector<uint16_t>{TITLE_PICTURE_RESOURCE, MENU_BACKGROUND_RESOURCE, TITLE_PICTURE_RESOURCE}));
  EXPECT_TRUE(title_shown());
  EXPECT_EQ(music_played, std::vector<uint16_t>{MENU_MUSIC});
  set_ds_word(TICK_COUNT, TITLE_TIME_OUT_TICKS);
  finish(TITLE_END_FRAMES);
  EXPECT_EQ(ds_byte(DEMO_PLAYBACK), 1);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), DEMO_LEVEL);
  EXPECT_EQ(music_played, std::vector<uint16_t>{MENU_MUSIC});
}

}  // namespace

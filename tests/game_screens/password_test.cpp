// The level-code screen through the keyboard controller and the game's keyboard handler:
// four hexadecimal digits checked against the level codes of our key, an accepted code
// ending the screen a frame later with its level and mode, a wrong one shown 140 frames and
// kept in the history of the run, Space or Enter leaving without a level, a tap within one
// frame taken as its release only. The hidden access path (which the three last wrong codes
// would have to open) is entered at its own block.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/level_codes.h"
#include "game/screens/menu_screens.h"
#include "pc/vga/vga.h"
#include "tests/game_screens/screen_fixture.h"

namespace {

constexpr int MENU_END_FRAMES = 400;
constexpr uint8_t SCAN_SPACE = 0x39;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t NO_LEVEL = 0xFF;  // the title's level_number before the screen
// The hidden access path: value - 1 from 0 to 19 is taken as a code index.
constexpr uint16_t HIDDEN_ACCESS_CHECK = 0x9A64;
// The check of a fourth digit: the history mixed and compared with the access code's AX,
// BX, then DX; the search of the level codes.
constexpr uint16_t HISTORY_CHECK = 0x9A27;
constexpr uint16_t HISTORY_CHECK_DX = 0x9A5E;
constexpr uint16_t HISTORY_SEARCH = 0x9A6E;
const uint16_t FIRST_HISTORY[3] = {0x1111, 0x2222, 0x3333};

std::string hex4(uint16_t value) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += DIGITS[(value >> shift) & 15];
  return text;
}

class PasswordTest : public ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    set_ds_byte(LEVEL_NUMBER, NO_LEVEL);
    set_ds_byte(GAME_MODE, 0);
    for (int i = 0; i < 3; ++i) set_ds_word(uint16_t(WRONG_CODE_HISTORY + 2 * i), FIRST_HISTORY[i]);
  }
  uint16_t code_of(int index) {
    cpu.ax = uint16_t(index);
    EXPECT_TRUE(call(COMPUTE_LEVEL_CODE));
    return returned.ax;
  }
  // Values no index 0-18 has as its code.
  std::vector<uint16_t> wrong_values(int n) {
    std::set<uint16_t> codes;
    for (int index = 0; index < LEVEL_CODES_SEARCHED; ++index) codes.insert(code_of(index));
    std::vector<uint16_t> values;
    for (uint16_t v = 0xBEEF; int(values.size()) < n; v = uint16_t(v + 0x0F0F)) {
      if (!codes.count(v)) values.push_back(v);
    }
    return values;
  }
  std::vector<TextPlacement> texts() const {
    return {{PASSWORD_PROMPT, PASSWORD_PROMPT_POS, MENU_NARROW_ADVANCE},
            {field(), PASSWORD_FIELD_POS, MENU_WIDE_ADVANCE}};
  }
  // Four digits, each pressed in one frame and released in the next.
  void type_code(uint16_t value) {
    for (int shift = 12; shift >= 0; shift -= 4) type(scan_code_of_digit((value >> shift) & 15));
  }
  std::string field() const {
    std::string text;
    for (int i = 0; i < 4; ++i) text += char(ds_byte(uint16_t(PASSWORD_FIELD + i)));
    return text;
  }
  uint16_t history(int i) const { return ds_word(uint16_t(WRONG_CODE_HISTORY + 2 * i)); }
};

TEST_F(PasswordTest, TheCodeOfIndex12EndsTheScreenAFrameLaterWithLevel2AndMode1) {
  const uint16_t code = code_of(12);
  start_menu(PASSWORD_ENTRY_FRAME);
  for (int shift = 12; shift > 0; shift -= 4) type(scan_code_of_digit((code >> shift) & 15));
  EXPECT_EQ(field(), hex4(code).substr(0, 3) + "[");
  EXPECT_EQ(ds_word(PASSWORD_LENGTH), 3);
  press(scan_code_of_digit(code & 15));
  frame();
  EXPECT_EQ(ds_byte(PASSWORD_STATE), PASSWORD_ACCEPTED);
  EXPECT_EQ(ds_word(PASSWORD_VALUE), code);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), 2);
  EXPECT_EQ(ds_byte(GAME_MODE), 1);
  EXPECT_EQ(ds_byte(MENU_DONE), 0);
  EXPECT_EQ(field(), hex4(code));
  // The texts are drawn before the keys are read: the fourth digit shows in the next frame,
  // which ends the screen.
  EXPECT_TRUE(shows_menu(picture(), {{PASSWORD_PROMPT, PASSWORD_PROMPT_POS, MENU_NARROW_ADVANCE},
                                     {hex4(code).substr(0, 3) + "[", PASSWORD_FIELD_POS, MENU_WIDE_ADVANCE}}));
  frame();
  EXPECT_EQ(ds_byte(MENU_DONE), 1);
  EXPECT_TRUE(shows_menu(picture(), {{PASSWORD_PROMPT, PASSWORD_PROMPT_POS, MENU_NARROW_ADVANCE},
                                     {hex4(code), PASSWORD_FIELD_POS, MENU_WIDE_ADVANCE}}));
  write_picture(picture(), "password_accepted");
  finish(MENU_END_FRAMES);
  EXPECT_EQ(field(), "[[[[");
  EXPECT_EQ(ds_byte(PASSWORD_STATE), PASSWORD_TYPING);
  EXPECT_EQ(ds_word(PASSWORD_LENGTH), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(history(i), FIRST_HISTORY[i]) << "an accepted code is not kept";
}

TEST_F(PasswordTest, AWrongCodeShows140FramesThenTheEmptyFieldAndJoinsTheHistory) {
  const uint16_t wrong = wrong_values(1)[0];
  start_menu(PASSWORD_ENTRY_FRAME);
  type_code(wrong);
  // The fourth digit's frame and the one of its release show the wrong code, and more
  // frames up to 140.
  int shown = 2;
  for (;;) {
    ASSERT_TRUE(shows_menu(picture(), texts())) << "frame " << shown;
    EXPECT_EQ(field(), hex4(wrong));
    if (shown == 2) write_picture(picture(), "password_wrong");
    frame();
    if (ds_byte(PASSWORD_STATE) != PASSWORD_REJECTED || shown > PASSWORD_REJECTED_FRAMES) break;
    shown += 1;
  }
  EXPECT_EQ(shown, PASSWORD_REJECTED_FRAMES);
  EXPECT_EQ(field(), "[[[[");
  EXPECT_EQ(ds_word(PASSWORD_LENGTH), 0);
  EXPECT_EQ(history(0), FIRST_HISTORY[1]);
  EXPECT_EQ(history(1), FIRST_HISTORY[2]);
  EXPECT_EQ(history(2), wrong);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), NO_LEVEL);
  EXPECT_FALSE(finished());
}

// The history lives for the run: a second screen still has the first one's wrong code and
// moves it up with its own.
TEST_F(PasswordTest, TheWrongCodeHistoryLastsForTheRun) {
  const std::vector<uint16_t> wrongs = wrong_values(2);
  const uint16_t wrong = wrongs[0], second = wrongs[1];
  start_menu(PASSWORD_ENTRY_FRAME);
  type_code(wrong);
  press(SCAN_ENTER);  // not looked at while the wrong code shows
  frames(PASSWORD_REJECTED_FRAMES);
  EXPECT_EQ(ds_byte(PASSWORD_STATE), PASSWORD_TYPING);
  finish(MENU_END_FRAMES);  // then Enter, still the last scan code, ends the screen
  release(SCAN_ENTER);
  set_ds_byte(LAST_SCAN_CODE, 0);
  EXPECT_EQ(history(2), wrong);

  start_menu(PASSWORD_ENTRY_FRAME);
  EXPECT_EQ(history(2), wrong) << "a new screen keeps the history";
  type_code(second);
  EXPECT_EQ(history(0), FIRST_HISTORY[2]);
  EXPECT_EQ(history(1), wrong);
  EXPECT_EQ(history(2), second);
}

TEST_F(PasswordTest, SpaceOrEnterLeavesWithoutALevel) {
  for (uint8_t key : {SCAN_SPACE, SCAN_ENTER}) {
    SCOPED_TRACE(int(key));
    start_menu(PASSWORD_ENTRY_FRAME);
    type(scan_code_of_digit(7));
    EXPECT_EQ(field(), "7[[[");
    press(key);
    finish(MENU_END_FRAMES);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), NO_LEVEL);
    EXPECT_EQ(ds_byte(GAME_MODE), 0);
    EXPECT_EQ(field(), "[[[[");
    EXPECT_EQ(ds_word(PASSWORD_LENGTH), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(history(i), FIRST_HISTORY[i]);
    release(key);
    ASSERT_TRUE(run_idle_frames(2));
  }
}

// A key pressed and released within one frame reaches the screen as its release only: the
// release blocks every key, so nothing is typed.
TEST_F(PasswordTest, AKeyTappedWithinAFrameTypesNothing) {
  start_menu(PASSWORD_ENTRY_FRAME);
  press(scan_code_of_digit(5));
  release(scan_code_of_digit(5));
  frames(3);
  EXPECT_EQ(field(), "[[[[");
  EXPECT_EQ(ds_word(PASSWORD_LENGTH), 0);
  EXPECT_EQ(ds_byte(LAST_SCAN_CODE), scan_code_of_digit(5) | SCAN_CODE_RELEASE);
  // A key that enters nothing is taken (the scan code cleared) and types nothing.
  type(SCAN_CURSOR_UP);
  EXPECT_EQ(field(), "[[[[");
}

// The search tries indices 0-18 only: the code of index 19 (level 9 of mode 1) is wrong
// when typed.
TEST_F(PasswordTest, TheCodeOfIndex19IsNotFoundByTheSearch) {
  const uint16_t code19 = code_of(19);
  for (int index = 0; index < LEVEL_CODES_SEARCHED; ++index) ASSERT_NE(code_of(index), code19);
  start_menu(PASSWORD_ENTRY_FRAME);
  type_code(code19);
  EXPECT_EQ(ds_byte(PASSWORD_STATE), PASSWORD_REJECTED);
  EXPECT_EQ(history(2), code19);
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), NO_LEVEL);
}

// The hidden path opens only when the three last wrong codes mix to all three words of the
// access code: histories that give the first word, or the first two, leave 0014h to the
// search, which rejects it. (No history gives all three: 7C0961D7h has no factors that
// both fit in 16 bits, so the product of the mix never equals it.)
TEST_F(PasswordTest, AHistoryThatMixesToPartOfTheAccessCodeDoesNotOpenTheHiddenPath) {
  for (int index = 0; index < LEVEL_CODES_SEARCHED; ++index) ASSERT_NE(code_of(index), 0x0014);
  const uint16_t histories[][3] = {{0x0000, 0x209D, 0x0003}, {0x54B0, 0x1D4F, 0x0003}};
  start_menu(PASSWORD_ENTRY_FRAME);
  for (const auto& h : histories) {
    SCOPED_TRACE(h[0]);
    for (int i = 0; i < 3; ++i) set_ds_word(uint16_t(WRONG_CODE_HISTORY + 2 * i), h[i]);
    type_code(0x0014);
    EXPECT_EQ(ds_byte(PASSWORD_STATE), PASSWORD_REJECTED);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), NO_LEVEL);
    EXPECT_EQ(history(2), 0x0014);
    frames(PASSWORD_REJECTED_FRAMES);
  }
}

// The mix of the three last wrong codes, word by word: the words it gives and where the
// check goes on (the search, or the check of the access code's third word once the first
// two match). Stand-ins there record the registers and end the frame.
TEST_F(PasswordTest, TheHistoryMixesWordByWord) {
  struct Case {
    uint16_t history[3];
    uint16_t reached;     // the first of the three blocks the check goes on to
    uint16_t ax, bx, dx;  // the mix there
  };
  const Case cases[] = {
      {{0x1111, 0x2222, 0x3333}, HISTORY_SEARCH, 0x8FF6, 0x6A72, 0x09A3},
      {{0x0000, 0x209D, 0x0003}, HISTORY_SEARCH, HIDDEN_MIX_AX, 0x4136, 0x0000},
      {{0x54B0, 0x1D4F, 0x0003}, HISTORY_CHECK_DX, HIDDEN_MIX_AX, HIDDEN_MIX_BX, 0x0000},
  };
  for (uint16_t ip : {HISTORY_CHECK_DX, HISTORY_SEARCH}) stub(ip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history[0]);
    for (int i = 0; i < 3; ++i) set_ds_word(uint16_t(WRONG_CODE_HISTORY + 2 * i), c.history[i]);
    forget_calls();
    cpu.ds = DATA_SEGMENT;
    push(cpu, HARNESS_RETURN_IP);
    ASSERT_TRUE(run_from(HISTORY_CHECK));
    ASSERT_EQ(all_calls().size(), 1u);
    const StubCall& at = all_calls()[0];
    EXPECT_EQ(at.ip, c.reached);
    EXPECT_EQ(at.regs.ax, c.ax);
    EXPECT_EQ(at.regs.bx, c.bx);
    EXPECT_EQ(at.regs.dx, c.dx);
  }
}

// Past the history's check the hidden path takes the typed value - 1 as a code index when
// it is 0-19 (so 0014h reaches index 19, level 9 of mode 1); any other value goes on to the
// search.
TEST_F(PasswordTest, TheHiddenPathTakesTheValueAsAnIndex) {
  struct Case {
    uint16_t value;
    uint8_t state, level, mode;
  };
  const uint16_t code3 = code_of(3);
  ASSERT_GT(uint16_t(code3 - 1), LEVEL_CODE_DIRECT_LIMIT) << "index 3's code is a direct choice too";
  const Case cases[] = {
      {0x0014, PASSWORD_ACCEPTED, 9, 1}, {0x0001, PASSWORD_ACCEPTED, 0, 0},
      {0x000B, PASSWORD_ACCEPTED, 0, 1}, {0x000A, PASSWORD_ACCEPTED, 9, 0},
      {0x0015, PASSWORD_REJECTED, NO_LEVEL, 0}, {0x0000, PASSWORD_REJECTED, NO_LEVEL, 0},
      {code3, PASSWORD_ACCEPTED, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    set_ds_byte(LEVEL_NUMBER, NO_LEVEL);
    set_ds_byte(GAME_MODE, 0);
    set_ds_byte(PASSWORD_STATE, PASSWORD_TYPING);
    set_ds_word(PASSWORD_VALUE, c.value);
    cpu.ds = DATA_SEGMENT;
    push(cpu, HARNESS_RETURN_IP);
    ASSERT_TRUE(run_from(HIDDEN_ACCESS_CHECK));
    EXPECT_EQ(ds_byte(PASSWORD_STATE), c.state);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), c.level);
    EXPECT_EQ(ds_byte(GAME_MODE), c.mode);
  }
}

}  // namespace

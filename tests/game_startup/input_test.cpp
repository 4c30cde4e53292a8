// The game's controls through the game-routine harness: read_input's keys, the joystick
// detection and thresholds against a game port that answers (a small model of a stick's
// one-shots standing in for the emulated empty port), and the demo stream recorded live
// and played back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "tests/support/game_harness.h"

namespace {

constexpr uint16_t GAME_PORT = 0x201;
const uint16_t FLAGS[] = {INPUT_FIRE, INPUT_FIRE2, INPUT_UP, INPUT_DOWN, INPUT_RIGHT, INPUT_LEFT};

// A stick on the game port: after a write to the port each axis bit reads 1 for as many
// reads as its position; buttons read 0 while pressed. `second` puts it on bits 2-3 and
// 6-7 instead of 0-1 and 4-5.
struct StickModel {
  int present = 0;
  int second = 0;
  int x = 0, y = 0;
  int button1 = 0, button2 = 0;
  int first_axes_open = 0;  // the first stick's axis bits read 1, as with no stick there
  int x_left = 0, y_left = 0;
  int writes = 0;
};
StickModel stick;

int stick_port(BusAccessKind kind, uint32_t address, uint8_t* value) {
  if (address != GAME_PORT || !stick.present) return 0;
  if (kind == BUS_PORT_OUT) {
    stick.x_left = stick.x;
    stick.y_left = stick.y;
    stick.writes += 1;
    return 1;
  }
  if (kind != BUS_PORT_IN) return 0;
  uint8_t axes = 0;
  if (stick.x_left > 0) axes |= 1, stick.x_left -= 1;
  if (stick.y_left > 0) axes |= 2, stick.y_left -= 1;
  uint8_t buttons = 0x03;
  if (stick.button1) buttons &= uint8_t(~1);
  if (stick.button2) buttons &= uint8_t(~2);
  const int shift = stick.second ? 2 : 0;
  *value = uint8_t(0xF0 & ~(0x30 << shift));  // the other stick's buttons up
  *value = uint8_t(*value | (axes << shift) | (buttons << (4 + shift)));
  if (stick.first_axes_open) *value = uint8_t(*value | 0x03);
  return 1;
}

class InputTest : public GameHarness {
 protected:
  BusObserver* previous = nullptr;
  BusObserver with_stick;

  void SetUp() override {
    GameHarness::SetUp();
    stick = StickModel();
    previous = bus_observer;
    with_stick = BusObserver{stick_port, previous->after};
    bus_observer = &with_stick;
    set_ds_byte(JOYSTICK_SHIFT, 0xFF);              // no stick unless a test finds one
    set_ds_word(DEMO_POSITION, DEMO_RECORD_LIMIT);  // no recording unless a test wants it
  }
  void TearDown() override {
    bus_observer = previous;
    GameHarness::TearDown();
  }

  std::vector<uint8_t> flags() const {
    std::vector<uint8_t> values;
    for (uint16_t flag : FLAGS) values.push_back(ds_byte(flag));
    return values;
  }
  void press(uint8_t code, uint8_t value = 0xFF) { set_ds_byte(uint16_t(KEY_TABLE + code), value); }
  void release_all() {
    for (uint16_t i = 0; i < KEY_TABLE_SIZE; ++i) set_ds_byte(uint16_t(KEY_TABLE + i), 0);
  }
  void fill_demo_buffer_with_end_marker() {
    for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; i += 2)
      set_ds_word(uint16_t(DEMO_BUFFER + i), DEMO_STREAM_END);
  }
  void start_playback() {
    set_ds_byte(DEMO_PLAYBACK, 1);
    set_ds_word(DEMO_POSITION, 0);
    set_ds_byte(DEMO_INPUT_BYTE, 0);
    set_ds_byte(DEMO_REPEAT_LEFT, 0);
  }
  uint8_t demo_byte(uint16_t offset) const { return ds_byte(uint16_t(DEMO_BUFFER + offset)); }
};

struct KeyCase {
  uint8_t code;
  int flag;  // index in FLAGS, -1 for none
};

TEST_F(InputTest, EachKeySetsItsFlagAndKeepsTheRegisters) {
  const KeyCase cases[] = {
      {0x1C, 0},  {0x39, 0},  {0x74, 0},  {0x57, 0},  // fire
      {0x4C, 1},                                      // fire2
      {0x48, 2},  {0x7C, 2},  {0x29, 2},  {0x10, 2},  // up
      {0x50, 3},  {0x7B, 3},  {0x4A, 3},  {0x1E, 3},  // down
      {0x4D, 4},  {0x79, 4},  {0x4E, 4},  {0x27, 4},  // right
      {0x4B, 5},  {0x7A, 5},  {0x2B, 5},  {0x26, 5},  // left
      {0x2C, -1}, {0x01, -1}, {0x3E, -1},             // Z, Esc, F4: no flag
  };
  for (const KeyCase& c : cases) {
    release_all();
    press(c.code);
    for (uint16_t flag : FLAGS) set_ds_byte(flag, 0x5A);  // cleared by every live reading
    cpu.ax = 0x1111, cpu.bx = 0x2222, cpu.cx = 0x3333, cpu.dx = 0x4444;
    cpu.si = 0x5555, cpu.di = 0x6666, cpu.bp = 0x7777, cpu.es = 0x1234;
    ASSERT_TRUE(call(READ_INPUT)) << std::hex << int(c.code);
    std::vector<uint8_t> expected(6, 0);
    if (c.flag >= 0) expected[size_t(c.flag)] = 0xFF;
    EXPECT_EQ(flags(), expected) << "scan code " << std::hex << int(c.code);
    EXPECT_EQ(returned.ax, called.ax);
    EXPECT_EQ(returned.bx, called.bx);
    EXPECT_EQ(returned.cx, called.cx);
    EXPECT_EQ(returned.dx, called.dx);
    EXPECT_EQ(returned.si, called.si);
    EXPECT_EQ(returned.di, called.di);
    EXPECT_EQ(returned.bp, called.bp);
    EXPECT_EQ(returned.es, called.es);
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);
  }
}

TEST_F(InputTest, EmptyGamePortEndsTheDetectionWithNoStick) {
  stick.present = 0;  // the emulated port: F0h always
  set_ds_byte(JOYSTICK_SHIFT, 0);
  set_ds_byte(JOYSTICK_SHIFT_A, 0);
  set_ds_byte(JOYSTICK_SHIFT_B, 2);
  set_ds_byte(INPUT_FIRE, 0x11);
  set_ds_byte(INPUT_FIRE2, 0x22);
  ASSERT_TRUE(call(DETECT_JOYSTICK, 200));
  EXPECT_EQ(ds_byte(JOYSTICK_SHIFT), 0xFF);
  EXPECT_EQ(ds_byte(JOYSTICK_TRIES), 0);
  EXPECT_EQ(ds_byte(INPUT_FIRE), 0x11) << "the buttons read as up";
  EXPECT_EQ(ds_byte(INPUT_FIRE2), 0x22);
  EXPECT_EQ(ds_byte(JOYSTICK_SHIFT_A), 0) << "swapped after the first two tries: back again";
  EXPECT_EQ(ds_byte(JOYSTICK_SHIFT_B), 2);
  EXPECT_NE(returned.flags & FLAG_IF, 0);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  // Port traffic: three tries of 3200 idle reads and one reading of the resting port each.
  int reads = 0;
  for (const std::string& line : port_log()) reads += line.rfind("in 201", 0) == 0;
  EXPECT_EQ(reads, 3 * (3200 + 2));
}

TEST_F(InputTest, StickAtItsCentreGivesTheThresholds) {
  stick.present = 1;
  stick.x = 100;
  stick.y = 100;
  set_ds_byte(JOYSTICK_SHIFT_A, 0);
  set_ds_byte(JOYSTICK_SHIFT_B, 2);
  ASSERT_TRUE(call(DETECT_JOYSTICK, 200));
  EXPECT_EQ(ds_byte(JOYSTICK_SHIFT), 0);
  EXPECT_EQ(ds_word(JOYSTICK_X_LOW), 75);
  EXPECT_EQ(ds_word(JOYSTICK_X_HIGH), 150);
  EXPECT_EQ(ds_word(JOYSTICK_Y_LOW), 75);
  EXPECT_EQ(ds_word(JOYSTICK_Y_HIGH), 125);
  EXPECT_EQ(ds_word(JOYSTICK_TIMEOUT), 300);
  EXPECT_EQ(ds_byte(JOYSTICK_TRIES), 3);
  EXPECT_NE(returned.flags & FLAG_IF, 0);
}

struct SecondStickCase {
  const char* what;
  int first_axes_open;  // no stick at the first port: its axis bits read 1 without a trigger
  uint8_t tries_left;
};

TEST_F(InputTest, SecondStickIsFoundWithTheSecondSticksShift) {
  const SecondStickCase cases[] = {
      // Both ports rest, so the first wins the idle test; its measurement gives nothing,
      // and the second try measures with the other shift: the second stick's bits.
      {"both ports rest: the second try, the shifts swapped", 0, 2},
      // The idle test drops the first port and the first try takes the second's shift.
      {"the first port times at rest: the first try", 1, 3},
  };
  for (const SecondStickCase& c : cases) {
    SCOPED_TRACE(c.what);
    stick = StickModel();
    stick.present = 1;
    stick.second = 1;
    stick.first_axes_open = c.first_axes_open;
    stick.x = 40;
    stick.y = 200;
    set_ds_byte(JOYSTICK_SHIFT_A, 0);
    set_ds_byte(JOYSTICK_SHIFT_B, 2);
    ASSERT_TRUE(call(DETECT_JOYSTICK, 200));
    EXPECT_EQ(ds_byte(JOYSTICK_SHIFT), 2);
    EXPECT_EQ(ds_byte(JOYSTICK_TRIES), c.tries_left);
    EXPECT_EQ(ds_word(JOYSTICK_X_LOW), 30);
    EXPECT_EQ(ds_word(JOYSTICK_X_HIGH), 60);
    EXPECT_EQ(ds_word(JOYSTICK_Y_LOW), 150);
    EXPECT_EQ(ds_word(JOYSTICK_Y_HIGH), 250);
    EXPECT_EQ(ds_word(JOYSTICK_TIMEOUT), 500) << "twice the larger high threshold";
  }
}

struct StickCase {
  const char* what;
  int x, y, button1, button2;
  std::vector<uint8_t> expected;  // fire, fire2, up, down, right, left
};

TEST_F(InputTest, StickPositionsAgainstTheThresholds) {
  const StickCase cases[] = {
      {"centre", 100, 100, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"left at the threshold", 75, 100, 0, 0, {0, 0, 0, 0, 0, 0xFF}},
      {"one past the left threshold", 76, 100, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"right at the threshold", 150, 100, 0, 0, {0, 0, 0, 0, 0xFF, 0}},
      {"one short of right", 149, 100, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"up at the threshold", 100, 75, 0, 0, {0, 0, 0xFF, 0, 0, 0}},
      {"down at the threshold", 100, 125, 0, 0, {0, 0, 0, 0xFF, 0, 0}},
      {"up and right", 200, 10, 0, 0, {0, 0, 0xFF, 0, 0xFF, 0}},
      {"button 1", 100, 100, 1, 0, {0xFF, 0, 0, 0, 0, 0}},
      {"button 2", 100, 100, 0, 1, {0, 0xFF, 0, 0, 0, 0}},
      {"stuck axis: counts end at the time-out", 5000, 100, 0, 0, {0, 0, 0, 0, 0xFF, 0}},
  };
  stick.present = 1;
  set_ds_byte(JOYSTICK_SHIFT, 0);
  set_ds_byte(JOYSTICK_DISABLED, 0);
  set_ds_word(JOYSTICK_X_LOW, 75);
  set_ds_word(JOYSTICK_X_HIGH, 150);
  set_ds_word(JOYSTICK_Y_LOW, 75);
  set_ds_word(JOYSTICK_Y_HIGH, 125);
  set_ds_word(JOYSTICK_TIMEOUT, 300);
  for (const StickCase& c : cases) {
    stick.x = c.x, stick.y = c.y, stick.button1 = c.button1, stick.button2 = c.button2;
    ASSERT_TRUE(call(READ_INPUT)) << c.what;
    EXPECT_EQ(flags(), c.expected) << c.what;
    stick.x_left = stick.y_left = 0;
  }
}

TEST_F(InputTest, ReadJoystickCountsAndTimeOut) {
  stick.present = 1;
  set_ds_byte(JOYSTICK_SHIFT, 0);
  set_ds_word(JOYSTICK_TIMEOUT, 300);
  stick.x = 123, stick.y = 45;
  ASSERT_TRUE(call(READ_JOYSTICK));
  EXPECT_EQ(returned.flags & FLAG_CF, 0);
  EXPECT_EQ(returned.ax, 123);
  EXPECT_EQ(returned.bx, 45);
  EXPECT_EQ(returned.cx & 0xFF, 0) << "CL holds the shift";
  EXPECT_EQ(returned.dx, GAME_PORT);

  stick.x = 5000, stick.y = 5000;  // never drops: the time-out's polls are the counts
  stick.x_left = stick.y_left = 0;
  ASSERT_TRUE(call(READ_JOYSTICK));
  EXPECT_EQ(returned.ax, 300);
  EXPECT_EQ(returned.bx, 300);

  // A reading that starts while a one-shot still runs gives nothing; the interrupt flag
  // comes back as the caller had it.
  stick.x_left = 10;
  cpu.flags = uint16_t(cpu.flags & ~FLAG_IF);
  cpu.bx = 0xBEEF;
  ASSERT_TRUE(call(READ_JOYSTICK));
  EXPECT_NE(returned.flags & FLAG_CF, 0);
  EXPECT_EQ(returned.flags & FLAG_IF, 0);
  EXPECT_EQ(returned.bx, called.bx);

  set_ds_byte(JOYSTICK_DISABLED, 1);
  stick.x_left = 0;
  cpu.flags = uint16_t(cpu.flags | FLAG_IF);
  ASSERT_TRUE(call(READ_JOYSTICK));
  EXPECT_NE(returned.flags & FLAG_CF, 0);
  EXPECT_NE(returned.flags & FLAG_IF, 0);
}

TEST_F(InputTest, PlaybackOfPairsAndTheEndMarker) {
  set_ds_bytes(DEMO_BUFFER, {0x01, 0x02, 0x10, 0x00, 0xAA, 0x55});
  start_playback();
  press(0x4D);  // live keys do not count in playback
  const std::vector<std::vector<uint8_t>> frames = {
      {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1},
      {1, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 1, 0},  // the marker's bits AAh: right, down, fire2
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_TRUE(call(READ_INPUT));
    EXPECT_EQ(flags(), frames[i]) << "frame " << i;
    EXPECT_EQ(ds_byte(EXIT_REQUEST), i + 1 == frames.size() ? 1 : 0) << "frame " << i;
  }
  EXPECT_EQ(ds_word(DEMO_POSITION), 6);
  EXPECT_EQ(demo_byte(0), 0x01) << "playback writes nothing into the stream";
}

TEST_F(InputTest, KeyDuringPlaybackRequestsTheExitOnEveryCall) {
  set_ds_bytes(DEMO_BUFFER, {0x08, 0x05, 0xAA, 0x55});
  start_playback();
  set_ds_byte(LAST_SCAN_CODE, 0x39);
  for (int i = 0; i < 3; ++i) {
    set_ds_byte(EXIT_REQUEST, 0);
    ASSERT_TRUE(call(READ_INPUT));
    EXPECT_EQ(ds_byte(EXIT_REQUEST), 1) << i;
    EXPECT_EQ(ds_byte(INPUT_DOWN), 1) << "the flags still come from the stream";
  }
}

TEST_F(InputTest, PlaybackValueOtherThanOneAlsoReadsTheLiveControls) {
  // Only a `demo_playback` of exactly 1 skips the live part: with 2 the stream advances
  // and the live reading then overwrites the flags (and records).
  fill_demo_buffer_with_end_marker();
  set_ds_bytes(DEMO_BUFFER, {0x01, 0x00});
  start_playback();
  set_ds_byte(DEMO_PLAYBACK, 2);
  press(0x48);
  ASSERT_TRUE(call(READ_INPUT));
  EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 0, 0xFF, 0, 0, 0}));
  EXPECT_EQ(ds_word(DEMO_POSITION), 4) << "one pair played, one recorded after it";
  EXPECT_EQ(demo_byte(2), 0x04);
}

TEST_F(InputTest, RecordedInputPlaysBackAsTheSameFlags) {
  fill_demo_buffer_with_end_marker();
  set_ds_byte(DEMO_PLAYBACK, 0);
  set_ds_word(DEMO_POSITION, 0);
  set_ds_byte(LEVEL_NUMBER, 6);
  // A stretch of key states: each entry held for a number of frames.
  const std::vector<std::pair<std::vector<uint8_t>, int>> script = {
      {{}, 3},           {{0x4D}, 5},       {{0x4D, 0x39}, 2}, {{0x4B, 0x48}, 1},
      {{0x4C, 0x50}, 4}, {{0x1E, 0x27}, 1}, {{}, 300},         {{0x57}, 1},
  };
  std::vector<std::vector<uint8_t>> recorded;
  for (const auto& step : script) {
    release_all();
    for (uint8_t code : step.first) press(code);
    for (int i = 0; i < step.second; ++i) {
      ASSERT_TRUE(call(READ_INPUT));
      recorded.push_back(flags());
    }
  }
  EXPECT_EQ(demo_byte(DEMO_STREAM_LEVEL), 6);
  release_all();
  start_playback();
  for (size_t i = 0; i < recorded.size(); ++i) {
    ASSERT_TRUE(call(READ_INPUT));
    std::vector<uint8_t> expected = recorded[i];
    for (uint8_t& value : expected) value = value ? 1 : 0;
    ASSERT_EQ(flags(), expected) << "frame " << i;
    ASSERT_EQ(ds_byte(EXIT_REQUEST), 0) << "frame " << i;
  }
  ASSERT_TRUE(call(READ_INPUT));
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 1) << "the fill's end marker follows the recording";
}

TEST_F(InputTest, RunOfThreeHundredFramesSplitsAtTheRepeatLimit) {
  fill_demo_buffer_with_end_marker();
  set_ds_byte(DEMO_PLAYBACK, 0);
  set_ds_word(DEMO_POSITION, 0);
  set_ds_byte(LEVEL_NUMBER, 3);
  press(0x48);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(call(READ_INPUT));
  EXPECT_EQ(demo_byte(0), 0x04);
  EXPECT_EQ(demo_byte(1), 0xFF);
  EXPECT_EQ(demo_byte(2), 0x04);
  EXPECT_EQ(demo_byte(3), 0x2B);
  EXPECT_EQ(ds_word(DEMO_POSITION), 4);
  EXPECT_EQ(demo_byte(DEMO_STREAM_LEVEL), 3);
}

TEST_F(InputTest, RecordingStopsAtTheEndOfTheBuffer) {
  fill_demo_buffer_with_end_marker();
  set_ds_byte(DEMO_PLAYBACK, 0);
  // The last pair that can be written is at 7FAh; after it nothing is stored or counted.
  set_ds_word(DEMO_POSITION, 0x07FA);
  set_ds_bytes(uint16_t(DEMO_BUFFER + 0x07F8), {0x02, 0x00});
  press(0x10);
  ASSERT_TRUE(call(READ_INPUT));
  EXPECT_EQ(ds_word(DEMO_POSITION), DEMO_RECORD_LIMIT);
  EXPECT_EQ(demo_byte(0x07FA), 0x04);
  EXPECT_EQ(demo_byte(0x07FB), 0x00);
  std::vector<uint8_t> before;
  for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; ++i) before.push_back(demo_byte(i));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(call(READ_INPUT));
  std::vector<uint8_t> after;
  for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; ++i) after.push_back(demo_byte(i));
  EXPECT_EQ(after, before);
  EXPECT_EQ(ds_word(DEMO_POSITION), DEMO_RECORD_LIMIT);
  EXPECT_EQ(ds_word(uint16_t(DEMO_BUFFER + DEMO_RECORD_LIMIT)), DEMO_STREAM_END);
}

}  // namespace

// The road of a key press with the game's own pieces: the keyboard controller delivers the
// scan codes, the game's keyboard handler keeps the key table, and read_input, called by
// the game's wait for fire, turns it into the fire flag and records every reading.
class KeyRoadTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    stub_interrupt(TIMER_INTERRUPT_HANDLER, [](StubContext&) { io_port_out(0x20, 0x20); });
    ASSERT_TRUE(call(SWAP_GAME_INTERRUPT_VECTORS));  // the game's keyboard handler in
    set_ds_byte(JOYSTICK_SHIFT, 0xFF);
    for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; i += 2) {
      set_ds_word(uint16_t(DEMO_BUFFER + i), DEMO_STREAM_END);
    }
  }
  // The pairs recorded so far, as {input bits, frames}.
  std::vector<std::pair<int, int>> recorded_pairs() const {
    std::vector<std::pair<int, int>> pairs;
    for (uint16_t at = 0; at < ds_word(DEMO_POSITION); at += 2) {
      pairs.push_back(
          {ds_byte(uint16_t(DEMO_BUFFER + at)), ds_byte(uint16_t(DEMO_BUFFER + at + 1)) + 1});
    }
    return pairs;
  }
};

TEST_F(KeyRoadTest, SpacePressedAndReleasedEndsTheWaitAndIsRecorded) {
  set_ds_byte(DEMO_PLAYBACK, 0);
  set_ds_word(DEMO_POSITION, 0);
  set_ds_byte(LEVEL_NUMBER, 5);
  kbd_enqueue_scancode(0x39, 1, 0);
  kbd_enqueue_scancode(0x39, 0, 0);
  ASSERT_TRUE(call(WAIT_KEY_PRESS_RELEASE));
  EXPECT_EQ(ds_byte(uint16_t(KEY_TABLE + 0x39)), 0) << "the release reached the key table";
  EXPECT_EQ(ds_byte(INPUT_FIRE), 0);
  const std::vector<std::pair<int, int>> pairs = recorded_pairs();
  // Fire for as long as Space was down, then the reading that saw it up.
  ASSERT_EQ(pairs.size(), 2u) << pairs[0].first << " " << pairs[0].second;
  EXPECT_EQ(pairs[0].first, 0x10);
  EXPECT_GT(pairs[0].second, 1) << "several readings while the key was down";
  EXPECT_EQ(pairs[1], (std::pair<int, int>{0x00, 1}));
  EXPECT_EQ(ds_byte(uint16_t(DEMO_BUFFER + DEMO_STREAM_LEVEL)), 5);

  // Played back, the same wait takes as many readings and ends the same way.
  int total = 0;
  for (const auto& pair : pairs) total += pair.second;
  set_ds_byte(DEMO_PLAYBACK, 1);
  set_ds_word(DEMO_POSITION, 0);
  set_ds_byte(DEMO_REPEAT_LEFT, 0);
  set_ds_byte(LAST_SCAN_CODE, 0);
  set_ds_byte(EXIT_REQUEST, 0);
  ASSERT_TRUE(call(WAIT_KEY_PRESS_RELEASE));
  EXPECT_EQ(ds_word(DEMO_POSITION), 4);
  EXPECT_EQ(ds_byte(DEMO_REPEAT_LEFT), 0) << "the last pair used up: " << total << " readings";
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 0);
}

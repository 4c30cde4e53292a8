// Processor class detection, the frame tick wait and the wait for fire pressed and
// released, through the game-routine harness on the real timer and interrupt controller.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/ports.h"
#include "tests/support/game_harness.h"

namespace {

constexpr int INVALID_OPCODE_VECTOR = 6;
constexpr uint16_t CPU_PROBE = 0x1C40;
constexpr uint16_t KEY_F4_SLOT = KEY_TABLE + 0x3E;

class FramePacingTest : public GameHarness {
 protected:
  // The game's timer handler stands in as a stub: one pacing tick per interrupt.
  void install_pacing_timer() { stub_pacing_timer(); }
  int ticks() { return pacing_ticks(); }
};

TEST_F(FramePacingTest, RejectedProbeGivesClassTwoAndRestoresTheVector) {
  place_code(CPU_PROBE, {0x0F, 0x0B});  // an opcode the processor rejects
  const uint32_t vector_before = vector(INVALID_OPCODE_VECTOR);
  cpu.flags &= uint16_t(~FLAG_IF);
  ASSERT_TRUE(call(DETECT_CPU_TYPE));
  EXPECT_EQ(cs_byte(CPU_CLASS), 2);
  EXPECT_EQ(vector(INVALID_OPCODE_VECTOR), vector_before);
  EXPECT_NE(returned.flags & FLAG_IF, 0) << "interrupts are on after the detection";
  EXPECT_EQ(returned.sp, HARNESS_STACK_TOP) << "the probe's interrupt frame was dropped";
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
}

TEST_F(FramePacingTest, ProbeThatRunsSetsItsOwnClass) {
  // mov byte [cs:0005], 3 / jmp 1C54
  place_code(CPU_PROBE, {0x2E, 0xC6, 0x06, 0x05, 0x00, 0x03, 0xEB, 0x0C});
  ASSERT_TRUE(call(DETECT_CPU_TYPE));
  EXPECT_EQ(cs_byte(CPU_CLASS), 3);
  EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);
}

struct FrameWaitCase {
  const char* what;
  uint16_t last_frame_tick;
  uint16_t pacing_tick_count;
  int ticks_waited;
  uint8_t exact;
  uint16_t last_after;
};

TEST_F(FramePacingTest, FrameWaitCases) {
  const FrameWaitCase cases[] = {
      {"three ticks to wait", 0x1234, 0x1234, 3, 1, 0x1237},
      {"across the counter's wrap", 0xFFFE, 0xFFFE, 3, 1, 0x0001},
      {"already three past, across the wrap", 0xFFFE, 0x0001, 0, 1, 0x0001},
      {"a late frame: five past", 0x0100, 0x0105, 0, 0, 0x0105},
      {"one past", 0x0100, 0x0101, 2, 1, 0x0103},
      {"half the counter away: an unsigned distance, no wait", 0x8000, 0x0000, 0, 0, 0x0000},
  };
  install_pacing_timer();
  for (const FrameWaitCase& c : cases) {
    set_ds_word(LAST_FRAME_TICK, c.last_frame_tick);
    set_cs_word(PACING_TICK_COUNT, c.pacing_tick_count);
    set_ds_byte(FRAME_WAIT_EXACT, 0xEE);
    const int before = ticks();
    ASSERT_TRUE(call(WAIT_NEXT_FRAME_TICK)) << c.what;
    EXPECT_EQ(ticks() - before, c.ticks_waited) << c.what;
    EXPECT_EQ(ds_byte(FRAME_WAIT_EXACT), c.exact) << c.what;
    EXPECT_EQ(ds_word(LAST_FRAME_TICK), c.last_after) << c.what;
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
  }
}

struct FrameWaitCountCase {
  const char* what;
  uint16_t last_frame_tick;
  uint16_t pacing_tick_count;
  uint64_t instructions;  // from the entry to the RET, both included
};

// With the frame already due the wait runs once through: its instructions counted by the
// blocks are the ones the interpreter counts running the same code.
TEST_F(FramePacingTest, FrameWaitCountsItsInstructions) {
  const FrameWaitCountCase cases[] = {
      {"three past, across the wrap: the exact count noted", 0xFFFE, 0x0001, 14},
      {"five past: the difference made positive", 0x0100, 0x0105, 13},
      {"the last tick ahead by five", 0x0105, 0x0100, 12},
  };
  auto run = [this](const FrameWaitCountCase& c) {
    set_ds_word(LAST_FRAME_TICK, c.last_frame_tick);
    set_cs_word(PACING_TICK_COUNT, c.pacing_tick_count);
    cpu.flags &= uint16_t(~FLAG_IF);
    const uint64_t before = cpu.cycles;
    EXPECT_TRUE(call(WAIT_NEXT_FRAME_TICK)) << c.what;
    return returned.cycles - before - 1;  // the harness's return adds one
  };
  for (const FrameWaitCountCase& c : cases) EXPECT_EQ(run(c), c.instructions) << c.what;
  // The same code without its blocks: the interpreter runs the routine's bytes.
  for (uint16_t ip = WAIT_NEXT_FRAME_TICK; ip < SB_DSP_WRITE; ++ip) block_table[ip] = nullptr;
  for (const FrameWaitCountCase& c : cases) EXPECT_EQ(run(c), c.instructions) << c.what;
}

TEST_F(FramePacingTest, FrameWaitKeepsTheGamesPace) {
  // 30 frame waits take 90 timer ticks of 72.8 Hz: about 1.24 s of emulated time, during
  // which the scheduler runs its frames normally.
  install_pacing_timer();
  set_ds_word(LAST_FRAME_TICK, 0);
  set_cs_word(PACING_TICK_COUNT, 0);
  for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(call(WAIT_NEXT_FRAME_TICK));
  EXPECT_EQ(ds_word(LAST_FRAME_TICK), 90);
  EXPECT_EQ(ticks(), 90);
}

// read_input stands in as a stub that plays a script of (fire, F4) states.
class WaitKeyTest : public GameHarness {
 protected:
  std::vector<std::pair<uint8_t, uint8_t>> script;
  size_t position = 0;
  void SetUp() override {
    GameHarness::SetUp();
    stub(READ_INPUT, [this](StubContext&) {
      auto state = script[position < script.size() ? position : script.size() - 1];
      position += 1;
      set_ds_byte(INPUT_FIRE, state.first);
      set_ds_byte(KEY_F4_SLOT, state.second);
    });
  }
};

TEST_F(WaitKeyTest, WaitsForPressThenRelease) {
  script = {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 0xFF}, {0, 0}, {1, 0}};
  ASSERT_TRUE(call(WAIT_KEY_PRESS_RELEASE));
  EXPECT_EQ(position, 6u) << "three reads until the press, three until both are up";
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
}

TEST_F(WaitKeyTest, FireAlreadyHeldWaitsForTheReleaseOnly) {
  script = {{1, 0}, {1, 0}, {0, 0}};
  ASSERT_TRUE(call(WAIT_KEY_PRESS_RELEASE));
  EXPECT_EQ(position, 3u);
}

}  // namespace

// The virtual clock's conversions and frame boundaries, the choice of slice ends, and
// run_frame's timer interrupts and pacing.
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/memory.h"
#include "tests/devices/devices_fixture.h"

namespace {

TEST(ClockTest, ConversionsBetweenCyclesAndTicks) {
  struct Case {
    uint64_t cycles, ticks;
  } to_ticks[] = {{0, 0}, {20, 0}, {21, 1}, {24000000, 1193182}, {24000000 + 21, 1193183}};
  for (const Case& c : to_ticks) EXPECT_EQ(cycles_to_ticks(c.cycles), c.ticks) << c.cycles;
  struct Ceil {
    uint64_t ticks, cycles;
  } to_cycles[] = {{0, 0}, {1, 21}, {2, 41}, {1193182, 24000000}, {1193183, 24000021}};
  for (const Ceil& c : to_cycles) EXPECT_EQ(ticks_to_cycles_ceil(c.ticks), c.cycles) << c.ticks;
  // Running to the returned cycle count reaches the tick, one cycle less does not; also
  // after centuries of emulated time, where a plain product would overflow.
  for (uint64_t t : {uint64_t(1), uint64_t(65536), uint64_t(1193181), uint64_t(123456789012),
                     uint64_t(1193182) * 3600 * 24 * 365 * 300 + 7}) {
    uint64_t c = ticks_to_cycles_ceil(t);
    EXPECT_EQ(cycles_to_ticks(c), t);
    EXPECT_EQ(cycles_to_ticks(c - 1), t - 1);
  }
}

TEST(ClockTest, FrameBoundariesAndRetraceWindow) {
  struct Case {
    uint64_t frame, start;
  } cases[] = {{0, 0}, {1, 17024}, {2, 34049}, {70086, 1193182000}, {70087, 1193182000 + 17024}};
  for (const Case& c : cases) EXPECT_EQ(frame_start(c.frame), c.start) << c.frame;
  for (uint64_t f = 0; f < 200000; f++) {
    uint64_t length = frame_start(f + 1) - frame_start(f);
    ASSERT_TRUE(length == 17024 || length == 17025) << f;
  }
  frame_clock_begin(0);
  EXPECT_EQ(frame_clock.frame_start_tick, 0u);
  EXPECT_EQ(frame_clock.retrace_start_tick, 15621u);
  EXPECT_EQ(frame_clock.retrace_end_tick, 15696u);
  frame_clock_begin(1);
  EXPECT_EQ(frame_clock.frame_start_tick, 17024u);
  EXPECT_EQ(frame_clock.retrace_start_tick, 17024u + 15622);  // 17025 ticks long
}

TEST(ClockTest, SliceEndsAtTheNextEvent) {
  constexpr uint64_t E = 17024;  // end of frame 0; retrace [15621, 15696)
  struct Case {
    uint64_t now, irq0, kbd, target;
  } cases[] = {
      {15700, NO_EVENT, NO_EVENT, E},  // nothing scheduled, retrace passed: the frame end
      {0, NO_EVENT, NO_EVENT, 15621},  // the retrace start
      {15621, NO_EVENT, NO_EVENT, 15696}, {15650, NO_EVENT, NO_EVENT, 15696},
      {0, 5000, NO_EVENT, 5000},          {0, 5000, 4000, 4000},
      {15650, 15660, NO_EVENT, 15660},    {15700, 65536, NO_EVENT, E},  // beyond the frame
      {100, NO_EVENT, 100, 101},                                        // not after now: one tick
      {100, 50, NO_EVENT, 101},           {17024, NO_EVENT, NO_EVENT, 17025},
  };
  devices_power_on();
  frame_clock_begin(0);
  for (const Case& c : cases) {
    next_irq0_tick = c.irq0;
    keyboard.next_kbd_tick = c.kbd;
    EXPECT_EQ(frame_slice_end_tick(c.now, E), c.target) << "now " << c.now;
  }
}

// The processor idles at 0100:0000 in `hlt; jmp $-1` with interrupts enabled. Its timer
// handler at 0100:0010 counts in the word at 0100:0040 and ends the interrupt.
void load_idle_program() {
  static const uint8_t idle[] = {0xF4, 0xEB, 0xFD};
  static const uint8_t handler[] = {
      0x2E, 0xFF, 0x06, 0x40, 0x00,  // inc word [cs:0040h]
      0xB0, 0x20, 0xE6, 0x20,        // mov al, 20h; out 20h, al
      0xCF,                          // iret
  };
  std::memcpy(guest_memory + 0x1000, idle, sizeof idle);
  std::memcpy(guest_memory + 0x1010, handler, sizeof handler);
  const uint8_t vector8[] = {0x10, 0x00, 0x00, 0x01};  // 0100:0010
  std::memcpy(guest_memory + 8 * 4, vector8, 4);
  cpu.cs = 0x0100;
  cpu.ip = 0;
  cpu.ss = 0;
  cpu.sp = 0x0800;
  cpu.flags |= FLAG_IF;
}

int timer_handler_count() { return array_word(0x1040); }

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(guest_memory, 0, GUEST_MEMORY_SIZE);
    devices_power_on();
    load_idle_program();
  }
};

TEST_F(FrameTest, AFrameRunsToItsEndAndPresentsOnce) {
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(frame_clock.emulated_frame_count, 1u);
  EXPECT_EQ(frame_clock.retrace_latched, 1u);
  EXPECT_GE(pit_now_ticks(), 17024u);
  EXPECT_LT(pit_now_ticks(), 17024u + 5);
  EXPECT_EQ(headless.frames_presented, 1u);
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(frame_clock.frame_start_tick, 17024u);
  EXPECT_GE(pit_now_ticks(), 34049u);
  headless.quit = true;
  EXPECT_EQ(run_frame(), 0);  // the host asked to quit: the frame is still completed
  EXPECT_EQ(frame_clock.emulated_frame_count, 3u);
}

TEST_F(FrameTest, AnOverdueTimerInterruptFiresOnceAndIsRescheduled) {
  pit[0].mode = 3;
  pit[0].reload = 65536;
  next_irq0_tick = 65536;
  // A long stall: the frame that contains 65536 + 3 x 65536 begins there.
  uint64_t now = 65536 + 3 * 65536;
  frame_clock.emulated_frame_count = 15;  // frame 15 spans [255365, 272389)
  set_now_ticks(now);
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(timer_handler_count(), 1);
  EXPECT_EQ(next_irq0_tick, now + 65536);
}

TEST_F(FrameTest, TimerInterruptsByMode) {
  struct Case {
    uint8_t control;  // channel 0, low then high byte
    uint16_t reload;
    int count;  // interrupts handled in three frames (51074 ticks)
  } cases[] = {
      {0x36, 5000, 10},  // square wave: every 5000 ticks
      {0x34, 5000, 10},  // rate generator
      {0x30, 5000, 1},   // mode 0: once per load
      {0x36, 0, 0},      // 65536: the first comes in frame 3
  };
  for (const Case& c : cases) {
    SetUp();
    io_port_out(0x43, c.control);
    io_port_out(0x40, uint8_t(c.reload));
    io_port_out(0x40, uint8_t(c.reload >> 8));
    for (int i = 0; i < 3; i++) ASSERT_EQ(run_frame(), 1);
    EXPECT_EQ(timer_handler_count(), c.count) << "control " << int(c.control);
    uint64_t period = c.reload ? c.reload : 65536;
    EXPECT_EQ(next_irq0_tick, c.control == 0x30 ? NO_EVENT : period * (c.count + 1))
        << "control " << int(c.control);
  }
}

// The program loads the timer inside a slice that was meant to run to the retrace and
// then halts: the slice ends at the load, so the new interrupt times are kept.
TEST_F(FrameTest, AnEventScheduledInsideASliceIsNotSleptOver) {
  static const uint8_t code[] = {
      0xB0, 0x36, 0xE6, 0x43,  // mov al, 36h; out 43h, al
      0xB0, 0xE8, 0xE6, 0x40,  // mov al, 0E8h; out 40h, al
      0xB0, 0x03, 0xE6, 0x40,  // mov al, 03h; out 40h, al: reload 1000
      0xF4, 0xEB, 0xFD,        // hlt; jmp $-1
  };
  std::memcpy(guest_memory + 0x1000, code, sizeof code);
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(timer_handler_count(), 17);  // at ticks 1000 + 1000 k, below 17024
}

TEST_F(FrameTest, PacingSleepsToRealTimeAndReBasesAfterAPause) {
  constexpr uint64_t US_PER_FRAME_0 = 17024ull * 1000000 / 1193182;  // 14267
  headless.use_manual_clock = true;
  headless.manual_clock_us = 1'000'000;
  frame_clock_reset();
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(headless.sleep_count, 1u);
  EXPECT_EQ(headless.last_sleep_us, US_PER_FRAME_0);
  // Less than 100 ms behind: no sleep, no re-base; the next frames catch up.
  headless.manual_clock_us += 40'000;
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(headless.sleep_count, 1u);
  EXPECT_EQ(frame_clock.pacing_base_tick, 0u);
  // Paused for a minute: re-base at the end of the frame, without sleeping.
  headless.manual_clock_us += 60'000'000;
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(headless.sleep_count, 1u);
  EXPECT_EQ(frame_clock.pacing_base_tick, frame_start(3));
  EXPECT_EQ(frame_clock.pacing_base_us, headless.manual_clock_us);
  // The next frame sleeps one frame period from the re-base.
  ASSERT_EQ(run_frame(), 1);
  EXPECT_EQ(headless.sleep_count, 2u);
  EXPECT_EQ(headless.last_sleep_us, (frame_start(4) - frame_start(3)) * 1000000 / 1193182);
}

}  // namespace

// The game's timer interrupt handlers through the game-routine harness: the pacing tick
// with every fourth passed on as the clock tick, the speaker effect stepped per tick, and
// the AdLib sample timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "tests/game_sound/sound_fixture.h"

namespace {

// Runs the game's two timer interrupt handlers one interrupt at a time and checks the port writes,
// counters and sound state they leave. Each test sets up the game's variables in guest memory,
// calls tick() once per interrupt and reads the port log, either whole or for one port through
// outs_to(). The guest variables carry over from tick to tick, so the expected values build on the
// earlier interrupts, while the port log covers just the latest one.
constexpr uint16_t EFFECTS_AT = 0x3000;

class TimerInterruptsTest : public SoundHarness {
 protected:
  testing::AssertionResult tick(uint16_t handler) {
    // Without this the log would still hold the previous interrupt's port writes, and the exact
    // comparisons in the tests would fail.
    bus.clear();
    // Arbitrary, distinct values, so that a register the handler changes or swaps with another
    // shows up in the comparison below.
    cpu.ax = 0x1234, cpu.bx = 0x5678, cpu.si = 0x9ABC, cpu.ds = 0x4444, cpu.dx = 0x7777;
    enter_interrupt_frame();
    testing::AssertionResult result = run_from(handler);
    // The stack pointer must be back at the top as well, which shows that the handler popped the
    // whole interrupt frame. The registers are compared only if the run itself succeeded;
    // otherwise its own failure is returned.
    if (result &&
        (returned.ax != 0x1234 || returned.bx != 0x5678 || returned.si != 0x9ABC ||
         returned.ds != 0x4444 || returned.dx != 0x7777 || returned.sp != HARNESS_STACK_TOP)) {
      return testing::AssertionFailure() << "registers not kept";
    }
    return result;
  }
  std::vector<std::string> outs_to(const char* port) {
    std::vector<std::string> found;
    for (const std::string& line : port_log()) {
      // A match at position 0 is a prefix test, and the space after the port keeps "42" from
      // matching a longer port number.
      if (line.rfind(std::string("out ") + port + " ", 0) == 0) found.push_back(line);
    }
    return found;
  }
};

TEST_F(TimerInterruptsTest, EveryFourthTickIsTheClockTick) {
  set_cs_byte(BIOS_TICK_DIVIDER, 0);
  // Two below the wrap: four ticks take the count through FFFEh, FFFFh, 0 and 1 to 2.
  set_cs_word(PACING_TICK_COUNT, 0xFFFE);
  set_ds_word(SPEAKER_EFFECT_PTR, SPEAKER_EFFECT_RECORDS);  // never stepped with a card
  set_ds_dword(TICK_COUNT, 0);
  for (int i = 1; i <= 4; ++i) {
    set_cs_byte(BLASTER_MODE, uint8_t(i % 2));  // the Sound Blaster or the AdLib in turn
    set_cs_byte(ADLIB_MODE, uint8_t(1 - i % 2));
    ASSERT_TRUE(tick(TIMER_INTERRUPT_HANDLER)) << i;
    // One end-of-interrupt write per tick, on the fourth too, where the clock tick is passed on: a
    // second one could acknowledge another interrupt.
    EXPECT_EQ(outs_to("20").size(), 1u) << i;
    EXPECT_TRUE(outs_to("42").empty()) << i;
    EXPECT_EQ(ds_dword(TICK_COUNT), i == 4 ? 1u : 0u) << i;
  }
  EXPECT_EQ(cs_word(PACING_TICK_COUNT), 2);
  EXPECT_EQ(cs_byte(BIOS_TICK_DIVIDER), 0);
}

TEST_F(TimerInterruptsTest, SpeakerEffectIsSteppedAndStartsAgainAfterItsLastTick) {
  const uint16_t record = SPEAKER_EFFECT_RECORDS + 3 * SPEAKER_EFFECT_RECORD_SIZE;
  set_ds_word(uint16_t(record + SPEAKER_DIVISOR), 2000);
  // The start divisor and the duration are what the record is reloaded from after its last tick,
  // so they equal the running values here.
  set_ds_word(uint16_t(record + SPEAKER_START_DIVISOR), 2000);
  set_ds_word(uint16_t(record + SPEAKER_TICKS_LEFT), 3);
  set_ds_word(uint16_t(record + SPEAKER_DIVISOR_STEP), 100);
  set_ds_word(uint16_t(record + SPEAKER_DURATION), 3);
  cpu.dx = 3;
  ASSERT_TRUE(call(PLAY_SOUND_EFFECT));
  EXPECT_EQ(ds_word(SPEAKER_EFFECT_PTR), record);
  // Each divisor goes out low byte first: 2000 is 07D0h, so D0h and then 07h. The step is
  // subtracted after each tick, giving 1900 (076Ch) and 1800 (0708h).
  const std::vector<std::vector<std::string>> expected = {
      {"out 42 d0", "out 42 07"},                            // 2000
      {"out 42 6c", "out 42 07"},                            // 1900
      {"out 42 08", "out 42 07", "out 42 0a", "out 42 00"},  // 1800, then divisor 10
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(tick(TIMER_INTERRUPT_HANDLER));
    EXPECT_EQ(outs_to("42"), expected[i]) << i;
  }
  // FFFFh means that no effect is playing, so the fourth tick below writes nothing to the
  // speaker's channel.
  EXPECT_EQ(ds_word(SPEAKER_EFFECT_PTR), 0xFFFF);
  EXPECT_EQ(ds_word(uint16_t(record + SPEAKER_DIVISOR)), 2000);
  EXPECT_EQ(ds_word(uint16_t(record + SPEAKER_TICKS_LEFT)), 3);
  ASSERT_TRUE(tick(TIMER_INTERRUPT_HANDLER));
  EXPECT_TRUE(outs_to("42").empty());
}

TEST_F(TimerInterruptsTest, SampleTimerSendsOneLevelPerTick) {
  set_ds_word(EFFECTS_SEGMENT, EFFECTS_AT);
  const uint8_t samples[3] = {0x00, 0x7F, 0x80};  // signed: 0, +127, -128
  for (uint16_t i = 0; i < 3; ++i) guest_memory[mem_linear(EFFECTS_AT, i)] = samples[i];
  // Each entry is its index plus 40h, so the byte sent to the port tells which entry was read.
  for (uint16_t v = 0; v < 128; ++v)
    set_ds_byte(uint16_t(ADLIB_LEVEL_TABLE + v), uint8_t(v + 0x40));
  set_cs_byte(SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT);
  set_ds_word(EFFECT_POSITION, 0);
  set_ds_word(EFFECT_BYTES_LEFT, 3);
  set_cs_word(SAMPLE_TICK_COUNT, 0);
  // A signed sample s picks entry (s + 128) / 2, rounded down: 0 gives 64, +127 gives 255 / 2 =
  // 127 and -128 gives 0.
  const char* levels[3] = {"out 389 80", "out 389 bf", "out 389 40"};  // 64, 127, 0 (+40h)
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(tick(SAMPLE_TIMER_INTERRUPT_HANDLER));
    const std::vector<std::string> expected = {"out 40 8e", "out 40 00", levels[i], "out 20 20"};
    EXPECT_EQ(port_log(), expected) << i;
  }
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 0);
  EXPECT_EQ(ds_word(EFFECT_POSITION), 3);
  EXPECT_EQ(cs_word(PACING_TICK_COUNT), 0) << "no pacing tick yet";
}

TEST_F(TimerInterruptsTest, SampleTimerPacingTicks) {
  set_ds_word(EFFECTS_SEGMENT, EFFECTS_AT);
  set_cs_byte(SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT);
  set_ds_word(EFFECT_POSITION, 0);
  set_ds_word(EFFECT_BYTES_LEFT, 3);
  set_cs_byte(BIOS_TICK_DIVIDER, 1);

  // The 128th interrupt is a pacing tick and plays no sample.
  set_cs_word(SAMPLE_TICK_COUNT, 127);
  ASSERT_TRUE(tick(SAMPLE_TIMER_INTERRUPT_HANDLER));
  // The timer count is reloaded low byte first: 8Eh, 00h is 142, the fast sample rate. The slow
  // rate further down is 4000h, about 72.8 interrupts a second.
  const std::vector<std::string> pacing = {"out 40 8e", "out 40 00", "out 20 20"};
  EXPECT_EQ(port_log(), pacing);
  EXPECT_EQ(cs_word(SAMPLE_TICK_COUNT), 0);
  EXPECT_EQ(cs_word(PACING_TICK_COUNT), 1);
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 3) << "the byte waits for the next interrupt";

  // Inside DOS every interrupt is a pacing tick at the slow rate.
  set_cs_byte(DOS_BUSY_CS, 1);
  ASSERT_TRUE(tick(SAMPLE_TIMER_INTERRUPT_HANDLER));
  const std::vector<std::string> slow = {"out 40 00", "out 40 40", "out 20 20"};
  EXPECT_EQ(port_log(), slow);
  EXPECT_EQ(cs_word(PACING_TICK_COUNT), 2);

  // Output off (F3): no sample, the count kept.
  set_cs_byte(DOS_BUSY_CS, 0);
  set_cs_byte(SOUND_ENABLE_BITS, 0);
  ASSERT_TRUE(tick(SAMPLE_TIMER_INTERRUPT_HANDLER));
  const std::vector<std::string> quiet = {"out 40 8e", "out 40 00", "out 20 20"};
  EXPECT_EQ(port_log(), quiet);
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 3);
}

}  // namespace

// The sound set-up through the game-routine harness: init_sound finds the emulated Sound
// Blaster at 220h and its IRQ 7 by the test transfer, and the AdLib and speaker paths run
// with a stand-in OPL on ports 388h/389h or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/audio/sound_blaster.h"
#include "pc/ports.h"
#include "tests/game_sound/sound_fixture.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/port_script.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr int IRQ7_VECTOR = 0x0F;
constexpr int IRQ2_VECTOR = 0x0A;
constexpr int TIMER_VECTOR = 0x08;
constexpr uint8_t IRQ7_BIT = 0x80;
constexpr int SET_UP_FRAMES = 60;

// The harness's recorder, below a test's own observer of the sound ports, which passes every
// access on to it so that the port log stays whole.
BusObserver* busy_below = nullptr;

class SoundSetupTest : public SoundHarness {
 protected:
  // init_sound with `observer` standing in front of the devices; what it printed goes to
  // *printed when that is given.
  testing::AssertionResult init_sound_over(BusObserver* observer, std::string* printed = nullptr) {
    busy_below = bus_observer;
    bus_observer = observer;
    if (printed) testing::internal::CaptureStderr();
    const testing::AssertionResult ran = call(INIT_SOUND, SET_UP_FRAMES);
    if (printed) *printed = captured_stderr();
    return ran;
  }
  int count_line(const std::string& line) {
    const std::vector<std::string> log = port_log();
    return int(std::count(log.begin(), log.end(), line));
  }
  size_t first_line(const std::string& line) {
    const std::vector<std::string> log = port_log();
    return size_t(std::find(log.begin(), log.end(), line) - log.begin());
  }
  uint8_t effect_byte(uint16_t i) { return guest_memory[mem_linear(ds_word(EFFECTS_SEGMENT), i)]; }
};

TEST_F(SoundSetupTest, SoundBlasterFoundAt220hOnIrq7) {
  const uint32_t irq2_vector = vector(IRQ2_VECTOR);
  const uint32_t irq7_vector = vector(IRQ7_VECTOR);
  cpu.bx = 0x1234;
  cpu.bp = 0x5678;
  ASSERT_TRUE(call(INIT_SOUND, SET_UP_FRAMES));
  EXPECT_EQ(returned.bx, called.bx);
  EXPECT_EQ(returned.bp, called.bp);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);

  // 210h was tried first and did not answer; 220h did.
  EXPECT_LT(first_line("out 216 01"), first_line("out 226 01"));
  EXPECT_EQ(cs_word(SB_BASE_PORT), 0x220);
  EXPECT_EQ(cs_word(SB_READ_DATA_PORT), 0x22A);
  EXPECT_EQ(cs_word(SB_WRITE_PORT), 0x22C);
  EXPECT_EQ(cs_word(SB_STATUS_PORT), 0x22E);

  // The test transfer: DMA channel 1 set for 17 bytes from address 0 in the single-cycle
  // read mode that the block chain keeps using, then the DSP's 8-bit output of 17 bytes.
  const std::vector<std::string> log = port_log();
  const std::vector<std::string> dma_setup = {"out a 05", "out c 00", "out b 49",
                                              "out 2 00", "out 2 00", "out 83 00",
                                              "out 3 10", "out 3 00", "out a 01"};
  const auto dma_at = std::search(log.begin(), log.end(), dma_setup.begin(), dma_setup.end());
  ASSERT_NE(dma_at, log.end()) << "the probe's DMA set-up";
  std::vector<std::string> dsp_after;
  for (auto it = dma_at; it != log.end() && dsp_after.size() < 3; ++it) {
    if (it->rfind("out 22c ", 0) == 0) dsp_after.push_back(*it);
  }
  const std::vector<std::string> output_17 = {"out 22c 14", "out 22c 10", "out 22c 00"};
  EXPECT_EQ(dsp_after, output_17);
  EXPECT_EQ(dma1.mode, 0x49);
  // Its time base: 10 vertical retraces from the probe's mask to the first DSP command,
  // 2 from the end of the transfer command to the speaker-off command. A wait ends at the
  // status read that finds a retrace begun after one that did not.
  const auto retraces = [&](const std::string& from, const std::string& to) {
    auto it = std::find(log.begin(), log.end(), from);
    const auto end = std::find(it, log.end(), to);
    int started = 0, was_on = 1;
    for (; it != end; ++it) {
      if (it->rfind("in 3da ", 0) != 0) continue;
      const int on = (std::stoi(it->substr(7), nullptr, 16) & 0x08) != 0;
      started += on && !was_on;
      was_on = on;
    }
    return started;
  };
  EXPECT_EQ(retraces("out 21 53", "out 22c d1"), 10);
  EXPECT_EQ(retraces("out 22c 00", "out 22c d3"), 2);

  // The test transfer raised IRQ 7 once; the probe vectors are back.
  EXPECT_EQ(ds_byte(IRQ_PROBE_FLAGS + 7), 1);
  EXPECT_EQ(ds_byte(IRQ_PROBE_FLAGS + 2), 0);
  EXPECT_EQ(cs_byte(PROBE_VECTORS_SWAPPED), 0);
  EXPECT_EQ(vector(IRQ2_VECTOR), irq2_vector);
  EXPECT_EQ(ds_byte(SB_IRQ), 7);
  EXPECT_EQ(pic.imr, ds_byte(SAVED_IMR) & ~IRQ7_BIT);
  EXPECT_EQ(vector(IRQ7_VECTOR), uint32_t(CODE_SEGMENT) << 16 | SB_INTERRUPT_HANDLER);
  EXPECT_EQ(ds_word(SB_OLD_VECTOR), irq7_vector & 0xFFFF);
  EXPECT_EQ(ds_word(SB_OLD_VECTOR + 2), irq7_vector >> 16);

  // The volume table: (v * s) >> 6, 65 rows of 64, ending at DS:2300.
  for (int v : {0, 1, 32, 63, 64}) {
    for (int s = 0; s < 64; ++s) {
      ASSERT_EQ(ds_byte(uint16_t(VOLUME_TABLE + 64 * v + s)), (v * s) >> 6) << v << " " << s;
    }
  }
  EXPECT_EQ(VOLUME_TABLE + 65 * 64, VOLUME_TABLE_END);

  // The buffers' DMA addresses, the music buffer, the effects converted, 8403 Hz.
  EXPECT_EQ(ds_byte(DMA_DESCRIPTOR_A), 0);
  EXPECT_EQ(ds_word(DMA_DESCRIPTOR_A + 1), 0xC1B9);
  EXPECT_EQ(ds_word(DMA_DESCRIPTOR_B + 1), 0xC261);
  EXPECT_EQ(ds_word(EFFECTS_SEGMENT), TEST_HEAP_SEGMENT);
  EXPECT_EQ(ds_word(EFFECTS_SIZE_PARAGRAPHS), 4);
  EXPECT_EQ(ds_word(MUSIC_SEGMENT), TEST_HEAP_SEGMENT + 4);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_SEGMENT + 4 + MUSIC_BUFFER_PARAGRAPHS);
  EXPECT_EQ(effect_byte(0), 0x20);
  EXPECT_EQ(effect_byte(1), 0x3F);
  EXPECT_EQ(effect_byte(2), 0x00);
  EXPECT_EQ(effect_byte(3), 0x1F);
  EXPECT_EQ(effect_byte(4), 0x20);  // 00h of the ramp
  EXPECT_EQ(sb.rate, 8403u);
  EXPECT_EQ(sb.speaker_on, 1u);
  EXPECT_EQ(cs_byte(BLASTER_MODE), 1);
  EXPECT_EQ(cs_byte(ADLIB_MODE), 0);
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT);

  // The effect offsets: the running sums of the lengths.
  uint16_t sum = 0;
  for (uint16_t n = 0; n < SOUND_EFFECT_COUNT; ++n) {
    EXPECT_EQ(ds_word(uint16_t(SOUND_EFFECT_TABLE + 4 * n)), sum) << "effect " << n;
    sum = uint16_t(sum + effect_lengths[n]);
  }
  EXPECT_EQ(effects_loads, 1);
  EXPECT_TRUE(calls(PROMPT_WAIT_ENTER).empty());
}

// The effects file as the game's folder holds it, packed by our own encoder, through the
// game's own loader: the unpacked bytes at the heap top become the effects data, the
// loader's reservation (one paragraph more than the bytes fill) its size, and every byte
// of it is converted.
TEST_F(SoundSetupTest, PackedEffectsFileIsLoadedAndConverted) {
  effects_data.clear();
  for (int i = 0; i < 1000; ++i) effects_data.push_back(uint8_t(i * 37 + (i >> 3)));
  std::vector<uint8_t> file;
  ASSERT_EQ(sqz_pack_huffman(effects_data.data(), effects_data.size(), &file), 1);
  folder.write("EFFECTS.SQZ", file);
  unstub(LOAD_PACKED_FILE);
  ASSERT_TRUE(call(INIT_SOUND, SET_UP_FRAMES));
  EXPECT_EQ(effects_loads, 0) << "the game's loader, not the stand-in";
  const uint16_t paragraphs = uint16_t(effects_data.size() / 16 + 1);
  EXPECT_EQ(ds_word(EFFECTS_SEGMENT), TEST_HEAP_SEGMENT);
  EXPECT_EQ(ds_word(EFFECTS_SIZE_PARAGRAPHS), paragraphs);
  EXPECT_EQ(ds_word(MUSIC_SEGMENT), TEST_HEAP_SEGMENT + paragraphs);
  EXPECT_EQ(cs_byte(BLASTER_MODE), 1);
  for (uint16_t i = 0; i < effects_data.size(); ++i) {
    ASSERT_EQ(effect_byte(i), uint8_t(effects_data[i] + 0x80) >> 2) << i;
  }
}

TEST_F(SoundSetupTest, LineThatCountedTwiceIsNoAnswerAndTheSpeakerIsUsed) {
  set_ds_byte(IRQ_PROBE_FLAGS + 7, 1);  // the flag byte is never cleared
  set_cs_byte(CPU_CLASS, 3);
  ASSERT_TRUE(call(INIT_SOUND, SET_UP_FRAMES));
  EXPECT_EQ(ds_byte(IRQ_PROBE_FLAGS + 7), 2);
  EXPECT_EQ(cs_byte(PROBE_VECTORS_SWAPPED), 0);
  EXPECT_EQ(pic.imr, ds_byte(SAVED_IMR)) << "the mask as it was";
  EXPECT_EQ(cs_byte(BLASTER_MODE), 0);
  EXPECT_EQ(cs_byte(ADLIB_MODE), 0);  // ports 388h/389h read FFh: no OPL
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), 0);
  // The speaker: the effects data given up, channel 2 square wave, gate and speaker on.
  EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(EFFECTS_SEGMENT));
  EXPECT_EQ(count_line("out 43 b6"), 1);
  EXPECT_EQ(port61_value & 3, 3);
  EXPECT_EQ(effect_byte(1), 0x7F) << "not converted";
}

TEST_F(SoundSetupTest, TwoLinesThatAnsweredAreNoAnswer) {
  set_ds_byte(IRQ_PROBE_FLAGS + 2, 1);  // left from before: IRQ 2 counts as answering too
  ASSERT_TRUE(call(INIT_SOUND, SET_UP_FRAMES));
  EXPECT_EQ(ds_byte(IRQ_PROBE_FLAGS + 7), 1);
  EXPECT_EQ(cs_byte(BLASTER_MODE), 0);
  EXPECT_EQ(pic.imr, ds_byte(SAVED_IMR));
}

TEST_F(SoundSetupTest, ProbeHandlerCountsAcknowledgesAndChains) {
  constexpr uint16_t REPLACED_HANDLER = 0xFFE0;  // no game code there
  set_cs_word(SB_STATUS_PORT, 0x22E);
  set_ds_word(IRQ_PROBE_TABLE + 4 * 2, REPLACED_HANDLER);
  set_ds_word(IRQ_PROBE_TABLE + 4 * 2 + 2, CODE_SEGMENT);
  set_ds_byte(IRQ_PROBE_FLAGS + 2, 4);
  stub_interrupt(REPLACED_HANDLER);
  cpu.ax = 0x1234, cpu.dx = 0x5678;
  enter_interrupt_frame();
  ASSERT_TRUE(run_from(IRQ2_PROBE_HANDLER));
  EXPECT_EQ(ds_byte(IRQ_PROBE_FLAGS + 2), 5);
  const std::vector<std::string> expected = {"in 22e 7f", "out 20 20"};
  EXPECT_EQ(port_log(), expected);
  ASSERT_EQ(calls(REPLACED_HANDLER).size(), 1u);
  EXPECT_EQ(calls(REPLACED_HANDLER)[0].regs.ax, 0x1234) << "registers back before the chain";
  EXPECT_EQ(calls(REPLACED_HANDLER)[0].regs.dx, 0x5678);
}

TEST_F(SoundSetupTest, AdlibSampleModeWithAnOplOnItsPorts) {
  struct Case {
    uint8_t cpu_class;
    int adlib;
  } cases[] = {{2, 1}, {3, 1}, {1, 0}};
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    install_adlib_stub();
    set_ds_byte(IRQ_PROBE_FLAGS + 7, 1);  // no Sound Blaster answer
    set_cs_byte(CPU_CLASS, c.cpu_class);
    stub_interrupt(SAMPLE_TIMER_INTERRUPT_HANDLER, [](StubContext&) { io_port_out(0x20, 0x20); });
    ASSERT_TRUE(call(INIT_SOUND, SET_UP_FRAMES)) << int(c.cpu_class);
    EXPECT_EQ(cs_byte(ADLIB_MODE), c.adlib) << int(c.cpu_class);
    const std::vector<std::pair<uint8_t, uint8_t>> detection = {
        {0x01, 0x20}, {0x04, 0x63}, {0x04, 0x23}, {0x04, 0x43}};
    ASSERT_GE(adlib_writes.size(), detection.size());
    EXPECT_TRUE(std::equal(detection.begin(), detection.end(), adlib_writes.begin()));
    if (!c.adlib) {
      EXPECT_EQ(adlib_writes.size(), detection.size());
      EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(EFFECTS_SEGMENT)) << "the speaker path";
      continue;
    }
    const std::vector<std::pair<uint8_t, uint8_t>> setup = {
        {0x01, 0x20}, {0xBD, 0x00}, {0xB0, 0x00}, {0x20, 0x21}, {0x60, 0xF0}, {0x80, 0xF0},
        {0xC0, 0x01}, {0xE0, 0x00}, {0x43, 0x3F}, {0x04, 0x60}, {0x02, 0xF3}, {0xA0, 0x8F},
        {0xB0, 0x2E}, {0x04, 0x23}, {0xA0, 0x00}, {0xB0, 0x20}, {0x40, 0x3F}};
    ASSERT_EQ(adlib_writes.size(), detection.size() + setup.size());
    EXPECT_TRUE(std::equal(setup.begin(), setup.end(), adlib_writes.begin() + 4));
    EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT);
    EXPECT_EQ(vector(TIMER_VECTOR), uint32_t(CODE_SEGMENT) << 16 | SAMPLE_TIMER_INTERRUPT_HANDLER);
    EXPECT_EQ(pit[0].reload, 0x8Eu);
    ASSERT_TRUE(run_idle_frames(1));
    EXPECT_GT(calls(SAMPLE_TIMER_INTERRUPT_HANDLER).size(), 20u) << "the sample timer runs";
    EXPECT_EQ(effect_byte(1), 0x7F) << "the AdLib plays the signed samples";
    EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(EFFECTS_SEGMENT) + 4) << "the effects kept";
  }
}

// The register writer's delays are counted LOOPs, and their instructions are the time the
// OPL gets: 5 after the register and 35 after the value below processor class 3, 40 and
// 280 from class 3 on. The class is tested first; each path writes the register itself.
// Measured between a call made from a stand-in and its return.
TEST_F(SoundSetupTest, RegisterWriterDelaysByProcessorClass) {
  constexpr uint16_t CALLER = 0xFFE0, RETURN_POINT = 0xFFE4;  // no game code there
  struct Case {
    uint8_t cpu_class;
    uint64_t instructions;
  } cases[] = {
      {2, 5 + 2 + 1 + 5 + 3 + 1 + 35 + 4},    // the short delays
      {3, 5 + 2 + 1 + 40 + 3 + 1 + 280 + 4},  // the long ones
  };
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    bus.clear();
    stub(CALLER, [](StubContext& x) {
      push(x.s, RETURN_POINT);
      x.s.ip = ADLIB_WRITE_REGISTER;
      x.handled = 1;
    });
    stub(RETURN_POINT);
    set_cs_byte(CPU_CLASS, c.cpu_class);
    cpu.ax = 0x21B0;  // register B0h := 21h
    cpu.cx = 0x1234;
    cpu.dx = 0x5678;
    ASSERT_TRUE(call(CALLER));
    const std::vector<std::string> writes = {"out 388 b0", "out 389 21"};
    EXPECT_EQ(port_log(), writes) << int(c.cpu_class);
    ASSERT_EQ(calls(RETURN_POINT).size(), 1u);
    const CpuState back = calls(RETURN_POINT)[0].regs;
    // The stand-in caller's own cycle comes first.
    EXPECT_EQ(back.cycles - calls(CALLER)[0].regs.cycles - 1, c.instructions) << int(c.cpu_class);
    EXPECT_EQ(back.ax, 0x21B0);
    EXPECT_EQ(back.cx, 0x1234);
    EXPECT_EQ(back.dx, 0x5678);
  }
}

TEST_F(SoundSetupTest, OplWhoseTimerNeverRunsOutIsNotFound) {
  struct Case {
    const char* what;
    uint8_t timers_that_run;
    size_t writes, status_reads;
  } cases[] = {
      {"timer 1 never runs out", 0x20, 3, 2 * 65535},
      {"timer 2 never runs out", 0x40, 4, 2 * 65535},  // and one read of 40h
  };
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    bus.clear();
    install_adlib_stub(c.timers_that_run);
    set_ds_byte(IRQ_PROBE_FLAGS + 7, 1);  // no Sound Blaster answer
    set_cs_byte(CPU_CLASS, 3);
    ASSERT_TRUE(call(INIT_SOUND, SET_UP_FRAMES)) << c.what;
    EXPECT_EQ(cs_byte(ADLIB_MODE), 0) << c.what;
    EXPECT_EQ(adlib_writes.size(), c.writes) << c.what;
    EXPECT_EQ(size_t(count_line("in 388 00")), c.status_reads) << c.what;
    EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(EFFECTS_SEGMENT)) << c.what << ": the speaker";
  }
}

TEST_F(SoundSetupTest, SoundDisabledChangesNothingButTheSavedMask) {
  set_cs_byte(SOUND_ENABLED, 0);
  set_ds_byte(SAVED_IMR, 0x5A);
  ASSERT_TRUE(call(INIT_SOUND));
  EXPECT_EQ(ds_byte(SAVED_IMR), pic.imr);
  EXPECT_EQ(effects_loads, 0);
  EXPECT_EQ(cs_byte(BLASTER_MODE), 0);
  EXPECT_EQ(cs_byte(ADLIB_MODE), 0);
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), 0);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_SEGMENT);
}

TEST_F(SoundSetupTest, TooLittleMemoryForMusic) {
  struct Case {
    const char* what;
    uint16_t memory_top;
    uint16_t switch_flags;
    int told;
    int music;  // the music buffer reserved
  } cases[] = {
      {"memory short", uint16_t(HARNESS_STACK_SEGMENT + 0x7CFF), 0, 1, 0},
      {"music already off", uint16_t(HARNESS_STACK_SEGMENT + 0x7CFF), SWITCH_NO_MUSIC, 0, 0},
      {"just enough", uint16_t(HARNESS_STACK_SEGMENT + 0x7D00), 0, 0, 1},
  };
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    set_cs_word(MEMORY_TOP, c.memory_top);
    set_cs_word(SWITCH_FLAGS, c.switch_flags);
    testing::internal::CaptureStderr();
    const testing::AssertionResult ran = call(INIT_SOUND, SET_UP_FRAMES);
    const std::string text = captured_stderr();
    ASSERT_TRUE(ran) << c.what;
    EXPECT_EQ(int(calls(PROMPT_WAIT_ENTER).size()), c.told) << c.what;
    EXPECT_EQ(text.find("Not enough memory for music") != std::string::npos, c.told != 0) << text;
    EXPECT_EQ(cs_word(SWITCH_FLAGS) & SWITCH_NO_MUSIC, c.music ? 0 : SWITCH_NO_MUSIC) << c.what;
    EXPECT_EQ(ds_word(MUSIC_SEGMENT), c.music ? TEST_HEAP_SEGMENT + 4 : 0) << c.what;
    EXPECT_EQ(ds_word(LOAD_SEGMENT),
              TEST_HEAP_SEGMENT + 4 + (c.music ? MUSIC_BUFFER_PARAGRAPHS : 0))
        << c.what;
    EXPECT_EQ(cs_byte(BLASTER_MODE), 1) << c.what << ": effects still play";
  }
}

TEST_F(SoundSetupTest, DmaPageAndOffset) {
  struct Case {
    uint16_t segment, offset;
    uint8_t page;
    uint16_t address;
  } cases[] = {
      {0x0B0F, 0x10C9, 0x00, 0xC1B9},  // the first mix buffer
      {0x1FFF, 0x0FF0, 0x02, 0x0FE0},  // linear 20FE0h: inside its page
      {0x0FFF, 0x0000, 0x00, 0xC309},  // offset FFF0h would cross: the spare buffer
      {0x0FF5, 0x0007, 0x00, 0xFF57},  // the highest offset kept
      {0x0FF5, 0x0008, 0x00, 0xC309},  // FF58h: the spare, though the block would still fit
  };
  for (const Case& c : cases) {
    cpu.dx = c.segment;
    cpu.cx = c.offset;
    cpu.ax = 0xBEEF;
    ASSERT_TRUE(call(DMA_PAGE_AND_OFFSET));
    EXPECT_EQ(returned.cx, c.page) << std::hex << c.segment;
    EXPECT_EQ(returned.dx, c.address) << std::hex << c.segment;
    EXPECT_EQ(returned.ax, called.ax);
  }
}

// The DSP write without a time-out keeps AX and DX, which it uses for the byte and the port.
TEST_F(SoundSetupTest, DspWriteKeepsAxAndDx) {
  set_cs_word(SB_WRITE_PORT, 0x22C);
  cpu.ax = 0xA5D1;  // AL: speaker on
  cpu.dx = 0x1234;
  ASSERT_TRUE(call(SB_DSP_WRITE));
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_EQ(returned.dx, called.dx);
  const std::vector<std::string> log = port_log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "out 22c d1");
}

// A DSP that never gets ready: its write-status port reads busy.
int busy_before(BusAccessKind kind, uint32_t address, uint8_t* value) {
  if (kind != BUS_PORT_IN || address != 0x22C) return 0;
  *value = 0xFF;
  if (busy_below && busy_below->after) busy_below->after(kind, address, *value);
  return 1;
}
void busy_after(BusAccessKind kind, uint32_t address, uint8_t value) {
  if (busy_below && busy_below->after) busy_below->after(kind, address, value);
}
BusObserver busy_dsp{busy_before, busy_after};

TEST_F(SoundSetupTest, DspThatStaysBusyIsGivenUpAfterTenPasses) {
  const uint32_t irq7_vector = vector(IRQ7_VECTOR);
  std::string text;
  ASSERT_TRUE(init_sound_over(&busy_dsp, &text));
  // The first DSP write (speaker on, during the probe) polled 10 x 65,535 times.
  EXPECT_EQ(count_line("in 22c ff"), 10 * 65535);
  EXPECT_NE(text.find("Sound card does not answer"), std::string::npos) << text;
  EXPECT_EQ(calls(PROMPT_WAIT_ENTER).size(), 1u);
  EXPECT_EQ(cs_byte(PROBE_VECTORS_SWAPPED), 0) << "the probe vectors put back";
  EXPECT_EQ(vector(IRQ7_VECTOR), irq7_vector);
  EXPECT_EQ(pic.imr, ds_byte(SAVED_IMR));
  EXPECT_EQ(cs_byte(BLASTER_MODE), 0);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(EFFECTS_SEGMENT)) << "on to the speaker";
}

// No card at any base: the ports 210h-26Fh read FFh and take no writes.
int no_card_before(BusAccessKind kind, uint32_t address, uint8_t* value) {
  if ((kind != BUS_PORT_IN && kind != BUS_PORT_OUT) || address < 0x210 || address > 0x26F)
    return 0;
  if (kind == BUS_PORT_IN) *value = 0xFF;
  busy_after(kind, address, *value);
  return 1;
}
BusObserver no_card{no_card_before, busy_after};

TEST_F(SoundSetupTest, NoDspAtAnyOfTheSixBases) {
  ASSERT_TRUE(init_sound_over(&no_card));
  std::vector<std::string> resets;
  for (const std::string& line : port_log()) {
    if (line.size() == 10 && line.rfind("out 2", 0) == 0 && line.substr(6) == "6 01")
      resets.push_back(line);
  }
  const std::vector<std::string> bases = {"out 216 01", "out 226 01", "out 236 01",
                                          "out 246 01", "out 256 01", "out 266 01"};
  EXPECT_EQ(resets, bases);
  EXPECT_EQ(cs_byte(BLASTER_MODE), 0);
  EXPECT_EQ(pic.imr, ds_byte(SAVED_IMR));
  EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(EFFECTS_SEGMENT)) << "on to the speaker";
  EXPECT_TRUE(calls(PROMPT_WAIT_ENTER).empty());
}

// A DSP that is busy for a number of polls of its write port, then ready. The time-out
// write's LOOPNZ ends a pass with CX = 0 after 65,535 polls whatever the last one read, and
// such a pass counts as a miss: ready at the last poll of a pass is only seen by the first
// poll of the next pass, and ready at the last poll of the tenth pass is not seen at all.
int dsp_busy_polls = 0;
int dsp_polls_seen = 0;
int busy_polls_before(BusAccessKind kind, uint32_t address, uint8_t* value) {
  if (kind != BUS_PORT_IN || address != 0x22C) return 0;
  dsp_polls_seen += 1;
  if (dsp_polls_seen > dsp_busy_polls) return 0;
  return busy_before(kind, address, value);
}
BusObserver busy_polls_dsp{busy_polls_before, busy_after};

TEST_F(SoundSetupTest, DspReadyAtThePassesLastPollCountsAsAMiss) {
  constexpr int POLLS_PER_PASS = 65535;
  struct Case {
    const char* what;
    int busy_polls;
    int polls_before_first_command;  // 0: the set-up gave up
  } cases[] = {
      {"ready at the first pass's last poll", POLLS_PER_PASS - 1, POLLS_PER_PASS + 1},
      {"ready a poll earlier", POLLS_PER_PASS - 2, POLLS_PER_PASS - 1},
      {"ready at the tenth pass's last poll", 10 * POLLS_PER_PASS - 1, 0},
  };
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    bus.clear();
    dsp_busy_polls = c.busy_polls;
    dsp_polls_seen = 0;
    std::string printed;
    ASSERT_TRUE(init_sound_over(&busy_polls_dsp, &printed)) << c.what;
    const std::vector<std::string> log = port_log();
    const auto first_command = std::find(log.begin(), log.end(), "out 22c d1");
    const int polls = int(std::count_if(log.begin(), first_command, [](const std::string& l) {
      return l.rfind("in 22c ", 0) == 0;
    }));
    if (c.polls_before_first_command == 0) {
      EXPECT_TRUE(first_command == log.end()) << c.what << ": no command taken";
      EXPECT_EQ(polls, 10 * POLLS_PER_PASS) << c.what;
      EXPECT_EQ(cs_byte(BLASTER_MODE), 0) << c.what;
      EXPECT_EQ(calls(PROMPT_WAIT_ENTER).size(), 1u) << c.what;
    } else {
      EXPECT_EQ(polls, c.polls_before_first_command) << c.what;
      EXPECT_EQ(cs_byte(BLASTER_MODE), 1) << c.what;
      EXPECT_TRUE(calls(PROMPT_WAIT_ENTER).empty()) << c.what;
    }
  }
}

// A DSP that takes a number of commands and then stays busy: the sample-mode set-up at the
// end of init_sound_blaster gives up at the command that is not taken, by the failure exit
// (saved mask back, carry), and init_sound goes on to the AdLib and speaker paths. What the
// set-up did before the failing command stays: the card's vector, the converted effects,
// the output bit, and the speaker as the last taken command left it.
int dsp_commands_taken = 0;
int dsp_commands_before_busy = 0;
int busy_later_before(BusAccessKind kind, uint32_t address, uint8_t* value) {
  if (kind != BUS_PORT_IN || address != 0x22C || dsp_commands_taken < dsp_commands_before_busy)
    return 0;
  return busy_before(kind, address, value);
}
void busy_later_after(BusAccessKind kind, uint32_t address, uint8_t value) {
  if (kind == BUS_PORT_OUT && address == 0x22C) dsp_commands_taken += 1;
  busy_after(kind, address, value);
}
BusObserver busy_later_dsp{busy_later_before, busy_later_after};

struct SampleModeFailure {
  const char* what;
  int commands_taken;  // before the DSP turns busy
  int speaker_on;      // as the last taken command left it
};

class SampleModeDspTimeout : public SoundSetupTest,
                             public testing::WithParamInterface<SampleModeFailure> {};

TEST_P(SampleModeDspTimeout, GivesUpAtTheCommandNotTaken) {
  const SampleModeFailure& c = GetParam();
  // The probe's commands: speaker on, time constant, 15,873 Hz, the 16-byte transfer
  // (14h and its length), speaker off. Then the sample mode's: speaker on, 40h, 8,403 Hz.
  const std::vector<std::string> commands = {"out 22c d1", "out 22c 40", "out 22c c1",
                                             "out 22c 14", "out 22c 10", "out 22c 00",
                                             "out 22c d3", "out 22c d1", "out 22c 40",
                                             "out 22c 89"};
  dsp_commands_taken = 0;
  dsp_commands_before_busy = c.commands_taken;
  std::string text;
  ASSERT_TRUE(init_sound_over(&busy_later_dsp, &text));

  std::vector<std::string> taken;
  for (const std::string& line : port_log()) {
    if (line.rfind("out 22c ", 0) == 0) taken.push_back(line);
  }
  EXPECT_EQ(taken, std::vector<std::string>(commands.begin(),
                                            commands.begin() + c.commands_taken));
  EXPECT_NE(text.find("Sound card does not answer"), std::string::npos) << text;
  EXPECT_EQ(calls(PROMPT_WAIT_ENTER).size(), 1u);
  EXPECT_EQ(pic.imr, ds_byte(SAVED_IMR)) << "the saved mask back: IRQ 7 closed again";
  EXPECT_EQ(cs_byte(BLASTER_MODE), 0);
  EXPECT_EQ(cs_byte(ADLIB_MODE), 0);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), ds_word(EFFECTS_SEGMENT)) << "on to the speaker";
  EXPECT_EQ(vector(IRQ7_VECTOR), uint32_t(CODE_SEGMENT) << 16 | SB_INTERRUPT_HANDLER);
  EXPECT_EQ(effect_byte(0), 0x20) << "the effects stay converted";
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT);
  EXPECT_EQ(sb.speaker_on, uint32_t(c.speaker_on));
  EXPECT_EQ(sb.rate, 15873u) << "the probe's rate: 8,403 Hz was never set";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SampleModeDspTimeout,
    testing::Values(SampleModeFailure{"speaker on", 7, 0},
                    SampleModeFailure{"time constant", 8, 1},
                    SampleModeFailure{"rate", 9, 1}),
    [](const testing::TestParamInfo<SampleModeFailure>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// A monochrome adapter (CRTC at 3B4h in the BIOS data area): the wait polls 3BAh for bit 0,
// first for its end, then for its start, and keeps AX and DX.
TEST_F(SoundSetupTest, RetraceWaitOnAMonochromeAdapterPollsItsStatusPort) {
  constexpr uint16_t BIOS_CRTC_BASE = 0x0463;  // 0040:0063
  mem_write_word(0, BIOS_CRTC_BASE, 0x03B4);
  cpu.es = 0;
  cpu.ax = 0x1234;
  cpu.dx = 0x5678;
  ASSERT_TRUE(call(WAIT_VERTICAL_RETRACE));
  const std::vector<std::string> log = port_log();
  ASSERT_GE(log.size(), 2u);
  for (const std::string& line : log) EXPECT_EQ(line.substr(0, 7), "in 3ba ") << line;
  const auto status = [&](size_t i) { return std::stoi(log[i].substr(7), nullptr, 16); };
  EXPECT_EQ(status(log.size() - 1) & 0x01, 0x01) << "ends once the display is blanked";
  EXPECT_EQ(status(log.size() - 2) & 0x01, 0x00) << "after a read without blanking";
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_EQ(returned.dx, called.dx);
}

// The wait looks only at its adapter's bit: in every read the other of bits 0 and 3 flips,
// which must end neither of its two loops, so it takes all six values and returns on the last.
TEST_F(SoundSetupTest, RetraceWaitLooksOnlyAtItsAdaptersBit) {
  constexpr uint16_t BIOS_CRTC_BASE = 0x0463;  // 0040:0063
  struct Case {
    uint16_t crtc_base;
    uint16_t status_port;
    std::vector<uint8_t> reads;
  };
  const Case cases[] = {
      {0x03D4, 0x03DA, {0x09, 0x08, 0x01, 0x00, 0x01, 0x09}},  // colour: bit 3, retrace
      {0x03B4, 0x03BA, {0x09, 0x01, 0x08, 0x00, 0x08, 0x09}},  // monochrome: bit 0
  };
  for (const Case& c : cases) {
    mem_write_word(0, BIOS_CRTC_BASE, c.crtc_base);
    cpu.es = 0;
    port_script = PortScript{c.status_port, c.reads, 0};
    bus_observer->before = scripted_port_in;
    const testing::AssertionResult ran = call(WAIT_VERTICAL_RETRACE);
    bus_observer->before = nullptr;
    ASSERT_TRUE(ran) << std::hex << c.status_port;
    EXPECT_EQ(port_script.next, c.reads.size()) << std::hex << c.status_port;
  }
}

}  // namespace

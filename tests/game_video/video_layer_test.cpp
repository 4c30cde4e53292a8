// The video layer on the emulated VGA: the adapter test and its failure, the mode set with
// the level's palette, the page flip seen in the rendered frames, the retrace and tick
// waits driven by the frame scheduler, the write modes and the attribute switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/ports.h"
#include "tests/game_video/video_test_support.h"
#include "tests/support/port_script.h"

namespace {

constexpr int VIDEO_VECTOR = 0x10;
// A free IP of the code segment where a stand-in for the BIOS video service sits.
constexpr uint16_t VIDEO_STAND_IN = 0x9D00;
constexpr uint16_t DETECT_FAILED = 0x441F;     // the game's bytes, run by the interpreter
constexpr uint16_t DETECT_PRINT_FAILURE = 0x4434;
constexpr uint16_t ARITHMETIC_FLAGS = FLAG_CF | FLAG_PF | FLAG_AF | FLAG_ZF | FLAG_SF | FLAG_OF;

class VideoLayerTest : public VideoHarness {
 protected:
  // The BIOS video service as an adapter that sets mode 0Dh and then misbehaves in one
  // graphics controller register.
  void stand_in_video_service(uint8_t gc_register, uint8_t value) {
    // Captured by value because the handler runs later, when the routine asks the BIOS for the
    // mode. The bad value goes in after the mode set, so that it is what the plane test meets. The
    // vector stays hooked for the rest of the test.
    stub_interrupt(VIDEO_STAND_IN, [gc_register, value](StubContext&) {
      vga_set_mode(0x0D);
      vga.gc[gc_register] = value;
    });
    set_vector(VIDEO_VECTOR, CODE_SEGMENT, VIDEO_STAND_IN);
  }
  static std::string port_line(const char* kind, int port, uint8_t value) {
    char line[32];
    std::snprintf(line, sizeof line, "%s %x %02x", kind, port, value);
    return line;
  }
  std::vector<std::string> ports_from(size_t first) {
    std::vector<std::string> all = port_log();
    // Clamped so that a start beyond the log gives an empty list instead of an invalid range.
    return std::vector<std::string>(all.begin() + std::min(first, all.size()), all.end());
  }
};

TEST_F(VideoLayerTest, PlaneTestPassesOnTheEmulatedVga) {
  mark_registers();
  ASSERT_TRUE(call(TEST_EGA_PLANES));
  EXPECT_EQ(returned.flags & FLAG_CF, 0);
  EXPECT_TRUE(kept("bx cx si di bp")) << "only AX, DX and ES change";
  EXPECT_EQ(vga.planes[0][0x2000], 0x51) << "A0h rotated right by 1, OR the latched 01h";
  EXPECT_EQ(vga.gc[GC_DATA_ROTATE], ROTATE_RIGHT_1_OR) << "left set for the mode set to clear";
  EXPECT_EQ(returned.es, VIDEO_SEGMENT);
}

TEST_F(VideoLayerTest, PlaneTestFailsOnAnAdapterThatDoesNotKeepTheBytes) {
  struct Case {
    const char* what;
    uint8_t gc_register, value;
  };
  const Case cases[] = {
      {"video memory mapped at B000h: the first byte is not kept", 6, 0x09},
      {"bit mask 01h: the rotated byte is not written", 8, 0x01},
  };
  for (const Case& c : cases) {
    stand_in_video_service(c.gc_register, c.value);
    // Cleared first, so that the carry seen afterwards is the routine's failure signal and not a
    // leftover.
    cpu.flags &= uint16_t(~FLAG_CF);
    ASSERT_TRUE(call(TEST_EGA_PLANES)) << c.what;
    EXPECT_NE(returned.flags & FLAG_CF, 0) << c.what;
  }
}

TEST_F(VideoLayerTest, AdapterTestWritesAndReadsBackTheDacThenSetsVga) {
  std::vector<uint8_t> values(30);
  // Every value has bits 6 and 7 set, which the DAC does not keep: i = 1 gives C7h and reads back
  // as 07h, and the routine must accept that as equal. Thirty values are ten colours, from 40h up.
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(0xC0 | (i * 7));
  set_ds_bytes(DAC_TEST_VALUES, values);
  ASSERT_EQ(cs_byte(DISPLAY_ADAPTER), DISPLAY_ADAPTER_UNKNOWN);
  ASSERT_TRUE(call(DETECT_OR_SET_VIDEO));
  EXPECT_EQ(cs_byte(DISPLAY_ADAPTER), DISPLAY_ADAPTER_VGA);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  // The DAC traffic: colour 40h and 30 writes, colour 40h and 30 reads of the same values.
  std::vector<std::string> expected = {port_line("out", 0x3C8, 0x40)};
  for (uint8_t v : values) expected.push_back(port_line("out", 0x3C9, v & 0x3F));
  expected.push_back(port_line("out", 0x3C7, 0x40));
  for (uint8_t v : values) expected.push_back(port_line("in", 0x3C9, v & 0x3F));
  std::vector<std::string> dac_traffic;
  for (const std::string& line : port_log()) {
    // The port is the second word of the line, three hex digits: "out 3c8 40" gives "3c8".
    // Accesses to other ports are left out of the comparison.
    const std::string port = line.substr(line.find(' ') + 1, 3);
    if (port == "3c7" || port == "3c8" || port == "3c9") dac_traffic.push_back(line);
  }
  EXPECT_EQ(dac_traffic, expected);
  EXPECT_EQ(vga.planes[0][0x2000], 0x51) << "the plane test ran";
}

TEST_F(VideoLayerTest, AKnownAdapterOnlyGetsTheMode) {
  const uint8_t adapters[] = {DISPLAY_ADAPTER_VGA, DISPLAY_ADAPTER_FORCED};
  for (uint8_t adapter : adapters) {
    set_cs_byte(DISPLAY_ADAPTER, adapter);
    // A value that is neither page, so finding PAGE_0 afterwards proves that the mode was set
    // again in this round.
    set_ds_word(SHOWN_PAGE, 0x1234);
    const size_t first = bus.size();
    ASSERT_TRUE(call(DETECT_OR_SET_VIDEO));
    EXPECT_EQ(cs_byte(DISPLAY_ADAPTER), adapter);
    EXPECT_EQ(ds_word(SHOWN_PAGE), PAGE_0) << "set_video_mode ran";
    for (const std::string& line : ports_from(first)) {
      EXPECT_EQ(line.find(" 3c7 "), std::string::npos) << "no DAC read-back: " << line;
    }
  }
}

TEST_F(VideoLayerTest, FailedAdapterTestTellsTheUserAndStops) {
  struct Case {
    const char* what;
    int plane_test_fails;
    std::vector<uint8_t> dac_reads;  // the DAC's answers from the first read on
    uint8_t plane_byte;              // plane 0 at 2000h afterwards: did the plane test run
  };
  // The DAC case first: the plane test's stand-in video service stays in place.
  const Case cases[] = {
      {"the fifth DAC colour reads back wrong", 0, {0x00, 0x07, 0x0E, 0x15, 0x3F}, 0x00},
      {"the plane test fails", 1, {}, 0x01},
  };
  // The script's fifth answer is 3Fh where 4 * 7 = 1Ch was written. That failure ends the test
  // before the planes are tried, so the byte at 2000h stays 00h. In the other case bit mask 01h
  // lets only bit 0 of 51h through and the other bits come from the latched 01h, which leaves 01h.
  std::vector<uint8_t> values(30);
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i * 7);
  set_ds_bytes(DAC_TEST_VALUES, values);
  // The game's bytes at 441F come back to 4434: here, run by the interpreter, a mark in BP
  // and a near jump.
  const uint16_t rel = uint16_t(DETECT_PRINT_FAILURE - (DETECT_FAILED + 6));
  // A near jump counts from the instruction after it: both instructions take three bytes, so the
  // base is 441Fh + 6 = 4425h and the distance to 4434h is 0Fh.
  place_code(DETECT_FAILED, {0xBD, uint8_t(DETECT_FAILED), uint8_t(DETECT_FAILED >> 8),  // mov bp
                             0xE9, uint8_t(rel), uint8_t(rel >> 8)});
  set_ds_bytes(ADAPTER_ERROR_TEXT, {'N', 'O', ' ', 'V', 'G', 'A', '$'});
  stub(FATAL_EXIT_HANG);
  for (const Case& c : cases) {
    // The mark in BP and the message are wiped for each case; otherwise the second case could pass
    // on what the first one left.
    cpu.bp = 0;
    if (c.plane_test_fails) stand_in_video_service(8, 0x01);
    const size_t stops = calls(FATAL_EXIT_HANG).size();
    last_dos_message[0] = 0;
    port_script = PortScript{VGA_DAC_DATA, c.dac_reads, 0};
    bus_observer->before = scripted_port_in;
    // Kept in a variable so that the observer is taken off first; ASSERT_TRUE around the call
    // could leave the test with the hook still in place.
    const testing::AssertionResult returned_from_test = call(DETECT_OR_SET_VIDEO);
    bus_observer->before = nullptr;
    ASSERT_TRUE(returned_from_test) << c.what;
    EXPECT_EQ(port_script.next, c.dac_reads.size()) << c.what << ": no DAC read after the wrong one";
    ASSERT_EQ(calls(FATAL_EXIT_HANG).size(), stops + 1) << c.what;
    EXPECT_EQ(calls(FATAL_EXIT_HANG).back().regs.bp, DETECT_FAILED) << c.what << ": 441F ran";
    EXPECT_STREQ(last_dos_message, "NO VGA") << c.what;
    EXPECT_EQ(cs_byte(DISPLAY_ADAPTER), DISPLAY_ADAPTER_UNKNOWN) << c.what;
    EXPECT_EQ(vga.planes[0][0x2000], c.plane_byte) << c.what;
  }
}

TEST_F(VideoLayerTest, ModeSetLoadsPagesPaletteRegistersAndTheLevelsColours) {
  set_ds_byte(LEVEL_NUMBER, 3);
  vga_set_mode(0x0D);  // what the BIOS mode set leaves in DAC colour 16
  // Notes entry 16 as a plain mode set leaves it, before the next line spoils it. Finding the same
  // three bytes after set_mode shows two things: the BIOS mode set loaded the DAC again, and the
  // level's palette stopped after 16 colours of 3 bytes.
  const std::vector<uint8_t> bios_colour16(vga.dac + DAC_PALETTE16_SIZE, vga.dac + DAC_PALETTE16_SIZE + 3);
  vga.dac[DAC_PALETTE16_SIZE] = 0x2A;
  vga.planes[2][0x1000] = 0xAA;
  mark_registers();
  ASSERT_TRUE(set_mode());
  EXPECT_EQ(ds_word(SHOWN_PAGE), PAGE_0);
  EXPECT_EQ(ds_word(DRAW_PAGE), PAGE_1);
  EXPECT_EQ(vga.crtc[CRTC_VERTICAL_RETRACE_END], RETRACE_END_UNPROTECTED);
  EXPECT_EQ(vga.planes[2][0x1000], 0) << "the BIOS mode set clears video memory";
  // With palette register i holding i, colour number i uses DAC entry i, so loading the first 16
  // entries covers every colour of the mode.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vga.attr[i], i) << "palette register " << i;
  const std::vector<uint8_t> palette = level_palette(3);
  for (int i = 0; i < DAC_PALETTE16_SIZE; ++i) EXPECT_EQ(vga.dac[i], palette[i]) << i;
  EXPECT_EQ(std::vector<uint8_t>(vga.dac + DAC_PALETTE16_SIZE, vga.dac + DAC_PALETTE16_SIZE + 3), bios_colour16)
      << "colour 16 is not the level's";
  EXPECT_TRUE(kept("ax bx cx dx si di bp es"));
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
}

TEST_F(VideoLayerTest, TwoFlipsBringThePagesBack) {
  ASSERT_TRUE(set_mode());
  struct Step {
    uint16_t shown, drawn;
    uint8_t start_high;
  };
  // The mode set leaves page 0 shown, so the first flip shows page 1 and the second must restore
  // the start. 20h is the high byte of PAGE_1; as both pages start at a low byte of 00h, only the
  // high register has to change.
  const Step steps[] = {{PAGE_1, PAGE_0, 0x20}, {PAGE_0, PAGE_1, 0x00}};
  for (const Step& step : steps) {
    mark_registers();
    // A foreign DS: the routine has to load the data segment itself to reach the page words, and
    // give the caller's DS back. The flags set next must survive the call too.
    cpu.ds = 0x2468;
    cpu.flags = uint16_t(FLAG_IF | FLAG_RESERVED1 | FLAG_CF | FLAG_ZF | FLAG_OF);
    ASSERT_TRUE(call(FLIP_PAGES));
    EXPECT_EQ(ds_word(SHOWN_PAGE), step.shown);
    EXPECT_EQ(ds_word(DRAW_PAGE), step.drawn);
    EXPECT_EQ(vga.crtc[CRTC_START_ADDRESS_HIGH], step.start_high);
    EXPECT_EQ(vga.crtc[0x0D], 0) << "the low byte is never written";
    EXPECT_TRUE(kept("ax bx dx"));
    EXPECT_EQ(returned.ds, 0x2468);
    EXPECT_EQ(returned.flags & ARITHMETIC_FLAGS, FLAG_CF | FLAG_ZF | FLAG_OF);
  }
}

// Two patterns, one a page, as the game would have drawn them.
void paint_pages() {
  for (int y = 0; y < 200; ++y) {
    for (int byte = 0; byte < BYTES_PER_LINE; ++byte) {
      const int colour0 = 1 + y / 25;     // page 0: eight bands down the screen
      const int colour1 = 8 + byte / 5;   // page 1: eight bars across it
      for (int p = 0; p < 4; ++p) {
        // FFh or 00h in a plane colours all eight pixels of the byte alike. The planes are written
        // directly, so the map mask and write mode left by earlier calls do not matter.
        vga.planes[p][PAGE_0 + y * BYTES_PER_LINE + byte] = ((colour0 >> p) & 1) ? 0xFF : 0x00;
        vga.planes[p][PAGE_1 + y * BYTES_PER_LINE + byte] = ((colour1 >> p) & 1) ? 0xFF : 0x00;
      }
    }
  }
}

TEST_F(VideoLayerTest, AFlipShowsTheOtherPageFromTheNextRetrace) {
  ASSERT_TRUE(set_mode());
  paint_pages();
  FrameImage image = shown_picture();
  EXPECT_TRUE(shows_colour(image, 0, 0, 320, 25, 1));
  EXPECT_TRUE(shows_colour(image, 0, 175, 320, 25, 8));
  const std::vector<uint32_t> before = pixels_of(image);

  ASSERT_TRUE(call(FLIP_PAGES));
  // Rendering by itself passes no retrace; shown_picture below returns the picture with the new
  // start address in effect.
  vga_render_frame(&image);
  EXPECT_EQ(pixels_of(image), before) << "the start address is taken at the next retrace";
  image = shown_picture();
  // Page 1's first bar is bytes 0-4, x 0 to 39, in colour 8; its last is bytes 35-39, from x 280,
  // in colour 8 + 7 = 15.
  EXPECT_TRUE(shows_colour(image, 0, 0, 40, 200, 8));
  EXPECT_TRUE(shows_colour(image, 280, 0, 40, 200, 15));

  // Before and after side by side for the reviewer.
  std::vector<uint32_t> both(640 * 200);
  const std::vector<uint32_t> after = pixels_of(image);
  for (int y = 0; y < 200; ++y) {
    std::copy(before.begin() + y * 320, before.begin() + (y + 1) * 320, both.begin() + y * 640);
    std::copy(after.begin() + y * 320, after.begin() + (y + 1) * 320, both.begin() + y * 640 + 320);
  }
  FrameImage pair;
  pair.width = 640;
  pair.height = 200;
  // The image only points at the pixels, so the vector has to live until write_picture is done.
  pair.pixels = both.data();
  write_picture(pair, "page_flip");
}

TEST_F(VideoLayerTest, FlipAndWaitEndsWhenTheThirdTickComes) {
  ASSERT_TRUE(set_mode());
  stub_pacing_timer();
  // Both counts start equal at 0100h, so the wait needs all three ticks and AX ends at 0103h.
  set_ds_word(LAST_FRAME_TICK, 0x0100);
  set_cs_word(PACING_TICK_COUNT, 0x0100);
  mark_registers();
  cpu.ds = DATA_SEGMENT;
  const uint64_t frame_before = frame_clock.emulated_frame_count;
  ASSERT_TRUE(call(FLIP_PAGES_AND_WAIT_TICK));
  EXPECT_EQ(pacing_ticks(), 3);
  EXPECT_EQ(ds_word(SHOWN_PAGE), PAGE_1);
  EXPECT_EQ(returned.ax, 0x0103) << "as wait_next_frame_tick leaves it";
  EXPECT_TRUE(kept("bx cx dx si di bp es"));
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  // Three ticks of 72.8 Hz are 41 ms: the call spans two or three 70 Hz frames, which the
  // scheduler ran with the processor waiting in the tick loop.
  const uint64_t frames = frame_clock.emulated_frame_count - frame_before;
  // 3 / 72.8 s is 41.2 ms, or 2.9 frames of 14.3 ms; how many frame ends fall within it depends on
  // where in a frame the call starts.
  EXPECT_GE(frames, 2u);
  EXPECT_LE(frames, 3u);
}

TEST_F(VideoLayerTest, RetraceWaitReturnsAtTheStartOfTheNextRetrace) {
  ASSERT_TRUE(set_mode());
  set_cs_byte(DISPLAY_ADAPTER, DISPLAY_ADAPTER_VGA);
  cpu.ax = 0xABCD;
  cpu.dx = 0x1234;
  ASSERT_TRUE(call(WAIT_NEXT_RETRACE));
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_EQ(returned.dx, called.dx);
  uint64_t now = pit_now_ticks();
  EXPECT_GE(now, frame_clock.retrace_start_tick);
  EXPECT_LT(now, frame_clock.retrace_end_tick);

  // Called again inside that retrace: the wait sees it end and returns at the next one,
  // a frame later, having given its slices away to the idle skip meanwhile.
  const uint64_t frame = frame_clock.emulated_frame_count;
  const uint64_t skipped = idle_skipped_cycles;
  ASSERT_TRUE(call(WAIT_NEXT_RETRACE));
  EXPECT_EQ(frame_clock.emulated_frame_count, frame + 1);
  now = pit_now_ticks();
  EXPECT_GE(now, frame_clock.retrace_start_tick);
  EXPECT_LT(now, frame_clock.retrace_end_tick);
  EXPECT_GT(idle_skipped_cycles, skipped);
}

TEST_F(VideoLayerTest, RetraceWaitReadsThePortTheAdapterSays) {
  struct Case {
    uint8_t adapter;
    const char* port;
    uint8_t bit;
  };
  const Case cases[] = {{DISPLAY_ADAPTER_VGA, "3da", STATUS_VERTICAL_RETRACE},
                        {DISPLAY_ADAPTER_MONO, "3ba", MONO_STATUS_RETRACE}};
  ASSERT_TRUE(set_mode());
  for (const Case& c : cases) {
    set_cs_byte(DISPLAY_ADAPTER, c.adapter);
    const size_t first = bus.size();
    ASSERT_TRUE(call(WAIT_NEXT_RETRACE));
    std::vector<uint8_t> reads;
    for (size_t i = first; i < bus.size(); ++i) {
      ASSERT_EQ(bus[i].kind, BUS_PORT_IN);
      ASSERT_EQ(bus[i].address, std::stoul(c.port, nullptr, 16));
      reads.push_back(bus[i].value);
    }
    // The wait first sees out a retrace in progress and then waits for a new one, so the shortest
    // run is a clear read followed by a set one.
    ASSERT_GE(reads.size(), 2u) << c.port;
    EXPECT_NE(reads.back() & c.bit, 0) << c.port << ": it returns on the bit set";
    EXPECT_EQ(reads[reads.size() - 2] & c.bit, 0) << c.port << ": after a read with it clear";
  }
}

TEST_F(VideoLayerTest, RetraceWaitLooksOnlyAtItsAdaptersBit) {
  // In every read the other bit of the two flips, which must end neither loop: the wait
  // takes all six values and returns on the last.
  struct Case {
    uint8_t adapter;
    uint16_t port;
    std::vector<uint8_t> reads;
  };
  // In the VGA row bit 3 reads 1, 1, 0, 0, 0, 1: the first loop ends at the third value, the
  // second at the sixth. A routine that looked at bit 0 would see 1, 0, 1 and return after three.
  // The mono row is the mirror image, with bit 0 as the one that counts.
  const Case cases[] = {
      {DISPLAY_ADAPTER_VGA, VGA_INPUT_STATUS, {0x09, 0x08, 0x01, 0x00, 0x01, 0x09}},
      {DISPLAY_ADAPTER_MONO, MONO_INPUT_STATUS, {0x09, 0x01, 0x08, 0x00, 0x08, 0x09}},
  };
  ASSERT_TRUE(set_mode());
  for (const Case& c : cases) {
    set_cs_byte(DISPLAY_ADAPTER, c.adapter);
    port_script = PortScript{c.port, c.reads, 0};
    const size_t first = bus.size();
    bus_observer->before = scripted_port_in;
    const testing::AssertionResult returned_from_wait = call(WAIT_NEXT_RETRACE);
    bus_observer->before = nullptr;
    ASSERT_TRUE(returned_from_wait) << std::hex << c.port;
    EXPECT_EQ(port_script.next, c.reads.size()) << std::hex << c.port;
    // Scripted reads are not recorded on the bus, so any growth means a seventh read that went
    // past the script.
    EXPECT_EQ(bus.size(), first) << std::hex << c.port << ": no read after the last value";
  }
}

TEST_F(VideoLayerTest, WriteModeOneCopiesAllPlanesThroughTheLatches) {
  ASSERT_TRUE(set_mode());
  const uint8_t bytes[4] = {0x12, 0x34, 0x56, 0x78};
  for (int p = 0; p < 4; ++p) vga.planes[p][5] = bytes[p];
  mark_registers();
  cpu.flags = uint16_t(FLAG_IF | FLAG_RESERVED1 | FLAG_SF | FLAG_PF);
  ASSERT_TRUE(call(SET_WRITE_MODE1));
  EXPECT_EQ(vga.gc[GC_MODE], WRITE_MODE_1);
  EXPECT_EQ(vga.seq[SEQ_MAP_MASK], ALL_PLANES);
  EXPECT_EQ(vga.seq_index, SEQ_MAP_MASK) << "single writes to 3C5h change the map mask";
  EXPECT_EQ(vga.gc_index, GC_MODE);
  EXPECT_TRUE(kept("ax dx"));
  EXPECT_EQ(returned.flags & ARITHMETIC_FLAGS, FLAG_SF | FLAG_PF);
  // The read fills the latches from all four planes; in write mode 1 the write that follows stores
  // the latches and ignores the 00h it is given.
  mem_read_byte(VIDEO_SEGMENT, 5);
  mem_write_byte(VIDEO_SEGMENT, 9, 0x00);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.planes[p][9], bytes[p]) << "plane " << p;

  cpu.flags = uint16_t(FLAG_IF | FLAG_RESERVED1 | FLAG_CF);
  // Puts back what the plane test leaves. If SET_WRITE_MODE0 did not clear it, the C3h written
  // below would be rotated to E1h and ORed with the latches.
  vga.gc[GC_DATA_ROTATE] = ROTATE_RIGHT_1_OR;
  ASSERT_TRUE(call(SET_WRITE_MODE0));
  EXPECT_EQ(vga.gc[GC_MODE], WRITE_MODE_0);
  EXPECT_EQ(vga.gc[GC_DATA_ROTATE], ROTATE_NONE_REPLACE);
  EXPECT_EQ(vga.gc_index, GC_DATA_ROTATE);
  EXPECT_TRUE(kept("ax dx"));
  EXPECT_EQ(returned.flags & ARITHMETIC_FLAGS, FLAG_CF);
  mem_write_byte(VIDEO_SEGMENT, 9, 0xC3);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.planes[p][9], 0xC3) << "plane " << p;
}

TEST_F(VideoLayerTest, AttributeSwitchesWriteTheIndexAfterAStatusRead) {
  struct Case {
    uint16_t routine;
    const char* write;
    uint8_t index;
  };
  const Case cases[] = {{ENABLE_DISPLAY, "out 3c0 20", ATTRIBUTE_PALETTE_SOURCE},
                        {BLANK_DISPLAY, "out 3c0 00", ATTRIBUTE_BLANK}};
  ASSERT_TRUE(set_mode());
  for (const Case& c : cases) {
    // After this write the attribute port expects data. Without the status read first, the
    // routine's value would land in palette register 5 instead of the index.
    io_port_out(VGA_ATTRIBUTE, 0x05);  // the flip-flop left at data
    mark_registers();
    const size_t first = bus.size();
    ASSERT_TRUE(call(c.routine));
    const std::vector<std::string> ports = ports_from(first);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].substr(0, 6), "in 3da");
    EXPECT_EQ(ports[1], c.write);
    EXPECT_EQ(vga.attr_index, c.index);
    // 1 means the next write is taken as data: the routine wrote just the index, so a later user
    // must read the status port first.
    EXPECT_EQ(vga.attr_flip_flop, 1);
    EXPECT_TRUE(kept("ax dx"));
  }
  // The registers are those of the last case, so this holds for BLANK_DISPLAY.
  EXPECT_EQ(returned.flags & ARITHMETIC_FLAGS, FLAG_ZF | FLAG_PF) << "as XOR AL, AL leaves them";
}

}  // namespace

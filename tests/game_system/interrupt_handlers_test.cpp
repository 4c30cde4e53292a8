// The game's keyboard handler, its BIOS clock tick, the vector swap and the emergency exit,
// through the game-routine harness on the real keyboard controller, interrupt controller,
// timer and Sound Blaster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "tests/support/game_harness.h"

namespace {

// Each test starts an emulated PC, points interrupt vectors at the game's routines or at stubs,
// and lets queued scan codes or a direct entry drive them. The keyboard tests swap the game's
// handlers in first, so a key travels from the controller through its interrupt into the key
// table. The emergency exit tests build on that and run until the program ends. The tick tests
// skip the swap and enter the clock routine with a hand-made interrupt frame. All of them share
// the processor registers, guest memory and the port log, so a test sets its registers last and
// clears the log just before the step it measures.
constexpr int TIMER_VECTOR = 8;
constexpr int KEYBOARD_VECTOR = 9;
constexpr int SB_VECTOR = 0x0F;  // IRQ 7
constexpr int VIDEO_VECTOR = 0x10;
constexpr int EMS_VECTOR = 0x67;
constexpr uint16_t BIOS_SEGMENT = 0xF000;
// Harness stubs in the part of segment 0130h where no game code lies.
constexpr uint16_t VIDEO_STUB = 0xFFE0;
// Recorded calls are looked up by address, so each stub needs an address of its own.
constexpr uint16_t EMS_STUB = 0xFFE2;
constexpr uint16_t XMS_STUB = 0xFFE4;
constexpr uint16_t BIOS_TIMER_STUB = 0xFFE6;

// Tests start with the game's vectors already installed, so a further call of the swap puts the
// BIOS ones back.
class KeyboardTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // The game's timer handler is not under test: it only ends its interrupt.
    stub_interrupt(TIMER_INTERRUPT_HANDLER, [](StubContext&) { io_port_out(0x20, 0x20); });
    // The stub must be in place before the swap, because timer interrupts reach that address from
    // then on. Without its end-of-interrupt write the controller would hold back the
    // lower-priority keyboard line.
    ASSERT_TRUE(call(SWAP_GAME_INTERRUPT_VECTORS));
  }
  // Queues one make or break code, with the E0h prefix ahead of it if extended, and runs two idle
  // frames so the interrupts are served before the caller looks at the results.
  void key(uint8_t code, int pressed, int extended = 0) {
    kbd_enqueue_scancode(code, pressed, extended);
    ASSERT_TRUE(run_idle_frames(2));
  }
  // The index is the scan code without its release bit; FFh means held down and 00h released.
  uint8_t slot(uint8_t code) { return ds_byte(uint16_t(KEY_TABLE + code)); }
};

TEST_F(KeyboardTest, SwapInstallsTheHandlersAndKeepsTheBiosOnes) {
  // A vector reads as segment in the high word and offset in the low word.
  EXPECT_EQ(vector(TIMER_VECTOR), (uint32_t(CODE_SEGMENT) << 16) | TIMER_INTERRUPT_HANDLER);
  EXPECT_EQ(vector(KEYBOARD_VECTOR), (uint32_t(CODE_SEGMENT) << 16) | KEYBOARD_INTERRUPT_HANDLER);
  // The table holds offset and segment pairs, the timer's at +0 and the keyboard's at +4, so +2
  // and +6 are the saved segments.
  EXPECT_EQ(cs_word(GAME_VECTOR_TABLE + 2), BIOS_SEGMENT);
  EXPECT_EQ(cs_word(GAME_VECTOR_TABLE + 6), BIOS_SEGMENT);

  // Every register and flag kept; the key table cleared; a second swap puts them back.
  for (int i = 0; i < KEY_TABLE_SIZE; ++i) set_ds_byte(uint16_t(KEY_TABLE + i), 0xFF);
  // Different values in each register make a mix-up show. DF is set because a string store would
  // then run downwards: the table must be cleared properly and the caller's direction still handed
  // back.
  cpu.ax = 0x1111, cpu.cx = 0x2222, cpu.di = 0x3333, cpu.si = 0x4444, cpu.ds = 0x5555;
  cpu.es = 0x6666;
  cpu.flags = FLAG_RESERVED1 | FLAG_DF | FLAG_CF | FLAG_ZF;
  ASSERT_TRUE(call(SWAP_GAME_INTERRUPT_VECTORS));
  // The BIOS entry for vector n lies at F000:4n, so vector 8 gives F000:0020 and vector 9 gives
  // F000:0024.
  EXPECT_EQ(vector(TIMER_VECTOR), uint32_t(BIOS_SEGMENT) << 16 | (TIMER_VECTOR * 4));
  EXPECT_EQ(vector(KEYBOARD_VECTOR), uint32_t(BIOS_SEGMENT) << 16 | (KEYBOARD_VECTOR * 4));
  EXPECT_EQ(cs_word(GAME_VECTOR_TABLE), TIMER_INTERRUPT_HANDLER);
  for (int i = 0; i < KEY_TABLE_SIZE; ++i) ASSERT_EQ(slot(uint8_t(i)), 0) << i;
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_EQ(returned.cx, called.cx);
  EXPECT_EQ(returned.di, called.di);
  EXPECT_EQ(returned.si, called.si);
  EXPECT_EQ(returned.ds, 0x5555);
  EXPECT_EQ(returned.es, called.es);
  // The mask leaves out the top four bits; IF and TF are inside it and must come back clear, as
  // they went in.
  EXPECT_EQ(returned.flags & 0x0FFF, FLAG_RESERVED1 | FLAG_DF | FLAG_CF | FLAG_ZF);
}

// The rows run in order on one machine, so a release row relies on the press before it. A release
// sets bit 7 of the last scan code: 1Eh becomes 9Eh.
struct KeyCase {
  const char* what;
  uint8_t code;
  int pressed;
  int extended;
  uint8_t last_scan_code;
  uint8_t slot_value;
};

TEST_F(KeyboardTest, KeyTableAndLastScanCode) {
  const KeyCase cases[] = {
      {"A down", 0x1E, 1, 0, 0x1E, 0xFF},
      {"A up", 0x1E, 0, 0, 0x9E, 0x00},
      {"keypad 8 down", 0x48, 1, 0, 0x48, 0xFF},
      {"keypad 8 up", 0x48, 0, 0, 0xC8, 0x00},
      {"grey up arrow down: the keypad 8 slot", 0x48, 1, 1, 0x48, 0xFF},
      {"grey up arrow up", 0x48, 0, 1, 0xC8, 0x00},
      {"right Ctrl down: the Ctrl slot", 0x1D, 1, 1, 0x1D, 0xFF},
  };
  for (const KeyCase& c : cases) {
    // Set again for each row, since a prefixed key leaves 00h here and would hide whether the next
    // key touched the slot.
    set_ds_byte(KEY_TABLE + 0x60, 0xFF);
    key(c.code, c.pressed, c.extended);
    EXPECT_EQ(ds_byte(LAST_SCAN_CODE), c.last_scan_code) << c.what;
    EXPECT_EQ(slot(c.code), c.slot_value) << c.what;
    // The E0h prefix is a break code of slot 60h.
    EXPECT_EQ(slot(0x60), c.extended ? 0x00 : 0xFF) << c.what;
  }
}

TEST_F(KeyboardTest, EachKeyIsAcknowledgedAndEndsItsInterrupt) {
  bus.clear();
  key(0x39, 1);  // space
  std::vector<std::string> log = port_log();
  std::vector<std::string> keyboard;
  for (size_t i = 0; i < log.size(); ++i) {
    // Takes the read of the space key's make code and the four port accesses that follow it.
    if (log[i] == "in 60 39") keyboard.assign(log.begin() + long(i), log.begin() + long(i) + 5);
  }
  ASSERT_EQ(keyboard.size(), 5u);
  EXPECT_EQ(keyboard[1].substr(0, 6), "in 61 ");
  // The port's value starts after the six characters of "in 61 ". If it was 03h, the acknowledge
  // must write 83h and then 03h, pulsing bit 7 and leaving the other bits alone.
  const unsigned port_b = std::stoul(keyboard[1].substr(6), nullptr, 16);
  char expected[3][16];
  std::snprintf(expected[0], sizeof expected[0], "out 61 %02x", port_b | 0x80);
  std::snprintf(expected[1], sizeof expected[1], "out 61 %02x", port_b);
  std::snprintf(expected[2], sizeof expected[2], "out 20 20");
  EXPECT_EQ(keyboard[2], expected[0]);
  EXPECT_EQ(keyboard[3], expected[1]);
  EXPECT_EQ(keyboard[4], expected[2]);
}

TEST_F(KeyboardTest, EscInsideADosCallIsAnOrdinaryKeyAndItsReleaseNeverExits) {
  set_ds_byte(DOS_BUSY, 1);
  key(0x01, 1);
  EXPECT_FALSE(program_ended());
  EXPECT_EQ(slot(0x01), 0xFF);
  // Cleared before the release, so that only the release bit, and not the busy flag, can keep code
  // 81h from ending the program.
  set_ds_byte(DOS_BUSY, 0);
  key(0x01, 0);
  EXPECT_FALSE(program_ended());
  EXPECT_EQ(slot(0x01), 0x00);
  EXPECT_EQ(ds_byte(LAST_SCAN_CODE), 0x81);
}

TEST_F(KeyboardTest, KeyTableIsTheDataSegmentsWhateverEsHolds) {
  // The handler interrupts code with any ES: the key goes to the data segment's table.
  constexpr uint16_t OTHER_SEGMENT = 0x3000;
  const uint32_t elsewhere = mem_linear(OTHER_SEGMENT, uint16_t(KEY_TABLE + 0x1E));
  // 5Ah is neither FFh nor 00h, so a press or a release written through the wrong segment would
  // show.
  guest_memory[elsewhere] = 0x5A;
  cpu.es = OTHER_SEGMENT;
  key(0x1E, 1);
  EXPECT_EQ(slot(0x1E), 0xFF);
  EXPECT_EQ(guest_memory[elsewhere], 0x5A);
  EXPECT_EQ(cpu.es, OTHER_SEGMENT);
  key(0x1E, 0);
  EXPECT_EQ(slot(0x1E), 0x00);
  EXPECT_EQ(guest_memory[elsewhere], 0x5A);
}

// One row for each sound path. Only the Sound Blaster row expects playback to be kicked, and only
// when the sound comes back on.
struct F3Case {
  const char* what;
  uint8_t blaster_mode;
  uint8_t adlib_mode;
  uint8_t bits_after_first;
  size_t kicks_after_second;
};

TEST_F(KeyboardTest, F3TogglesSoundOnEachPath) {
  const F3Case cases[] = {
      {"Sound Blaster", 1, 0, 0x02, 1},
      {"AdLib", 0, 1, 0x02, 0},
      {"PC speaker", 0, 0, 0x02, 0},
  };
  stub(SB_KICK_PLAYBACK);
  for (const F3Case& c : cases) {
    set_cs_byte(BLASTER_MODE, c.blaster_mode);
    set_cs_byte(ADLIB_MODE, c.adlib_mode);
    set_cs_byte(SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);
    port61_write(0x03);
    // Recorded calls pile up over the rows, so kicks are counted as a difference from here.
    const size_t kicks_before = calls(SB_KICK_PLAYBACK).size();
    key(0x3D, 1);
    EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), c.bits_after_first) << c.what;
    EXPECT_EQ(calls(SB_KICK_PLAYBACK).size(), kicks_before) << c.what;
    key(0x3D, 0);  // the release does nothing to the sound
    EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), c.bits_after_first) << c.what;
    // With neither card in use the first press must also clear the two speaker bits of port 61h;
    // with a card they stay at 03h.
    const int speaker = !c.blaster_mode && !c.adlib_mode;
    EXPECT_EQ(port61_read() & 0x03, speaker ? 0x00 : 0x03) << c.what;
    key(0x3D, 1);
    EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC) << c.what;
    EXPECT_EQ(calls(SB_KICK_PLAYBACK).size() - kicks_before, c.kicks_after_second) << c.what;
    EXPECT_EQ(port61_read() & 0x03, 0x03) << c.what;
    // F3 is still down when the row ends, so the next row opens with a second make code without a
    // release, and that must toggle the sound too.
    EXPECT_EQ(slot(0x3D), 0xFF) << c.what;
  }
}

// The emergency exit (the listing's stand-in for the game's bytes at 1938 goes on to 195A).
class EmergencyExitTest : public KeyboardTest {
 protected:
  std::string printed;
  void SetUp() override {
    KeyboardTest::SetUp();
    set_ds_string(EMERGENCY_EXIT_MESSAGE, "Bye");
    // With no handles the exit has no expanded or extended memory to release; the test that wants
    // this sets its own.
    set_ds_word(EMS_HANDLE, NO_HANDLE);
    set_ds_word(XMS_HANDLE, NO_HANDLE);
    // The video BIOS as the exit sees it: mode sets and teletype characters.
    stub_interrupt(VIDEO_STUB, [this](StubContext& c) {
      // AH 0Eh prints the character in AL. Mode sets go into the same string, so one comparison
      // covers both the text and its order.
      if ((c.s.ax >> 8) == 0x0E) printed += char(c.s.ax & 0xFF);
      if (c.s.ax == 0x0003) printed += "[mode 3]";
    });
    set_vector(VIDEO_VECTOR, CODE_SEGMENT, VIDEO_STUB);
  }
  // Runs until the program has ended instead of for a fixed two frames, since the exit may first
  // wait for a sound block to finish.
  testing::AssertionResult press_esc() {
    kbd_enqueue_scancode(0x01, 1, 0);
    return run_until([this] { return program_ended() != 0; }, 30);
  }
};

TEST_F(EmergencyExitTest, EscEndsTheProgramWithTheBiosHandlersBack) {
  ASSERT_TRUE(press_esc());
  EXPECT_EQ(dos_return_code(), 0);
  EXPECT_EQ(printed, "[mode 3]Bye[mode 3]");
  for (const StubCall& c : calls(VIDEO_STUB)) {
    // Mode sets are passed over: their BX and CX carry no page, colour or count.
    if ((c.regs.ax >> 8) != 0x0E) continue;
    EXPECT_EQ(c.regs.bx, 0x0003) << "the teletype's page and colour";
    EXPECT_EQ(c.regs.cx, 1);
  }
  EXPECT_EQ(vector(TIMER_VECTOR), uint32_t(BIOS_SEGMENT) << 16 | (TIMER_VECTOR * 4));
  EXPECT_EQ(vector(KEYBOARD_VECTOR), uint32_t(BIOS_SEGMENT) << 16 | (KEYBOARD_VECTOR * 4));
  // The 16-bit counter takes a reload of 0 as 65536, the slowest rate, about 18.2 ticks a second.
  EXPECT_EQ(pit[0].reload, 65536u) << "the timer back at the BIOS rate";
  EXPECT_EQ(pit[2].reload, 10u);
  EXPECT_EQ(port61_read() & 0x03, 0) << "speaker off";
  EXPECT_EQ(pic.imr, 0x00) << "every line unmasked";
  // The flag stays set, so another Esc during the terminate call would be an ordinary key and not
  // start the exit again.
  EXPECT_EQ(ds_byte(DOS_BUSY), 1);
}

TEST_F(EmergencyExitTest, CachedMemoryIsGivenBack) {
  set_ds_word(EMS_HANDLE, 0x0042);
  set_ds_word(XMS_HANDLE, 0x0077);
  // The driver's entry is a far pointer, offset first and then segment.
  set_ds_word(XMS_ENTRY, XMS_STUB);
  set_ds_word(XMS_ENTRY + 2, CODE_SEGMENT);
  int ems_tries = 0;
  stub_interrupt(EMS_STUB, [&](StubContext& c) {
    ems_tries += 1;
    // A nonzero AH reports failure, so the exit has to ask again; the second try succeeds, which
    // makes two calls in all.
    set_hi(c.s.ax, ems_tries < 2 ? 0x80 : 0x00);  // the first try fails
  });
  set_vector(EMS_VECTOR, CODE_SEGMENT, EMS_STUB);
  uint8_t busy_in_driver = 0;
  // Samples the flag while the driver runs. It must read 2 there and 1 afterwards, so the exit
  // counts up around the call instead of just setting the flag.
  stub_far(XMS_STUB, [&](StubContext&) { busy_in_driver = ds_byte(DOS_BUSY); });
  ASSERT_TRUE(press_esc());
  ASSERT_EQ(calls(EMS_STUB).size(), 2u);
  // Function 45h releases an expanded memory handle, and 0Ah below frees an extended memory block;
  // both take the handle in DX.
  EXPECT_EQ(calls(EMS_STUB)[0].regs.ax >> 8, 0x45);
  EXPECT_EQ(calls(EMS_STUB)[0].regs.dx, 0x0042);
  ASSERT_EQ(calls(XMS_STUB).size(), 1u);
  EXPECT_EQ(calls(XMS_STUB)[0].regs.ax >> 8, 0x0A);
  EXPECT_EQ(calls(XMS_STUB)[0].regs.dx, 0x0077);
  EXPECT_EQ(busy_in_driver, 2);
  EXPECT_EQ(ds_byte(DOS_BUSY), 1);
}

TEST_F(EmergencyExitTest, SoundBlasterChainEndsAfterItsLastBlock) {
  constexpr uint16_t DSP_WRITE = 0x22C;
  constexpr uint16_t DSP_READ_STATUS = 0x22E;
  set_cs_byte(BLASTER_MODE, 1);
  set_cs_byte(SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);
  set_cs_word(SB_WRITE_PORT, DSP_WRITE);
  // IRQ 7 arrives through vector 8 + 7 = 0Fh, the one the exit must restore to 1234:5678.
  set_ds_byte(SB_IRQ, 7);
  set_ds_word(SB_OLD_VECTOR, 0x5678);
  set_ds_word(SB_OLD_VECTOR + 2, 0x1234);
  // The game's card handler stands in: counts, acknowledges the DSP, ends the interrupt.
  stub_interrupt(SB_INTERRUPT_HANDLER, [this](StubContext&) {
    set_ds_byte(SB_IRQ_COUNT, uint8_t(ds_byte(SB_IRQ_COUNT) + 1));
    io_port_in(DSP_READ_STATUS);
    io_port_out(0x20, 0x20);
  });
  set_vector(SB_VECTOR, CODE_SEGMENT, SB_INTERRUPT_HANDLER);
  // A 400-byte single-cycle block running on DMA channel 1 (about 48 ms at 8403 Hz).
  const std::vector<std::pair<uint16_t, uint8_t>> start = {
      {0x0A, 0x05}, {0x0C, 0x00}, {0x0B, 0x49}, {0x02, 0x00}, {0x02, 0x00}, {0x83, 0x02},
      {0x03, 0x8F}, {0x03, 0x01}, {0x0A, 0x01}, {DSP_WRITE, 0xD1}, {DSP_WRITE, 0x40},
      {DSP_WRITE, 0x89}, {DSP_WRITE, 0x14}, {DSP_WRITE, 0x8F}, {DSP_WRITE, 0x01},
      {0x21, uint8_t(pic.imr & 0x7F)}};
  // The order matters: the DMA channel is masked while its address and count are loaded, then
  // opened before the card starts. Both counts are 018Fh = 399, one less than the 400 bytes. Time
  // constant 89h = 137 gives 1000000 / (256 - 137) = 8403 Hz. The last write unmasks IRQ 7.
  for (auto [port, value] : start) io_port_out(port, value);
  // Drops the setup's own write to port 21h, so the positions below belong to the exit.
  bus.clear();
  ASSERT_TRUE(press_esc());
  EXPECT_EQ(calls(SB_INTERRUPT_HANDLER).size(), 1u) << "the exit waited for the block's end";
  EXPECT_EQ(vector(SB_VECTOR), 0x12345678u);
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), 0);
  const std::vector<std::string> log = port_log();
  // Gives the first place of a line in the log, or -1. A missing line would therefore pass a
  // "greater than" comparison as the earlier one, so its presence is checked first.
  auto position = [&](const std::string& line) {
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i] == line) return int(i);
    }
    return -1;
  };
  EXPECT_GE(position("out 21 7f"), 0) << "only the card's line unmasked";
  EXPECT_GT(position("out 22c d3"), position("out 21 7f")) << "speaker off after the wait";
}

TEST_F(EmergencyExitTest, IfDosCameBackTheKeyboardControllerResetsThePc) {
  // In this PC the terminate call never returns; a DOS that did return would meet the
  // keyboard controller's reset pulse and the jump to the reset vector.
  constexpr uint16_t DOS_STUB = 0xFFE8;
  // A stub without an action simply returns, which is what lets the code after the terminate call
  // run.
  stub_interrupt(DOS_STUB);
  set_vector(0x21, CODE_SEGMENT, DOS_STUB);
  kbd_enqueue_scancode(0x01, 1, 0);
  // The run cannot wait for the program's end here, because the stub has taken the terminate
  // call's place; the reset command in the port log marks the finish instead.
  auto reset_pulse = [this] {
    for (const std::string& line : port_log()) {
      if (line == "out 64 fe") return true;
    }
    return false;
  };
  ASSERT_TRUE(run_until(reset_pulse, 30));
  ASSERT_EQ(calls(DOS_STUB).size(), 1u);
  EXPECT_EQ(calls(DOS_STUB)[0].regs.ax, 0x4C00);
  // The reset pulse ends the block at 196D (every port access ends one); the far jump to
  // F000:FFF0 after it leaves the game's code, so 1971 is the last block that ran.
  const std::string trail = where();
  EXPECT_NE(trail.find("196D 1971;"), std::string::npos) << trail;
}

// tick_bios_clock is entered with the timer interrupt's frame on the stack.
struct TickCase {
  const char* what;
  uint32_t bios_ticks;
  uint8_t motor_timeout;
  uint32_t bios_ticks_after;
  uint8_t rollover_after;
  uint8_t motor_timeout_after;
  int motor_switched_off;
};

class TickTest : public GameHarness {
 protected:
  // The frame must be pushed first, because the routine returns through it; the stack pointer back
  // at the harness's top shows it was taken off.
  testing::AssertionResult tick() {
    enter_interrupt_frame();
    return run_from(TICK_BIOS_CLOCK);
  }
  // The BIOS data area starts at linear 400h and keeps the low word first: 00051234h is 1234h
  // followed by 0005h.
  uint32_t bda_dword(uint16_t offset) {
    return array_word(0x400 + offset) | uint32_t(array_word(0x400 + offset + 2)) << 16;
  }
  void set_bda_dword(uint16_t offset, uint32_t value) {
    set_array_word(0x400 + offset, uint16_t(value));
    set_array_word(0x400 + offset + 2, uint16_t(value >> 16));
  }
};

// A day has 1800B0h ticks, so 1800AFh plus one becomes 0 and sets the rollover. A motor timeout
// going from 1 to 0 writes port 3F2h and clears the low four status bits, 3Fh to 30h.
TEST_F(TickTest, GameSideBiosTick) {
  const TickCase cases[] = {
      {"an ordinary tick", 0x00051234, 5, 0x00051235, 0, 4, 0},
      {"the low word wraps", 0x0003FFFF, 5, 0x00040000, 0, 4, 0},
      {"midnight", 0x001800AF, 5, 0x00000000, 1, 4, 0},
      {"the disk motor times out", 0x00000010, 1, 0x00000011, 0, 0, 1},
  };
  for (const TickCase& c : cases) {
    set_bda_dword(BIOS_TICK_COUNT, c.bios_ticks);
    guest_memory[0x400 + BIOS_DAY_ROLLOVER] = 0;
    guest_memory[0x400 + BIOS_DISKETTE_MOTOR_TIMEOUT] = c.motor_timeout;
    guest_memory[0x400 + BIOS_DISKETTE_MOTOR_STATUS] = 0x3F;
    // Starting at FFFFh makes every row carry into the high word of the game's own count.
    set_ds_dword(TICK_COUNT, 0x0000FFFF);
    cpu.ax = 0xAAAA, cpu.dx = 0xDDDD, cpu.di = 0x1D1D, cpu.ds = 0x0D0D;
    bus.clear();
    ASSERT_TRUE(tick()) << c.what;
    EXPECT_EQ(ds_dword(TICK_COUNT), 0x00010000u) << c.what;
    EXPECT_EQ(bda_dword(BIOS_TICK_COUNT), c.bios_ticks_after) << c.what;
    EXPECT_EQ(array_word(0x400 + BIOS_DAY_ROLLOVER), c.rollover_after) << c.what;
    EXPECT_EQ(guest_memory[0x400 + BIOS_DISKETTE_MOTOR_TIMEOUT], c.motor_timeout_after) << c.what;
    EXPECT_EQ(guest_memory[0x400 + BIOS_DISKETTE_MOTOR_STATUS], c.motor_switched_off ? 0x30 : 0x3F)
        << c.what;
    std::vector<std::string> expected_ports;
    if (c.motor_switched_off) expected_ports.push_back("out 3f2 0c");
    expected_ports.push_back("out 20 20");
    // The whole log is compared, so an extra port access fails, and the end of interrupt must come
    // last.
    EXPECT_EQ(port_log(), expected_ports) << c.what;
    EXPECT_EQ(returned.ax, 0xAAAA);
    EXPECT_EQ(returned.dx, 0xDDDD);
    EXPECT_EQ(returned.di, 0x1D1D);
    EXPECT_EQ(returned.ds, 0x0D0D);
    EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);
  }
}

TEST_F(TickTest, InsideADosCallTheSavedBiosHandlerTicks) {
  // No swap has run in this fixture, so the saved timer vector is written by hand.
  set_cs_word(GAME_VECTOR_TABLE, BIOS_TIMER_STUB);
  set_cs_word(GAME_VECTOR_TABLE + 2, CODE_SEGMENT);
  stub_interrupt(BIOS_TIMER_STUB);
  set_ds_byte(DOS_BUSY, 1);
  set_bda_dword(BIOS_TICK_COUNT, 0x00000100);
  set_ds_dword(TICK_COUNT, 7);
  cpu.ax = 0xAAAA, cpu.dx = 0xDDDD;
  ASSERT_TRUE(tick());
  EXPECT_EQ(ds_dword(TICK_COUNT), 8u);
  ASSERT_EQ(calls(BIOS_TIMER_STUB).size(), 1u);
  EXPECT_EQ(calls(BIOS_TIMER_STUB)[0].regs.ax, 0xAAAA) << "the registers restored for it";
  EXPECT_EQ(calls(BIOS_TIMER_STUB)[0].regs.dx, 0xDDDD);
  // The stub counts nothing, so an unchanged BIOS count shows that the routine left the counting
  // to the saved handler.
  EXPECT_EQ(bda_dword(BIOS_TICK_COUNT), 0x00000100u) << "the game's own tick is skipped";
}

}  // namespace

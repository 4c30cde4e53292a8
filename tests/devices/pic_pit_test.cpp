// The port bus, the 8259 interrupt controller, the 8253 timer and port 61h, driven
// through the ports as a program would.
#include <gtest/gtest.h>

#include <string>

#include "tests/devices/devices_fixture.h"
#include "tests/support/captured_stderr.h"

namespace {

class PortsTest : public ::testing::Test {
 protected:
  void SetUp() override { devices_power_on(); }
};

TEST_F(PortsTest, InitialisationSwallowsThreeBytesThenTakesTheMask) {
  pic.irr = 0x01;
  pic.isr = 0x02;
  io_port_out(0x20, 0x11);  // ICW1: edge, cascade announced, ICW4 needed
  EXPECT_EQ(pic.imr, 0x00);
  EXPECT_EQ(pic.isr, 0x00);
  EXPECT_EQ(pic.irr, 0x01);  // requests survive
  io_port_out(0x21, 0x08);   // ICW2: vector base 8
  io_port_out(0x21, 0x04);   // ICW3
  io_port_out(0x21, 0x01);   // ICW4: 8086 mode
  EXPECT_EQ(pic.imr, 0x00);
  EXPECT_EQ(pic.init_step, 0);
  io_port_out(0x21, 0xFC);  // OCW1
  EXPECT_EQ(pic.imr, 0xFC);
  EXPECT_EQ(io_port_in(0x21), 0xFC);
  // The vector base stays 8 whatever ICW2 said.
  pic.irr = 0x01;
  EXPECT_EQ(pic_acknowledge_irq(), 8);
}

TEST_F(PortsTest, AcknowledgeFollowsPriorityAndInService) {
  struct Case {
    uint8_t isr, irr, imr;
    int vector;
    uint8_t isr_after, irr_after;
  } cases[] = {
      {0x00, 0x03, 0x00, 8, 0x01, 0x02},   // IRQ 0 wins over IRQ 1
      {0x01, 0x02, 0x00, -1, 0x01, 0x02},  // IRQ 0 in service blocks IRQ 1
      {0x02, 0x01, 0x00, 8, 0x03, 0x00},   // IRQ 1 in service: IRQ 0 still nests
      {0x02, 0x02, 0x00, -1, 0x02, 0x02},  // in service blocks itself
      {0x00, 0x03, 0x01, 9, 0x02, 0x01},   // masked IRQ 0 waits, IRQ 1 goes
      {0x00, 0x80, 0xB8, -1, 0x00, 0x80},  // IRQ 7 masked at power-on
      {0x04, 0x80, 0x00, -1, 0x04, 0x80},  // IRQ 2 in service blocks IRQ 7
      {0x00, 0x80, 0x00, 15, 0x80, 0x00},  // IRQ 7 is interrupt 0Fh
      {0x00, 0x00, 0x00, -1, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    pic.isr = c.isr;
    pic.irr = c.irr;
    pic.imr = c.imr;
    SCOPED_TRACE(testing::Message() << "isr " << int(c.isr) << " irr " << int(c.irr));
    EXPECT_EQ(pic_acknowledge_irq(), c.vector);
    EXPECT_EQ(pic.isr, c.isr_after);
    EXPECT_EQ(pic.irr, c.irr_after);
  }
}

TEST_F(PortsTest, CommandPortEndsInterruptsAndSelectsTheReadRegister) {
  struct Case {
    uint8_t isr, command, isr_after;
  } cases[] = {
      {0x81, 0x20, 0x80},  // non-specific EOI: the highest priority only
      {0x00, 0x20, 0x00},  // with nothing in service
      {0x81, 0x67, 0x01},  // specific EOI for IRQ 7
      {0x02, 0x61, 0x00},  // specific EOI for IRQ 1
      {0x01, 0xA0, 0x01},  // rotate on non-specific EOI: ignored
      {0x01, 0xC7, 0x01},  // set priority: ignored
  };
  for (const Case& c : cases) {
    pic.isr = c.isr;
    cpu.irq_check = 0;
    io_port_out(0x20, c.command);
    EXPECT_EQ(pic.isr, c.isr_after) << "command " << int(c.command);
    EXPECT_EQ(cpu.irq_check, (c.command & 0xE0) == 0x20 || (c.command & 0xE0) == 0x60 ? 1u : 0u)
        << "command " << int(c.command);
  }
  pic.irr = 0x05;
  pic.isr = 0x40;
  EXPECT_EQ(io_port_in(0x20), 0x05);
  io_port_out(0x20, 0x0B);  // OCW3: read ISR
  EXPECT_EQ(io_port_in(0x20), 0x40);
  io_port_out(0x20, 0x0A);  // OCW3: read IRR
  EXPECT_EQ(io_port_in(0x20), 0x05);
}

TEST_F(PortsTest, EndOfInterruptForIrq1LetsTheKeyboardGoOn) {
  for (uint8_t command : {uint8_t(0x20), uint8_t(0x61)}) {
    devices_power_on();
    kbd_enqueue_scancode(0x1E, 1, 0);
    kbd_enqueue_scancode(0x1E, 0, 0);
    kbd_deliver_next();
    ASSERT_EQ(pic_acknowledge_irq(), 9);
    set_now_ticks(1000);
    io_port_out(0x20, command);
    EXPECT_EQ(keyboard.output_full, 0u) << "command " << int(command);
    EXPECT_EQ(keyboard.next_kbd_tick, 1600u) << "command " << int(command);
  }
}

// The timer's count at `elapsed` ticks after a load through the ports.
TEST_F(PortsTest, CountsFollowTheModeAndTheReload) {
  struct Case {
    uint8_t control;  // for channel 0
    uint32_t reload;  // as written: 0 means 65536
    uint64_t elapsed;
    uint16_t count;
  } cases[] = {
      {0x36, 0x4000, 0, 0x4000}, {0x36, 0x4000, 1, 0x3FFF},    {0x36, 0, 0, 0x0000},
      {0x36, 0, 1, 0xFFFF},      {0x34, 100, 250, 50},         {0x3E, 100, 99, 1},  // mode 7 is 3
      {0x30, 100, 0, 100},       {0x30, 100, 99, 1},           {0x30, 100, 100, 0xFFFF},
      {0x30, 100, 101, 0xFFFE},  {0x30, 100, 100 + 0xFFFF, 0}, {0x30, 100, 100 + 0x10000, 0xFFFF},
  };
  for (const Case& c : cases) {
    devices_power_on();
    set_now_ticks(5000);
    io_port_out(0x43, c.control);
    io_port_out(0x40, uint8_t(c.reload));
    io_port_out(0x40, uint8_t(c.reload >> 8));
    set_now_ticks(5000 + c.elapsed);
    uint8_t lo = io_port_in(0x40);
    uint8_t hi = io_port_in(0x40);
    EXPECT_EQ(lo | hi << 8, c.count)
        << "control " << int(c.control) << " reload " << c.reload << " elapsed " << c.elapsed;
  }
}

TEST_F(PortsTest, LoadingChannel0SchedulesTheTimerInterrupt) {
  set_now_ticks(777);
  io_port_out(0x43, 0x36);
  io_port_out(0x40, 0xA9);              // 1193: about 1000 Hz
  EXPECT_EQ(next_irq0_tick, NO_EVENT);  // not before the high byte
  io_port_out(0x40, 0x04);
  EXPECT_EQ(pit[0].reload, 1193u);
  EXPECT_EQ(next_irq0_tick, 777u + 1193);
  // Without a new control word the next two bytes load again (low, high).
  set_now_ticks(1000);
  io_port_out(0x40, 0x00);
  io_port_out(0x40, 0x00);
  EXPECT_EQ(next_irq0_tick, 1000u + 65536);
}

TEST_F(PortsTest, ALatchedCountSurvivesAControlWord) {
  io_port_out(0x43, 0x34);
  io_port_out(0x40, 0x34);
  io_port_out(0x40, 0x12);
  set_now_ticks(0x34);
  io_port_out(0x43, 0x00);  // latch channel 0: 1200h
  set_now_ticks(0x200);
  io_port_out(0x43, 0x34);  // a new control word: flip-flops reset, latch kept
  EXPECT_EQ(io_port_in(0x40), 0x00);
  EXPECT_EQ(io_port_in(0x40), 0x12);
  // The latch is used up: now the live count (1234h - 200h).
  EXPECT_EQ(io_port_in(0x40), 0x34);
  EXPECT_EQ(io_port_in(0x40), 0x10);
}

TEST_F(PortsTest, SingleByteAccessModes) {
  io_port_out(0x43, 0x94);  // channel 2, low byte only, mode 2
  io_port_out(0x42, 0x50);
  EXPECT_EQ(pit[2].reload, 0x50u);
  EXPECT_EQ(io_port_in(0x42), 0x50);
  EXPECT_EQ(io_port_in(0x42), 0x50);
  io_port_out(0x43, 0xA4);  // channel 2, high byte only
  io_port_out(0x42, 0x02);
  EXPECT_EQ(pit[2].reload, 0x200u);
  EXPECT_EQ(io_port_in(0x42), 0x02);
  io_port_out(0x43, 0x80);  // latch channel 2
  set_now_ticks(0x10);
  EXPECT_EQ(io_port_in(0x42), 0x02);  // latched high byte, latch used up
  EXPECT_EQ(io_port_in(0x42), 0x01);  // live: 200h - 10h = 1F0h
}

TEST_F(PortsTest, AChannelNeverLoadedReadsZero) {
  // A periodic mode set by a control word without a load: there is no reload yet.
  io_port_out(0x43, 0x76);  // channel 1, mode 3
  set_now_ticks(12345);
  EXPECT_EQ(io_port_in(0x41), 0x00);
  EXPECT_EQ(io_port_in(0x41), 0x00);
  io_port_out(0x43, 0x40);  // latch channel 1
  EXPECT_EQ(io_port_in(0x41), 0x00);
  io_port_out(0x43, 0xB6);  // channel 2, mode 3, never loaded: output bit 5 clear
  EXPECT_EQ(io_port_in(0x61) & 0x20, 0x00);
}

TEST_F(PortsTest, Port61hBits) {
  struct Case {
    uint64_t tick;
    uint8_t refresh_bit;
  } refresh[] = {{0, 0}, {17, 0}, {18, 0x10}, {35, 0x10}, {36, 0}};
  for (const Case& c : refresh) {
    set_now_ticks(c.tick);
    EXPECT_EQ(io_port_in(0x61) & 0x10, c.refresh_bit) << "tick " << c.tick;
  }
  // Channel 2's square wave: high for the first half of each period.
  set_now_ticks(1000);
  io_port_out(0x43, 0xB6);
  io_port_out(0x42, 100);
  io_port_out(0x42, 0);
  struct Out {
    uint64_t elapsed;
    uint8_t bit;
  } outs[] = {{0, 0x20}, {49, 0x20}, {50, 0}, {99, 0}, {100, 0x20}, {250, 0}};
  for (const Out& o : outs) {
    set_now_ticks(1000 + o.elapsed);
    EXPECT_EQ(io_port_in(0x61) & 0x20, o.bit) << "elapsed " << o.elapsed;
  }
  io_port_out(0x61, 0xFF);
  EXPECT_EQ(io_port_in(0x61) & 0xCF, 0x0F);  // low nibble as written, 6-7 clear
}

TEST_F(PortsTest, SpeakerFollowsPort61hAndChannel2) {
  io_port_out(0x43, 0xB6);
  io_port_out(0x42, 0xA9);
  io_port_out(0x42, 0x04);
  EXPECT_EQ(speaker_gate, 0u);
  io_port_out(0x61, 0x03);
  EXPECT_EQ(speaker_gate, 1u);
  EXPECT_EQ(speaker_divisor, 1193u);
  io_port_out(0x42, 0x00);  // a new tone while the gate is open
  io_port_out(0x42, 0x00);
  EXPECT_EQ(speaker_divisor, 65536u);
  io_port_out(0x61, 0x01);  // gate without data: silent
  EXPECT_EQ(speaker_gate, 0u);
}

TEST_F(PortsTest, RoutingOfSinglePortsAndTheLog) {
  struct Case {
    int is_out;
    uint16_t port;
    uint8_t value;  // written, or expected when read
    const char* log;
  } cases[] = {
      {0, 0x43, 0xFF, "in 0043 at 0130:1234\n"},  // the control word port is write-only
      {0, 0x22, 0xFF, "in 0022 at 0130:1234\n"},
      {0, 0x201, 0xF0, ""},  // game port: no joystick
      {0, 0x388, 0xFF, ""},  // no AdLib
      {0, 0x389, 0xFF, ""},
      {0, 0x64, 0x14, ""},
      {1, 0x60, 0xAA, ""},
      {1, 0x64, 0xAA, ""},
      {1, 0x201, 0x00, ""},
      {1, 0x388, 0x01, ""},
      {1, 0x3F2, 0x0C, ""},
      {1, 0x80A, 0x5A, "out 080a,5a at 0130:1234\n"},
      {1, 0x22, 0x01, "out 0022,01 at 0130:1234\n"},
  };
  cpu.insn_cs = 0x0130;
  cpu.insn_ip = 0x1234;
  for (int logging = 0; logging <= 1; logging++) {
    portlog_enabled = uint32_t(logging);
    for (const Case& c : cases) {
      testing::internal::CaptureStderr();
      if (c.is_out) {
        io_port_out(c.port, c.value);
      } else {
        EXPECT_EQ(io_port_in(c.port), c.value) << "port " << c.port;
      }
      std::string log = captured_stderr();
      EXPECT_EQ(log, logging ? c.log : "") << "port " << c.port;
    }
  }
}

}  // namespace

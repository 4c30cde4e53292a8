// The BIOS services behind the ROM stubs, called with an interrupt frame on a guest stack.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pc/dos/bios.h"
#include "pc/vga/vga.h"
#include "tests/dos/service_frame.h"
#include "tests/support/captured_stderr.h"
#include "tools/headless_host/headless_host.h"

namespace {

class BiosServices : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_host_reset();
    headless.use_fixed_time = true;
    headless.fixed_time = {2026, 12, 15, 2, 9, 5, 30};
    clear_machine_for_services();
    guest_memory[0x410] = 0x26;  // equipment list as boot leaves it
    guest_memory[0x449] = 0x03;  // video mode
  }
};

// Register results of the services without side effects on devices.
TEST_F(BiosServices, RegisterServicesTable) {
  struct Case {
    int vector;
    uint16_t ax_in, bx_in;
    uint16_t ax, bx, cx, dx;
    uint16_t flags;  // the frame's FLAGS afterwards (caller's were 0202h)
  } cases[] = {
      {0x11, 0x0000, 0x1111, 0x0026, 0x1111, 0x2222, 0x3333, 0x0202},  // equipment
      {0x12, 0x0000, 0x1111, 0x0280, 0x1111, 0x2222, 0x3333, 0x0202},  // 640 KB
      {0x15, 0xC000, 0x1111, 0x8600, 0x1111, 0x2222, 0x3333, 0x0203},  // unsupported
      {0x16, 0x0000, 0x1111, 0x0000, 0x1111, 0x2222, 0x3333, 0x0202},  // no key, no wait
      {0x16, 0x1000, 0x1111, 0x0000, 0x1111, 0x2222, 0x3333, 0x0202},
      {0x16, 0x0100, 0x1111, 0x0100, 0x1111, 0x2222, 0x3333, 0x0242},  // ZF: none waiting
      {0x16, 0x1100, 0x1111, 0x1100, 0x1111, 0x2222, 0x3333, 0x0242},
      {0x1A, 0x0000, 0x1111, 0x0000, 0x1111, 0x0000, 0x0000, 0x0202},  // ticks after boot
      {0x1A, 0x0200, 0x1111, 0x0200, 0x1111, 0x0905, 0x3000, 0x0202},  // time in BCD
      {0x1A, 0x0400, 0x1111, 0x0400, 0x1111, 0x2026, 0x1215, 0x0202},  // date in BCD
      {0x1A, 0x0500, 0x1111, 0x0500, 0x1111, 0x2222, 0x3333, 0x0202},  // others: nothing
      {0x2F, 0x4300, 0x1111, 0x4300, 0x1111, 0x2222, 0x3333, 0x0202},  // no XMS driver
      {0x33, 0x0000, 0x1111, 0x0000, 0x1111, 0x2222, 0x3333, 0x0202},  // no mouse
      {0x67, 0x4000, 0x1111, 0x8000, 0x1111, 0x2222, 0x3333, 0x0202},  // no EMS
      {0x1C, 0x1234, 0x1111, 0x1234, 0x1111, 0x2222, 0x3333, 0x0202},  // ignored
      {0x10, 0x0300, 0x1111, 0x0300, 0x1111, 0x0000, 0x0000, 0x0202},  // cursor
      {0x10, 0x0800, 0x1111, 0x0720, 0x1111, 0x2222, 0x3333, 0x0202},  // char at cursor
      {0x10, 0x0F00, 0x1111, 0x5003, 0x0011, 0x2222, 0x3333, 0x0202},  // mode 3, page 0
      {0x10, 0x1200, 0x1110, 0x1200, 0x0003, 0x0009, 0x3333, 0x0202},  // EGA info
      {0x10, 0x1200, 0x1120, 0x1200, 0x1120, 0x2222, 0x3333, 0x0202},
      {0x10, 0x1A00, 0x1111, 0x001A, 0x0008, 0x2222, 0x3333, 0x0202},  // VGA, colour
      {0x10, 0x1A01, 0x1111, 0x1A01, 0x1111, 0x2222, 0x3333, 0x0202},
      {0x10, 0xFE00, 0x1111, 0xFE00, 0x1111, 0x2222, 0x3333, 0x0202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "INT " << std::hex << c.vector << " AX=" << c.ax_in);
    uint16_t flags = call_service_with(c.vector, c.ax_in, c.bx_in, 0x2222, 0x3333, 0x0202);
    EXPECT_EQ(cpu.ax, c.ax);
    EXPECT_EQ(cpu.bx, c.bx);
    EXPECT_EQ(cpu.cx, c.cx);
    EXPECT_EQ(cpu.dx, c.dx);
    EXPECT_EQ(flags, c.flags);
  }
}

TEST_F(BiosServices, ClockServicesClearTheCallersCarry) {
  for (uint16_t ax : {uint16_t(0x0200), uint16_t(0x0400)}) {
    cpu.ax = ax;
    EXPECT_EQ(call_service(0x1A, 0x0203), 0x0202);
  }
  headless.fixed_time = {1999, 1, 2, 6, 0, 0, 9};
  cpu.ax = 0x0400;
  call_service(0x1A);
  EXPECT_EQ(cpu.cx, 0x1999);
  EXPECT_EQ(cpu.dx, 0x0102);
}

TEST_F(BiosServices, TimerStubCountsTicks) {
  guest_memory[0x46C] = 0xFE;
  guest_memory[0x46D] = 0xFF;
  call_service(0x08);
  call_service(0x08);
  cpu.ax = 0x0000;
  call_service(0x1A);
  EXPECT_EQ(cpu.cx, 0x0001);  // carried into the high word
  EXPECT_EQ(cpu.dx, 0x0000);
  EXPECT_EQ(cpu.ax & 0xFF, 0x00);  // never a midnight flag
}

TEST_F(BiosServices, ModeSetIsRecordedWithoutItsKeepMemoryBit) {
  cpu.ax = 0x008D;
  call_service(0x10);
  EXPECT_EQ(guest_memory[0x449], 0x0D);
  cpu.ax = 0x0F00;
  call_service(0x10);
  EXPECT_EQ(cpu.ax, 0x500D);
}

// The DAC has 256 entries: a block read never writes more than 768 bytes, whatever CX.
TEST_F(BiosServices, DacBlockReadIsBoundedToTheDac) {
  cpu.es = 0x3000;
  for (uint32_t i = 0; i < 0x10000; ++i) mem_write_byte(0x3000, uint16_t(i), 0x5A);
  call_service_with(0x10, 0x1017, 0x0000, 0xFFFF, 0x0100);
  EXPECT_EQ(mem_read_byte(0x3000, 0x00FF), 0x5A);
  EXPECT_NE(mem_read_byte(0x3000, 0x0100 + 767), 0x5A);
  EXPECT_EQ(mem_read_byte(0x3000, 0x0100 + 768), 0x5A);
  EXPECT_EQ(mem_read_byte(0x3000, 0x0000), 0x5A);
}

TEST_F(BiosServices, PaletteFunctions) {
  vga_reset();
  cpu.es = 0x3000;
  for (int i = 0; i < 17; ++i) mem_write_byte(0x3000, uint16_t(0x0200 + i), uint8_t(0x30 + i));

  call_service_with(0x10, 0x1010, 0x0005, 0x0000, 0x3F00);  // one DAC entry: 5 := 3Fh, 00h, 00h
  EXPECT_EQ(vga.dac[15], 0x3F);
  EXPECT_EQ(vga.dac[16], 0x00);
  EXPECT_EQ(vga.dac[17], 0x00);

  vga.dac[3 * 7 + 0] = 0x01;
  vga.dac[3 * 7 + 1] = 0x21;
  vga.dac[3 * 7 + 2] = 0x3E;
  call_service_with(0x10, 0x1015, 0x0007, 0xFFFF, 0xFFFF);  // read entry 7 back into DH, CH, CL
  EXPECT_EQ(cpu.dx, 0x01FF);
  EXPECT_EQ(cpu.cx, 0x213E);

  call_service_with(0x10, 0x1017, 0x0005, 0x0002, 0x0100);  // read entries 5-6 to ES:0100h
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(mem_read_byte(0x3000, uint16_t(0x0100 + i)), vga.dac[15 + i]);
  EXPECT_EQ(mem_read_byte(0x3000, 0x0100), 0x3F);
  EXPECT_EQ(mem_read_byte(0x3000, 0x0106), 0x00);  // nothing beyond the two entries

  cpu.ax = 0x1000;  // palette register 3 := 0Ah (BL's high bits ignored)
  cpu.bx = 0x0AE3;
  call_service(0x10);
  EXPECT_EQ(vga.attr[3], 0x0A);
  cpu.ax = 0x1001;  // border
  cpu.bx = 0x0700;
  call_service(0x10);
  EXPECT_EQ(vga.attr[0x11], 0x07);
  cpu.ax = 0x1002;  // all 16 registers and the border from ES:0200h
  cpu.dx = 0x0200;
  call_service(0x10);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vga.attr[i], 0x30 + i) << i;
  EXPECT_EQ(vga.attr[0x11], 0x40);
  // The last index written re-enables the palette address source: the picture stays on.
  EXPECT_EQ(vga.attr_index & 0x20, 0x20);
}

// CX of 21846 or more would make CX x 3 overflow 16 bits: a block write covers the
// 256-entry DAC once and never wraps around it.
TEST_F(BiosServices, DacBlockWriteIsBoundedToTheDac) {
  vga_reset();
  cpu.es = 0x3000;
  for (uint32_t i = 0; i < 0x10000; ++i) {
    mem_write_byte(0x3000, uint16_t(i), i < 768 ? uint8_t(i % 61) : uint8_t(0x2A));
  }
  call_service_with(0x10, 0x1012, 0x0000, 0xFFFF, 0x0000);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(vga.dac[i], i % 61) << i;
  EXPECT_EQ(vga.dac_write_index, 0);  // exactly one pass
}

TEST_F(BiosServices, UnhandledVectorsAreLoggedOnly) {
  testing::internal::CaptureStderr();
  cpu.ax = 0x0201;
  cpu.bx = 0x1234;
  uint16_t flags = call_service(0x13, 0x0203);
  EXPECT_EQ(captured_stderr(), "int 13h ax=0201 not handled\n");
  EXPECT_EQ(cpu.ax, 0x0201);
  EXPECT_EQ(cpu.bx, 0x1234);
  EXPECT_EQ(flags, 0x0203);
}

[[noreturn]] void throw_message(const char* message) { throw std::runtime_error(message); }

TEST_F(BiosServices, ProcessorFaultsNameTheFaultingInstruction) {
  headless.on_internal_error = throw_message;
  struct Case {
    int vector;
    const char* message;
  } cases[] = {
      {0x00, "Divide error at 0110:0042"},
      {0x06, "Invalid opcode at 0110:0042"},
  };
  for (const Case& c : cases) {
    try {
      call_service(c.vector);
      ADD_FAILURE() << "returned";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// A program that jumps to the stub of vector 0 or 6 (or starts there) has not divided or
// met an invalid opcode: it is running the ROM area's bytes, whatever the stack holds.
TEST_F(BiosServices, StubsReachedWithoutAnInterruptNameTheRomArea) {
  headless.on_internal_error = throw_message;
  for (int vector : {0x00, 0x06}) {
    SCOPED_TRACE(vector);
    cpu_reset(cpu);  // no interrupt entered since
    cpu.ss = TEST_STACK_SEGMENT;
    cpu.sp = TEST_FRAME_SP;
    mem_write_word(TEST_STACK_SEGMENT, TEST_FRAME_SP, 0x0000);
    mem_write_word(TEST_STACK_SEGMENT, TEST_FRAME_SP + 2, 0x20CD);
    cpu.cs = 0xF000;
    cpu.ip = uint16_t(4 * vector + 2);
    cpu.insn_cs = 0xF000;
    cpu.insn_ip = uint16_t(4 * vector);
    try {
      bios_stub_dispatch(vector);
      ADD_FAILURE() << "returned";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                vector == 0 ? "Invalid opcode at F000:0000" : "Invalid opcode at F000:0018");
    }
  }
}

TEST_F(BiosServices, ProcessorFaultEndsTheProcessWithCode3) {
  EXPECT_EXIT(call_service(0x00), testing::ExitedWithCode(3), "Divide error at 0110:0042");
}

}  // namespace

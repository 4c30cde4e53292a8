// The test harness for the game's routines: a booted emulated PC whose memory has the
// game's layout (code segment 0130h, data segment 0B0Fh) but none of its bytes, in which a
// test calls a routine by its entry IP and runs the real dispatcher, the real devices and
// the real BIOS and DOS services until the routine returns.
//
// - The image: a synthetic program built here, booted through boot_game from a temporary
//   game folder (files the routine opens go there too). Its code segment holds the
//   code-segment variables and, everywhere else, the byte F1h: executing it outside the
//   BIOS segment raises the invalid-opcode interrupt, whose vector points at the harness,
//   so reaching an IP of the game without a block fails the test naming that IP. Where the
//   game's own bytes run in the interpreter, a test places substitute code (place_code).
// - The table: every registered game block runs through a harness wrapper that keeps the
//   last IPs run, checks that each block adds at least one cycle, records coverage and
//   lets stubs stand in for routines at their entry IPs (callees that are not built yet,
//   or that a test replaces).
// - Calls: call(ip) pushes a sentinel return IP and runs frames through the frame
//   scheduler until the routine returns to it (or a frame budget runs out: a failure with
//   the IPs it was at). After the return the processor idles in a HLT loop at
//   HARNESS_IDLE_IP with the flags the routine left, so interrupts go on being served.
// - Traffic: every port access is recorded in order (`bus`); VGA memory accesses too when
//   `record_vga` is set.
// - Coverage: with GK_BLOCK_COVERAGE naming a folder, the IPs of the blocks each test ran
//   are appended to a file there (tools/block_coverage.sh reads them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "pc/ports.h"
#include "tests/support/machine_snapshot.h"
#include "tests/support/temp_folder.h"

// IPs of the harness's own blocks; they lie in the data segment's part of segment 0130h,
// where no game code is.
constexpr uint16_t HARNESS_IDLE_IP = 0xFFF0;    // HLT loop
constexpr uint16_t HARNESS_RETURN_IP = 0xFFF2;  // a called routine returns here
constexpr uint16_t HARNESS_TRAP_IP = 0xFFF4;    // the invalid-opcode vector: no block
// The stack the harness runs routines on (below the program segment prefix).
constexpr uint16_t HARNESS_STACK_SEGMENT = 0x0050;
constexpr uint16_t HARNESS_STACK_TOP = 0x0B00;

struct StubCall {
  uint16_t ip = 0;
  CpuState regs;  // the registers at the call
};

struct BusRecord {
  BusAccessKind kind = BUS_PORT_IN;
  uint32_t address = 0;  // the port, or the linear address in the VGA window
  uint8_t value = 0;
};

// A stub's effect: it may change registers and memory. A near stub then returns with RET,
// a far one with RETF, an interrupt stub with IRET, unless the effect itself set `handled`
// (it moved IP itself).
struct StubContext {
  CpuState& s;
  int handled = 0;
};
using StubEffect = std::function<void(StubContext&)>;

class GameHarness : public testing::Test {
 protected:
  TempFolder folder;
  std::vector<BusRecord> bus;  // port accesses in order (and VGA ones with record_vga)
  int record_vga = 0;
  // 0: the blocks run without being compared with the interpreter (set before SetUp; the
  // fuzz targets, which call the blocks straight millions of times, do).
  int check_blocks = 1;

  void SetUp() override;
  void TearDown() override;

  // ---- memory picture ----
  uint8_t cs_byte(uint16_t offset) const;
  uint16_t cs_word(uint16_t offset) const;
  void set_cs_byte(uint16_t offset, uint8_t value);
  void set_cs_word(uint16_t offset, uint16_t value);
  uint8_t ds_byte(uint16_t offset) const;
  uint16_t ds_word(uint16_t offset) const;
  uint32_t ds_dword(uint16_t offset) const;
  void set_ds_byte(uint16_t offset, uint8_t value);
  void set_ds_word(uint16_t offset, uint16_t value);
  void set_ds_dword(uint16_t offset, uint32_t value);
  void set_ds_bytes(uint16_t offset, const std::vector<uint8_t>& bytes);
  void set_ds_string(uint16_t offset, const std::string& text);  // with its NUL
  // Substitute code bytes where the interpreter runs the game's own bytes.
  void place_code(uint16_t cs_offset, const std::vector<uint8_t>& bytes);
  // Interrupt vector n.
  void set_vector(int n, uint16_t segment, uint16_t offset);
  uint32_t vector(int n) const;  // segment << 16 | offset

  // ---- stubs ----
  void stub(uint16_t ip, StubEffect effect = {});
  void stub_far(uint16_t ip, StubEffect effect = {});
  void stub_interrupt(uint16_t ip, StubEffect effect = {});
  // Takes a test's stub away again: the routine's own block runs there.
  void unstub(uint16_t ip);
  std::vector<StubCall> calls(uint16_t ip) const;
  const std::vector<StubCall>& all_calls() const;
  // Forgets the stub calls recorded so far (a fuzzing run's calls would pile up).
  void forget_calls();
  // The game's timer handler as a stub on interrupt 8, with channel 0 at the game's rate
  // (reload 4000h, 72.8 Hz): every interrupt is one pacing tick, counted by pacing_ticks.
  void stub_pacing_timer();
  int pacing_ticks() const;

  // ---- running ----
  // Near call of the routine at `ip` (CS = 0130h, the current registers as inputs). When the
  // routine's interface is known (game/code_manifest.txt), every register it does not take
  // as an input (DS aside, the game's data segment by convention) starts at a value of the
  // harness's own, unlike DS and unlike each other, so a routine that reads a register its
  // interface does not name goes wrong; and a call whose routine changed a register it keeps
  // fails.
  testing::AssertionResult call(uint16_t ip, int max_frames = 20);
  // Jumps to `ip` with the current stack (an interrupt handler entered as the processor
  // would: use enter_interrupt_frame first) and runs until it returns to the sentinel.
  testing::AssertionResult run_from(uint16_t ip, int max_frames = 20);
  // Pushes FLAGS, CS = 0130h and the sentinel as the return address, as an interrupt does,
  // and clears IF.
  void enter_interrupt_frame();
  // Runs n frames with the processor idle (interrupts served as IF allows).
  testing::AssertionResult run_idle_frames(int n);
  // Runs frames until `done` holds or the budget runs out.
  testing::AssertionResult run_until(const std::function<bool()>& done, int max_frames);
  // The registers the last call() started the routine with (the registers its interface
  // does not name as inputs at values of the harness's own), and those at its return.
  CpuState called;
  CpuState returned;
  // The machine put back as `booted` holds it (machine_snapshot.h: taken after SetUp and
  // whatever the caller placed) and the last call forgotten (its return, a trap, the IPs
  // run, the stub calls and the port record): a fuzzing run starts every input from one
  // boot this way. The stubs and the block table stay as they are.
  void restart_from(const MachineSnapshot& booted);
  int program_ended() const;
  std::string where() const;  // the last IPs run, for failure messages

  // Port accesses only (the VGA ones left out), as "out 20 20" / "in 60 1e" lines.
  std::vector<std::string> port_log() const;
};

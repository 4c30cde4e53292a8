// The block check against our own routines (routines.asm, in segment 0130h) and
// hand-written blocks for them: the right blocks pass, every deliberately wrong one (a
// flag, a lost 16-bit wrap, a port order, a missed memory write, a successor) is reported
// with its IP and what differs, and the run with the check goes on exactly as without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/block.h"
#include "pc/dos/dos.h"
#include "tests/support/driver_run.h"
#include "tests/support/game_run.h"
#include "tools/headless/block_check.h"

namespace {

// IPs of routines.asm (its `at_ip` lines).
constexpr uint16_t ADD_ONE_RIGHT = 0x1000;
constexpr uint16_t ADD_ONE_WRONG_FLAG = 0x1010;
constexpr uint16_t SUM_BYTES_RIGHT = 0x1100;
constexpr uint16_t SUM_BYTES_WRONG_WRAP = 0x1120;
constexpr uint16_t MAP_MASK_RIGHT = 0x1200;
constexpr uint16_t MAP_MASK_WRONG_ORDER = 0x1220;
constexpr uint16_t PUT_WORD_RIGHT = 0x1300;
constexpr uint16_t PUT_WORD_WRONG_MISSED = 0x1320;
constexpr uint16_t COMPARE_RIGHT = 0x1400;
constexpr uint16_t COMPARE_WRONG_SUCCESSOR = 0x1420;
constexpr uint16_t COMPARE_FALL_THROUGH = 4;  // from the compare: mov cx, 1 / ret
constexpr uint16_t COMPARE_ABOVE = 8;         // from the compare: mov cx, 2 / ret
constexpr uint16_t SPLIT_ROUTINE = 0x1500;
constexpr uint16_t SPLIT_SECOND_BLOCK = 0x1503;
constexpr uint16_t READ_STATUS = 0x1600;
constexpr uint16_t TEXT_COPY = 0x1640;
constexpr uint16_t DIVIDE_BY_BL = 0x1700;
constexpr uint16_t BIOS_TICKS = 0x1800;
constexpr uint16_t BIOS_TICKS_RETURN = 0x1804;
constexpr uint16_t RETRACE_WAIT = 0x1900;
constexpr uint16_t WORDS_STORED = 0x3004;
constexpr uint16_t STATUS_COPY = 0x3006;

constexpr uint16_t SEQUENCER_INDEX = 0x3C4;
constexpr uint8_t SEQUENCER_MAP_MASK = 2;
constexpr uint16_t INPUT_STATUS = 0x3DA;
constexpr uint8_t STATUS_RETRACE = 0x08;
constexpr uint16_t TEXT_SEGMENT = 0xB800;
constexpr int BIOS_CLOCK_VECTOR = 0x1A;
constexpr int MAX_FRAMES = 200;

// ---- right blocks ----

int add_one(CpuState& s) {
  s.cycles += 2;
  s.ax = add16(s, s.ax, 1);
  ret_near(s);
  return 1;
}

int sum_bytes(CpuState& s) {
  s.cycles += 1;
  s.ax = xor16(s, s.ax, s.ax);
  do {
    s.cycles += 3;
    set_lo(s.ax, add8(s, lo(s.ax), mem_read_byte(s.ds, s.si)));
    s.si = inc16(s, s.si);
  } while (loop(s));
  s.cycles += 1;
  ret_near(s);
  return 1;
}

int map_mask(CpuState& s) {
  s.cycles += 7;
  s.dx = SEQUENCER_INDEX;
  set_lo(s.ax, SEQUENCER_MAP_MASK);
  out8(s.dx, lo(s.ax));
  s.dx = inc16(s, s.dx);
  set_lo(s.ax, hi(s.ax));
  out8(s.dx, lo(s.ax));
  ret_near(s);
  return 1;
}

int put_word(CpuState& s) {
  s.cycles += 3;
  stosw(s);
  mem_write_word(s.ds, WORDS_STORED, inc16(s, mem_read_word(s.ds, WORDS_STORED)));
  ret_near(s);
  return 1;
}

// cmp ax, bx / ja above (the block's IP + 8) / falls through to IP + 4.
int compare(CpuState& s) {
  const uint16_t here = s.ip;
  s.cycles += 2;
  cmp16(s, s.ax, s.bx);
  s.ip = uint16_t(here + (cond(s, CC_A) ? COMPARE_ABOVE : COMPARE_FALL_THROUGH));
  return 1;
}

int compare_fall_through(CpuState& s) {
  s.cycles += 2;
  s.cx = 1;
  ret_near(s);
  return 1;
}

int compare_above(CpuState& s) {
  s.cycles += 2;
  s.cx = 2;
  ret_near(s);
  return 1;
}

int split_routine(CpuState& s) {
  s.cycles += 1;
  s.ax = 5;
  s.ip = SPLIT_SECOND_BLOCK;
  return 1;
}

int split_second_block(CpuState& s) {
  s.cycles += 2;
  s.ax = inc16(s, s.ax);
  ret_near(s);
  return 1;
}

int read_status(CpuState& s) {
  s.cycles += 4;
  s.dx = INPUT_STATUS;
  set_lo(s.ax, in8(s.dx));
  mem_write_byte(s.ds, STATUS_COPY, lo(s.ax));
  ret_near(s);
  return 1;
}

int text_copy(CpuState& s) {
  s.cycles += 7;
  push(s, s.es);
  s.ax = TEXT_SEGMENT;
  s.es = s.ax;
  s.ax = mem_read_word(s.es, 0x0000);
  mem_write_word(s.es, 0x0002, s.ax);
  s.es = pop(s);
  ret_near(s);
  return 1;
}

int divide_by_bl(CpuState& s) {
  s.cycles += 1;
  if (!div8(s, lo(s.bx), DIVIDE_BY_BL, DIVIDE_BY_BL + 2)) return 1;
  s.cycles += 1;
  ret_near(s);
  return 1;
}

int bios_ticks(CpuState& s) {
  s.cycles += 2;
  set_hi(s.ax, 0);
  int_n(s, BIOS_CLOCK_VECTOR, BIOS_TICKS_RETURN);
  return 1;
}

int bios_ticks_return(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// One pass of the wait a block call.
int retrace_wait(CpuState& s) {
  s.cycles += 4;
  s.dx = INPUT_STATUS;
  set_lo(s.ax, in8(s.dx));
  test8(s, lo(s.ax), STATUS_RETRACE);
  if (cond(s, CC_Z)) {
    s.ip = RETRACE_WAIT;
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- wrong blocks ----

// INC instead of ADD 1: CF is not set when AX wraps to 0.
int add_one_wrong_flag(CpuState& s) {
  s.cycles += 2;
  s.ax = inc16(s, s.ax);
  ret_near(s);
  return 1;
}

// The address formed once and walked linearly: SI's wrap at FFFFh is lost.
int sum_bytes_wrong_wrap(CpuState& s) {
  uint32_t at = mem_linear(s.ds, s.si);
  s.cycles += 1;
  s.ax = xor16(s, s.ax, s.ax);
  do {
    s.cycles += 3;
    set_lo(s.ax, add8(s, lo(s.ax), mem_read_byte_linear(at)));
    at += 1;
    s.si = inc16(s, s.si);
  } while (loop(s));
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// The data before the index.
int map_mask_wrong_order(CpuState& s) {
  s.cycles += 7;
  out8(SEQUENCER_INDEX + 1, hi(s.ax));
  out8(SEQUENCER_INDEX, SEQUENCER_MAP_MASK);
  s.dx = inc16(s, SEQUENCER_INDEX);
  set_lo(s.ax, hi(s.ax));
  ret_near(s);
  return 1;
}

// The count is incremented (flags and all) but never stored.
int put_word_wrong_missed(CpuState& s) {
  s.cycles += 3;
  stosw(s);
  inc16(s, mem_read_word(s.ds, WORDS_STORED));
  ret_near(s);
  return 1;
}

// JAE instead of JA: equal values go to the wrong side.
int compare_wrong_successor(CpuState& s) {
  const uint16_t here = s.ip;
  s.cycles += 2;
  cmp16(s, s.ax, s.bx);
  s.ip = uint16_t(here + (cond(s, CC_AE) ? COMPARE_ABOVE : COMPARE_FALL_THROUGH));
  return 1;
}

const BlockListEntry TEST_BLOCKS[] = {
    {ADD_ONE_RIGHT, 2, add_one},
    {ADD_ONE_WRONG_FLAG, 2, add_one_wrong_flag},
    {SUM_BYTES_RIGHT, 5, sum_bytes},
    {SUM_BYTES_WRONG_WRAP, 5, sum_bytes_wrong_wrap},
    {MAP_MASK_RIGHT, 7, map_mask},
    {MAP_MASK_WRONG_ORDER, 7, map_mask_wrong_order},
    {PUT_WORD_RIGHT, 3, put_word},
    {PUT_WORD_WRONG_MISSED, 3, put_word_wrong_missed},
    {COMPARE_RIGHT, 2, compare},
    {COMPARE_RIGHT + COMPARE_FALL_THROUGH, 2, compare_fall_through},
    {COMPARE_RIGHT + COMPARE_ABOVE, 2, compare_above},
    {COMPARE_WRONG_SUCCESSOR, 2, compare_wrong_successor},
    {COMPARE_WRONG_SUCCESSOR + COMPARE_FALL_THROUGH, 2, compare_fall_through},
    {COMPARE_WRONG_SUCCESSOR + COMPARE_ABOVE, 2, compare_above},
    {SPLIT_ROUTINE, 1, split_routine},
    {SPLIT_SECOND_BLOCK, 2, split_second_block},
    {READ_STATUS, 4, read_status},
    {TEXT_COPY, 7, text_copy},
    {DIVIDE_BY_BL, 2, divide_by_bl},
    {BIOS_TICKS, 2, bios_ticks},
    {BIOS_TICKS_RETURN, 1, bios_ticks_return},
    {RETRACE_WAIT, 5, retrace_wait},
};

struct EndState {
  CpuState cpu;
  std::vector<uint8_t> memory;
  uint64_t idle_skipped_cycles = 0;
};

class BlockCheck : public testing::Test {
 protected:
  void TearDown() override {
    block_check_stop();
    build_block_table_from(nullptr, 0, 0);
  }

  // Boots routines.asm with the test's blocks (the check on or off) and runs it to its end.
  testing::AssertionResult run_routines(int check, const BlockCheckOptions& options,
                                        EndState* end) {
    testing::AssertionResult booted = boot_test_game(GK_TEST_GAME_BLOCK_CHECK_ROUTINES_DIR);
    if (!booted) return booted;
    build_block_table_from(TEST_BLOCKS, std::size(TEST_BLOCKS), 1);
    if (check) block_check_start(options);
    int frames = 0;
    while (frames < MAX_FRAMES && run_frame()) frames += 1;
    block_check_stop();
    end->cpu = cpu;
    end->memory.assign(guest_memory, guest_memory + GUEST_MEMORY_SIZE);
    end->idle_skipped_cycles = idle_skipped_cycles;
    if (!dos_terminated()) {
      return testing::AssertionFailure() << "the program did not end; at " << std::hex << cpu.cs
                                         << ":" << cpu.ip;
    }
    return testing::AssertionSuccess();
  }
};

const BlockCheckFinding* finding_at(const std::vector<BlockCheckFinding>& findings, uint16_t ip) {
  for (const BlockCheckFinding& f : findings) {
    if (f.ip == ip) return &f;
  }
  return nullptr;
}

enum Expected { PASSES, DIFFERS, FLAGS_DIFFER };

struct Case {
  uint16_t ip;
  Expected expected;
  const char* says;  // a line of the finding
};

TEST_F(BlockCheck, ReportsEveryWrongBlockAndPassesTheRightOnes) {
  // Every pass of the retrace wait is checked, so the idle skip comes inside a check.
  BlockCheckOptions options;
  options.checks_per_ip = 100000;
  EndState end;
  ASSERT_TRUE(run_routines(1, options, &end));
  const std::vector<BlockCheckFinding> findings = block_check_findings();
  const std::string report = block_check_report();
  std::printf("%s", report.c_str());

  const Case cases[] = {
      {ADD_ONE_RIGHT, PASSES, ""},
      {ADD_ONE_WRONG_FLAG, FLAGS_DIFFER, "flags: CF block 0, interpreter 1"},
      {SUM_BYTES_RIGHT, PASSES, ""},
      // 01 + 02 + 03 + 04 with the wrap, 01 + 02 + 10 + 20 without.
      {SUM_BYTES_WRONG_WRAP, DIFFERS, "AX: block 0033, interpreter 000A"},
      {MAP_MASK_RIGHT, PASSES, ""},
      {MAP_MASK_WRONG_ORDER, DIFFERS,
       "port and VGA traffic: access 1 of 2 (block) and 2 (interpreter): block out 3C5 0F, "
       "interpreter out 3C4 02"},
      {PUT_WORD_RIGHT, PASSES, ""},
      // words_stored at 0130:3004, linear 04304h: 1 after the right block's run.
      {PUT_WORD_WRONG_MISSED, DIFFERS, "memory at 04304h: block 01, interpreter 02"},
      {COMPARE_RIGHT, PASSES, ""},
      {COMPARE_RIGHT + COMPARE_FALL_THROUGH, PASSES, ""},
      {COMPARE_WRONG_SUCCESSOR, DIFFERS,
       "successor: block 0130:1428, the interpreter stopped at 0130:1424 after 2 instructions "
       "(at the start of another block)"},
      {COMPARE_WRONG_SUCCESSOR + COMPARE_ABOVE, PASSES, ""},
      {READ_STATUS, PASSES, ""},
      {TEXT_COPY, PASSES, ""},
      {DIVIDE_BY_BL, PASSES, ""},
      {BIOS_TICKS, PASSES, ""},
      {BIOS_TICKS_RETURN, PASSES, ""},
      {RETRACE_WAIT, PASSES, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "block " << std::hex << c.ip);
    const BlockCheckFinding* f = finding_at(findings, c.ip);
    if (c.expected == PASSES) {
      EXPECT_EQ(f, nullptr) << f->text;
      continue;
    }
    ASSERT_NE(f, nullptr);
    char heading[16];
    std::snprintf(heading, sizeof heading, "block %04X ", c.ip);
    EXPECT_EQ(f->text.rfind(heading, 0), 0u) << f->text;
    EXPECT_EQ(f->differs, c.expected == DIFFERS ? 1 : 0) << f->text;
    EXPECT_NE(f->text.find(c.says), std::string::npos) << f->text;
  }
  // Only the wrong blocks are reported; the wrong flag alone changes no register.
  EXPECT_EQ(findings.size(), 5u);
  EXPECT_EQ(finding_at(findings, ADD_ONE_WRONG_FLAG)->text.find("AX"), std::string::npos);

  // The blocks the run never reached (the compares' other sides) are not counted.
  EXPECT_NE(report.find("blocks checked 20, differing 4\n"), std::string::npos);
  EXPECT_NE(report.find("blocks whose flags alone differ 1\n"), std::string::npos);
  // The retrace wait polled past the idle-skip limit inside checked executions and still
  // passed: the skipped cycles are left out of the comparison.
  EXPECT_GT(end.idle_skipped_cycles, 0u);
}

// Blocks named as not compared (a mend differs from the game's bytes on purpose) run
// unwrapped: wrong as they are, they are neither checked nor reported.
TEST_F(BlockCheck, BlocksNotComparedAreLeftAlone) {
  BlockCheckOptions options;
  options.not_compared = {SUM_BYTES_WRONG_WRAP, MAP_MASK_WRONG_ORDER};
  EndState end;
  ASSERT_TRUE(run_routines(1, options, &end));
  const std::vector<BlockCheckFinding> findings = block_check_findings();
  EXPECT_EQ(finding_at(findings, SUM_BYTES_WRONG_WRAP), nullptr);
  EXPECT_EQ(finding_at(findings, MAP_MASK_WRONG_ORDER), nullptr);
  EXPECT_NE(finding_at(findings, PUT_WORD_WRONG_MISSED), nullptr);
  EXPECT_NE(block_check_report().find("blocks checked 18, differing 2\n"), std::string::npos);
}

TEST_F(BlockCheck, TheRunGoesOnAsWithoutTheCheck) {
  EndState plain;
  ASSERT_TRUE(run_routines(0, BlockCheckOptions{}, &plain));
  EndState checked;
  ASSERT_TRUE(run_routines(1, BlockCheckOptions{}, &checked));
  EXPECT_EQ(block_check_summary().differing, 4u);
  EXPECT_EQ(checked.cpu.cycles, plain.cpu.cycles);
  EXPECT_EQ(checked.idle_skipped_cycles, plain.idle_skipped_cycles);
  const auto registers = [](const CpuState& c) {
    return std::vector<uint64_t>{c.ax, c.cx, c.dx, c.bx, c.sp, c.bp, c.si,    c.di,
                                 c.es, c.cs, c.ss, c.ds, c.ip, c.flags, c.halted};
  };
  EXPECT_EQ(registers(checked.cpu), registers(plain.cpu));
  EXPECT_TRUE(checked.memory == plain.memory);
}

// The report comes however the run ends: the program ends, the frames are done, or the
// program stops in a processor fault (then after the fault's message, with its exit code).
TEST(BlockCheckDriver, PrintsTheSummaryHoweverTheRunEnds) {
  struct Case {
    const char* what;
    std::string game_dir;
    int exit_code;
    std::string before_report;  // a part of the output in front of the report
  };
  const Case cases[] = {
      {"the program ends", GK_TEST_GAME_BLOCK_CHECK_ENDS_DIR, 0, ""},
      {"the frames are done", GK_TEST_GAME_BLOCK_CHECK_IDLE_DIR, 0, ""},
      {"a processor fault", GK_TEST_GAME_BLOCK_CHECK_FAULT_DIR, 3, "Divide error at 0110:0002\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriverRun run = run_driver(c.game_dir + " --check-blocks --frames 10");
    std::printf("%s", run.output.c_str());
    EXPECT_EQ(run.exit_code, c.exit_code);
    const size_t report = run.output.find("blocks checked 0, differing 0");
    ASSERT_NE(report, std::string::npos);
    EXPECT_LT(run.output.find(c.before_report), report);
    EXPECT_NE(run.output.find("\nblocks whose flags alone differ 0\ngk-headless: ", report),
              std::string::npos);
  }
}

}  // namespace

// The game-routine test harness (game_harness.h).
#include "tests/support/game_harness.h"

#include <cstdio>
#include <map>
#include <set>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/code_listing.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "tests/support/block_coverage.h"
#include "tests/support/game_run.h"
#include "tools/headless/block_check.h"
#include "tools/packers/mz_build.h"
#include "tools/packers/sqz_pack.h"

namespace {

// The byte that fills the code segment wherever no variable lives: F1h raises the
// invalid-opcode interrupt outside the BIOS segment.
constexpr uint8_t TRAP_FILL = 0xF1;
constexpr uint16_t INVALID_OPCODE_VECTOR = 6;
// The program is loaded at segment 0110h: the code segment 0130h starts 200h bytes into
// its load module, the data segment right after the code.
constexpr uint16_t LOAD_SEGMENT_PARAGRAPH = 0x0110;
constexpr size_t CODE_IN_MODULE = size_t(CODE_SEGMENT - LOAD_SEGMENT_PARAGRAPH) * 16;
constexpr int HISTORY_SIZE = 24;
// How many runs of each block IP a test compares with the interpreter.
constexpr uint32_t BLOCK_CHECKS_PER_IP = 2;

enum StubReturn { STUB_RET, STUB_RETF, STUB_IRET };

struct Stub {
  StubReturn how = STUB_RET;
  StubEffect effect;
};

struct HarnessState {
  TranslatedBlock blocks[65536] = {};  // the game's blocks by IP
  uint8_t from_listing[65536] = {};    // 1 where the block was generated from a listing
  std::map<uint16_t, Stub> stubs;
  std::vector<StubCall> calls;
  uint16_t history[HISTORY_SIZE] = {};
  int history_count = 0;
  int returned = 0;
  CpuState returned_state;
  uint32_t leave = 0;  // stops the frame scheduler in the middle of a frame
  int trapped = 0;
  uint16_t trap_cs = 0, trap_ip = 0;
  std::string contract_failures;
  std::vector<BusRecord>* bus = nullptr;
  const int* record_vga = nullptr;
  std::set<uint16_t> executed;
};

HarnessState* harness = nullptr;
// 1 from SetUp to TearDown: a test that sets the fixture up again without tearing it down
// (a table of cases, each on a fresh machine) has the run before it finished first, so that
// its failures, block differences and coverage are not lost.
int run_open = 0;

void remember(uint16_t ip) {
  harness->history[harness->history_count % HISTORY_SIZE] = ip;
  harness->history_count += 1;
}

// Every IP with a game block, a stub or a harness block runs through here.
int harness_block(CpuState& s) {
  const uint16_t ip = s.ip;
  auto stub = harness->stubs.find(ip);
  if (stub != harness->stubs.end()) {
    harness->calls.push_back(StubCall{ip, s});
    remember(ip);
    s.cycles += 1;
    StubContext context{s};
    if (stub->second.effect) stub->second.effect(context);
    if (!context.handled) {
      switch (stub->second.how) {
        case STUB_RET: ret_near(s); break;
        case STUB_RETF: ret_far(s); break;
        case STUB_IRET: iret(s); break;
      }
    }
    return 1;
  }
  TranslatedBlock block = harness->blocks[ip];
  const uint64_t before = s.cycles;
  // Each block is compared with the interpreter running the listing's bytes over the same
  // stretch (block_check.h), the first times its IP runs.
  if (!(harness->from_listing[ip] ? block_check_run(s, block) : block(s))) return 0;
  if (s.cycles == before) {
    char line[96];
    std::snprintf(line, sizeof line, "the block at %04X added no cycle\n", ip);
    harness->contract_failures += line;
  }
  harness->executed.insert(ip);
  remember(ip);
  return 1;
}

int idle_block(CpuState& s) {
  s.cycles += 1;
  s.halted = 1;
  s.ip = HARNESS_IDLE_IP;
  return 1;
}

// The routine returned: the emulated PC stops right here, in the middle of its frame, until
// the test goes on (the slice ends at once and the scheduler leaves the frame).
int return_block(CpuState& s) {
  s.cycles += 1;
  harness->returned = 1;
  harness->returned_state = s;
  harness->leave = 1;
  s.stop = 1;
  s.ip = HARNESS_IDLE_IP;
  return 1;
}

// The invalid-opcode interrupt: the frame on the stack holds the address of the F1h byte.
int trap_block(CpuState& s) {
  s.cycles += 1;
  harness->trapped = 1;
  harness->trap_ip = mem_read_word(s.ss, s.sp);
  harness->trap_cs = mem_read_word(s.ss, uint16_t(s.sp + 2));
  harness->leave = 1;
  s.stop = 1;
  cli(s);
  s.ip = HARNESS_IDLE_IP;
  return 1;
}

void record_after(BusAccessKind kind, uint32_t address, uint8_t value) {
  const int is_port = kind == BUS_PORT_IN || kind == BUS_PORT_OUT;
  if (is_port || *harness->record_vga) harness->bus->push_back(BusRecord{kind, address, value});
}

BusObserver recorder{nullptr, record_after};

void put_word(std::vector<uint8_t>* bytes, size_t at, uint16_t value) {
  (*bytes)[at] = uint8_t(value);
  (*bytes)[at + 1] = uint8_t(value >> 8);
}

// The synthetic program: code and data segments of the game's sizes, the code filled with
// TRAP_FILL around the code-segment variables, the vector table holding the game's two
// handlers (relocated words), and a zero data segment.
std::vector<uint8_t> harness_program() {
  std::vector<uint8_t> module(CODE_IN_MODULE + CODE_SEGMENT_SIZE + DATA_SEGMENT_SIZE, 0);
  uint8_t* code = module.data() + CODE_IN_MODULE;
  // The code the listings assemble to (TRAP_FILL wherever no listing places a byte), so that
  // every generated block finds its own bytes and the interpreter can run the same code.
  for (size_t i = 0x0008; i < CODE_SEGMENT_SIZE; ++i) {
    code[i] = i < game_code_listing_size ? game_code_listing[i] : TRAP_FILL;
  }
  // Variables of the code segment start as zeros, but for these start values.
  const uint16_t zero_ranges[][2] = {
      {SB_PORTS, 0x0282},           {LOADER_HANDLE, 0x1208},
      {LZ77_BYTES_LEFT, 0x1414},    {PACING_TICK_COUNT, 0x1D6F},
      {SPRITE_RENDERER_SCRATCH, 0x26F8}, {FADE_COLOUR_COUNT, 0x9155},
  };
  for (const auto& range : zero_ranges) {
    for (uint16_t at = range[0]; at < range[1]; ++at) code[at] = 0;
  }
  code[PIXEL_SHIFT] = 3;
  code[DISPLAY_ADAPTER] = 0xFF;
  code[SOUND_ENABLED] = 1;
  code[SWITCH_FLAGS] = uint8_t(SWITCH_PALETTE_FADES | SWITCH_FOREGROUND_TILES | SWITCH_EMS_CACHE |
                               SWITCH_XMS_CACHE | SWITCH_CACHE | SWITCH_DOS_CACHE);
  code[DRAW_OBJECTS_GUARD] = 0x50;  // push ax
  const uint16_t module_segment = CODE_SEGMENT - LOAD_SEGMENT_PARAGRAPH;
  put_word(&module, CODE_IN_MODULE + GAME_VECTOR_TABLE + 0, 0x075C);
  put_word(&module, CODE_IN_MODULE + GAME_VECTOR_TABLE + 2, module_segment);
  put_word(&module, CODE_IN_MODULE + GAME_VECTOR_TABLE + 4, 0x1823);
  put_word(&module, CODE_IN_MODULE + GAME_VECTOR_TABLE + 6, module_segment);

  MzBuildOptions options;
  options.cs = module_segment;
  options.ip = 0x0008;
  options.ss = module_segment;
  options.sp = 0xFFFE;
  options.relocations.push_back({module_segment, uint16_t(GAME_VECTOR_TABLE + 2)});
  options.relocations.push_back({module_segment, uint16_t(GAME_VECTOR_TABLE + 6)});
  std::vector<uint8_t> exe;
  std::vector<uint8_t> packed;
  if (!mz_build(module.data(), module.size(), options, &exe)) return {};
  if (!sqz_pack_huffman(exe.data(), exe.size(), &packed)) return {};
  return packed;
}

}  // namespace

void GameHarness::SetUp() {
  if (run_open) GameHarness::TearDown();
  run_open = 1;
  static HarnessState state;
  state = HarnessState();
  harness = &state;
  harness->bus = &bus;
  harness->record_vga = &record_vga;

  static const std::vector<uint8_t> program = harness_program();
  ASSERT_FALSE(program.empty());
  folder.write("GRKL.SQZ", program);
  ASSERT_TRUE(boot_test_game(folder.str()));

  // The table: every game block through the wrapper, and the harness's own blocks.
  build_block_table(1);
  for (int ip = 0; ip < 65536; ++ip) {
    harness->blocks[ip] = block_table[ip];
    if (block_table[ip] != nullptr) block_table[ip] = harness_block;
  }
  if (check_blocks) {
    // The generated blocks only: a block written by hand where the game's code has a fault
    // to mend differs from the game's bytes on purpose.
    for (size_t i = 0; i < game_listing_block_list.count; ++i) {
      const BlockListEntry& entry = game_listing_block_list.entries[i];
      harness->from_listing[entry.ip] = entry.length > 0;
    }
    BlockCheckOptions check;
    check.checks_per_ip = BLOCK_CHECKS_PER_IP;
    block_check_start_unwrapped(harness->blocks, check);
  }
  block_table[HARNESS_IDLE_IP] = idle_block;
  block_table[HARNESS_RETURN_IP] = return_block;
  block_table[HARNESS_TRAP_IP] = trap_block;
  block_dispatcher = run_translated_blocks;

  set_vector(INVALID_OPCODE_VECTOR, CODE_SEGMENT, HARNESS_TRAP_IP);
  cpu.ss = HARNESS_STACK_SEGMENT;
  cpu.sp = HARNESS_STACK_TOP;
  cpu.ds = DATA_SEGMENT;
  cpu.es = DATA_SEGMENT;
  cpu.cs = CODE_SEGMENT;
  cpu.ip = HARNESS_IDLE_IP;
  cpu.flags = FLAG_IF | FLAG_RESERVED1;
  bus_observer = &recorder;
}

void GameHarness::TearDown() {
  run_open = 0;
  bus_observer = nullptr;
  if (!harness->contract_failures.empty()) ADD_FAILURE() << harness->contract_failures;
  const BlockCheckSummary check = block_check_summary();
  if (check.differing > 0 || check.flags_differing > 0) {
    ADD_FAILURE() << "translated blocks that differ from the interpreter running the listing:\n"
                  << block_check_report();
  }
  block_check_stop();
  block_coverage_append(harness->executed.begin(), harness->executed.end());
  harness->executed.clear();
  harness->contract_failures.clear();
  build_block_table_from(nullptr, 0, 0);
}

// ---- memory picture ----

uint8_t GameHarness::cs_byte(uint16_t offset) const {
  return guest_memory[mem_linear(CODE_SEGMENT, offset)];
}
uint16_t GameHarness::cs_word(uint16_t offset) const {
  return array_word(mem_linear(CODE_SEGMENT, offset));
}
void GameHarness::set_cs_byte(uint16_t offset, uint8_t value) {
  guest_memory[mem_linear(CODE_SEGMENT, offset)] = value;
}
void GameHarness::set_cs_word(uint16_t offset, uint16_t value) {
  set_array_word(mem_linear(CODE_SEGMENT, offset), value);
}
uint8_t GameHarness::ds_byte(uint16_t offset) const {
  return guest_memory[mem_linear(DATA_SEGMENT, offset)];
}
uint16_t GameHarness::ds_word(uint16_t offset) const {
  return array_word(mem_linear(DATA_SEGMENT, offset));
}
uint32_t GameHarness::ds_dword(uint16_t offset) const {
  return ds_word(offset) | (uint32_t(ds_word(uint16_t(offset + 2))) << 16);
}
void GameHarness::set_ds_byte(uint16_t offset, uint8_t value) {
  guest_memory[mem_linear(DATA_SEGMENT, offset)] = value;
}
void GameHarness::set_ds_word(uint16_t offset, uint16_t value) {
  set_array_word(mem_linear(DATA_SEGMENT, offset), value);
}
void GameHarness::set_ds_dword(uint16_t offset, uint32_t value) {
  set_ds_word(offset, uint16_t(value));
  set_ds_word(uint16_t(offset + 2), uint16_t(value >> 16));
}
void GameHarness::set_ds_bytes(uint16_t offset, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) set_ds_byte(uint16_t(offset + i), bytes[i]);
}
void GameHarness::set_ds_string(uint16_t offset, const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  set_ds_bytes(offset, bytes);
}
void GameHarness::place_code(uint16_t cs_offset, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) set_cs_byte(uint16_t(cs_offset + i), bytes[i]);
}
void GameHarness::set_vector(int n, uint16_t segment, uint16_t offset) {
  set_array_word(uint32_t(n) * 4, offset);
  set_array_word(uint32_t(n) * 4 + 2, segment);
}
uint32_t GameHarness::vector(int n) const {
  return (uint32_t(array_word(uint32_t(n) * 4 + 2)) << 16) | array_word(uint32_t(n) * 4);
}

// ---- stubs ----

void GameHarness::stub(uint16_t ip, StubEffect effect) {
  harness->stubs[ip] = Stub{STUB_RET, std::move(effect)};
  install_stand_in_block(ip, harness_block);
}
void GameHarness::stub_far(uint16_t ip, StubEffect effect) {
  harness->stubs[ip] = Stub{STUB_RETF, std::move(effect)};
  install_stand_in_block(ip, harness_block);
}
void GameHarness::stub_interrupt(uint16_t ip, StubEffect effect) {
  harness->stubs[ip] = Stub{STUB_IRET, std::move(effect)};
  install_stand_in_block(ip, harness_block);
}
void GameHarness::unstub(uint16_t ip) {
  harness->stubs.erase(ip);
  // The game's block again, through the harness (no block there: trap).
  restore_block(ip, harness->blocks[ip] == nullptr ? nullptr : harness_block);
}
std::vector<StubCall> GameHarness::calls(uint16_t ip) const {
  std::vector<StubCall> found;
  for (const StubCall& c : harness->calls) {
    if (c.ip == ip) found.push_back(c);
  }
  return found;
}
const std::vector<StubCall>& GameHarness::all_calls() const { return harness->calls; }
void GameHarness::forget_calls() { harness->calls.clear(); }

void GameHarness::stub_pacing_timer() {
  constexpr int TIMER_VECTOR = 8;
  stub_interrupt(TIMER_INTERRUPT_HANDLER, [this](StubContext&) {
    set_cs_word(PACING_TICK_COUNT, uint16_t(cs_word(PACING_TICK_COUNT) + 1));
    io_port_out(0x20, 0x20);
  });
  set_vector(TIMER_VECTOR, CODE_SEGMENT, TIMER_INTERRUPT_HANDLER);
  io_port_out(0x40, 0x00);
  io_port_out(0x40, 0x40);
}
int GameHarness::pacing_ticks() const { return int(calls(TIMER_INTERRUPT_HANDLER).size()); }

// ---- running ----

std::string GameHarness::where() const {
  std::string text = "last blocks run:";
  const int first = harness->history_count > HISTORY_SIZE ? harness->history_count - HISTORY_SIZE : 0;
  for (int i = first; i < harness->history_count; ++i) {
    char ip[8];
    std::snprintf(ip, sizeof ip, " %04X", harness->history[i % HISTORY_SIZE]);
    text += ip;
  }
  char now[48];
  std::snprintf(now, sizeof now, "; now at %04X:%04X", cpu.cs, cpu.ip);
  return text + now;
}

testing::AssertionResult GameHarness::run_until(const std::function<bool()>& done,
                                                int max_frames) {
  harness->leave = 0;
  int frames = 0;
  for (;;) {
    if (done()) return testing::AssertionSuccess();
    if (harness->trapped) {
      char text[96];
      std::snprintf(text, sizeof text, "execution reached %04X:%04X, where no block exists; ",
                    harness->trap_cs, harness->trap_ip);
      return testing::AssertionFailure() << text << where();
    }
    if (frames == max_frames) break;
    const int result = run_frame_until(&harness->leave);
    harness->leave = 0;
    if (result == 0) {
      if (done()) return testing::AssertionSuccess();
      return testing::AssertionFailure() << "the program ended; " << where();
    }
    if (result == 1) frames += 1;
  }
  return testing::AssertionFailure() << "not done after " << max_frames << " frames; " << where();
}

testing::AssertionResult GameHarness::run_from(uint16_t ip, int max_frames) {
  harness->returned = 0;
  cpu.cs = CODE_SEGMENT;
  cpu.ip = ip;
  cpu.halted = 0;
  testing::AssertionResult result = run_until([] { return harness->returned != 0; }, max_frames);
  returned = harness->returned_state;
  return result;
}

namespace {

struct RegisterSlot {
  const char* name;
  uint16_t CpuState::*field;
  uint32_t word_bit;   // the register's bit in a RoutineInterface mask
  uint32_t low_bit;    // its low and high byte halves (0 for registers without halves)
  uint32_t high_bit;
  uint16_t scrambled;  // the value it starts a call with when it is no input
};

constexpr uint32_t word_bit(int n) { return 1u << (REGS_WORD_SHIFT + n); }
constexpr uint32_t segment_bit(int n) { return 1u << (REGS_SEGMENT_SHIFT + n); }
constexpr uint32_t byte_bit(int n) { return 1u << (REGS_BYTE_SHIFT + n); }

// Values unlike the data segment and unlike each other; ES points at memory no test uses.
const RegisterSlot REGISTER_SLOTS[] = {
    {"AX", &CpuState::ax, word_bit(REG_AX), byte_bit(0), byte_bit(4), 0x3A51},
    {"CX", &CpuState::cx, word_bit(REG_CX), byte_bit(1), byte_bit(5), 0x4B62},
    {"DX", &CpuState::dx, word_bit(REG_DX), byte_bit(2), byte_bit(6), 0x5C73},
    {"BX", &CpuState::bx, word_bit(REG_BX), byte_bit(3), byte_bit(7), 0x6D84},
    {"BP", &CpuState::bp, word_bit(REG_BP), 0, 0, 0x7E95},
    {"SI", &CpuState::si, word_bit(REG_SI), 0, 0, 0x8FA6},
    {"DI", &CpuState::di, word_bit(REG_DI), 0, 0, 0x90B7},
    {"ES", &CpuState::es, segment_bit(SEG_ES), 0, 0, 0x8123},
    {"DS", &CpuState::ds, segment_bit(SEG_DS), 0, 0, 0},
};

const RoutineInterface* routine_at(uint16_t ip) {
  for (size_t i = 0; i < game_routine_interface_count; ++i) {
    if (game_routine_interfaces[i].entry == ip) return &game_routine_interfaces[i];
  }
  return nullptr;
}

// The bits of a register that a mask names: 0xFFFF for the word, 0x00FF or 0xFF00 for a half.
uint16_t named_bits(const RegisterSlot& r, uint32_t mask) {
  if (mask & r.word_bit) return 0xFFFF;
  return uint16_t(((mask & r.low_bit) ? 0x00FF : 0) | ((mask & r.high_bit) ? 0xFF00 : 0));
}

}  // namespace

testing::AssertionResult GameHarness::call(uint16_t ip, int max_frames) {
  const RoutineInterface* routine = routine_at(ip);
  if (routine != nullptr && routine->in != REGS_ALL) {
    for (const RegisterSlot& r : REGISTER_SLOTS) {
      if (r.scrambled == 0) continue;
      const uint16_t input = named_bits(r, routine->in);
      cpu.*r.field = uint16_t((cpu.*r.field & input) | (r.scrambled & ~input));
    }
  }
  called = cpu;
  push(cpu, HARNESS_RETURN_IP);
  testing::AssertionResult result = run_from(ip, max_frames);
  if (!result || routine == nullptr || routine->keeps == 0) return result;
  std::string changed;
  for (const RegisterSlot& r : REGISTER_SLOTS) {
    const uint16_t kept = named_bits(r, routine->keeps);
    if (((returned.*r.field ^ called.*r.field) & kept) != 0) {
      char line[96];
      std::snprintf(line, sizeof line, " %s %04X at the call, %04X on return;", r.name,
                    unsigned(called.*r.field), unsigned(returned.*r.field));
      changed += line;
    }
  }
  if (!changed.empty()) {
    return testing::AssertionFailure() << routine->name << " keeps registers it changed:" << changed;
  }
  return result;
}

void GameHarness::enter_interrupt_frame() {
  push(cpu, cpu.flags);
  push(cpu, CODE_SEGMENT);
  push(cpu, HARNESS_RETURN_IP);
  cli(cpu);
}

testing::AssertionResult GameHarness::run_idle_frames(int n) {
  const uint64_t end = frame_clock.emulated_frame_count + uint64_t(n);
  return run_until([end] { return frame_clock.emulated_frame_count >= end; }, n);
}

void GameHarness::restart_from(const MachineSnapshot& booted) {
  machine_snapshot_restore(booted);
  harness->calls.clear();
  harness->history_count = 0;
  harness->returned = 0;
  harness->leave = 0;
  harness->trapped = 0;
  bus.clear();
}

int GameHarness::program_ended() const { return dos_terminated(); }

std::vector<std::string> GameHarness::port_log() const {
  std::vector<std::string> lines;
  for (const BusRecord& r : bus) {
    if (r.kind != BUS_PORT_IN && r.kind != BUS_PORT_OUT) continue;
    char line[32];
    std::snprintf(line, sizeof line, "%s %x %02x", r.kind == BUS_PORT_IN ? "in" : "out",
                  r.address, r.value);
    lines.push_back(line);
  }
  return lines;
}

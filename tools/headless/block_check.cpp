// The block check (block_check.h): each checked block runs for real under a recording bus
// observer, then the interpreter runs the same stretch on copies with the recorded reads
// replayed, and the two results are compared.
#include "tools/headless/block_check.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "cpu/memory.h"
#include "pc/clock.h"
#include "pc/ports.h"

namespace {

// What the check knows of a block IP (bits of BlockChecker.ip_state).
enum : uint8_t {
  IP_CHECKED = 0x02,       // compared with the interpreter at least once
  IP_DIFFERS = 0x04,       // registers, memory, traffic or successor differed
  IP_FLAGS_DIFFER = 0x08,  // the flags alone differed
};

// A read the interpreter makes that the block's run did not make reads as an open bus.
constexpr uint8_t OPEN_BUS = 0xFF;
// How far ahead in the block's traffic a replayed read is looked for (a block that reads in
// another order than the game's code still gets its values, a wholly different one does not
// cost a search through all of its traffic per read).
constexpr size_t REPLAY_LOOKAHEAD = 256;
// Memory differences listed one by one; the rest are counted.
constexpr int MEMORY_LINES = 8;
constexpr size_t MEMORY_CHUNK = 4096;

struct Access {
  BusAccessKind kind = BUS_PORT_IN;
  uint32_t address = 0;  // port, or linear address in the VGA window
  uint8_t value = 0;
};

enum ObserverMode { RECORD_BLOCK, REPLAY_FOR_INTERPRETER };

struct BlockChecker {
  BlockCheckOptions options;
  TranslatedBlock real_blocks[65536] = {};
  uint8_t ip_state[65536] = {};
  uint32_t checks[65536] = {};  // executions taken for a check (declines not counted)
  std::map<uint16_t, BlockCheckFinding> findings;
  std::vector<uint8_t> memory_before;  // guest memory when the block started
  std::vector<uint8_t> memory_after;   // guest memory the block left
  std::vector<Access> block_traffic;
  std::vector<Access> interpreter_traffic;
  size_t replay_next = 0;  // index in block_traffic after the last replayed read
  ObserverMode mode = RECORD_BLOCK;
  BusObserver* outer = nullptr;  // the observer installed when the check began (a test's)
  BusObserver observer;
};

std::unique_ptr<BlockChecker> checker;

int is_read(BusAccessKind kind) { return kind == BUS_PORT_IN || kind == BUS_VGA_READ; }

uint8_t replayed_read(BusAccessKind kind, uint32_t address) {
  BlockChecker& c = *checker;
  const size_t end = std::min(c.block_traffic.size(), c.replay_next + REPLAY_LOOKAHEAD);
  for (size_t i = c.replay_next; i < end; ++i) {
    const Access& a = c.block_traffic[i];
    if (a.kind == kind && a.address == address) {
      c.replay_next = i + 1;
      return a.value;
    }
  }
  return OPEN_BUS;
}

// Recording: the device (or the outer observer) performs the access and it is recorded.
// Replaying: the access is recorded and nothing performs it; reads get the block's values.
int observe_before(BusAccessKind kind, uint32_t address, uint8_t* value) {
  BlockChecker& c = *checker;
  if (c.mode == REPLAY_FOR_INTERPRETER) {
    if (is_read(kind)) *value = replayed_read(kind, address);
    c.interpreter_traffic.push_back(Access{kind, address, *value});
    return 1;
  }
  if (c.outer != nullptr && c.outer->before != nullptr && c.outer->before(kind, address, value)) {
    c.block_traffic.push_back(Access{kind, address, *value});
    return 1;
  }
  return 0;
}

void observe_after(BusAccessKind kind, uint32_t address, uint8_t value) {
  BlockChecker& c = *checker;
  c.block_traffic.push_back(Access{kind, address, value});
  if (c.outer != nullptr && c.outer->after != nullptr) c.outer->after(kind, address, value);
}

// ---- the interpreter's stretch -----------------------------------------------------------

struct Stretch {
  int reached = 0;  // 1 when CS:IP came to the block's successor
  uint32_t instructions = 0;
  const char* ended = "";  // why it ended elsewhere
};

// Interprets from the block's start until CS:IP is `successor`'s, or the game's code could
// not go on inside one block.
Stretch interpret_stretch(CpuState& t, const CpuState& successor, uint16_t block_ip) {
  const BlockChecker& c = *checker;
  const uint16_t code_segment = t.cs;
  const uint32_t signals = t.halted | t.irq_check | t.stop;
  Stretch r;
  while (r.instructions < c.options.max_instructions) {
    cpu_interpret_one(t);
    r.instructions += 1;
    if (t.cs == successor.cs && t.ip == successor.ip) {
      r.reached = 1;
      return r;
    }
    if (t.cs != code_segment) {
      r.ended = "CS changed";
      return r;
    }
    if ((t.halted | t.irq_check | t.stop) != signals) {
      r.ended = "after an instruction that ends a block";
      return r;
    }
    if (t.ip != block_ip && c.real_blocks[t.ip] != nullptr) {
      r.ended = "at the start of another block";
      return r;
    }
  }
  r.ended = "the instruction limit";
  return r;
}

// ---- comparison --------------------------------------------------------------------------

struct RegisterName {
  const char* name;
  uint16_t CpuState::*field;
};
const RegisterName REGISTERS[] = {
    {"AX", &CpuState::ax}, {"CX", &CpuState::cx}, {"DX", &CpuState::dx},
    {"BX", &CpuState::bx}, {"SP", &CpuState::sp}, {"BP", &CpuState::bp},
    {"SI", &CpuState::si}, {"DI", &CpuState::di}, {"ES", &CpuState::es},
    {"SS", &CpuState::ss}, {"DS", &CpuState::ds},
};

struct FlagName {
  const char* name;
  uint16_t bit;
};
const FlagName FLAG_NAMES[] = {
    {"CF", FLAG_CF}, {"PF", FLAG_PF}, {"AF", FLAG_AF}, {"ZF", FLAG_ZF}, {"SF", FLAG_SF},
    {"TF", FLAG_TF}, {"IF", FLAG_IF}, {"DF", FLAG_DF}, {"OF", FLAG_OF},
};

void add_line(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void add_line(std::string* text, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *text += "  ";
  *text += line;
  *text += "\n";
}

std::string access_text(const std::vector<Access>& traffic, size_t i) {
  if (i >= traffic.size()) return "none";
  static const char* const KIND_NAMES[] = {"in", "out", "VGA read", "VGA write"};
  const Access& a = traffic[i];
  char text[48];
  std::snprintf(text, sizeof text, "%s %X %02X", KIND_NAMES[a.kind], unsigned(a.address),
                unsigned(a.value));
  return text;
}

void compare_registers(const CpuState& block, const CpuState& interpreted, std::string* text) {
  for (const RegisterName& r : REGISTERS) {
    if (block.*r.field != interpreted.*r.field) {
      add_line(text, "%s: block %04X, interpreter %04X", r.name, unsigned(block.*r.field),
               unsigned(interpreted.*r.field));
    }
  }
  if (block.halted != interpreted.halted) {
    add_line(text, "halted: block %u, interpreter %u", unsigned(block.halted),
             unsigned(interpreted.halted));
  }
  // A device may ask for an interrupt check during the block's run; the interpreter's copy
  // asks only through its own STI, POPF or IRET, which the block must have asked too.
  if (interpreted.irq_check && !block.irq_check) {
    add_line(text, "irq_check: block 0, interpreter 1 (a pending interrupt would wait)");
  }
}

void compare_memory(const uint8_t* block, const uint8_t* interpreted, std::string* text) {
  if (std::memcmp(block, interpreted, GUEST_MEMORY_SIZE) == 0) return;
  uint32_t count = 0;
  for (uint32_t chunk = 0; chunk < GUEST_MEMORY_SIZE; chunk += MEMORY_CHUNK) {
    const uint32_t size = std::min<uint32_t>(MEMORY_CHUNK, GUEST_MEMORY_SIZE - chunk);
    if (std::memcmp(block + chunk, interpreted + chunk, size) == 0) continue;
    for (uint32_t at = chunk; at < chunk + size; ++at) {
      if (block[at] == interpreted[at]) continue;
      if (count < MEMORY_LINES) {
        add_line(text, "memory at %05Xh: block %02X, interpreter %02X", unsigned(at),
                 unsigned(block[at]), unsigned(interpreted[at]));
      }
      count += 1;
    }
  }
  if (count > MEMORY_LINES) add_line(text, "memory: %u bytes differ in all", unsigned(count));
}

void compare_traffic(const std::vector<Access>& block, const std::vector<Access>& interpreted,
                     std::string* text) {
  size_t i = 0;
  while (i < block.size() && i < interpreted.size() && block[i].kind == interpreted[i].kind &&
         block[i].address == interpreted[i].address && block[i].value == interpreted[i].value) {
    ++i;
  }
  if (i == block.size() && i == interpreted.size()) return;
  add_line(text, "port and VGA traffic: access %u of %u (block) and %u (interpreter): block %s, "
           "interpreter %s",
           unsigned(i + 1), unsigned(block.size()), unsigned(interpreted.size()),
           access_text(block, i).c_str(),
           access_text(interpreted, i).c_str());
}

std::string flag_difference(uint16_t block, uint16_t interpreted) {
  std::string names;
  for (const FlagName& f : FLAG_NAMES) {
    if ((block ^ interpreted) & f.bit) {
      char one[32];
      std::snprintf(one, sizeof one, "%s%s block %d, interpreter %d", names.empty() ? "" : "; ",
                    f.name, (block & f.bit) ? 1 : 0, (interpreted & f.bit) ? 1 : 0);
      names += one;
    }
  }
  char image[64];
  std::snprintf(image, sizeof image, " (FLAGS block %04X, interpreter %04X)", unsigned(block),
                unsigned(interpreted));
  return names + image;
}

void record_finding(uint16_t ip, int differs, const std::string& lines) {
  BlockChecker& c = *checker;
  c.ip_state[ip] |= differs ? IP_DIFFERS : IP_FLAGS_DIFFER;
  auto known = c.findings.find(ip);
  if (known != c.findings.end() && (known->second.differs || !differs)) return;
  char heading[96];
  std::snprintf(heading, sizeof heading, "block %04X %s (execution %u):\n", unsigned(ip),
                differs ? "differs from the interpreter" : "leaves other flags than the interpreter",
                unsigned(c.checks[ip]));
  c.findings[ip] = BlockCheckFinding{ip, differs, heading + lines};
}

// ---- the wrapper -------------------------------------------------------------------------

int run_checked(CpuState& s, uint16_t ip, TranslatedBlock block) {
  BlockChecker& c = *checker;
  const CpuState start = s;
  if (c.memory_before.empty()) {
    // Taken at the first check, not at the start: a run that compares nothing (a fuzzing
    // run starts the harness for every input) does not pay for two copies of the memory.
    c.memory_before.resize(GUEST_MEMORY_SIZE);
    c.memory_after.resize(GUEST_MEMORY_SIZE);
  }
  std::memcpy(c.memory_before.data(), guest_memory, GUEST_MEMORY_SIZE);
  const uint64_t idle_at_start = idle_skipped_cycles;
  c.outer = bus_observer;
  c.block_traffic.clear();
  c.mode = RECORD_BLOCK;
  bus_observer = &c.observer;
  const int ran = block(s);
  bus_observer = c.outer;
  if (!ran) return 0;  // a declining block has had no effect
  c.checks[ip] += 1;

  const CpuState result = s;
  const uint64_t block_cycles = result.cycles - start.cycles - (idle_skipped_cycles - idle_at_start);
  std::memcpy(c.memory_after.data(), guest_memory, GUEST_MEMORY_SIZE);
  std::memcpy(guest_memory, c.memory_before.data(), GUEST_MEMORY_SIZE);

  CpuState interpreted = start;
  c.interpreter_traffic.clear();
  c.replay_next = 0;
  c.mode = REPLAY_FOR_INTERPRETER;
  bus_observer = &c.observer;
  const Stretch stretch = interpret_stretch(interpreted, result, ip);
  bus_observer = c.outer;
  c.ip_state[ip] |= IP_CHECKED;

  std::string lines;
  if (!stretch.reached) {
    add_line(&lines, "successor: block %04X:%04X, the interpreter stopped at %04X:%04X after %u "
             "instructions (%s)",
             unsigned(result.cs), unsigned(result.ip), unsigned(interpreted.cs),
             unsigned(interpreted.ip), unsigned(stretch.instructions), stretch.ended);
  }
  compare_registers(result, interpreted, &lines);
  const uint64_t interpreted_cycles = interpreted.cycles - start.cycles;
  if (block_cycles != interpreted_cycles) {
    add_line(&lines, "cycles: block %" PRIu64 ", interpreter %" PRIu64, block_cycles,
             interpreted_cycles);
  }
  compare_memory(c.memory_after.data(), guest_memory, &lines);
  compare_traffic(c.block_traffic, c.interpreter_traffic, &lines);
  const int differs = !lines.empty();
  if (result.flags != interpreted.flags) {
    add_line(&lines, "flags: %s", flag_difference(result.flags, interpreted.flags).c_str());
  }
  if (!lines.empty()) record_finding(ip, differs, lines);

  // The run goes on from the block's result.
  std::memcpy(guest_memory, c.memory_after.data(), GUEST_MEMORY_SIZE);
  s = result;
  return 1;
}

int run_block(CpuState& s, TranslatedBlock block) {
  BlockChecker& c = *checker;
  const uint16_t ip = s.ip;
  if ((c.ip_state[ip] & IP_DIFFERS) == 0 &&
      c.checks[ip] < c.options.checks_per_ip) {
    return run_checked(s, ip, block);
  }
  return block(s);
}

int checked_block(CpuState& s) { return run_block(s, checker->real_blocks[s.ip]); }

}  // namespace

void block_check_start_unwrapped(const TranslatedBlock* blocks, const BlockCheckOptions& options) {
  if (checker != nullptr) block_check_stop();
  checker = std::make_unique<BlockChecker>();
  BlockChecker& c = *checker;
  c.options = options;
  c.observer.before = observe_before;
  c.observer.after = observe_after;
  for (int ip = 0; ip < 65536; ++ip) c.real_blocks[ip] = blocks[ip];
}

void block_check_start(const BlockCheckOptions& options) {
  block_check_start_unwrapped(block_table, options);
  std::vector<uint8_t> left_alone(65536, 0);
  for (uint16_t ip : options.not_compared) left_alone[ip] = 1;
  for (int ip = 0; ip < 65536; ++ip) {
    if (block_table[ip] != nullptr && !left_alone[size_t(ip)]) block_table[ip] = checked_block;
  }
}

int block_check_run(CpuState& s, TranslatedBlock block) { return run_block(s, block); }

void block_check_stop() {
  if (checker == nullptr) return;
  BlockChecker& c = *checker;
  for (int ip = 0; ip < 65536; ++ip) {
    if (block_table[ip] == checked_block) block_table[ip] = c.real_blocks[ip];
  }
}

BlockCheckSummary block_check_summary() {
  BlockCheckSummary summary;
  if (checker == nullptr) return summary;
  for (uint8_t state : checker->ip_state) {
    if (state & IP_CHECKED) {
      summary.checked += 1;
      if (state & IP_DIFFERS) {
        summary.differing += 1;
      } else if (state & IP_FLAGS_DIFFER) {
        summary.flags_differing += 1;
      }
    }
  }
  return summary;
}

std::vector<BlockCheckFinding> block_check_findings() {
  std::vector<BlockCheckFinding> list;
  if (checker == nullptr) return list;
  for (const auto& entry : checker->findings) list.push_back(entry.second);
  return list;
}

std::string block_check_report() {
  std::string report;
  for (const BlockCheckFinding& finding : block_check_findings()) report += finding.text;
  const BlockCheckSummary summary = block_check_summary();
  char line[160];
  std::snprintf(line, sizeof line,
                "blocks checked %u, differing %u\n"
                "blocks whose flags alone differ %u\n",
                unsigned(summary.checked), unsigned(summary.differing),
                unsigned(summary.flags_differing));
  return report + line;
}

// cpu_conformance DIR: runs every single-instruction test file (*.json.gz) of DIR through
// the interpreter of this machine and compares registers, flags and memory.
//
// A test holds the registers and the memory bytes before one instruction and after it, as
// recorded on a real 8086. This machine is an 8086/80186 class core with a 1 MB + 64 KB
// memory, a VGA window and a write-protected ROM area, so a few recorded results cannot
// match by design: those tests are skipped or the differing bits masked, each for the
// reason given in SKIP_REASONS and MASK_REASONS below. Everything else must match.
//
// Prints one line per file (passed, skipped, failed), the skip and mask tables, and a
// last line "N passed, N failed"; exits with 1 when any test failed or a file was
// unreadable. With metadata.json in DIR the undefined flags of each opcode are masked.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/decode.h"
#include "cpu/memory.h"
#include "tools/cpu_conformance/json.h"

namespace {

// ---- why tests are skipped or masked ------------------------------------------------

enum SkipId {
  SKIP_80186_OPCODE,
  SKIP_UNDEFINED_ON_8086,
  SKIP_SETMO,
  SKIP_SHIFT_COUNT,
  SKIP_PUSH_SP,
  SKIP_REP_IDIV,
  SKIP_ASCII_ADJUST,
  SKIP_DECIMAL_ADJUST,
  SKIP_AAM_ZERO,
  SKIP_VGA_WINDOW,
  SKIP_ROM_WRITE,
  SKIP_ABOVE_1MB,
  SKIP_COUNT
};

const char* const SKIP_REASONS[SKIP_COUNT] = {
    "0Fh, 60h-6Fh, C0h, C1h, C8h, C9h: aliases (0Fh POP CS) on the 8086, 80186 instructions "
    "or invalid here",
    "FFh /7 (an alias of PUSH there), 8Fh /1-/7: undefined on the 8086, invalid or POP here",
    "D0h-D3h /6: SETMO on the 8086, SHL here",
    "D2h/D3h with CL above 31: the 8086 uses CL whole, this core its low 5 bits",
    "PUSH SP (54h, FFh /6 with SP): the 8086 pushes the lowered SP, this core the old one",
    "REP prefix before IDIV: the 8086 inverts the quotient's sign",
    "AAA/AAS that carry or borrow out of AL: the 8086 adjusts AL and AH separately",
    "DAA/DAS with AF set and AL 9Ah-9Fh: the 8086 compares AL with 9Fh, not 99h",
    "AAM 0: the 8086 changes SF, ZF, PF before the divide error, this core no flag",
    "touches A0000h-BFFFFh: the VGA window here, not RAM",
    "writes into C0000h-FFFFFh: the write-protected ROM area here",
    "reaches linear 100000h or above: wraps to 0 on the 8086, memory here",
};

const char* const MASK_REASONS[] = {
    "FLAGS bits 12-15: read as 1 on the 8086, as 0 here (registers and interrupt frames)",
    "undefined flags per opcode: metadata.json flags-mask",
    "IN AL/AX: the 8086's bus read FFh, here the port bus of the emulated PC answers",
    "divide error: the 8086 stacks the next instruction's address, this core the DIV/IDIV's",
};

// ---- one test ---------------------------------------------------------------------

// Register order of the files.
enum { R_AX, R_BX, R_CX, R_DX, R_CS, R_SS, R_DS, R_ES, R_SP, R_BP, R_SI, R_DI, R_IP, R_FLAGS };
const char* const REG_NAMES[14] = {"ax", "bx", "cx", "dx", "cs", "ss", "ds",
                                   "es", "sp", "bp", "si", "di", "ip", "flags"};
// The processor's registers in that order.
constexpr uint16_t CpuState::*const REG_FIELDS[14] = {
    &CpuState::ax, &CpuState::bx, &CpuState::cx, &CpuState::dx,   &CpuState::cs,
    &CpuState::ss, &CpuState::ds, &CpuState::es, &CpuState::sp,   &CpuState::bp,
    &CpuState::si, &CpuState::di, &CpuState::ip, &CpuState::flags};

struct MemoryByte {
  uint32_t address = 0;
  uint8_t value = 0;
};

struct TestCase {
  std::string name;
  std::vector<uint8_t> bytes;
  uint16_t initial[14] = {};
  uint16_t expected[14] = {};  // the initial registers with the changed ones applied
  std::vector<MemoryByte> initial_ram;
  std::vector<MemoryByte> final_ram;
};

// Opcode and ModR/M reg field of the instruction, behind its prefixes.
struct Instruction {
  int opcode = -1;
  int reg = -1;  // -1 without a ModR/M byte
  int mod = -1;
  int rm = -1;
  int repeat = 0;  // F2h or F3h when present
};

struct RunResult {
  uint16_t regs[14] = {};
  std::vector<uint8_t> ram;  // bytes at the final_ram addresses
  int high_memory_changed = 0;
  int unlisted_write = 0;
};

// The instruction's fields through the core's own decoder, which the generated blocks are
// made with too: a recorded instruction is exactly `bytes` long, so the decoder's length
// is checked against every test.
Instruction decode_fields(const std::vector<uint8_t>& bytes, int* length) {
  static uint8_t code[0x10000];
  std::fill(std::begin(code), std::end(code), uint8_t(0));
  std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 16), code);
  ::Instruction decoded;
  Instruction in;
  *length = 0;
  if (!decode_instruction(code, 0, &decoded)) return in;
  *length = decoded.length;
  in.opcode = decoded.opcode;
  in.repeat = decoded.repeat;
  if (decoded.has_modrm) {
    in.mod = decoded.mod;
    in.reg = decoded.reg;
    in.rm = decoded.rm;
  }
  return in;
}

int read_registers(const JsonValue* regs, uint16_t out[14]) {
  if (regs == nullptr || regs->type != JsonType::object) return 0;
  for (int i = 0; i < 14; ++i) {
    const JsonValue* v = json_member(*regs, REG_NAMES[i]);
    if (v != nullptr) out[i] = uint16_t(v->number);
  }
  return 1;
}

// Addresses are those of the recording machine's 1 MB; anything else makes the test
// malformed (it would lie outside this machine's memory array).
int read_ram(const JsonValue* ram, std::vector<MemoryByte>& out) {
  if (ram == nullptr || ram->type != JsonType::array) return 0;
  for (const JsonValue& pair : ram->items) {
    if (pair.items.size() != 2) return 0;
    const double address = pair.items[0].number;
    const double value = pair.items[1].number;
    if (!(address >= 0 && address < 0x100000) || !(value >= 0 && value <= 255)) return 0;
    out.push_back(MemoryByte{uint32_t(address), uint8_t(value)});
  }
  return 1;
}

int read_test(const JsonValue& v, TestCase& t) {
  const JsonValue* name = json_member(v, "name");
  const JsonValue* bytes = json_member(v, "bytes");
  const JsonValue* initial = json_member(v, "initial");
  const JsonValue* final_state = json_member(v, "final");
  if (bytes == nullptr || initial == nullptr || final_state == nullptr) return 0;
  if (name != nullptr) t.name = name->text;
  for (const JsonValue& b : bytes->items) t.bytes.push_back(uint8_t(b.number));
  if (!read_registers(json_member(*initial, "regs"), t.initial)) return 0;
  std::copy(t.initial, t.initial + 14, t.expected);
  if (!read_registers(json_member(*final_state, "regs"), t.expected)) return 0;
  return read_ram(json_member(*initial, "ram"), t.initial_ram) &&
         read_ram(json_member(*final_state, "ram"), t.final_ram);
}

// ---- metadata: undefined flags per opcode ---------------------------------------------

struct Metadata {
  JsonValue root;
  int present = 0;
};

uint16_t flags_mask(const Metadata& meta, const Instruction& in) {
  if (!meta.present || in.opcode < 0) return 0xFFFF;
  const JsonValue* opcodes = json_member(meta.root, "opcodes");
  if (opcodes == nullptr) return 0xFFFF;
  char key[4];
  std::snprintf(key, sizeof key, "%02X", in.opcode);
  const JsonValue* entry = json_member(*opcodes, key);
  if (entry == nullptr) return 0xFFFF;
  const JsonValue* by_reg = json_member(*entry, "reg");
  if (by_reg != nullptr && in.reg >= 0) {
    char reg_key[2] = {char('0' + in.reg), 0};
    entry = json_member(*by_reg, reg_key);
    if (entry == nullptr) return 0xFFFF;
  }
  const JsonValue* mask = json_member(*entry, "flags-mask");
  return mask != nullptr ? uint16_t(mask->number) : 0xFFFF;
}

// ---- skip rules decided before running --------------------------------------------------

int is_divide(const Instruction& in) {
  return (in.opcode == 0xF6 || in.opcode == 0xF7) && in.reg >= 6;
}

int skip_before_run(const TestCase& t, const Instruction& in) {
  const int op = in.opcode;
  if (op == 0x0F || (op >= 0x60 && op <= 0x6F) || op == 0xC0 || op == 0xC1 || op == 0xC8 ||
      op == 0xC9) {
    return SKIP_80186_OPCODE;
  }
  if ((op == 0xFF && in.reg == 7) || (op == 0x8F && in.reg > 0)) return SKIP_UNDEFINED_ON_8086;
  if (op >= 0xD0 && op <= 0xD3 && in.reg == 6) return SKIP_SETMO;
  if ((op == 0xD2 || op == 0xD3) && (t.initial[R_CX] & 0xFF) > 31) return SKIP_SHIFT_COUNT;
  if (op == 0x54 || (op == 0xFF && in.reg == 6 && in.mod == 3 && in.rm == REG_SP)) {
    return SKIP_PUSH_SP;
  }
  if ((op == 0xF6 || op == 0xF7) && in.reg == 7 && in.repeat != 0) return SKIP_REP_IDIV;
  const uint16_t ax = t.initial[R_AX];
  const int adjusts = (ax & 0x0F) > 9 || (t.initial[R_FLAGS] & FLAG_AF);
  if (op == 0x37 && adjusts && (ax & 0xFF) > 0xF9) return SKIP_ASCII_ADJUST;
  if (op == 0x3F && adjusts && (ax & 0xFF) < 6) return SKIP_ASCII_ADJUST;
  if ((op == 0x27 || op == 0x2F) && (t.initial[R_FLAGS] & FLAG_AF) && (ax & 0xFF) >= 0x9A &&
      (ax & 0xFF) <= 0x9F && !(t.initial[R_FLAGS] & FLAG_CF)) {
    return SKIP_DECIMAL_ADJUST;
  }
  if (op == 0xD4 && t.bytes.size() >= 2 && t.bytes[t.bytes.size() - 1] == 0) {
    return SKIP_AAM_ZERO;
  }
  for (const auto* list : {&t.initial_ram, &t.final_ram}) {
    for (const MemoryByte& m : *list) {
      if (m.address >= VGA_WINDOW_START && m.address < ROM_AREA_START) return SKIP_VGA_WINDOW;
    }
  }
  // A byte of the ROM area that the recording changed, or that it lists only afterwards
  // (written, never read), was written.
  for (const MemoryByte& m : t.final_ram) {
    if (m.address < ROM_AREA_START || m.address >= ROM_AREA_END) continue;
    int unchanged = 0;
    for (const MemoryByte& i : t.initial_ram) {
      if (i.address == m.address && i.value == m.value) unchanged = 1;
    }
    if (!unchanged) return SKIP_ROM_WRITE;
  }
  return -1;
}

// ---- running ------------------------------------------------------------------------

constexpr uint32_t HIGH_MEMORY = 0x100000;
uint8_t high_before[GUEST_MEMORY_SIZE - HIGH_MEMORY];

// Unlisted memory is zero between tests. With `mirror` set, the 64 KB above 1 MB holds
// the test's bytes of the first 64 KB, as the 8086 would see them there through its
// wrap; otherwise it is zero. A test whose result differs between the two runs, or that
// writes above 1 MB, reaches memory that the 8086 did not have.
void run_test(const TestCase& t, int mirror, RunResult& out) {
  static uint8_t zeros[HIGH_MEMORY];
  std::memset(guest_memory + HIGH_MEMORY, 0, GUEST_MEMORY_SIZE - HIGH_MEMORY);
  for (const MemoryByte& m : t.initial_ram) {
    guest_memory[m.address] = m.value;
    if (mirror && m.address < GUEST_MEMORY_SIZE - HIGH_MEMORY) {
      guest_memory[HIGH_MEMORY + m.address] = m.value;
    }
  }
  std::memcpy(high_before, guest_memory + HIGH_MEMORY, GUEST_MEMORY_SIZE - HIGH_MEMORY);

  cpu_reset(cpu);
  for (int i = 0; i < R_FLAGS; ++i) cpu.*REG_FIELDS[i] = t.initial[i];
  // As POPF would load it: this core keeps bits 12-15 clear.
  cpu.flags = uint16_t((t.initial[R_FLAGS] & 0x0FD5) | FLAG_RESERVED1);

  cpu_interpret_one(cpu);

  for (int i = 0; i < 14; ++i) out.regs[i] = cpu.*REG_FIELDS[i];
  out.ram.clear();
  for (const MemoryByte& m : t.final_ram) out.ram.push_back(guest_memory[m.address]);
  out.high_memory_changed =
      std::memcmp(high_before, guest_memory + HIGH_MEMORY, GUEST_MEMORY_SIZE - HIGH_MEMORY) != 0;
  for (const MemoryByte& m : t.initial_ram) guest_memory[m.address] = 0;
  for (const MemoryByte& m : t.final_ram) guest_memory[m.address] = 0;
  out.unlisted_write = std::memcmp(guest_memory, zeros, HIGH_MEMORY) != 0;
  if (out.unlisted_write) std::memset(guest_memory, 0, HIGH_MEMORY);
}

int same_result(const RunResult& a, const RunResult& b) {
  return std::equal(a.regs, a.regs + 14, b.regs) && a.ram == b.ram;
}

// Compares one run with the recording; returns 1 on a match, else 0 with a description.
int compare(const TestCase& t, const Instruction& in, uint16_t flag_mask, const RunResult& r,
            std::string& why) {
  char line[160];
  for (int i = 0; i < 14; ++i) {
    uint16_t mask = 0xFFFF;
    if (i == R_FLAGS) mask = flag_mask & 0x0FFF;
    if (i == R_AX && (in.opcode == 0xE4 || in.opcode == 0xEC)) mask = 0xFF00;
    if (i == R_AX && (in.opcode == 0xE5 || in.opcode == 0xED)) mask = 0x0000;
    if (((r.regs[i] ^ t.expected[i]) & mask) != 0) {
      std::snprintf(line, sizeof line, "%s: expected %04X, got %04X (compared bits %04X)",
                    REG_NAMES[i], t.expected[i], r.regs[i], mask);
      why = line;
      return 0;
    }
  }
  // An interrupt frame (interrupt instructions, divide errors, AAM 0) holds FLAGS: its bits
  // 12-15 differ; a divide error's frame holds the DIV's own address here.
  const int may_interrupt = in.opcode == 0xCC || in.opcode == 0xCD || in.opcode == 0xCE ||
                            in.opcode == 0xD4 || is_divide(in);
  const int frame = may_interrupt && t.expected[R_SP] == uint16_t(t.initial[R_SP] - 6);
  const uint32_t ss_base = uint32_t(t.expected[R_SS]) << 4;
  const uint16_t sp = t.expected[R_SP];
  auto stack_byte = [&](int offset) { return (ss_base + uint16_t(sp + offset)) & 0xFFFFF; };
  for (size_t k = 0; k < t.final_ram.size(); ++k) {
    const MemoryByte& m = t.final_ram[k];
    uint8_t expected = m.value;
    uint8_t mask = 0xFF;
    // The FLAGS image: bits 12-15 and the opcode's undefined flags do not count.
    if (frame && m.address == stack_byte(4)) mask = uint8_t(flag_mask);
    if (frame && m.address == stack_byte(5)) mask = uint8_t((flag_mask >> 8) & 0x0F);
    if (frame && is_divide(in) && m.address == stack_byte(0)) expected = uint8_t(t.initial[R_IP]);
    if (frame && is_divide(in) && m.address == stack_byte(1)) {
      expected = uint8_t(t.initial[R_IP] >> 8);
    }
    if (((r.ram[k] ^ expected) & mask) != 0) {
      std::snprintf(line, sizeof line, "memory %05X: expected %02X, got %02X", m.address, expected,
                    r.ram[k]);
      why = line;
      return 0;
    }
  }
  if (r.unlisted_write) {
    why = "wrote memory the recording does not list";
    return 0;
  }
  return 1;
}

// ---- files -------------------------------------------------------------------------

// The whole text of a gzip file, or of a plain file as it is (zlib reads a file that is
// not gzip unchanged).
int read_file(const std::string& path, std::string& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  char buffer[1 << 16];
  int n = 0;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  int ok = n == 0;
  gzclose(f);
  return ok;
}

struct Totals {
  uint64_t passed = 0;
  uint64_t failed = 0;
  uint64_t skipped[SKIP_COUNT] = {};
  int unreadable = 0;
};

void run_file(const std::filesystem::path& path, const Metadata& meta, Totals& totals) {
  const std::string file_name = path.filename().string();
  std::string text;
  std::string error;
  JsonValue root;
  if (!read_file(path.string(), text) || !json_parse(text, root, error) ||
      root.type != JsonType::array) {
    std::printf("%s: unreadable %s\n", file_name.c_str(), error.c_str());
    totals.unreadable = 1;
    return;
  }
  uint64_t passed = 0;
  uint64_t failed = 0;
  uint64_t skipped[SKIP_COUNT] = {};
  int shown = 0;
  for (const JsonValue& v : root.items) {
    TestCase t;
    if (!read_test(v, t)) {
      std::printf("%s: a test is malformed\n", file_name.c_str());
      totals.unreadable = 1;
      continue;
    }
    int length = 0;
    const Instruction in = decode_fields(t.bytes, &length);
    int skip = skip_before_run(t, in);
    if (skip != SKIP_80186_OPCODE && skip != SKIP_UNDEFINED_ON_8086 &&
        length != int(t.bytes.size())) {
      ++failed;
      if (shown++ < 3) {
        std::printf("  FAIL %s [%s]: the decoder gives %d bytes for an instruction of %zu\n",
                    file_name.c_str(), t.name.c_str(), length, t.bytes.size());
      }
      continue;
    }
    RunResult low;
    RunResult high;
    if (skip < 0) {
      run_test(t, 1, low);
      run_test(t, 0, high);
      if (low.high_memory_changed || high.high_memory_changed || !same_result(low, high)) {
        skip = SKIP_ABOVE_1MB;
      }
    }
    if (skip >= 0) {
      ++skipped[skip];
      continue;
    }
    std::string why;
    if (compare(t, in, flags_mask(meta, in), low, why)) {
      ++passed;
      continue;
    }
    ++failed;
    if (shown++ < 3)
      std::printf("  FAIL %s [%s]: %s\n", file_name.c_str(), t.name.c_str(), why.c_str());
  }
  uint64_t skipped_total = 0;
  std::string reasons;
  for (int i = 0; i < SKIP_COUNT; ++i) {
    if (skipped[i] == 0) continue;
    skipped_total += skipped[i];
    totals.skipped[i] += skipped[i];
    reasons += (reasons.empty() ? " (" : ", ") + std::string("skip ") + char('A' + i) + ": " +
               std::to_string(skipped[i]);
  }
  if (!reasons.empty()) reasons += ")";
  std::printf("%s: %llu passed, %llu skipped, %llu failed%s\n", file_name.c_str(),
              (unsigned long long)passed, (unsigned long long)skipped_total,
              (unsigned long long)failed, reasons.c_str());
  totals.passed += passed;
  totals.failed += failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cpu_conformance DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".json.gz") == 0) {
      files.push_back(entry.path());
    }
  }
  if (ec || files.empty()) {
    std::fprintf(stderr, "cpu_conformance: no *.json.gz files in %s\n", argv[1]);
    return 2;
  }
  std::sort(files.begin(), files.end());

  Metadata meta;
  std::string text;
  std::string error;
  if (std::filesystem::exists(dir / "metadata.json")) {
    meta.present =
        read_file((dir / "metadata.json").string(), text) && json_parse(text, meta.root, error);
    if (!meta.present)
      std::printf("metadata.json unreadable (%s): no flags masked\n", error.c_str());
  }

  Totals totals;
  for (const auto& path : files) run_file(path, meta, totals);

  std::printf("\nskipped tests, by reason:\n");
  for (int i = 0; i < SKIP_COUNT; ++i) {
    std::printf("  %c %6llu  %s\n", 'A' + i, (unsigned long long)totals.skipped[i],
                SKIP_REASONS[i]);
  }
  std::printf("masked bits:\n");
  for (const char* reason : MASK_REASONS) std::printf("  %s\n", reason);
  std::printf("%llu passed, %llu failed\n", (unsigned long long)totals.passed,
              (unsigned long long)totals.failed);
  return (totals.failed != 0 || totals.unreadable) ? 1 : 0;
}

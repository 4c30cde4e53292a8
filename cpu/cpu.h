// The emulated processor: an 8086 with the 80186 additions.
//
// Which file holds what:
//   cpu_state.cpp   CpuState, the global `cpu`, cpu_reset
//   alu.cpp         flag arithmetic: cpu_alu, cpu_condition, cpu_inc_dec_flags,
//                   cpu_shift_rotate, cpu_mul_div, cpu_daa_das, cpu_aaa_aas
//   alu.h           the inline bodies of the frequent ones (alu.cpp and the interpreter)
//   memory.h/.cpp   GuestMemory and its routing (VGA window, protected ROM area)
//   string_ops.cpp  cpu_string_op (MOVS, CMPS, STOS, LODS, SCAS, INS, OUTS, REP)
//   interrupt.cpp   cpu_interrupt (entry through the interrupt vector table)
//   interpreter.cpp cpu_interpret_one
//   dispatch.cpp    BlockTable, run_translated_blocks, cpu_run_until, build_block_table,
//                   join_block_lists, game_blocks
//   block.h         the vocabulary and the contract of translated blocks
//
// The helpers below are the interface between the machine core and the translated
// blocks of the game's code: both the interpreter and every block call them, so the
// flags are computed in exactly one place. Blocks reach them through the named
// operations of block.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- cpu_state.cpp -------------------------------------------------------------

constexpr uint64_t CPU_CLOCK_HZ = 24000000;

// FLAGS bits.
constexpr uint16_t FLAG_CF = 0x0001;  // carry
constexpr uint16_t FLAG_RESERVED1 = 0x0002;  // always reads 1
constexpr uint16_t FLAG_PF = 0x0004;  // parity of the low result byte
constexpr uint16_t FLAG_AF = 0x0010;  // carry/borrow out of bit 3
constexpr uint16_t FLAG_ZF = 0x0040;  // zero
constexpr uint16_t FLAG_SF = 0x0080;  // sign
constexpr uint16_t FLAG_TF = 0x0100;  // trap: stored, never acted on
constexpr uint16_t FLAG_IF = 0x0200;  // interrupt enable
constexpr uint16_t FLAG_DF = 0x0400;  // direction
constexpr uint16_t FLAG_OF = 0x0800;  // overflow

// Register numbers as the instruction encoding uses them.
enum : int { REG_AX = 0, REG_CX, REG_DX, REG_BX, REG_SP, REG_BP, REG_SI, REG_DI };
enum : int { SEG_ES = 0, SEG_CS, SEG_SS, SEG_DS };

struct CpuState {
  // General registers, in encoding order (register number 0-7).
  uint16_t ax = 0, cx = 0, dx = 0, bx = 0, sp = 0, bp = 0, si = 0, di = 0;
  // Segment registers, in encoding order (segment number 0-3).
  uint16_t es = 0, cs = 0, ss = 0, ds = 0;
  uint16_t ip = 0;
  uint16_t flags = FLAG_RESERVED1;
  uint64_t cycles = 0;     // executed cycles since boot: the emulated clock
  uint32_t halted = 0;     // set by HLT, cleared on interrupt entry
  uint32_t stop = 0;       // set when the DOS program ends; ends the slice at once
  uint32_t irq_check = 0;  // look for a pending hardware interrupt before the next instruction
  uint16_t insn_cs = 0;    // address of the instruction being executed, for faults
  uint16_t insn_ip = 0;
};

// The one processor of the emulated PC.
extern CpuState cpu;

void cpu_reset(CpuState& s);

// Register access by encoding number. Byte registers 0-3 are AL CL DL BL, 4-7 AH CH DH BH.
uint16_t& cpu_reg16(CpuState& s, int n);
uint16_t& cpu_sreg(CpuState& s, int n);
uint8_t cpu_get_reg8(const CpuState& s, int n);
void cpu_set_reg8(CpuState& s, int n, uint8_t value);

// ---- alu.cpp -------------------------------------------------------------------
// Operation numbers are those of the ModR/M reg field:
//   cpu_alu:          0 ADD, 1 OR, 2 ADC, 3 SBB, 4 AND, 5 SUB, 6 XOR, 7 CMP
//   cpu_shift_rotate: 0 ROL, 1 ROR, 2 RCL, 3 RCR, 4 SHL, 5 SHR, 6 SHL, 7 SAR
//   cpu_mul_div:      4 MUL, 5 IMUL, 6 DIV, 7 IDIV
//   cpu_condition:    0 O, 1 NO, 2 B, 3 AE, 4 E, 5 NE, 6 BE, 7 A,
//                     8 S, 9 NS, 10 P, 11 NP, 12 L, 13 GE, 14 LE, 15 G
// `wide` is 0 for byte and 1 for word operations; operands come reduced to the width.

void cpu_set_szp_flags(CpuState& s, uint32_t result, int wide);
uint16_t cpu_alu(CpuState& s, int op, uint32_t a, uint32_t b, int wide);
int cpu_condition(const CpuState& s, int cc);
uint16_t cpu_inc_dec_flags(CpuState& s, uint32_t value, int is_dec, int wide);
uint16_t cpu_shift_rotate(CpuState& s, int op, uint32_t value, uint32_t count, int wide);
// Results go to AL/AH/AX/DX. Returns 1, or 0 after a divide fault, when interrupt 0 has
// already been entered with the faulting instruction (insn_ip) as return address: a
// translated block must then return at once.
int cpu_mul_div(CpuState& s, int op, uint32_t operand, int wide);
// IMUL r16, r/m16, imm (69h, 6Bh): the low 16 bits of the signed product; CF = OF = the
// product is not the sign extension of them; no other flag changes.
uint16_t cpu_imul_word(CpuState& s, uint32_t a, uint32_t b);
void cpu_daa_das(CpuState& s, int is_das);
void cpu_aaa_aas(CpuState& s, int is_aas);

// ---- string_ops.cpp ------------------------------------------------------------
// opcode: 6Ch-6Fh, A4h-A7h, AAh-AFh (any other byte acts as OUTS); seg_override: 0-3 or
// -1 for DS; repeat: 0, F2h or F3h. Performs every repetition and adds one cycle each.
void cpu_string_op(CpuState& s, int opcode, int seg_override, int repeat);

// ---- interrupt.cpp -------------------------------------------------------------
// Pushes FLAGS, CS, IP (the caller has set ip to the return address), clears IF and
// TF, loads CS:IP from the vector table and clears `halted`.
void cpu_interrupt(CpuState& s, int vector);

// The frame the last interrupt entry pushed: the services behind the ROM stubs name their
// caller from it (a return address read back from the guest stack could be anything when
// the stub was reached without an interrupt).
struct InterruptEntry {
  int vector = -1;          // -1: no interrupt entered since the processor was reset
  uint16_t ss = 0, sp = 0;  // SS:SP after the pushes: the frame's address
  uint16_t cs = 0, ip = 0;  // the return address pushed
};
extern InterruptEntry last_interrupt_entry;

// ---- interpreter.cpp -----------------------------------------------------------
void cpu_interpret_one(CpuState& s);
// Interprets instructions, the first one always, then on while `cycles` is below the
// target, none of stop, halted and irq_check is set, and no translated block waits at
// CS:IP (the run loop's inner loop; cpu_interpret_one is the same with target 0).
void cpu_interpret_run(CpuState& s, uint64_t target);

// ---- dispatch.cpp --------------------------------------------------------------

constexpr uint16_t GAME_CODE_SEGMENT = 0x0130;

// Performs one stretch of the game's code segment; returns 1, or 0 (without any effect)
// to hand the instruction at ip to the interpreter. The contract is in cpu/block.h.
using TranslatedBlock = int (*)(CpuState& s);

// One row of a block list: the IP the block starts at, the number of game instructions it
// stands for and the block. The count is the length of the block's stretch of code, each
// instruction from its IP to its last one counted once; a block that branches inside its
// stretch performs fewer on some paths, one with a loop inside performs more.
// `length` is the number of code bytes the block was translated from (0 for blocks that are
// not translations of code bytes: test blocks).
struct BlockListEntry {
  uint16_t ip = 0;
  uint16_t instructions = 0;
  TranslatedBlock block = nullptr;
  uint16_t length = 0;
};

// The blocks of one routine file of game/, sorted by IP.
struct BlockList {
  const char* name = "";  // the routine file, e.g. "system/random"
  const BlockListEntry* entries = nullptr;
  size_t count = 0;
};

template <size_t N>
constexpr BlockList make_block_list(const char* name, const BlockListEntry (&entries)[N]) {
  return BlockList{name, entries, N};
}

// BlockTable: one entry per IP of segment 0130h, null where no block starts.
extern TranslatedBlock block_table[65536];

// The dispatcher switch: run_translated_blocks, or null when blocks are off.
extern int (*block_dispatcher)(CpuState& s, uint64_t target);

// Fills the table from the game's block list (game_blocks) with every block whose code the
// loaded program holds (game_block_matches_loaded_code), and installs the dispatcher when
// `install` is 1. Returns the number of blocks installed.
size_t build_block_table(int install);
// 1 when the bytes at 0130:IP of guest memory are exactly the code `entry` was translated
// from (game/block_list.cpp): a block is a translation of its bytes, right wherever the game
// holds the same bytes; elsewhere the interpreter runs the game's own code.
int game_block_matches_loaded_code(const BlockListEntry& entry);
// The same from any list (tests install hand-written blocks this way).
void build_block_table_from(const BlockListEntry* list, size_t count, int install);
// Puts `block` at `ip` in place of whatever is there: a stand-in of a test or a tool for a
// routine, which runs whatever the slice's target (the interpreter, left the rest of a slice,
// would run the code it stands in for instead). restore_block puts a block of the game back
// at `ip` with its own length, so that it is again left to the interpreter near a target.
void install_stand_in_block(uint16_t ip, TranslatedBlock block);
void restore_block(uint16_t ip, TranslatedBlock block);

int run_translated_blocks(CpuState& s, uint64_t target);
// The target of the run the blocks are chained in (set by run_translated_blocks; all ones
// outside a run).
extern uint64_t block_run_target;
// The instructions of the block installed at each IP (0 where none is, and for stand-ins):
// a block that would run past the run's target is left to the interpreter.
extern uint16_t block_instructions[65536];
// Whether a run of chained blocks may go on into the block at CS:IP with nothing for the run
// loop to look at: no interrupt check, stop or halt pending, still in the game's code
// segment, and that block (a stand-in counts as none) ending by `target`. The dispatcher's
// loop and a block running straight on into its successor ask the same.
inline int block_chain_may_go_on(const CpuState& s, uint64_t target) {
  return (s.irq_check | s.stop | s.halted) == 0 && s.cs == GAME_CODE_SEGMENT &&
         s.cycles < target && s.cycles + block_instructions[s.ip] <= target;
}
void cpu_run_until(CpuState& s, uint64_t target);

// Joins block lists into one list sorted by IP. Returns 1 when every list is sorted by IP
// and no IP appears twice; otherwise 0 with one line per fault in `problems` (the joined
// list then keeps the first block of a repeated IP, in list order).
int join_block_lists(const BlockList* const* lists, size_t list_count,
                     std::vector<BlockListEntry>* joined, std::string* problems);

// The game's block lists, one per routine file (game/block_list.cpp), and their join,
// made once (a fault in the lists is reported on the standard error stream then).
extern const BlockList* const game_block_lists[];
extern const size_t game_block_list_count;
const std::vector<BlockListEntry>& game_blocks();

// Benchmark, not a test: the host time the game's sound driver takes to mix one emulated
// second of music through its translated blocks: play_music loads a synthetic four-channel
// module, then sb_interrupt_handler runs for 50 blocks of 168 bytes (one second at
// 8403 Hz) with a music tick each, the four channels resampled and an effect copied in.
// The blocks run one after the other as the dispatcher would run them; the card's ports
// are the emulated ones. Prints the best of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "cpu/block.h"
#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "game/code_listing.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "tests/game_sound/driver_data.h"
#include "tests/game_sound/module_builder.h"

namespace {

constexpr uint16_t RETURN_IP = 0xFFF2;  // no game code lies there
constexpr uint16_t STACK_SEGMENT = 0x0050;
constexpr uint16_t STACK_TOP = 0x0B00;
constexpr uint16_t MUSIC_AT = 0x4000;
constexpr uint16_t EFFECTS_AT = 0x3000;
constexpr int BLOCKS_PER_SECOND = 50;
constexpr int ROUNDS = 20;

std::vector<uint8_t> module_bytes;

// The resource loader's part: the module into the music buffer, then RET.
int load_module(CpuState& s) {
  s.cycles += 1;
  for (size_t i = 0; i < module_bytes.size(); ++i)
    guest_memory[uint32_t(MUSIC_AT) * 16 + i] = module_bytes[i];
  ret_near(s);
  return 1;
}

// Runs blocks from `ip` until the routine returns to RETURN_IP; 0 when it leaves the code
// segment. No interrupt is served here (the bench enters the card's handler itself, once a
// DMA block), so a pending request is dropped before each block rather than making the
// blocks leave their rest to the interpreter; an IP without a block start runs interpreted.
int run_to_return(uint16_t ip) {
  cpu.cs = CODE_SEGMENT;
  cpu.ip = ip;
  while (cpu.ip != RETURN_IP) {
    if (cpu.cs != CODE_SEGMENT) {
      std::printf("left the code segment at %04X:%04X\n", cpu.cs, cpu.ip);
      return 0;
    }
    cpu.irq_check = 0;
    TranslatedBlock block = block_table[cpu.ip];
    if (block == nullptr || !block(cpu)) cpu_interpret_one(cpu);
  }
  return 1;
}

void place_driver_state() {
  place_chain_state();
  place_player_tables();
  mem_write_byte(CODE_SEGMENT, SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT);
  mem_write_word(CODE_SEGMENT, SWITCH_FLAGS, 0);
  mem_write_word(DATA_SEGMENT, MUSIC_SEGMENT, MUSIC_AT);
  mem_write_word(DATA_SEGMENT, EFFECTS_SEGMENT, EFFECTS_AT);
  for (uint16_t i = 0; i < 0x8000; ++i) mem_write_byte(EFFECTS_AT, i, uint8_t(i & 0x3F));
}

// Four looping tones, a new note on each channel every row.
std::vector<uint8_t> bench_module() {
  ModuleDesign design;
  for (int n = 0; n < 4; ++n) {
    ModuleSample tone;
    for (int i = 0; i < 64 + 16 * n; ++i) tone.data.push_back(int8_t((i * (37 + n)) & 0xFF));
    tone.repeat_length_words = uint16_t(tone.data.size() / 2);
    design.samples.push_back(tone);
  }
  design.orders = {0};
  design.patterns.resize(1);
  for (int row = 0; row < MODULE_ROWS; ++row) {
    for (int c = 0; c < MODULE_CHANNELS; ++c) {
      design.patterns[0][row][c] = {uint8_t(c + 1), TEST_PERIODS[(row + 7 * c) % 36], 0x0A, 0x01};
    }
  }
  return build_module(design);
}

}  // namespace

int main() {
  cpu_reset(cpu);
  // The game's code as the listings assemble it, so that every block is installed (a block
  // goes in only where the code segment holds the bytes it was made from).
  std::copy(game_code_listing, game_code_listing + game_code_listing_size,
            guest_memory + mem_linear(CODE_SEGMENT, 0));
  build_block_table(1);
  module_bytes = bench_module();
  place_driver_state();
  install_stand_in_block(LOAD_RESOURCE, load_module);
  cpu.ss = STACK_SEGMENT;
  cpu.sp = STACK_TOP;
  cpu.ds = DATA_SEGMENT;
  cpu.ax = 3;
  push(cpu, RETURN_IP);
  if (!run_to_return(PLAY_MUSIC)) return 1;

  double best_s = 1e9;
  uint64_t instructions = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    const uint64_t cycles_before = cpu.cycles;
    const auto begin = std::chrono::steady_clock::now();
    for (int block = 0; block < BLOCKS_PER_SECOND; ++block) {
      if (block % 10 == 0) {
        mem_write_word(DATA_SEGMENT, EFFECT_POSITION, 0);
        mem_write_word(DATA_SEGMENT, EFFECT_BYTES_LEFT, 400);
      }
      cpu.sp = STACK_TOP;
      push(cpu, FLAG_RESERVED1);
      push(cpu, CODE_SEGMENT);
      push(cpu, RETURN_IP);
      if (!run_to_return(SB_INTERRUPT_HANDLER)) return 1;
    }
    const double host_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    best_s = std::min(best_s, host_s);
    instructions = cpu.cycles - cycles_before;
  }
  std::printf(
      "one emulated second of music (50 blocks of 168 bytes, 4 channels, an effect): "
      "%.3f ms host time (best of %d), %llu emulated instructions\n",
      best_s * 1000.0, ROUNDS, (unsigned long long)instructions);
  return 0;
}

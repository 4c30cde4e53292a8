// A copy of the emulated PC's state records, for starting many runs from one boot: a fuzz
// target of the game's routines whose inputs must each start from the same machine boots
// once, takes a snapshot and puts it back for every input, instead of booting (unpacking
// and loading the program, building the block table) for each.
//
// What it holds: guest memory, the processor (and its last interrupt entry), the VGA, the
// Sound Blaster and its DMA channel, the sample generator, the interrupt controller, the
// timer and speaker, the keyboard controller and the frame clock. What it does not hold:
// open DOS files (host files): restoring closes every DOS file and forgets the folder
// listing, as a boot does, so take the snapshot where no DOS file is open (right after a
// boot); the block table, which the caller installs and keeps; the host's records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cpu/cpu.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"

struct MachineSnapshot {
  std::vector<uint8_t> memory;  // guest_memory, whole
  CpuState cpu;
  InterruptEntry last_interrupt_entry;
  std::unique_ptr<VgaState> vga = std::make_unique<VgaState>();  // its planes: 256 KB
  SoundBlasterState sb;
  DmaChannel dma1;
  std::unique_ptr<AudioGenerator> audio_gen = std::make_unique<AudioGenerator>();
  PicState pic;
  decltype(::pit) pit = {};  // every channel
  uint64_t next_irq0_tick = NO_EVENT;
  uint8_t port61_value = 0;
  uint32_t speaker_gate = 0;
  uint32_t speaker_divisor = 0;
  KeyboardQueue keyboard;
  FrameClock frame_clock;
  uint64_t idle_skipped_cycles = 0;
};

// The records as they stand now.
void machine_snapshot_take(MachineSnapshot* snapshot);
// Every record back as `snapshot` holds it; DOS files closed, the program not ended and
// the error stream's repeat counts back to none, as after a boot.
void machine_snapshot_restore(const MachineSnapshot& snapshot);

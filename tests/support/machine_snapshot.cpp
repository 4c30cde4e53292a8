// The emulated PC's state records copied out and back (machine_snapshot.h).
#include "tests/support/machine_snapshot.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "cpu/memory.h"
#include "pc/dos/dos.h"
#include "pc/error_stream.h"

// Copies the emulated PC's global state records into a snapshot and back, one assignment or copy a
// record. Both functions must cover the same records: one taken but not restored would carry
// changes from one run into the next. The VGA and the sample generator lie behind pointers, so
// their contents are copied into the storage the snapshot already owns.
void machine_snapshot_take(MachineSnapshot* snapshot) {
  snapshot->memory.assign(guest_memory, guest_memory + GUEST_MEMORY_SIZE);
  snapshot->cpu = cpu;
  snapshot->last_interrupt_entry = last_interrupt_entry;
  *snapshot->vga = vga;
  snapshot->sb = sb;
  snapshot->dma1 = dma1;
  *snapshot->audio_gen = audio_gen;
  snapshot->pic = pic;
  std::copy(std::begin(pit), std::end(pit), std::begin(snapshot->pit));
  snapshot->next_irq0_tick = next_irq0_tick;
  snapshot->port61_value = port61_value;
  snapshot->speaker_gate = speaker_gate;
  snapshot->speaker_divisor = speaker_divisor;
  snapshot->keyboard = keyboard;
  snapshot->frame_clock = frame_clock;
  snapshot->idle_skipped_cycles = idle_skipped_cycles;
}

void machine_snapshot_restore(const MachineSnapshot& snapshot) {
  // Reads GUEST_MEMORY_SIZE bytes whatever the vector's length, so the snapshot must have been
  // filled by machine_snapshot_take; a default-built one holds an empty vector.
  std::memcpy(guest_memory, snapshot.memory.data(), GUEST_MEMORY_SIZE);
  cpu = snapshot.cpu;
  last_interrupt_entry = snapshot.last_interrupt_entry;
  vga = *snapshot.vga;
  sb = snapshot.sb;
  dma1 = snapshot.dma1;
  audio_gen = *snapshot.audio_gen;
  pic = snapshot.pic;
  std::copy(std::begin(snapshot.pit), std::end(snapshot.pit), std::begin(pit));
  next_irq0_tick = snapshot.next_irq0_tick;
  port61_value = snapshot.port61_value;
  speaker_gate = snapshot.speaker_gate;
  speaker_divisor = snapshot.speaker_divisor;
  keyboard = snapshot.keyboard;
  frame_clock = snapshot.frame_clock;
  idle_skipped_cycles = snapshot.idle_skipped_cycles;
  // The host's side, as boot_game leaves it.
  error_stream_reset();
  dos_reset_handles();
  dos_reset_program();
}

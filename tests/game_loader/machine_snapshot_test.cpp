// A machine snapshot put back: load_packed_file runs again exactly as it ran from the
// snapshot the first time (the same registers, cycle count, frames, memory, video memory
// and sound), whatever ran in between: a load stopped with its file still open, a key
// pressed, the timer, the interrupt mask and the VGA reprogrammed, the speaker and the
// Sound Blaster sounding, memory written over.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/sound/sound_ports.h"
#include "game/system/entry_points.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/vga/vga.h"
#include "tools/headless_host/headless_host.h"
#include "tests/game_loader/loader_fixture.h"
#include "tests/support/machine_snapshot.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr size_t LOADED_BYTES = 0x9000;       // several frames of decoding
constexpr size_t STOPPED_LOAD_BYTES = 0x20000;  // more than a frame decodes
constexpr int FRAMES_TO_LOAD = 100;
constexpr uint16_t FAST_TIMER_RELOAD = 0x0800;  // channel 0 at about 580 Hz
constexpr uint8_t TIMER_CHANNEL0_RATE = 0x34;  // channel 0, low then high byte, mode 2
constexpr uint8_t TIMER_CHANNEL2_TONE = 0xB6;   // channel 2, low then high byte, mode 3
constexpr uint16_t TONE_RELOAD = 0x0A00;
constexpr uint8_t TIMER_INTERRUPT_MASKED = 0xB9;  // the power-on mask and IRQ 0
constexpr uint16_t SOUND_BLASTER_PORT = 0x220;
constexpr uint8_t DSP_DIRECT_DAC = 0x10;
constexpr uint8_t LOUD_DAC_LEVEL = 0xF0;
constexpr uint8_t PLANE_0_ONLY = 0x01;
constexpr uint8_t SCAN_CODE_A = 0x1E;
constexpr uint8_t SCRIBBLE = 0xCC;

std::vector<uint8_t> packed_bytes(size_t size) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t((i * 7) ^ (i >> 5));
  std::vector<uint8_t> file;
  EXPECT_EQ(sqz_pack_huffman(data.data(), data.size(), &file), 1);
  return file;
}

// What a load leaves.
struct LoadOutcome {
  CpuState returned;
  uint64_t frames = 0;
  std::vector<uint8_t> memory;
  std::vector<uint8_t> planes;
  std::vector<int16_t> audio;
};

// The first address where two byte strings differ, or -1.
long first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) return long(i);
  }
  return a.size() == b.size() ? -1 : long(a.size() < b.size() ? a.size() : b.size());
}

class MachineSnapshotTest : public LoaderTest {
 protected:
  LoadOutcome load_first_file() {
    headless.audio.clear();
    put_name("FIRST.SQZ");
    EXPECT_TRUE(call(LOAD_PACKED_FILE, FRAMES_TO_LOAD));
    LoadOutcome outcome;
    outcome.returned = returned;
    outcome.frames = frame_clock.emulated_frame_count;
    outcome.memory.assign(guest_memory, guest_memory + GUEST_MEMORY_SIZE);
    outcome.planes.assign(&vga.planes[0][0], &vga.planes[0][0] + sizeof vga.planes);
    outcome.audio = headless.audio;
    return outcome;
  }
};

TEST_F(MachineSnapshotTest, ALoadFromTheRestoredMachineRunsAsTheFirstDid) {
  folder.write("FIRST.SQZ", packed_bytes(LOADED_BYTES));
  folder.write("STOPPED.SQZ", packed_bytes(STOPPED_LOAD_BYTES));
  headless.capture_audio = true;
  const auto booted = std::make_unique<MachineSnapshot>();
  machine_snapshot_take(booted.get());
  const LoadOutcome first = load_first_file();
  ASSERT_EQ(first.returned.ax, TEST_HEAP_START);
  ASSERT_GT(first.frames, 2u);

  // A load cut short keeps its DOS file open; the speaker and the card sound for a frame
  // of it; a key waits; the timer runs fast, its interrupt masked; the VGA writes one
  // plane; memory holds other bytes.
  put_name("STOPPED.SQZ");
  ASSERT_FALSE(call(LOAD_PACKED_FILE, 1));
  io_port_out(PIT_COMMAND, TIMER_CHANNEL2_TONE);
  io_port_out(PIT_CHANNEL2, uint8_t(TONE_RELOAD));
  io_port_out(PIT_CHANNEL2, uint8_t(TONE_RELOAD >> 8));
  io_port_out(SYSTEM_CONTROL, SPEAKER_BITS);
  io_port_out(SOUND_BLASTER_PORT + SB_WRITE_OFFSET, DSP_SPEAKER_ON);
  io_port_out(SOUND_BLASTER_PORT + SB_WRITE_OFFSET, DSP_DIRECT_DAC);
  io_port_out(SOUND_BLASTER_PORT + SB_WRITE_OFFSET, LOUD_DAC_LEVEL);
  ASSERT_TRUE(run_idle_frames(1));
  kbd_enqueue_scancode(SCAN_CODE_A, 1, 0);
  io_port_out(PIT_COMMAND, TIMER_CHANNEL0_RATE);
  io_port_out(PIT_CHANNEL0, uint8_t(FAST_TIMER_RELOAD));
  io_port_out(PIT_CHANNEL0, uint8_t(FAST_TIMER_RELOAD >> 8));
  io_port_out(PIC_MASK, TIMER_INTERRUPT_MASKED);
  io_port_out(VGA_SEQUENCER_INDEX, SEQ_MAP_MASK);
  io_port_out(VGA_SEQUENCER_DATA, PLANE_0_ONLY);
  std::memset(guest_memory + (uint32_t(TEST_HEAP_START) << 4), SCRIBBLE, LOADED_BYTES);
  std::memset(&vga.planes[0][0], SCRIBBLE, sizeof vga.planes);

  restart_from(*booted);
  const LoadOutcome again = load_first_file();
  EXPECT_EQ(again.returned.ax, first.returned.ax);
  EXPECT_EQ(again.returned.cycles, first.returned.cycles);
  EXPECT_EQ(again.frames, first.frames);
  EXPECT_EQ(first_difference(again.memory, first.memory), -1);
  EXPECT_EQ(first_difference(again.planes, first.planes), -1);
  EXPECT_FALSE(first.audio.empty());
  EXPECT_TRUE(again.audio == first.audio) << again.audio.size() << " samples, first "
                                          << first.audio.size();
  EXPECT_EQ(vga.seq[SEQ_MAP_MASK], booted->vga->seq[SEQ_MAP_MASK]);
  EXPECT_EQ(keyboard.read_index, keyboard.write_index) << "no key waits";
}

}  // namespace

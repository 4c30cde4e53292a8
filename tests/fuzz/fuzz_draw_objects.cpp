// Fuzz target: draw_objects (the game's translated blocks) with random slots, sprite tables,
// camera, scroll, shake and back page, through the game-routine harness on the booted PC.
// The renderer checks neither the sprite number against the bank nor the width, so a
// random record reads its size, hotspot and data pointer anywhere in the data segment and
// its data anywhere in memory: every access must stay inside guest memory (the sanitizers
// judge), every call must return within its frame budget, and the registers, the stack and
// the direction flag must come back as the routine promises.
//
// Input: bytes 0-1 `camera_x`, 2-3 `camera_y`, 4 `fine_scroll_y`, 5-6 `shake_offset`,
// 7-8 `draw_page`, 9-10 `frame_counter` (words low byte first); byte 11 the number of
// sprite table entries given (0-8), each 4 bytes: the size word and the hotspot word of
// sprites 0, 1, ...; then 7 bytes a slot, at most 24: slot number (modulo 116), x, y, the
// sprite word, the blink counter. The sprites' data is a fixed pattern on the heap.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "tests/fuzz/game_harness_fuzz.h"

namespace {

constexpr size_t HEADER_BYTES = 12;
constexpr int MAX_TABLE_ENTRIES = 8;
constexpr size_t TABLE_ENTRY_BYTES = 4;
constexpr size_t SLOT_BYTES = 7;
constexpr int MAX_SLOTS = 24;
constexpr uint16_t SPRITE_DATA_SEGMENT = 0x3000;
constexpr uint16_t SPRITE_DATA_SPACING = 0x1000;  // bytes between two sprites' data
// Each slot can take 5 passes of 255 rows of 255 bytes: a few million instructions.
constexpr int FRAMES_PER_CALL = 600;

uint16_t word_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class DrawObjectsFuzz : public FuzzHarness {
 public:
  void prepare() {
    for (int v = 0; v < 256; ++v) set_cs_byte(uint16_t(BIT_REVERSE_TABLE + v), uint8_t(v * 37));
    for (uint32_t i = 0; i < uint32_t(MAX_TABLE_ENTRIES) * SPRITE_DATA_SPACING; ++i) {
      mem_write_byte(uint16_t(SPRITE_DATA_SEGMENT + (i >> 4)), uint16_t(i & 0x0F), uint8_t(i * 13 + (i >> 7)));
    }
    set_ds_word(ROW_STRIDE, 40);
  }

  void run(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return;
    set_ds_word(CAMERA_X, word_at(data));
    set_ds_word(CAMERA_Y, word_at(data + 2));
    set_ds_byte(FINE_SCROLL_Y, data[4]);
    set_ds_word(SHAKE_OFFSET, word_at(data + 5));
    set_ds_word(DRAW_PAGE, word_at(data + 7));
    const uint16_t frame_counter = word_at(data + 9);
    set_ds_word(FRAME_COUNTER, frame_counter);
    const int entries = std::min<int>(data[11] % (MAX_TABLE_ENTRIES + 1),
                                      int((size - HEADER_BYTES) / TABLE_ENTRY_BYTES));
    const uint8_t* at = data + HEADER_BYTES;
    for (int n = 0; n < MAX_TABLE_ENTRIES; ++n) {
      const uint16_t entry = uint16_t(2 * n);
      set_ds_word(uint16_t(SPRITE_SIZE_TABLE + entry), n < entries ? word_at(at + 4 * n) : 0x1010);
      set_ds_word(uint16_t(SPRITE_HOTSPOT_TABLE + entry), n < entries ? word_at(at + 4 * n + 2) : 0x0808);
      set_ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + entry), uint16_t(n * SPRITE_DATA_SPACING));
      set_ds_word(uint16_t(SPRITE_DATA_SEGMENT_TABLE + entry), SPRITE_DATA_SEGMENT);
    }
    at += size_t(entries) * TABLE_ENTRY_BYTES;
    for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) set_slot_word(slot, SPRITE_WORD_FREE);
    const size_t slots = std::min<size_t>((data + size - at) / SLOT_BYTES, MAX_SLOTS);
    for (size_t i = 0; i < slots; ++i, at += SLOT_BYTES) {
      const uint16_t record = uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * (at[0] % SPRITE_OBJECT_COUNT));
      set_ds_word(uint16_t(record + SPRITE_OBJECT_X), word_at(at + 1));
      set_ds_word(uint16_t(record + SPRITE_OBJECT_Y), word_at(at + 3));
      set_ds_word(uint16_t(record + SPRITE_OBJECT_SPRITE_WORD), word_at(at + 5));
      set_ds_byte(uint16_t(record + SPRITE_OBJECT_BLINK), at[6]);
    }

    cpu.ax = 0x1111, cpu.bx = 0x2222, cpu.cx = 0x3333, cpu.dx = 0x4444;
    cpu.si = 0x5555, cpu.di = 0x6666, cpu.bp = 0x7777;
    cpu.ds = 0x1234, cpu.es = 0x4321;
    cpu.flags = uint16_t(cpu.flags & ~FLAG_DF);
    call_or_fail(DRAW_OBJECTS, FRAMES_PER_CALL);
    const CpuState& r = returned;
    if (!kept_registers_and_stack()) {
      fail("draw_objects did not keep the registers and the stack");
    }
    if (r.flags & FLAG_DF) fail("draw_objects left the direction flag set");
    if (ds_word(FRAME_COUNTER) != uint16_t(frame_counter + 1)) fail("frame_counter did not go up by 1");
  }

 private:
  void set_slot_word(int slot, uint16_t word) {
    set_ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_OBJECT_SPRITE_WORD), word);
  }
};

DrawObjectsFuzz* harness_instance = nullptr;

void stop_harness() { delete harness_instance; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness_instance = new DrawObjectsFuzz();
  harness_instance->start();
  harness_instance->prepare();
  std::atexit(stop_harness);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness_instance->run(data, size);
  return 0;
}

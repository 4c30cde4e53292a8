// The sound tests' fixture (sound_fixture.h).
#include "tests/game_sound/sound_fixture.h"

#include "cpu/memory.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t ADLIB_ADDRESS_PORT = 0x388;
constexpr uint16_t ADLIB_DATA_PORT = 0x389;
constexpr uint8_t OPL_TIMER_CONTROL = 0x04;
constexpr uint8_t OPL_START_TIMER1 = 0x01;
constexpr uint8_t OPL_START_TIMER2 = 0x02;
constexpr uint8_t OPL_MASK_TIMER1 = 0x40;
constexpr uint8_t OPL_MASK_TIMER2 = 0x20;
// The status bits sit where the mask bits do: timer 1 is 40h and timer 2 is 20h in both, while the
// start bits are 01h and 02h.
constexpr uint8_t OPL_TIMER1_FLAG = 0x40;
constexpr uint8_t OPL_TIMER2_FLAG = 0x20;

// An OPL as the detector sees it: a started, unmasked timer has run out by the next status
// read, which reports it once.
struct AdlibStub {
  // Latched by a write to the address port; each later data write is logged under this register
  // number.
  uint8_t selected = 0;
  uint8_t status = 0;
  uint8_t running = 0;  // the timers that run out when started (their status bits)
  // Set by install_adlib_stub before the observer is hooked in, since a data write dereferences it
  // without a check.
  std::vector<std::pair<uint8_t, uint8_t>>* writes = nullptr;
  BusObserver* below = nullptr;
};
AdlibStub adlib_stub;

int adlib_before(BusAccessKind kind, uint32_t address, uint8_t* value) {
  if (address != ADLIB_ADDRESS_PORT && address != ADLIB_DATA_PORT) return 0;
  if (kind == BUS_PORT_IN) {
    *value = adlib_stub.status;
    // A second read gives 0 until the timer control register is written with a start bit again.
    adlib_stub.status = 0;
  } else if (kind == BUS_PORT_OUT && address == ADLIB_ADDRESS_PORT) {
    adlib_stub.selected = *value;
  } else if (kind == BUS_PORT_OUT) {
    adlib_stub.writes->push_back({adlib_stub.selected, *value});
    if (adlib_stub.selected == OPL_TIMER_CONTROL) {
      // The status is rebuilt from this write alone. With running = 40h, writing 03h starts both
      // timers and gives 60h, and the final AND leaves 40h; writing 41h masks timer 1 and gives 0.
      adlib_stub.status = 0;
      if ((*value & OPL_START_TIMER1) && !(*value & OPL_MASK_TIMER1)) {
        adlib_stub.status |= OPL_TIMER1_FLAG;
      }
      if ((*value & OPL_START_TIMER2) && !(*value & OPL_MASK_TIMER2)) {
        adlib_stub.status |= OPL_TIMER2_FLAG;
      }
      adlib_stub.status &= adlib_stub.running;
    }
  }
  // Passed on by hand so that the observer below still records the access, a read with the value
  // the stub supplied.
  if (adlib_stub.below && adlib_stub.below->after) adlib_stub.below->after(kind, address, *value);
  return 1;
}

void adlib_after(BusAccessKind kind, uint32_t address, uint8_t value) {
  if (adlib_stub.below && adlib_stub.below->after) adlib_stub.below->after(kind, address, value);
}

BusObserver adlib_observer{adlib_before, adlib_after};

}  // namespace

void SoundHarness::SetUp() {
  GameHarness::SetUp();
  place_sound_data();
}

// An entry is four bytes: the position, zeroed here, then the length. Effects beyond the end of
// the list get length 0, so a short list leaves no lengths from an earlier call.
void SoundHarness::place_effect_lengths(const std::vector<uint16_t>& lengths) {
  effect_lengths = lengths;
  for (uint16_t n = 0; n < SOUND_EFFECT_COUNT; ++n) {
    set_ds_word(uint16_t(SOUND_EFFECT_TABLE + 4 * n), 0);
    set_ds_word(uint16_t(SOUND_EFFECT_TABLE + 4 * n + 2), n < lengths.size() ? lengths[n] : 0);
  }
}

void SoundHarness::place_sound_data() {
  set_cs_byte(PROBE_VECTORS_SWAPPED, 0);
  set_cs_word(MEMORY_TOP, TEST_MEMORY_TOP);
  set_cs_byte(CPU_CLASS, 3);
  set_ds_word(LOAD_SEGMENT, TEST_HEAP_SEGMENT);
  set_ds_string(EFFECTS_FILE_NAME, "EFFECTS.SQZ");
  set_ds_string(DSP_TIMEOUT_MESSAGE, "Sound card does not answer$");
  set_ds_string(MUSIC_MEMORY_MESSAGE, "Not enough memory for music$");
  // The probe table: IRQ 2 and 7 with the game's handlers with blocks, IRQ 3 and 5 with
  // the interpreted ones, the other lines left alone.
  const uint16_t handlers[8] = {NO_PROBE_VECTOR,    NO_PROBE_VECTOR,   IRQ2_PROBE_HANDLER,
                                IRQ3_PROBE_HANDLER, NO_PROBE_VECTOR,   IRQ5_PROBE_HANDLER,
                                NO_PROBE_VECTOR,    IRQ7_PROBE_HANDLER};
  for (uint16_t n = 0; n < 8; ++n) {
    const int ours = handlers[n] != NO_PROBE_VECTOR;
    set_ds_word(uint16_t(IRQ_PROBE_TABLE + 4 * n), handlers[n]);
    // Each entry is an offset and a segment, indexed by IRQ number; a line left alone holds
    // NO_PROBE_VECTOR in both words.
    set_ds_word(uint16_t(IRQ_PROBE_TABLE + 4 * n + 2), ours ? CODE_SEGMENT : NO_PROBE_VECTOR);
    set_ds_byte(uint16_t(IRQ_PROBE_FLAGS + n), 0);
  }
  // Synthetic effects: the four conversion cases first, then a ramp.
  effects_data = {0x00, 0x7F, 0x80, 0xFF};
  for (int i = 0; i < 60; ++i) effects_data.push_back(uint8_t(i * 4));
  // The lengths add up to 64, exactly the 4 + 60 bytes of effects_data.
  place_effect_lengths({4, 10, 0, 20, 5, 5, 5, 5, 5, 3, 2});
  // effects_data is read when the stub runs, so a test may replace it after SetUp.
  stub(LOAD_PACKED_FILE, [this](StubContext& c) {
    effects_loads += 1;
    const uint16_t segment = ds_word(LOAD_SEGMENT);
    for (size_t i = 0; i < effects_data.size(); ++i) {
      guest_memory[mem_linear(segment, uint16_t(i))] = effects_data[i];
    }
    c.s.ax = segment;
    // Moves the load segment past the data, rounded up to whole paragraphs: 64 bytes take 4, 65
    // would take 5.
    set_ds_word(LOAD_SEGMENT, uint16_t(segment + (effects_data.size() + 15) / 16));
  });
  stub(PROMPT_WAIT_ENTER);
}

void SoundHarness::install_adlib_stub(uint8_t timers_that_run) {
  adlib_stub = AdlibStub();
  adlib_stub.running = timers_that_run;
  adlib_writes.clear();
  adlib_stub.writes = &adlib_writes;
  // The current observer must be saved before it is replaced. Installing again while the stub is
  // still hooked in would make it its own lower observer, and forwarding would never end.
  adlib_stub.below = bus_observer;
  bus_observer = &adlib_observer;
}

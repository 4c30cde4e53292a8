// Benchmark of the sample generator: 10 minutes of emulated sound (an auto-initialise DMA
// stream at 8403 Hz plus the PC speaker), generated in frame-sized steps as the frame
// scheduler does. Prints the host time per emulated second and per sample.
#include <chrono>
#include <cstdio>

#include "cpu/memory.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/ports.h"
#include "tools/headless_host/headless_host.h"

int main() {
  headless_host_reset();
  sb.sblog_state = 0;
  for (uint32_t i = 0; i < 168; ++i) guest_memory[0x30000 + i] = uint8_t(i * 37);
  dma_port_out(0x0B, 0x59);
  dma_port_out(0x0C, 0);
  dma_port_out(0x02, 0x00);
  dma_port_out(0x02, 0x00);
  dma_port_out(0x83, 0x03);
  dma_port_out(0x03, 167);
  dma_port_out(0x03, 0);
  dma_port_out(0x0A, 0x01);
  for (int b : {0xD1, 0x40, 0x89, 0x48, 0xA7, 0x00, 0x1C}) sb_port_out(0x22C, uint8_t(b));
  speaker_gate = 1;
  speaker_divisor = 1193;

  const uint64_t emulated_seconds = 600;
  const uint64_t frames = emulated_seconds * FRAME_RATE_MILLIHZ / 1000;
  auto begin = std::chrono::steady_clock::now();
  for (uint64_t f = 1; f <= frames; ++f) audio_generate(frame_start(f));
  double host_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  double samples = double(audio_gen.sample_count);
  std::printf("emulated seconds: %.1f (%llu frames, %.0f samples)\n",
              double(frame_start(frames)) / PIT_CLOCK_HZ, (unsigned long long)frames, samples);
  std::printf("host time: %.3f s, %.3f ms per emulated second, %.1f ns per sample\n", host_s,
              host_s * 1000.0 / emulated_seconds, host_s * 1e9 / samples);
  std::printf("speed: %.0fx real time\n", emulated_seconds / host_s);
  return 0;
}

// The audio ring. The device is polled, never called back: a buffer's done flag is read
// whenever a batch arrives. The latency stays bounded by dropping the oldest frames, so that
// after a stall the sound catches up with the picture instead of lagging behind it.
#include "host/logic/audio_ring.h"

#include <cstring>

AudioRing audio_ring;

int32_t audio_buffers_in_flight() {
  int32_t busy = 0;
  for (int32_t i = 0; i < AUDIO_BUFFER_COUNT; ++i) busy += audio_ring.device.buffer_free(i) ? 0 : 1;
  return busy;
}

void audio_ring_reset() {
  static const AudioRing empty;
  std::memcpy(static_cast<void*>(&audio_ring), &empty, sizeof(AudioRing));
}

void audio_ring_write(const int16_t* frames, int32_t count) {
  AudioRing& a = audio_ring;
  if (!a.device_open || !a.device.buffer_free || !a.device.play_buffer) return;
  a.pushes += 1;
  // The device ran dry since the last push. The first pushes come while the program starts
  // and are never counted.
  if (a.pushes > AUDIO_UNDERRUN_GRACE_PUSHES && audio_buffers_in_flight() == 0) {
    if (a.underruns < uint32_t(AUDIO_UNDERRUN_RECORDS)) a.underrun_pushes[a.underruns] = a.pushes;
    a.underruns += 1;
  }
  if (frames) {
    for (int32_t i = 0; i < count; ++i) {
      if (a.fill == AUDIO_RING_FRAMES) {
        a.read_pos = (a.read_pos + 1) % AUDIO_RING_FRAMES;
        a.fill = AUDIO_RING_FRAMES - 1;
        a.dropped_frames += 1;
      }
      int32_t at = (a.read_pos + a.fill) % AUDIO_RING_FRAMES;
      a.ring[at * 2] = frames[i * 2];
      a.ring[at * 2 + 1] = frames[i * 2 + 1];
      a.fill += 1;
    }
  }
  int32_t queued = AUDIO_BUFFER_FRAMES * audio_buffers_in_flight();
  while (queued + a.fill > AUDIO_LATENCY_FRAMES && a.fill > AUDIO_BUFFER_FRAMES) {
    a.read_pos = (a.read_pos + AUDIO_TRIM_STEP_FRAMES) % AUDIO_RING_FRAMES;
    a.fill -= AUDIO_TRIM_STEP_FRAMES;
    a.dropped_frames += AUDIO_TRIM_STEP_FRAMES;
  }
  audio_submit_buffers();
}

void audio_submit_buffers() {
  AudioRing& a = audio_ring;
  if (!a.device_open || !a.device.buffer_free || !a.device.play_buffer || a.held) return;
  if (audio_buffers_in_flight() == 0 && a.fill < AUDIO_PREBUFFER_FRAMES) return;
  for (int32_t i = 0; i < AUDIO_BUFFER_COUNT && a.fill >= AUDIO_BUFFER_FRAMES; ++i) {
    if (!a.device.buffer_free(i)) continue;
    int16_t* out = a.buffers[i];
    if (a.audio_muted) {
      // Silence, but the frames are used up at the same rate: unmuting resumes at the
      // current sound, not at old sound.
      std::memset(out, 0, sizeof(a.buffers[i]));
    } else {
      for (int32_t f = 0; f < AUDIO_BUFFER_FRAMES; ++f) {
        int32_t at = (a.read_pos + f) % AUDIO_RING_FRAMES;
        out[f * 2] = a.ring[at * 2];
        out[f * 2 + 1] = a.ring[at * 2 + 1];
      }
    }
    a.fill -= AUDIO_BUFFER_FRAMES;
    a.read_pos = (a.read_pos + AUDIO_BUFFER_FRAMES) % AUDIO_RING_FRAMES;
    a.device.play_buffer(i);
  }
}

void audio_ring_release() {
  audio_ring.held = 0;
  audio_submit_buffers();
}

void audio_write_report(FILE* file) {
  const AudioRing& a = audio_ring;
  std::fprintf(file, "pushes %lu dropped_frames %lu underruns %lu\n", (unsigned long)a.pushes,
               (unsigned long)a.dropped_frames, (unsigned long)a.underruns);
  uint32_t recorded = a.underruns < uint32_t(AUDIO_UNDERRUN_RECORDS)
                          ? a.underruns
                          : uint32_t(AUDIO_UNDERRUN_RECORDS);
  for (uint32_t i = 0; i < recorded; ++i) {
    std::fprintf(file, "%lu ", (unsigned long)a.underrun_pushes[i]);
  }
}

void audio_warm_up_begin(AudioWarmUp* warm_up, uint64_t now_us) {
  *warm_up = AudioWarmUp{};
  warm_up->active = 1;
  warm_up->started_us = now_us;
}

namespace {
// 1 when the device handed back nine tenths of real time over the last window.
int warm_up_keeps_time(const AudioWarmUp& w, uint64_t now_us, uint64_t played) {
  for (int32_t i = w.steps - 1; i >= 0; --i) {
    uint64_t span_us = now_us - w.step_us[i];
    if (span_us < AUDIO_WARM_UP_WINDOW_US) continue;
    // A window that reaches back before the device's first buffer came back says nothing.
    if (w.step_played[i] == 0) return 0;
    uint64_t expected = span_us * uint64_t(AUDIO_RATE_HZ) / 1000000;
    return (played - w.step_played[i]) * 10 >= expected * 9 ? 1 : 0;
  }
  return 0;
}
}  // namespace

int audio_warm_up_step(AudioWarmUp* warm_up, uint64_t now_us, uint64_t played_frames) {
  AudioWarmUp& w = *warm_up;
  if (!w.active) return 0;
  if (warm_up_keeps_time(w, now_us, played_frames) ||
      now_us - w.started_us >= AUDIO_WARM_UP_LIMIT_US) {
    w.active = 0;
    return 0;
  }
  if (w.steps == AUDIO_WARM_UP_HISTORY) {
    for (int32_t i = 1; i < AUDIO_WARM_UP_HISTORY; ++i) {
      w.step_us[i - 1] = w.step_us[i];
      w.step_played[i - 1] = w.step_played[i];
    }
    w.steps -= 1;
  }
  w.step_us[w.steps] = now_us;
  w.step_played[w.steps] = played_frames;
  w.steps += 1;
  return 1;
}

// The audio ring between the emulated sound devices and the wave-out device, built natively
// as well (audio_ring.cpp): queueing, the latency bound, pre-buffering, mute, underrun
// counting and the statistics report. host/audio_out.cpp connects it to wave-out.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t AUDIO_RATE_HZ = 44100;
constexpr int32_t AUDIO_BUFFER_FRAMES = 512;  // one device buffer
constexpr int32_t AUDIO_BUFFER_COUNT = 8;     // 4096 frames (about 93 ms) in flight at most
constexpr int32_t AUDIO_RING_FRAMES = 16384;
constexpr int32_t AUDIO_LATENCY_FRAMES = 6144;  // buffered plus in flight, about 139 ms
constexpr int32_t AUDIO_TRIM_STEP_FRAMES = 64;
constexpr int32_t AUDIO_PREBUFFER_FRAMES = 3072;      // needed to start from idle
constexpr uint32_t AUDIO_UNDERRUN_GRACE_PUSHES = 70;  // start-up pushes never count
constexpr int32_t AUDIO_UNDERRUN_RECORDS = 64;

// The device as the ring sees it. The device hands buffers back on its own; the ring only
// looks at whether a buffer is free and hands a filled one over.
struct AudioDevicePort {
  int (*buffer_free)(int32_t index) = nullptr;
  void (*play_buffer)(int32_t index) = nullptr;
};

struct AudioRing {
  int16_t ring[AUDIO_RING_FRAMES * 2] = {};  // frames of left, right
  int32_t read_pos = 0;                      // ring index of the oldest frame
  int32_t fill = 0;                          // frames held
  // The device buffers, one contiguous block, buffer i owned by device header i.
  int16_t buffers[AUDIO_BUFFER_COUNT][AUDIO_BUFFER_FRAMES * 2] = {};
  int32_t device_open = 0;
  int32_t audio_muted = 0;
  // 1 while the game's sound is kept back (the game's first picture is not on the screen
  // yet): frames are queued, to the latency bound, but none reaches the device.
  int32_t held = 0;
  uint32_t pushes = 0;
  uint32_t dropped_frames = 0;
  uint32_t underruns = 0;
  uint32_t underrun_pushes[AUDIO_UNDERRUN_RECORDS] = {};  // push numbers of the first 64
  AudioDevicePort device;
};

extern AudioRing audio_ring;

// Back to closed and empty.
void audio_ring_reset();
// The device buffers handed over and not yet back.
int32_t audio_buffers_in_flight();
// Queues `count` interleaved stereo frames and feeds the device; nothing happens (and
// nothing is counted) without an open device.
void audio_ring_write(const int16_t* frames, int32_t count);
// Fills and hands over free device buffers, lowest index first, while 512 frames are held.
// From idle, playback starts only with the pre-buffer in hand. Nothing while `held`.
void audio_submit_buffers();
// Lets the held sound go to the device (from its oldest frame kept).
void audio_ring_release();
// "pushes %lu dropped_frames %lu underruns %lu\n", then "%lu " per recorded underrun push.
void audio_write_report(FILE* file);

// The device's start. Wine's wave-out device, in the first one to two and a half seconds of
// the process, takes its buffers back at only 55-65 % of the sound's rate and splices what
// it plays every 10 ms or so: the game's opening sound came out cut to pieces (and the
// ring, finding the device behind, trimmed most of it). So the device first plays silence,
// and the game starts once the device keeps time: it has handed back at least nine tenths
// of the sound's rate over the last second (a device that kept time for half a second could
// still fall behind after it). A device that keeps time from its first buffer holds the
// game for about a second; one that never does, for AUDIO_WARM_UP_LIMIT_US.
constexpr uint64_t AUDIO_WARM_UP_LIMIT_US = 4000000;
constexpr uint64_t AUDIO_WARM_UP_WINDOW_US = 1000000;
constexpr int32_t AUDIO_WARM_UP_BUFFERS = 4;  // silence in flight while warming up
constexpr int32_t AUDIO_WARM_UP_HISTORY = 128;

struct AudioWarmUp {
  int32_t active = 0;
  uint64_t started_us = 0;
  // The device's progress at past steps: time and frames handed back, oldest first.
  uint64_t step_us[AUDIO_WARM_UP_HISTORY] = {};
  uint64_t step_played[AUDIO_WARM_UP_HISTORY] = {};
  int32_t steps = 0;
};

void audio_warm_up_begin(AudioWarmUp* warm_up, uint64_t now_us);
// One step with the frames the device has handed back since the warm-up began: 1 while the
// game is still to wait, 0 once the device keeps time or the limit has passed (from then
// on always 0).
int audio_warm_up_step(AudioWarmUp* warm_up, uint64_t now_us, uint64_t played_frames);

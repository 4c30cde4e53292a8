// The audio ring against a device whose buffers the test hands back by hand.
#include "host/logic/audio_ring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The device: a buffer is free until handed over, and busy until the test finishes it.
int device_free[AUDIO_BUFFER_COUNT];
std::vector<int32_t> played;

int test_buffer_free(int32_t index) { return device_free[index]; }
void test_play_buffer(int32_t index) {
  device_free[index] = 0;
  played.push_back(index);
}

void open_device() {
  audio_ring_reset();
  for (int& f : device_free) f = 1;
  played.clear();
  audio_ring.device.buffer_free = test_buffer_free;
  audio_ring.device.play_buffer = test_play_buffer;
  audio_ring.device_open = 1;
}

void finish_all_buffers() {
  for (int& f : device_free) f = 1;
}

// Frames numbered from `first`: left = number, right = -number (as 16-bit values).
std::vector<int16_t> numbered_frames(int32_t first, int32_t count) {
  std::vector<int16_t> frames(size_t(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    frames[size_t(i) * 2] = int16_t(first + i);
    frames[size_t(i) * 2 + 1] = int16_t(-(first + i));
  }
  return frames;
}

void push(int32_t first, int32_t count) {
  std::vector<int16_t> frames = numbered_frames(first, count);
  audio_ring_write(frames.data(), count);
}

TEST(AudioRing, PreBuffersBeforeStartingFromIdle) {
  open_device();
  push(0, 2048);
  EXPECT_EQ(audio_ring.fill, 2048);
  EXPECT_TRUE(played.empty());
  push(2048, 1024);
  EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(audio_ring.fill, 0);
  // Buffers hold the frames in order: buffer 5 starts with frame 5 * 512.
  EXPECT_EQ(audio_ring.buffers[5][0], int16_t(5 * 512));
  EXPECT_EQ(audio_ring.buffers[5][1], int16_t(-5 * 512));
  // Once playing, 512 frames are enough for the next buffer, lowest free index first.
  device_free[2] = 1;
  push(3072, 600);
  EXPECT_EQ(played.back(), 2);
  EXPECT_EQ(audio_ring.buffers[2][0], int16_t(3072));
  push(3672, 500);
  EXPECT_EQ(played.back(), 6);
  EXPECT_EQ(audio_ring.buffers[6][0], int16_t(3584));
  EXPECT_EQ(audio_ring.fill, 600 + 500 - 1024);
}

TEST(AudioRing, TrimsTheOldestFramesToTheLatencyBound) {
  open_device();
  push(0, 3072);
  push(3072, 1024);  // all eight buffers in flight
  ASSERT_EQ(played.size(), 8u);
  push(4096, 2048);  // 4096 in flight + 2048 held = the bound
  EXPECT_EQ(audio_ring.dropped_frames, 0u);
  push(6144, 1024);
  EXPECT_EQ(audio_ring.fill, 2048);
  EXPECT_EQ(audio_ring.dropped_frames, 1024u);
  // The oldest 1024 went: the next buffer starts at frame 4096 + 1024.
  device_free[0] = 1;
  push(7168, 0);
  EXPECT_EQ(audio_ring.buffers[0][0], int16_t(5120));
}

TEST(AudioRing, AHugeBatchKeepsTheNewestFrames) {
  open_device();
  push(0, 20000);
  // The ring keeps the newest 16384 (3616 dropped), then the bound trims to 6144 and
  // eight buffers start playing.
  EXPECT_EQ(audio_ring.dropped_frames, 3616u + (16384u - 6144u));
  EXPECT_EQ(played.size(), 8u);
  EXPECT_EQ(audio_ring.fill, 6144 - 4096);
  EXPECT_EQ(audio_ring.buffers[0][0], int16_t(20000 - 6144));
  EXPECT_EQ(audio_ring.buffers[7][AUDIO_BUFFER_FRAMES * 2 - 2], int16_t(20000 - 2048 - 1));
}

TEST(AudioRing, CountsUnderrunsOnlyAfterTheStartUpPushes) {
  open_device();
  // Nothing ever plays: every push finds the device idle, but only pushes 71 on count.
  for (int i = 0; i < 70; ++i) {
    finish_all_buffers();
    push(0, 256);
  }
  EXPECT_EQ(audio_ring.underruns, 0u);
  finish_all_buffers();
  push(0, 256);
  EXPECT_EQ(audio_ring.underruns, 1u);
  EXPECT_EQ(audio_ring.underrun_pushes[0], 71u);
  // While a buffer is still playing a push is no underrun.
  finish_all_buffers();
  device_free[3] = 0;
  push(0, 256);
  EXPECT_EQ(audio_ring.underruns, 1u);
}

TEST(AudioRing, MuteSendsSilenceButUsesTheFramesUp) {
  open_device();
  audio_ring.audio_muted = 1;
  push(1, 3072);
  EXPECT_EQ(played.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    for (int16_t s : audio_ring.buffers[i]) ASSERT_EQ(s, 0);
  }
  audio_ring.audio_muted = 0;
  device_free[0] = 1;  // the first buffer came back while five still play
  push(3073, 512);
  // Unmuted, the next buffer carries the newest sound, not what was muted.
  EXPECT_EQ(audio_ring.buffers[0][0], int16_t(3073));
}

// The game's sound waits for its first picture: while held, what the game makes is kept (to
// the latency bound) and nothing reaches the device; once let go it plays from its start, in
// order, behind whatever the device still plays.
TEST(AudioRing, HeldSoundWaitsAndThenPlaysFromItsStart) {
  open_device();
  audio_ring.held = 1;
  push(1, 3072);
  push(3073, 1024);
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(audio_ring.fill, 4096);
  audio_ring_release();
  EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(audio_ring.buffers[0][0], int16_t(1));
  EXPECT_EQ(audio_ring.buffers[7][0], int16_t(1 + 7 * 512));
  EXPECT_EQ(audio_ring.held, 0);

  // Held for long, the oldest sound goes to keep the latency bound.
  open_device();
  audio_ring.held = 1;
  push(1, 8192);
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(audio_ring.fill, AUDIO_LATENCY_FRAMES);
  audio_ring_release();
  EXPECT_EQ(audio_ring.buffers[0][0], int16_t(1 + 8192 - AUDIO_LATENCY_FRAMES));
}

TEST(AudioRing, WithoutADeviceNothingIsCounted) {
  audio_ring_reset();
  push(0, 1024);
  EXPECT_EQ(audio_ring.pushes, 0u);
  EXPECT_EQ(audio_ring.fill, 0);
}

std::string report_text() {
  std::FILE* file = std::tmpfile();
  audio_write_report(file);
  std::rewind(file);
  std::string text;
  char chunk[256];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  return text;
}

TEST(AudioRing, ReportListsCountersAndUnderrunPushes) {
  open_device();
  audio_ring.pushes = 300;
  audio_ring.dropped_frames = 64;
  audio_ring.underruns = 2;
  audio_ring.underrun_pushes[0] = 100;
  audio_ring.underrun_pushes[1] = 250;
  EXPECT_EQ(report_text(), "pushes 300 dropped_frames 64 underruns 2\n100 250 ");
}

TEST(AudioRing, ReportRecordsAtMostTheFirst64Underruns) {
  open_device();
  for (int i = 0; i < 70 + 100; ++i) {
    finish_all_buffers();
    push(0, 256);
  }
  EXPECT_EQ(audio_ring.underruns, 100u);
  std::string text = report_text();
  std::string expected = "pushes 170 dropped_frames 0 underruns 100\n";
  for (int p = 71; p < 71 + 64; ++p) expected += std::to_string(p) + " ";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_EQ(text.size(), expected.size());
}

// The warm-up against devices that hand back frames at given rates, stepped every 15 ms as
// the held main loop does: the time of the first step that lets the game start.
uint64_t warm_up_end_us(uint64_t (*played_by)(uint64_t us)) {
  AudioWarmUp warm_up;
  audio_warm_up_begin(&warm_up, 0);
  for (uint64_t us = 0; us < 10000000; us += 15000) {
    if (!audio_warm_up_step(&warm_up, us, played_by(us))) {
      EXPECT_EQ(audio_warm_up_step(&warm_up, us + 15000, played_by(us + 15000)), 0);
      return us;
    }
  }
  return ~uint64_t(0);
}

TEST(AudioWarmUp, TheGameStartsOnceTheDeviceKeepsTime) {
  // From its first buffer back at 30 ms on, in real time: the first second with the
  // device running ends the wait (the step at 45 ms is the first with frames back).
  uint64_t prompt = warm_up_end_us(
      [](uint64_t us) -> uint64_t { return us < 30000 ? 0 : (us - 30000) * 44100 / 1000000; });
  EXPECT_EQ(prompt, 1050000u);
  // At 60 % of real time for two seconds, then in real time: the one-second window holds
  // nine tenths of real time from 2.75 s on.
  uint64_t slow_start = warm_up_end_us([](uint64_t us) -> uint64_t {
    const uint64_t slow_us = 2000000;
    if (us < slow_us) return us * 44100 * 6 / 10 / 1000000;
    return slow_us * 44100 * 6 / 10 / 1000000 + (us - slow_us) * 44100 / 1000000;
  });
  EXPECT_GE(slow_start, 2750000u);
  EXPECT_LT(slow_start, 2775000u);
  // A device that never hands anything back holds the game for the limit only.
  uint64_t silent = warm_up_end_us([](uint64_t) -> uint64_t { return 0; });
  EXPECT_EQ(silent, 4005000u);
}
}  // namespace

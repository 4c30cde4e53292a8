// Sound output through the wave-out device: eight prepared 512-frame buffers fed from the
// audio ring (host/logic/audio_ring.cpp) without callbacks. A buffer is free when the device
// has set its WHDR_DONE flag; the flags are only read, when a batch arrives. While the device
// starts, it plays silence and the game waits (the warm-up, host/logic/audio_ring.h).
#include "host/host.h"

// These build on windows.h, which host.h includes.
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/logic/audio_ring.h"
#include "pc/host_services.h"

namespace {

HWAVEOUT wave_out = nullptr;
WAVEHDR wave_headers[AUDIO_BUFFER_COUNT];
// What waveOutOpen returned (MMSYSERR_NOERROR once the device is open), for the report.
MMRESULT wave_open_result = MMSYSERR_NOERROR;

// GK_AUDIOLOG names a file for the statistics of this run; null when unset or the file does
// not open.
std::FILE* open_audio_log() {
  const wchar_t* log_path = _wgetenv(L"GK_AUDIOLOG");
  return log_path ? _wfopen(log_path, L"w") : nullptr;
}

int wave_buffer_free(int32_t index) {
  // The device writes dwFlags from its own thread.
  volatile DWORD* flags = &wave_headers[index].dwFlags;
  return (*flags & WHDR_DONE) ? 1 : 0;
}

void wave_play_buffer(int32_t index) {
  wave_headers[index].dwFlags &= ~DWORD(WHDR_DONE);
  // A buffer the device refused would never come back: it counts as free again.
  if (waveOutWrite(wave_out, &wave_headers[index], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    wave_headers[index].dwFlags |= WHDR_DONE;
  }
}

}  // namespace

int audio_open() {
  if (wave_out) return 1;  // already open
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = AUDIO_RATE_HZ;
  format.nAvgBytesPerSec = AUDIO_RATE_HZ * 4;
  format.nBlockAlign = 4;
  format.wBitsPerSample = 16;
  format.cbSize = 0;
  HWAVEOUT handle = nullptr;
  wave_open_result = waveOutOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
  if (wave_open_result != MMSYSERR_NOERROR) {
    wave_out = nullptr;  // the game runs silent
    return 0;
  }
  wave_out = handle;
  for (int32_t i = 0; i < AUDIO_BUFFER_COUNT; ++i) {
    WAVEHDR& header = wave_headers[i];
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(audio_ring.buffers[i]);
    header.dwBufferLength = sizeof(audio_ring.buffers[i]);
    waveOutPrepareHeader(wave_out, &header, sizeof(WAVEHDR));
    header.dwFlags |= WHDR_DONE;  // free until first written
  }
  audio_ring.device.buffer_free = wave_buffer_free;
  audio_ring.device.play_buffer = wave_play_buffer;
  audio_ring.device_open = 1;
  return 1;
}

void audio_push(const int16_t* frames, int count) { audio_ring_write(frames, count); }

void audio_set_mute(int on) { audio_ring.audio_muted = on ? 1 : 0; }

namespace {

AudioWarmUp warm_up;
uint64_t warm_up_submitted_frames = 0;

}  // namespace

void audio_start_warm_up() {
  if (!wave_out) return;
  audio_ring.held = 1;
  audio_warm_up_begin(&warm_up, clock_microseconds());
  warm_up_submitted_frames = 0;
  audio_warming_up();
}

int audio_warming_up() {
  if (!warm_up.active) return 0;
  int32_t in_flight = audio_buffers_in_flight();
  uint64_t played = warm_up_submitted_frames - uint64_t(in_flight) * AUDIO_BUFFER_FRAMES;
  // Once it keeps time, the silence still in flight leads the game's sound.
  if (!audio_warm_up_step(&warm_up, clock_microseconds(), played)) return 0;
  for (int32_t i = 0; i < AUDIO_BUFFER_COUNT && in_flight < AUDIO_WARM_UP_BUFFERS; ++i) {
    if (!wave_buffer_free(i)) continue;
    std::memset(audio_ring.buffers[i], 0, sizeof(audio_ring.buffers[i]));
    wave_play_buffer(i);
    warm_up_submitted_frames += AUDIO_BUFFER_FRAMES;
    in_flight += 1;
  }
  return 1;
}

void audio_picture_shown() {
  if (audio_ring.held) audio_ring_release();
}

void audio_shutdown() {
  if (!wave_out) {
    // The game ran silent: the report says so instead of counting nothing.
    if (std::FILE* file = open_audio_log()) {
      std::fprintf(file, "no audio device: waveOutOpen returned %u\n", unsigned(wave_open_result));
      std::fclose(file);
    }
    return;
  }
  if (std::FILE* file = open_audio_log()) {
    audio_write_report(file);
    std::fclose(file);
  }
  waveOutReset(wave_out);
  for (WAVEHDR& header : wave_headers) waveOutUnprepareHeader(wave_out, &header, sizeof(WAVEHDR));
  waveOutClose(wave_out);
  wave_out = nullptr;
  audio_ring.device_open = 0;
}

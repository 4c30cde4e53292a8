// Sound as the tests judge it: the 44100 Hz interleaved stereo frames the headless driver
// writes to its WAV file (tests link gk_packers for this), and the frequency of a tone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/audio/audio.h"
#include "tools/packers/file_io.h"

// The samples of a WAV file of the driver (a 44-byte header, then left and right signed
// 16-bit samples, little-endian); 0 when the file cannot be read or holds no sample.
inline int read_wav_samples(const std::string& path, std::vector<int16_t>* stereo) {
  constexpr size_t HEADER_BYTES = 44;
  std::vector<uint8_t> file;
  if (!read_whole_file(path, &file) || file.size() <= HEADER_BYTES) return 0;
  stereo->resize((file.size() - HEADER_BYTES) / 2);
  for (size_t i = 0; i < stereo->size(); ++i) {
    (*stereo)[i] = int16_t(file[HEADER_BYTES + 2 * i] | file[HEADER_BYTES + 2 * i + 1] << 8);
  }
  return 1;
}

// Frequency of a signal from its rising zero crossings (interleaved stereo, left channel),
// skipping the first `skip_frames`; 0 when there are fewer than two crossings.
inline double measure_frequency_hz(const std::vector<int16_t>& stereo, size_t skip_frames) {
  size_t first = 0, last = 0, crossings = 0;
  for (size_t i = skip_frames + 1; i < stereo.size() / 2; ++i) {
    if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      crossings += 1;
    }
  }
  if (crossings < 2) return 0;
  return double(crossings - 1) * AUDIO_RATE_HZ / double(last - first);
}

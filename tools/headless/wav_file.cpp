// WAV output: RIFF WAVE with one PCM format chunk (2 channels, 44100 Hz, 16 bits) and
// one data chunk, all numbers little-endian.
#include "tools/headless/headless_driver.h"

namespace {

void put_le16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void put_le32(std::vector<uint8_t>& out, uint32_t v) {
  put_le16(out, v & 0xFFFF);
  put_le16(out, v >> 16);
}

}  // namespace

int write_wav(const char* path, const int16_t* frames, size_t frame_count) {
  constexpr uint32_t rate_hz = 44100, channels = 2, bytes_per_frame = 4;
  // RIFF sizes are 32-bit: keep whole frames below 4 GB.
  size_t max_frames = (0xFFFFFFFFu - 36) / bytes_per_frame;
  if (frame_count > max_frames) frame_count = max_frames;
  uint32_t data_bytes = uint32_t(frame_count * bytes_per_frame);

  std::vector<uint8_t> out;
  out.reserve(44 + size_t(data_bytes));
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put_le32(out, 36 + data_bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_le32(out, 16);
  put_le16(out, 1);  // PCM
  put_le16(out, channels);
  put_le32(out, rate_hz);
  put_le32(out, rate_hz * bytes_per_frame);
  put_le16(out, bytes_per_frame);
  put_le16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put_le32(out, data_bytes);
  for (size_t i = 0; i < frame_count * channels; i++) put_le16(out, uint16_t(frames[i]));
  return write_file_utf8(path, out);
}

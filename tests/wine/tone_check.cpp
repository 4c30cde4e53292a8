// gk-tonecheck: judges what reached the sound server, recorded from the null sink's monitor
// as raw 44100 Hz interleaved stereo signed 16-bit little-endian samples (parec --raw).
//
//   gk-tonecheck tone FILE FREQUENCY_HZ SECONDS
//       The recording holds one square-wave tone of this pitch and length: the tone is the
//       span from the first to the last sample of the left channel beyond the presence
//       level. Its periods (rising zero crossing to the next) have the tone's length within
//       3 frames, so that a stretch of silence, a cut or a jump of the wave's phase (frames
//       dropped on the way) shows as an irregular period. Irregular periods less than
//       100 ms apart make one disturbance, from the start of the first to the end of the
//       last. A busy host makes Wine's connection to the sound server stall now and then:
//       each stall leaves a disturbance of up to about 220 ms, six of them up to 430 ms
//       together (measured at a load of twice the processors). A sound output that cannot
//       keep up breaks the tone every 10-15 ms for a second or more. So the longest
//       disturbance may last 300 ms, all of them together 600 ms. The tone's length lies
//       within 5 % of the expected one, and its pitch, from the median period, within 1 %.
//   gk-tonecheck silence FILE
//       Every sample of the recording, at least a second of it, is 0.
//
// Both print the figures ("tone_s 2.000 ...") and end with 0 when the check holds, 1 with
// the reason otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double RATE_HZ = 44100.0;
// The test tone swings by about 16000; resampling edges pass this level quickly.
constexpr int PRESENCE_LEVEL = 4000;
constexpr double PERIOD_TOLERANCE_FRAMES = 3.0;
constexpr double LENGTH_TOLERANCE = 0.05;
constexpr double PITCH_TOLERANCE = 0.01;
constexpr double DISTURBANCE_JOIN_S = 0.1;
constexpr double LONGEST_DISTURBANCE_S = 0.3;
constexpr double ALL_DISTURBANCES_S = 0.6;

// The samples of the recording, left and right.
int read_samples(const char* path, std::vector<int16_t>* stereo) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  uint8_t frame[4];
  while (std::fread(frame, 1, 4, file) == 4) {
    stereo->push_back(int16_t(frame[0] | frame[1] << 8));
    stereo->push_back(int16_t(frame[2] | frame[3] << 8));
  }
  std::fclose(file);
  return 1;
}

int check_tone(const std::vector<int16_t>& stereo, double frequency_hz, double seconds) {
  std::vector<int16_t> left(stereo.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
  size_t first = left.size(), last = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    if (std::abs(int(left[i])) < PRESENCE_LEVEL) continue;
    if (first == left.size()) first = i;
    last = i;
  }
  if (first == left.size()) {
    std::printf("no tone: no sample beyond %d in %zu frames\n", PRESENCE_LEVEL, left.size());
    return 1;
  }
  double expected_period = RATE_HZ / frequency_hz;
  std::vector<double> periods;
  size_t irregular = 0, last_crossing = 0, disturbances = 0;
  // The disturbance being collected: from the start of its first irregular period to the
  // end of its last one, in frames.
  size_t disturbance_start = 0, disturbance_end = 0;
  double longest_s = 0, all_s = 0;
  auto close_disturbance = [&]() {
    double span_s = double(disturbance_end - disturbance_start) / RATE_HZ;
    longest_s = std::max(longest_s, span_s);
    all_s += span_s;
  };
  for (size_t i = first + 1; i <= last; ++i) {
    if (!(left[i - 1] < 0 && left[i] >= 0)) continue;
    if (last_crossing > 0) {
      double period = double(i - last_crossing);
      if (std::fabs(period - expected_period) > PERIOD_TOLERANCE_FRAMES) {
        if (irregular < 5) {
          std::printf("irregular period of %.0f frames at %.3f s\n", period, i / RATE_HZ);
        }
        irregular += 1;
        if (disturbances > 0 &&
            double(last_crossing - disturbance_end) / RATE_HZ < DISTURBANCE_JOIN_S) {
          disturbance_end = i;
        } else {
          if (disturbances > 0) close_disturbance();
          disturbances += 1;
          disturbance_start = last_crossing;
          disturbance_end = i;
        }
      }
      periods.push_back(period);
    }
    last_crossing = i;
  }
  if (disturbances > 0) close_disturbance();
  double tone_s = double(last + 1 - first) / RATE_HZ;
  double measured_hz = 0;
  if (!periods.empty()) {
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    measured_hz = RATE_HZ / sorted[sorted.size() / 2];
  }
  std::printf(
      "tone_s %.3f frequency_hz %.1f periods %zu irregular %zu disturbances %zu"
      " longest_ms %.0f all_ms %.0f\n",
      tone_s, measured_hz, periods.size(), irregular, disturbances, longest_s * 1000, all_s * 1000);
  int ok = 1;
  if (std::fabs(tone_s - seconds) > seconds * LENGTH_TOLERANCE) {
    std::printf("the tone lasts %.3f s, expected %.3f s\n", tone_s, seconds);
    ok = 0;
  }
  if (std::fabs(measured_hz - frequency_hz) > frequency_hz * PITCH_TOLERANCE) {
    std::printf("the pitch is %.1f Hz, expected %.1f Hz\n", measured_hz, frequency_hz);
    ok = 0;
  }
  if (longest_s > LONGEST_DISTURBANCE_S || all_s > ALL_DISTURBANCES_S) {
    std::printf(
        "the tone is broken for %.0f ms (at most %.0f ms together), the longest %.0f ms"
        " (at most %.0f ms)\n",
        all_s * 1000, ALL_DISTURBANCES_S * 1000, longest_s * 1000, LONGEST_DISTURBANCE_S * 1000);
    ok = 0;
  }
  return ok ? 0 : 1;
}

int check_silence(const std::vector<int16_t>& stereo) {
  int peak = 0;
  for (int16_t sample : stereo) peak = std::max(peak, std::abs(int(sample)));
  size_t frames = stereo.size() / 2;
  std::printf("frames %zu peak %d\n", frames, peak);
  if (frames < size_t(RATE_HZ)) {
    std::printf("less than a second recorded\n");
    return 1;
  }
  if (peak != 0) {
    std::printf("not silent\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3) {
    std::vector<int16_t> stereo;
    if (!read_samples(argv[2], &stereo)) {
      std::printf("cannot read %s\n", argv[2]);
      return 1;
    }
    if (std::strcmp(argv[1], "tone") == 0 && argc == 5) {
      return check_tone(stereo, std::atof(argv[3]), std::atof(argv[4]));
    }
    if (std::strcmp(argv[1], "silence") == 0 && argc == 3) return check_silence(stereo);
  }
  std::fprintf(stderr,
               "usage: gk-tonecheck tone FILE FREQUENCY_HZ SECONDS | gk-tonecheck silence FILE\n");
  return 2;
}

// Host time per emulated second of the synthetic game, with the game's blocks and with its
// listings interpreted, measured in one run: the game is booted and played into level 1
// (synthetic_run.h), then the frame scheduler runs ten emulated seconds of level frames (the
// player walking right and back, the camera following, the music playing) while the host
// clock is read; best of five rounds each. Prints figures; not a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "tests/game_image/synthetic_run.h"

namespace {

constexpr int LEVEL_PASSES = 40;
constexpr int START_FRAMES = 3000;
constexpr int VGA_FRAMES_PER_SECOND = 70;  // 70.086 Hz: seconds are counted in whole frames
constexpr int SECONDS = 10;
constexpr int ROUNDS = 5;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_LEFT = 0x4B;

int level_reached() { return synthetic_run.frame_loop_passes >= LEVEL_PASSES; }

// Best of ROUNDS: host milliseconds for SECONDS emulated seconds of level frames, and the
// game frames they made. 0 when the run could not be measured.
int measure(const std::string& dir, SyntheticCode code, double* best_ms, int* passes) {
  *best_ms = 1e30;
  for (int round = 0; round < ROUNDS; ++round) {
    std::string error;
    if (!synthetic_run_boot(dir, &error, code)) {
      std::fprintf(stderr, "game_image_bench: %s\n", error.c_str());
      return 0;
    }
    synthetic_run_frames_until(level_reached, START_FRAMES);
    if (!level_reached()) {
      std::fprintf(stderr, "game_image_bench: level 1 not reached %s\n",
                   synthetic_run_trap_text().c_str());
      return 0;
    }
    const int passes_before = synthetic_run.frame_loop_passes;
    const auto start = std::chrono::steady_clock::now();
    for (int second = 0; second < SECONDS; ++second) {
      // Walk right for four seconds, back for four, then stand.
      if (second == 0) kbd_enqueue_scancode(SCAN_RIGHT, 1, 0);
      if (second == 4) kbd_enqueue_scancode(SCAN_RIGHT, 0, 0);
      if (second == 4) kbd_enqueue_scancode(SCAN_LEFT, 1, 0);
      if (second == 8) kbd_enqueue_scancode(SCAN_LEFT, 0, 0);
      if (synthetic_run_frames_until(nullptr, VGA_FRAMES_PER_SECOND) != VGA_FRAMES_PER_SECOND) {
        std::fprintf(stderr, "game_image_bench: the run stopped %s\n",
                     synthetic_run_trap_text().c_str());
        return 0;
      }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    *best_ms = std::min(*best_ms, ms);
    *passes = synthetic_run.frame_loop_passes - passes_before;
  }
  return 1;
}

}  // namespace

int main() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gk-game-image-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Way {
    SyntheticCode code;
    const char* what;
  } ways[] = {{SYNTHETIC_BLOCKS, "with the game's blocks"},
              {SYNTHETIC_INTERPRETED, "with the listings interpreted"}};
  int status = 0;
  for (const Way& way : ways) {
    double best_ms = 0;
    int passes = 0;
    if (!measure(dir.string(), way.code, &best_ms, &passes)) {
      status = 1;
      break;
    }
    std::printf("synthetic game, level 1 %s: %.2f ms of host time per emulated second "
                "(%d game frames in %d emulated seconds; best of %d)\n",
                way.what, best_ms / SECONDS, passes, SECONDS, ROUNDS);
  }
  std::filesystem::remove_all(dir);
  return status;
}

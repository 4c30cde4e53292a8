// Host time per emulated second of the synthetic game played whole from a key script (no
// stand-in: the front end, the levels and the demo are the game's own), with the game's
// blocks and with its listings interpreted, measured in one run of this program. The run is
// the scripted play of tests/game_image/play_run.keys when it is there, else the front
// end's run (front_end_run.keys: logos, title, intro, the attract demo, the title again);
// another script and frame count can be given. Prints figures; not a test.
//
//   game_image_bench [KEY_SCRIPT [FRAMES]]
//
// FRAMES defaults to the script's last event's frame and five seconds after it.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cpu/cpu.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "tests/game_image/synthetic_run.h"
#include "tools/headless/headless_driver.h"
#include "tools/headless_host/headless_host.h"

namespace {

constexpr double FRAME_RATE_HZ = double(FRAME_RATE_MILLIHZ) / 1000.0;
constexpr uint64_t FRAMES_AFTER_THE_LAST_KEY = 350;  // five seconds
constexpr int CLOCK_YEAR = 2026;

struct Measured {
  int frames = 0;
  double host_ms = 0;
  uint64_t instructions = 0;
  uint64_t last_picture = 0;  // checksum of the last presented frame
};

uint64_t picture_checksum() {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over the pixels
  for (uint32_t pixel : headless.frame_pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

// Boots the whole game and plays the script for `frames` frames, timing the frames alone.
int measure(const std::string& dir, SyntheticCode code, const std::vector<KeyEvent>& keys,
            int frames, Measured* out) {
  std::string error;
  if (!synthetic_run_boot(dir, &error, code, nullptr, SYNTHETIC_WHOLE_GAME)) {
    std::fprintf(stderr, "game_image_bench: %s\n", error.c_str());
    return 0;
  }
  headless.use_fixed_time = true;
  headless.fixed_time.year = CLOCK_YEAR;
  headless.fixed_time.month = 12;
  headless.fixed_time.day = 18;
  const uint64_t instructions_before = cpu.cycles - idle_skipped_cycles;
  size_t next_key = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    for (; next_key < keys.size() && keys[next_key].frame <= uint64_t(frame); ++next_key) {
      kbd_enqueue_scancode(keys[next_key].code, keys[next_key].pressed, keys[next_key].extended);
    }
    if (synthetic_run_frames_until(nullptr, 1) != 1) {
      std::fprintf(stderr, "game_image_bench: the run stopped at frame %d %s\n", frame,
                   synthetic_run_trap_text().c_str());
      return 0;
    }
  }
  out->host_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  out->frames = frames;
  out->instructions = cpu.cycles - idle_skipped_cycles - instructions_before;
  out->last_picture = picture_checksum();
  return 1;
}

std::string default_script() {
  const std::string folder = std::string(GK_SOURCE_DIR) + "/tests/game_image/";
  if (std::filesystem::exists(folder + "play_run.keys")) return folder + "play_run.keys";
  return folder + "front_end_run.keys";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string script = argc > 1 ? argv[1] : default_script();
  std::ifstream file(script);
  std::stringstream text;
  text << file.rdbuf();
  std::vector<KeyEvent> keys;
  std::string error;
  if (!file || !parse_key_script(text.str(), &keys, &error)) {
    std::fprintf(stderr, "game_image_bench: %s: %s\n", script.c_str(),
                 error.empty() ? "cannot be read" : error.c_str());
    return 1;
  }
  int frames = int((keys.empty() ? 0 : keys.back().frame) + FRAMES_AFTER_THE_LAST_KEY);
  if (argc > 2) frames = std::atoi(argv[2]);
  if (frames <= 0) {
    std::fprintf(stderr, "usage: game_image_bench [KEY_SCRIPT [FRAMES]]\n");
    return 1;
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gk-game-image-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Way {
    SyntheticCode code;
    const char* what;
    Measured measured;
  } ways[] = {{SYNTHETIC_BLOCKS, "with the game's blocks", {}},
              {SYNTHETIC_INTERPRETED, "with the listings interpreted", {}}};
  int status = 0;
  const double emulated_s = frames / FRAME_RATE_HZ;
  std::printf("synthetic game, %s, %d frames (%.1f emulated seconds):\n",
              std::filesystem::path(script).filename().string().c_str(), frames, emulated_s);
  for (Way& way : ways) {
    if (!measure(dir.string(), way.code, keys, frames, &way.measured)) {
      status = 1;
      break;
    }
    const Measured& m = way.measured;
    std::printf("  %s: %.2f ms of host time per emulated second (%.2f s for the run, %.1f "
                "million emulated instructions per host second)\n",
                way.what, m.host_ms / emulated_s, m.host_ms / 1000.0,
                double(m.instructions) / (m.host_ms * 1000.0));
  }
  if (status == 0) {
    const double ratio = ways[1].measured.host_ms / ways[0].measured.host_ms;
    std::printf("  the interpreter takes %.1f times as long; the two runs' last pictures are %s\n",
                ratio, ways[0].measured.last_picture == ways[1].measured.last_picture
                           ? "equal"
                           : "DIFFERENT");
  }
  std::filesystem::remove_all(dir);
  return status;
}

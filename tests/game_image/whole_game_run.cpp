// The synthetic game played whole in this process (whole_game_run.h).
#include "tests/game_image/whole_game_run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "game/level/entry_points.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/keyboard.h"
#include "tests/devices/devices_fixture.h"
#include "tests/support/image_checksum.h"
#include "tools/headless_host/headless_host.h"

namespace {

// The image's own code that runs in the interpreter: our add_life (14 bytes).
constexpr uint16_t IMAGE_ADD_LIFE_BYTES = 14;

// Where the interpreter took over in the game's code segment, while the run's blocks play.
std::set<uint16_t>* interpreter_entries = nullptr;

// Tries the blocks first and looks at s.ip only after they return 0, so the IP noted is where they
// gave up, not where the dispatch began. The 0 is passed on unchanged, so recording does not alter
// how the run goes.
int recording_dispatcher(CpuState& s, uint64_t target) {
  if (run_translated_blocks(s, target)) return 1;
  // An IP whose table slot holds a block is not noted even though that block did not run. The null
  // pointer switches recording off outside a run.
  if (interpreter_entries != nullptr && s.cs == GAME_CODE_SEGMENT && block_table[s.ip] == nullptr) {
    interpreter_entries->insert(s.ip);
  }
  return 0;
}

struct IpRange {
  uint16_t from = 0, to = 0;  // inclusive
};

// The manifest's islands ("island FROM TO ...") and the listings' interpreted stretches
// (the map's ..@interpreted_from_N / ..@interpreted_to_N labels, the end exclusive).
std::vector<IpRange> interpreter_islands() {
  // The order of the ranges does not matter and they may overlap, since the caller only asks
  // whether some range holds an IP.
  std::vector<IpRange> islands;
  std::ifstream manifest(GK_GAME_CODE_MANIFEST);
  std::string line;
  while (std::getline(manifest, line)) {
    unsigned from = 0, to = 0;
    if (std::sscanf(line.c_str(), "island %x %x", &from, &to) == 2) islands.push_back({uint16_t(from), uint16_t(to)});
  }
  std::ifstream map(GK_GAME_CODE_MAP);
  std::map<std::string, unsigned> from_by_mark;
  while (std::getline(map, line)) {
    unsigned at = 0, value = 0;
    char label[128] = "";
    // The second number is read only to get past it to the label. Lines without two hex numbers
    // and a name are skipped, and 127 leaves room for the terminating zero.
    if (std::sscanf(line.c_str(), " %x %x %127s", &at, &value, label) != 3) continue;
    const std::string name = label;
    const std::string from_prefix = "..@interpreted_from_", to_prefix = "..@interpreted_to_";
    // The text after the prefix pairs the two marks, and the start must come earlier in the map
    // than its end. A start at 1200h and an end at 1210h give the island 1200h to 120Fh; an empty
    // stretch is dropped, as its last IP would lie before its first.
    if (name.rfind(from_prefix, 0) == 0) from_by_mark[name.substr(from_prefix.size())] = at;
    if (name.rfind(to_prefix, 0) == 0) {
      const auto from = from_by_mark.find(name.substr(to_prefix.size()));
      if (from != from_by_mark.end() && at > from->second) islands.push_back({uint16_t(from->second), uint16_t(at - 1)});
    }
  }
  islands.push_back({ADD_LIFE, uint16_t(ADD_LIFE + IMAGE_ADD_LIFE_BYTES - 1)});
  return islands;
}

}  // namespace

// A file that cannot be opened gives the same empty string as an empty file.
std::string whole_game_keys(const std::string& path) {
  std::ifstream file(path);
  if (!file) return "";
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

WholeGameRun whole_game_play(const std::string& dir, const WholeGameOptions& options) {
  WholeGameRun run;
  std::vector<KeyEvent> keys;
  std::string error;
  // The script is parsed before any shared state is touched, so a bad one returns with only the
  // trap text set.
  if (!parse_key_script(options.keys, &keys, &error)) {
    run.trap = "key script: " + error;
    return run;
  }
  // Devices, DMA channel and audio generator are globals of the process, so they start afresh
  // here; otherwise a second run would begin with what the first one left and could not be
  // compared with it.
  devices_power_on();
  dma1 = DmaChannel();
  audio_gen = AudioGenerator();
  if (!synthetic_run_boot(dir, &error, options.code, nullptr, SYNTHETIC_WHOLE_GAME)) {
    run.trap = "boot: " + error;
    return run;
  }
  // These settings and the dispatcher follow the boot because synthetic_run_boot calls
  // headless_host_reset and sets block_dispatcher itself.
  headless.use_fixed_time = true;
  headless.fixed_time.year = options.clock_year;
  headless.fixed_time.month = 12;
  headless.fixed_time.day = 18;
  headless.capture_audio = true;
  block_dispatcher = recording_dispatcher;
  // An interpreted run has its blocks taken out of the table, so recording there would only list
  // ordinary game code.
  interpreter_entries = options.code == SYNTHETIC_BLOCKS ? &run.interpreted_ips : nullptr;
  size_t next_key = 0;
  int after_done = -1;
  for (int frame = 0; frame < options.frames; ++frame) {
    // Events due by this frame are queued before it runs. The script is taken in order, so an
    // event waits behind one before it that has a later frame.
    for (; next_key < keys.size() && keys[next_key].frame <= uint64_t(frame); ++next_key) {
      kbd_enqueue_scancode(keys[next_key].code, keys[next_key].pressed, keys[next_key].extended);
    }
    // No frame runs after a trap or when run_frame fails; leaving here keeps one checksum for each
    // counted frame.
    if (synthetic_run_frames_until(nullptr, 1) != 1) break;
    run.frames = frame + 1;
    run.pictures.push_back(image_checksum(headless.frame_width, headless.frame_height, headless.frame_pixels.data()));
    if (options.keep_picture != nullptr) {
      const char* name = options.keep_picture(frame);
      if (name != nullptr && *name != 0) {
        run.kept.push_back({frame, name, int(headless.frame_width), int(headless.frame_height), headless.frame_pixels});
      }
    }
    if (options.after_frame != nullptr) options.after_frame(frame);
    if (after_done < 0 && options.done != nullptr && options.done(frame)) after_done = 0;
    // The count starts in the frame where done first holds. With frames_after_done 2 and done at
    // frame 10, it reaches 1, 2 and 3 in frames 10, 11 and 12, and the loop ends after frame 12.
    if (after_done >= 0 && ++after_done > options.frames_after_done) break;
  }
  // The pointer leads into the local result, so it is cleared before that goes out of scope.
  interpreter_entries = nullptr;
  block_dispatcher = run_translated_blocks;
  run.trap = synthetic_run_trap_text();
  run.done = after_done >= 0;
  run.audio = headless.audio;
  run.memory.assign(guest_memory, guest_memory + GUEST_MEMORY_SIZE);
  return run;
}

// Pictures are compared before their number, so the message names the earliest differing frame
// even when one run also stopped sooner.
testing::AssertionResult whole_game_runs_equal(const WholeGameRun& blocks, const WholeGameRun& interpreted) {
  const size_t frames = std::min(blocks.pictures.size(), interpreted.pictures.size());
  for (size_t i = 0; i < frames; ++i) {
    if (blocks.pictures[i] != interpreted.pictures[i]) {
      return testing::AssertionFailure() << "frame " << i << " differs";
    }
  }
  if (blocks.pictures.size() != interpreted.pictures.size()) {
    return testing::AssertionFailure() << "frames: " << blocks.pictures.size() << " with blocks, "
                                       << interpreted.pictures.size() << " interpreted";
  }
  // When one recording is just the start of the other, the sample named is the shorter one's
  // length.
  if (blocks.audio != interpreted.audio) {
    const size_t samples = std::min(blocks.audio.size(), interpreted.audio.size());
    size_t first = 0;
    while (first < samples && blocks.audio[first] == interpreted.audio[first]) ++first;
    return testing::AssertionFailure() << "the sound differs from sample " << first << " (" << blocks.audio.size()
                                       << " and " << interpreted.audio.size() << " samples)";
  }
  if (blocks.memory != interpreted.memory) {
    size_t first = 0;
    while (first < blocks.memory.size() && blocks.memory[first] == interpreted.memory[first]) ++first;
    char at[32];
    std::snprintf(at, sizeof at, "%05zX", first);
    return testing::AssertionFailure() << "the final memory differs from linear address " << at;
  }
  return testing::AssertionSuccess();
}

std::vector<uint16_t> whole_game_ips_without_block(const WholeGameRun& run) {
  // The interpreter also takes over inside a block: when a slice of emulated time ends
  // before the block would, the slice's last instructions run one by one. Those IPs lie in a
  // block's bytes.
  std::vector<uint8_t> in_a_block(65536, 0);
  for (const BlockListEntry& entry : game_blocks()) {
    // Blocks of length 0 mark nothing, and the second bound keeps a block at the segment's end
    // inside the table.
    for (uint32_t at = entry.ip; at < uint32_t(entry.ip) + entry.length && at < 65536; ++at) in_a_block[at] = 1;
  }
  const std::vector<IpRange> islands = interpreter_islands();
  std::vector<uint16_t> outside;
  for (uint16_t ip : run.interpreted_ips) {
    const auto in = [ip](const IpRange& r) { return ip >= r.from && ip <= r.to; };
    if (!in_a_block[ip] && std::none_of(islands.begin(), islands.end(), in)) outside.push_back(ip);
  }
  return outside;
}

int whole_game_write_pictures(const std::vector<WholeGamePicture>& pictures, const std::string& name) {
  uint32_t width = 0, height = 0;
  for (const WholeGamePicture& p : pictures) {
    width += uint32_t(p.width);
    height = std::max(height, uint32_t(p.height));
  }
  if (width == 0) return 0;
  // The zero fill stays visible below pictures that are shorter than the tallest.
  std::vector<uint32_t> strip(size_t(width) * height, 0);
  uint32_t left = 0;
  for (const WholeGamePicture& p : pictures) {
    for (int y = 0; y < p.height; ++y) {
      // With two pictures 320 wide, row 1 of the second starts at 1 * 640 + 320 = 960 in the
      // strip.
      std::copy_n(&p.pixels[size_t(y) * size_t(p.width)], size_t(p.width), &strip[size_t(y) * width + left]);
    }
    left += uint32_t(p.width);
  }
  std::filesystem::create_directories(GK_PICTURE_DIR);
  const std::string path = std::string(GK_PICTURE_DIR) + "/" + name + ".png";
  return write_png(path.c_str(), strip.data(), width, height);
}

int whole_game_write_strip(const WholeGameRun& run, const std::string& name) {
  return whole_game_write_pictures(run.kept, name);
}

int whole_game_write_wav(const WholeGameRun& run, const std::string& name) {
  std::filesystem::create_directories(GK_PICTURE_DIR);
  const std::string path = std::string(GK_PICTURE_DIR) + "/" + name + ".wav";
  // The length passed is half the number of stored values: 1000 values go over as 500.
  return write_wav(path.c_str(), run.audio.data(), run.audio.size() / 2);
}

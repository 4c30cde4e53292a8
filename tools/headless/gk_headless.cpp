// gk-headless: runs the emulated PC without a window, as fast as the host allows (it never
// sleeps to keep pace). Benchmarks and end-to-end tests run the system through it.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "pc/boot.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/dos/host_files.h"
#include "pc/keyboard.h"
#include "pc/pack.h"
#include "pc/vga/vga.h"
#include "tools/headless/block_check.h"
#include "tools/headless/block_subsystems.h"
#include "tools/headless/headless_driver.h"
#include "tools/headless_host/headless_host.h"

namespace {

// Goes to stdout for --help and to stderr after a usage error. The defaults quoted here are kept
// elsewhere and must be changed together with them: 700 frames in Options, 4 checks in
// BlockCheckOptions, and the size of a frame number in numbered_png_path.
const char USAGE[] =
    "usage: gk-headless GAME_DIR [--pack FILE] [--frames N] [--keys FILE] [--png FILE]\n"
    "                   [--every K] [--wav FILE] [--check-blocks [--checks-per-block N]]\n"
    "       gk-headless --list-blocks [GAME_DIR]\n"
    "\n"
    "Boots GRKL.SQZ from GAME_DIR (or from the resource pack FILE) and runs N emulated\n"
    "frames of 70.086 Hz (default 700, ten seconds of emulated time) or until the DOS\n"
    "program ends, without a window and without waiting for real time.\n"
    "\n"
    "  --pack FILE   take the game files from this resource pack, then from GAME_DIR\n"
    "  --frames N    frames to run (0 boots only)\n"
    "  --keys FILE   key script: scan codes queued at given frames (format below)\n"
    "  --png FILE    write the final picture as a PNG\n"
    "  --every K     also write every Kth frame as FILE_000K.png, FILE_00(2K).png, ...\n"
    "                (FILE without its .png; needs --png)\n"
    "  --wav FILE    write the emulated sound as 44100 Hz 16-bit stereo WAV\n"
    "  --list-blocks print every translated block of the game's code as \"IP COUNT\" (IP\n"
    "                in hex, the number of game instructions it stands for in decimal),\n"
    "                one a line, sorted by IP, and exit; with GAME_DIR each line ends in\n"
    "                \"matches\" or \"differs\": whether that game's code holds the bytes the\n"
    "                block was made from (only blocks that match are installed); then\n"
    "                per subsystem (the folder game/SUBSYSTEM/ of the block's listing)\n"
    "                \"subsystem NAME N\" (\"subsystem NAME N, H by hand\" with H blocks\n"
    "                that mend the game's code, listed by hand), and last \"blocks N\"\n"
    "                (\"blocks N, matching M\" with\n"
    "                GAME_DIR)\n"
    "  --check-blocks  compare every translated block that runs with the interpreter\n"
    "                running the game's bytes over the same stretch; print each block that\n"
    "                differs (registers, cycles, memory, port or VGA traffic, successor; flags\n"
    "                apart), once per IP, then \"blocks checked N, differing N\"; the\n"
    "                blocks that mend the game's code are not compared\n"
    "  --checks-per-block N  executions of each block IP compared (default 4)\n"
    "\n"
    "Key script: one event per line, '#' starts a comment.\n"
    "  FRAME press|release CODE [ext]\n"
    "FRAME (decimal) is the number of frames run before the event is queued, 0 before the\n"
    "first frame. CODE is the set-1 make code in hex (1C, 0x1C or 1Ch, 01-7F); release\n"
    "adds the break bit; ext sends E0h first. Example, Enter for five frames then cursor\n"
    "up:\n"
    "  100 press 1C\n"
    "  105 release 1C\n"
    "  110 press 48 ext\n"
    "  114 release 48 ext\n"
    "\n"
    "The summary line gives the frames completed, the emulated instructions (one per\n"
    "instruction and per string repetition; cycles skipped by the display-status idle\n"
    "skip are left out, a halted processor's sleep is not), the host time and the\n"
    "emulated instructions per host second. GK_INTERP, GK_PORTLOG, GK_DOSLOG and GK_SBLOG\n"
    "work as in the game program.\n"
    "\n"
    "Exit status: 0 when the run completed, 1 for a bad command line, an unreadable file or\n"
    "a boot error (its message is printed), 2 with --check-blocks when a block differs from\n"
    "the interpreter (flags alone do not count), 3 for a processor fault (its message is\n"
    "printed; the run ends there, and the files and the block report are still written).\n";

// The strings are not copied: each pointer leads into argv, which must outlive this struct. Null
// means the option was not given. For `every` and `checks_per_block` zero means the same, which is
// why parse_options refuses a typed 0 for both.
struct Options {
  const char* game_dir = nullptr;
  const char* pack_path = nullptr;
  uint64_t frames = 700;
  const char* keys_path = nullptr;
  const char* png_path = nullptr;
  uint64_t every = 0;
  const char* wav_path = nullptr;
  int check_blocks = 0;
  uint64_t checks_per_block = 0;  // 0: not given
};

// A count in plain decimal digits that fits 64 bits; anything else (a sign, spaces, a number
// too large) is refused rather than read as some other count.
int parse_count(const char* s, uint64_t* out) {
  // An empty argument is refused too; without this test the loop would not run and it would read
  // as 0.
  if (!s || !*s) return 0;
  uint64_t v = 0;
  for (const char* p = s; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    const uint64_t digit = uint64_t(*p - '0');
    // Tests before multiplying, so v * 10 + digit cannot wrap. For 18446744073709551615, the
    // largest value, v is 1844674407370955161 at the last digit 5 and the limit is the same
    // number, so it passes; with a last digit 6 the limit drops by one and the text is refused.
    if (v > (UINT64_MAX - digit) / 10) return 0;
    v = v * 10 + digit;
  }
  *out = v;
  return 1;
}

// Returns 0, the failure value of parse_options, so that a check there can report and leave in one
// statement.
int usage_error(const char* message) {
  std::fprintf(stderr, "gk-headless: %s\n\n%s", message, USAGE);
  return 0;
}

// Returns 1 when the command line is usable, 0 after printing what is wrong. On 0 the fields set
// so far stay in `o`, so the caller must not go on with them. An option given twice keeps its last
// value.
int parse_options(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Null when the option is the last argument. The text is not examined, so a following word
    // that starts with a dash is still taken as the value: "--png --every" names a file "--every".
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--check-blocks") {
      o->check_blocks = 1;
    } else if (a == "--pack" || a == "--keys" || a == "--png" || a == "--wav" ||
               a == "--frames" || a == "--every" || a == "--checks-per-block") {
      if (!value) return usage_error(("missing value after " + a).c_str());
      i++;
      if (a == "--pack") o->pack_path = value;
      if (a == "--keys") o->keys_path = value;
      if (a == "--png") o->png_path = value;
      if (a == "--wav") o->wav_path = value;
      if (a == "--frames" && !parse_count(value, &o->frames)) {
        return usage_error("--frames needs a number");
      }
      if (a == "--every" && (!parse_count(value, &o->every) || o->every == 0)) {
        return usage_error("--every needs a number of at least 1");
      }
      // The upper limit lets run_headless narrow the count to the 32 bits of checks_per_ip without
      // loss.
      if (a == "--checks-per-block" &&
          (!parse_count(value, &o->checks_per_block) || o->checks_per_block == 0 ||
           o->checks_per_block > UINT32_MAX)) {
        return usage_error("--checks-per-block needs a number of at least 1");
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error(("unknown option " + a).c_str());
    } else if (o->game_dir) {
      return usage_error("only one GAME_DIR");
    } else {
      o->game_dir = argv[i];
    }
  }
  // Rules between options are tested after the loop, since the options may come in any order:
  // --every may stand before the --png it needs.
  if (!o->game_dir) return usage_error("GAME_DIR is missing");
  if (o->every && !o->png_path) return usage_error("--every needs --png");
  if (o->checks_per_block && !o->check_blocks) {
    return usage_error("--checks-per-block needs --check-blocks");
  }
  return 1;
}

// The largest files the options take: a pack of a DOS game's files, and a key script.
// Anything larger is refused before it is read (a device such as /dev/zero or a pipe, whose
// size is not known beforehand, once this much has been read).
constexpr uint64_t MAX_PACK_BYTES = 64ull << 20;
// The limits are whole megabytes because read_option_file prints them shifted right by 20: 16 <<
// 20 is shown as 16.
constexpr uint64_t MAX_KEY_SCRIPT_BYTES = 16ull << 20;

// Reads the whole file into `out`: 1 on success, 0 when it cannot be read, -1 when it is
// larger than `max_bytes`.
int read_file(const char* path, uint64_t max_bytes, std::vector<uint8_t>* out) {
  out->clear();
  std::error_code ec;
  std::filesystem::path fs_path;
  // Refuses a large regular file without opening it. When file_size fails it returns the largest
  // value, which would pass as too large, so `ec` is tested last; the open below then decides. A
  // path that cannot be converted, or is no regular file, also goes on to the open.
  if (host_path_from_utf8(path, &fs_path) && std::filesystem::is_regular_file(fs_path, ec) &&
      std::filesystem::file_size(fs_path, ec) > max_bytes && !ec) {
    return -1;
  }
  std::FILE* f = open_file_utf8(path, "rb");
  if (!f) return 0;
  uint8_t buffer[65536];
  size_t n;
  int result = 1;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Checked before the block is appended, so `out` never grows past the limit. This catches what
    // the size test above could not know, such as a pipe, or a file that grew in between.
    if (out->size() + n > max_bytes) {
      result = -1;
      break;
    }
    out->insert(out->end(), buffer, buffer + n);
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. On any
  // failure the partial contents are dropped, so a caller never sees half a file.
  if (result == 1 && std::ferror(f)) result = 0;
  std::fclose(f);
  if (result != 1) out->clear();
  return result;
}

// read_file with its failure told on the standard error stream; 1 when read.
int read_option_file(const char* path, uint64_t max_bytes, std::vector<uint8_t>* out) {
  // The three results of read_file become two here: too large and unreadable both return 0, each
  // with its own message.
  int read = read_file(path, max_bytes, out);
  if (read < 0) {
    std::fprintf(stderr, "gk-headless: %s is larger than %" PRIu64 " MB\n", path, max_bytes >> 20);
  } else if (read == 0) {
    std::fprintf(stderr, "gk-headless: cannot read %s\n", path);
  }
  return read == 1;
}

// FILE.png -> FILE_000120.png for frame 120.
std::string numbered_png_path(const char* png_path, uint64_t frame) {
  // Just a lower-case ".png" is cut off; any other ending stays, so "shot.PNG" gives
  // "shot.PNG_000120.png". Six digits are a minimum width, and a longer frame number is written in
  // full: 20 digits, the most 64 bits need, still fit the buffer.
  std::string base = png_path;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
    base.resize(base.size() - 4);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_%06" PRIu64 ".png", frame);
  return base + suffix;
}

// Context of write_every_kth, handed over as a plain pointer, so it must live as long as frames
// are run. `failed` stays set after the first failed write: it keeps the message from being
// repeated and turns the exit status to 1 at the end.
struct EveryWriter {
  const char* png_path = nullptr;
  uint64_t every = 0;
  int failed = 0;
};

// Runs as headless.on_frame. `every` must not be 0, as it divides; run_headless installs the hook
// only when --every was given. With --every 50 the frames 50, 100, 150 are written. After a failed
// write later frames are still tried.
void write_every_kth(void* context) {
  EveryWriter* w = static_cast<EveryWriter*>(context);
  if (headless.frames_presented % w->every != 0) return;
  std::string path = numbered_png_path(w->png_path, headless.frames_presented);
  if (!write_png(path.c_str(), headless.frame_pixels.data(), headless.frame_width,
                 headless.frame_height) &&
      !w->failed) {
    std::fprintf(stderr, "gk-headless: cannot write %s\n", path.c_str());
    w->failed = 1;
  }
}

// A processor fault ends the run, not the process: the pictures, the sound and the block
// check's report of everything run so far are still written.
struct ProcessorFault {
  std::string message;
};

// Does not return to the code that reported the fault: the exception unwinds out of run_frame to
// the catch in run_headless. It may therefore be installed only while that try block is running.
[[noreturn]] void stop_run_at_fault(const char* message) { throw ProcessorFault{message}; }

// The pack's bytes stay valid for the life of the process: the index points into them.
std::vector<uint8_t> pack_bytes;

// Returns the exit status. Without a folder nothing is booted and the list alone is printed; with
// one the game must be loaded first, since each block is compared with the code then in memory. A
// resource pack is not used here, as the options have not been parsed.
int list_blocks(const char* game_dir) {
  if (game_dir != nullptr) {
    headless_host_reset();
    headless.game_dir = game_dir;
    char error[512];
    if (!boot_game(error, sizeof error)) {
      std::fprintf(stderr, "%s\n", error);
      return 1;
    }
  }
  size_t matching = 0;
  for (const BlockListEntry& entry : game_blocks()) {
    std::printf("%04X %u", entry.ip, unsigned(entry.instructions));
    if (game_dir != nullptr) {
      const int matches = game_block_matches_loaded_code(entry);
      matching += size_t(matches);
      std::printf(" %s", matches ? "matches" : "differs");
    }
    std::printf("\n");
  }
  for (const SubsystemBlocks& count : count_blocks_by_subsystem(game_blocks())) {
    std::printf("subsystem %s %zu", count.subsystem.c_str(), count.blocks);
    if (count.by_hand) std::printf(", %zu by hand", count.by_hand);
    std::printf("\n");
  }
  std::printf("blocks %zu", game_blocks().size());
  if (game_dir != nullptr) std::printf(", matching %zu", matching);
  std::printf("\n");
  return 0;
}

// The program with its arguments in UTF-8.
int run_headless(int argc, char** argv) {
  // These two are looked for before parse_options, which would reject them as unknown options and
  // insist on a GAME_DIR. Whichever comes first on the command line wins, and the other options
  // are not checked.
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--list-blocks") == 0) {
      // The folder may stand on either side: the argument after --list-blocks is taken, else the
      // first argument when the option is not itself first, else none.
      return list_blocks(i + 1 < argc ? argv[i + 1] : i > 1 ? argv[1] : nullptr);
    }
  }
  Options o;
  if (!parse_options(argc, argv, &o)) return 1;

  // The script is read and parsed before the machine is set up, so a mistake in it ends the
  // program before the boot.
  std::vector<KeyEvent> keys;
  if (o.keys_path) {
    std::vector<uint8_t> text;
    std::string error;
    if (!read_option_file(o.keys_path, MAX_KEY_SCRIPT_BYTES, &text)) return 1;
    if (!parse_key_script(std::string(text.begin(), text.end()), &keys, &error)) {
      std::fprintf(stderr, "gk-headless: %s, %s\n", o.keys_path, error.c_str());
      return 1;
    }
  }

  // The reset comes before the settings below, so that it cannot undo them.
  headless_host_reset();
  headless.game_dir = o.game_dir;
  headless.capture_audio = o.wav_path != nullptr;
  EveryWriter every;
  if (o.every) {
    every.png_path = o.png_path;
    every.every = o.every;
    headless.on_frame = write_every_kth;
    headless.on_frame_context = &every;
  }

  // The pack has to be open before boot_game, which takes the game's files from it.
  if (o.pack_path) {
    if (!read_option_file(o.pack_path, MAX_PACK_BYTES, &pack_bytes)) return 1;
    if (!pack_open(pack_bytes.data(), pack_bytes.size())) {
      std::fprintf(stderr, "gk-headless: %s is not a valid resource pack\n", o.pack_path);
      return 1;
    }
  }

  char error[512];
  if (!boot_game(error, sizeof error)) {
    std::fprintf(stderr, "%s\n", error);
    return 1;
  }
  if (o.check_blocks) {
    // Only a notice: the run goes on, and the report then has nothing to compare.
    if (block_dispatcher == nullptr) {
      std::fprintf(stderr, "gk-headless: --check-blocks: no translated blocks are installed\n");
    }
    // Started after the boot because the check wraps the blocks it finds in block_table, and the
    // boot installs them there. Without --checks-per-block the default of BlockCheckOptions
    // stands.
    BlockCheckOptions check;
    if (o.checks_per_block) check.checks_per_ip = uint32_t(o.checks_per_block);
    check.not_compared = hand_written_block_ips();
    block_check_start(check);
  }

  // Taken after the boot, so the host time covers the frame loop alone, including pictures written
  // by --every and the work of the block check.
  uint64_t start_us = clock_microseconds();
  // Index of the first event not yet queued; it only moves forward, so the events must be in frame
  // order, or a late one would hold back those behind it. An event for frame 100 is queued once
  // 100 frames have run, before the next. Events past the last frame are never sent.
  size_t next_key = 0;
  int ended = 0;
  int faulted = 0;
  // Installed just before the try block and removed right after it, so that the exception it
  // throws always finds the catch below.
  headless.on_internal_error = stop_run_at_fault;
  try {
    // With --frames 0 the body never runs, and the picture and the report show the state after the
    // boot.
    for (uint64_t frame = 0; frame < o.frames; frame++) {
      // Keys reach the controller between frames, as the host's message handling does.
      for (; next_key < keys.size() && keys[next_key].frame <= frame; next_key++) {
        const KeyEvent& k = keys[next_key];
        kbd_enqueue_scancode(k.code, k.pressed, k.extended);
      }
      if (!run_frame()) {
        // A frame that did not complete is reported as "program ended" only when DOS says the
        // program has terminated.
        ended = dos_terminated();
        break;
      }
    }
  } catch (const ProcessorFault& fault) {
    std::fprintf(stderr, "%s\n", fault.message.c_str());
    std::fflush(stderr);
    faulted = 1;
  }
  headless.on_internal_error = nullptr;
  uint64_t host_us = clock_microseconds() - start_us;

  // The order of the tests below sets the priority: a failed write gives 1, a differing block
  // gives 2 only if nothing failed before, and a processor fault replaces either with 3.
  int status = 0;
  if (o.png_path) {
    // The picture as the machine shows it now: after a completed frame the same as the
    // last presented one, after the program ended whatever it left on the screen.
    FrameImage image;
    vga_render_frame(&image);
    if (!write_png(o.png_path, image.pixels, image.width, image.height)) {
      std::fprintf(stderr, "gk-headless: cannot write %s\n", o.png_path);
      status = 1;
    }
  }
  if (every.failed) status = 1;
  // The samples of left and right alternate, so half their number is the count of stereo frames.
  if (o.wav_path && !write_wav(o.wav_path, headless.audio.data(), headless.audio.size() / 2)) {
    std::fprintf(stderr, "gk-headless: cannot write %s\n", o.wav_path);
    status = 1;
  }

  if (o.check_blocks) {
    // The real blocks go back first; the results outlive the stop and are read afterwards.
    block_check_stop();
    std::fputs(block_check_report().c_str(), stdout);
    if (status == 0 && block_check_summary().differing > 0) status = 2;
  }
  if (faulted) status = 3;

  // The cycle count includes cycles the idle skip added without running instructions, so they are
  // taken off: 1,000,000 cycles with 400,000 skipped count as 600,000 instructions.
  uint64_t instructions = cpu.cycles - idle_skipped_cycles;
  double host_s = double(host_us) / 1e6;
  // Instructions per microsecond are the same number as millions per second: 30,000,000 in
  // 2,000,000 microseconds give 15.0. The test avoids a division by zero when the loop took less
  // than the clock can show, as with --frames 0.
  double mips = host_us ? double(instructions) / double(host_us) : 0.0;
  std::printf("gk-headless: %" PRIu64 " frames, %" PRIu64
              " emulated instructions, %.3f s host time, %.1f million emulated instructions "
              "per second%s\n",
              frame_clock.emulated_frame_count, instructions, host_s, mips,
              faulted ? ", processor fault" : ended ? ", program ended" : "");
  return status;
}

}  // namespace

#ifdef _WIN32
// Windows hands the narrow main() its arguments in the ANSI code page, which cannot spell
// every folder name: the arguments are taken as UTF-16 and passed on in UTF-8, the form the
// emulation and open_file_utf8 take paths in.
int wmain(int argc, wchar_t** argv) {
  // Sized once and never grown: utf8_argv points into these strings, and moving them could leave
  // its pointers dangling. Both vectors live until run_headless returns, which also covers the
  // pointers kept in Options.
  std::vector<std::string> texts(static_cast<size_t>(argc));
  // One entry more than argc, left null, so that argv[argc] is null as the C standard promises for
  // main.
  std::vector<char*> utf8_argv(size_t(argc) + 1, nullptr);
  for (int i = 0; i < argc; i++) {
    if (!wide_to_utf8(argv[i], &texts[size_t(i)])) {
      std::fprintf(stderr, "gk-headless: argument %d is not valid UTF-16\n", i);
      return 1;
    }
    utf8_argv[size_t(i)] = texts[size_t(i)].data();
  }
  return run_headless(argc, utf8_argv.data());
}
#else
// Here the arguments are passed on unchanged, and open_file_utf8 hands a path to fopen byte for
// byte.
int main(int argc, char** argv) { return run_headless(argc, argv); }
#endif

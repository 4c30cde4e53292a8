// Writes the seed corpora of the fuzz targets into <folder>/sqz, <folder>/pack, <folder>/mz,
// <folder>/dos, <folder>/cpu, <folder>/read_input, <folder>/switch_scan, <folder>/loader,
// <folder>/draw_objects and <folder>/load_level, all made by our own packers and level maker
// from synthetic data or written here by hand.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/level_maker/level_maker.h"
#include "tools/packers/file_io.h"
#include "tools/packers/lz77_pack.h"
#include "tools/packers/mz_build.h"
#include "tools/packers/pack_write.h"
#include "tools/packers/sqz_pack.h"

using Bytes = std::vector<uint8_t>;

static int seed_count = 0;

static int write_seed(const std::filesystem::path& folder, const Bytes& data) {
  std::filesystem::path path = folder / ("seed" + std::to_string(seed_count++));
  return write_whole_file(path.string(), data);
}

static std::vector<Bytes> sample_data() {
  std::mt19937 random(12345);
  std::vector<Bytes> samples = {{}, {0x41}, Bytes(300, 0x00)};
  Bytes mixed;
  for (int i = 0; i < 2000; i++) {
    uint8_t value = uint8_t(random() % 4);
    size_t run = random() % 3 == 0 ? random() % 600 : 1;
    mixed.insert(mixed.end(), run, value);
  }
  samples.push_back(mixed);
  Bytes noise(1500);
  for (uint8_t& byte : noise) byte = uint8_t(random());
  samples.push_back(noise);
  std::string text;
  while (text.size() < 6000) text += "gronk level sprite tile boss ";
  samples.push_back(Bytes(text.begin(), text.end()));
  return samples;
}

// Small programs: a few instructions, a relocated word, a stack.
static Bytes sample_program(size_t module_size, int relocation_count, int header_paragraphs) {
  Bytes module(module_size, 0x90);
  if (module_size >= 8) {
    const uint8_t code[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21, 0x00, 0x00};  // mov ax,4C00h; int 21h
    std::copy(code, code + sizeof code, module.begin());
  }
  MzBuildOptions options;
  options.header_paragraphs = uint16_t(header_paragraphs);
  for (int i = 0; i < relocation_count; i++) {
    options.relocations.push_back({0, uint16_t(5 + 2 * i)});
  }
  Bytes exe;
  mz_build(module.data(), module.size(), options, &exe);
  return exe;
}

static void put_word(Bytes* bytes, uint16_t value) {
  bytes->push_back(uint8_t(value));
  bytes->push_back(uint8_t(value >> 8));
}

// fuzz_dos: options, call count, calls (function, AL, BX, CX, DX, selector), then the data
// segment's text.
struct DosCall {
  uint8_t function, al;
  uint16_t bx, cx, dx;
};

static Bytes dos_seed(int from_pack, const std::vector<DosCall>& calls) {
  Bytes seed = {uint8_t(from_pack), uint8_t(calls.size())};
  for (const DosCall& c : calls) {
    seed.push_back(c.function);
    seed.push_back(c.al);
    put_word(&seed, c.bx);
    put_word(&seed, c.cx);
    put_word(&seed, c.dx);
    seed.push_back(0);  // the function byte as it is
  }
  Bytes text(0x60, 0);
  auto put_text = [&](size_t offset, const std::string& s) {
    std::copy(s.begin(), s.end(), text.begin() + long(offset));
  };
  put_text(0x00, "DATA.BIN");
  put_text(0x10, "c:\\game\\level1.dat");
  put_text(0x30, "LINK.TXT");
  put_text(0x40, "PACKED.DAT");
  put_text(0x50, "hello$");
  seed.insert(seed.end(), text.begin(), text.end());
  return seed;
}

// fuzz_cpu: registers AX CX DX BX SP BP SI DI ES CS SS DS IP, FLAGS, options, then code at
// CS:IP.
static Bytes cpu_seed(const Bytes& code) {
  Bytes seed;
  const uint16_t registers[] = {0x1234, 0x0010, 0x0000, 0x0002, 0xFFFE, 0,      0x0100,
                                0x0200, 0x0100, 0x0110, 0x9000, 0x0100, 0x0000, 0x0202};
  for (uint16_t r : registers) put_word(&seed, r);
  seed.push_back(0);
  seed.insert(seed.end(), code.begin(), code.end());
  return seed;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  for (const char* name : {"sqz", "pack", "mz", "dos", "cpu", "read_input", "switch_scan", "loader",
                           "draw_objects", "load_level"}) {
    std::filesystem::create_directories(root / name);
  }

  std::vector<Bytes> samples = sample_data();
  for (const Bytes& data : samples) {
    Bytes file;
    sqz_pack_huffman(data.data(), data.size(), &file);
    write_seed(root / "sqz", file);
    for (int game_codes = 0; game_codes <= 1; game_codes++) {
      sqz_pack(data.data(), data.size(), SQZ_METHOD_LZW,
               game_codes ? SQZ_GAME_CLEAR_CODE : SQZ_BOOT_CLEAR_CODE,
               game_codes ? SQZ_GAME_END_CODE : SQZ_BOOT_END_CODE, &file);
      write_seed(root / "sqz", file);
    }
  }

  Bytes pack;
  pack_write({}, &pack);
  write_seed(root / "pack", pack);
  pack_write({{"GRKL.SQZ", samples[3]}, {"LEVEL1.DAT", samples[1]}, {"ABCDEFGHIJKLMNOP", {}}},
             &pack);
  write_seed(root / "pack", pack);

  const Bytes programs[] = {sample_program(16, 0, 0), sample_program(600, 3, 0),
                            sample_program(1024 - 32, 1, 0), sample_program(40, 2, 8)};
  for (const Bytes& exe : programs) {
    Bytes seed = {0};  // even: packed by the target
    seed.insert(seed.end(), exe.begin(), exe.end());
    write_seed(root / "mz", seed);
    Bytes file;
    sqz_pack_huffman(exe.data(), exe.size(), &file);
    seed = {1};  // odd: a GRKL.SQZ file as it is
    seed.insert(seed.end(), file.begin(), file.end());
    write_seed(root / "mz", seed);
  }

  // Open, read, seek to near the end, read, write (refused), close; a link out of the
  // folder; a print; a name with a drive and folders; then the same from the pack.
  const std::vector<DosCall> file_calls = {
      {0x3D, 0, 0, 0, 0x00},      {0x3F, 0, 5, 0x100, 0x100}, {0x42, 2, 5, 0xFFFF, 0xFFF0},
      {0x3F, 0, 5, 0x100, 0x200}, {0x40, 0, 5, 3, 0x50},      {0x3E, 0, 5, 0, 0},
      {0x3D, 0, 0, 0, 0x30},      {0x09, 0, 0, 0, 0x50},      {0x3D, 0, 0, 0, 0x10},
      {0x40, 0, 2, 5, 0x50},      {0x62, 0, 0, 0, 0},         {0x3D, 0, 0, 0, 0x40},
  };
  write_seed(root / "dos", dos_seed(0, file_calls));
  write_seed(root / "dos", dos_seed(1, file_calls));

  const Bytes programs_cpu[] = {
      // a counting loop with arithmetic, a shift and a conditional jump
      {0x31, 0xC0, 0x05, 0x03, 0x00, 0xD1, 0xE0, 0x49, 0x75, 0xF8, 0xF4},
      // REP MOVSB, REPNE SCASB, then INT 21h function 30h
      {0xFC, 0xB9, 0x00, 0x01, 0xF3, 0xA4, 0xB0, 0x00, 0xF2, 0xAE, 0xB4, 0x30, 0xCD, 0x21},
      // a divide by zero: the processor fault ends the run
      {0x31, 0xDB, 0xF7, 0xF3},
      // ports: the timer, the interrupt controller's mask, then STI and HLT
      {0xB0, 0x36, 0xE6, 0x43, 0xB0, 0x00, 0xE6, 0x40, 0xE6, 0x40, 0xE6, 0x21, 0xFB, 0xF4, 0xEB,
       0xFD},
  };
  for (const Bytes& code : programs_cpu) write_seed(root / "cpu", cpu_seed(code));

  // read_input: playback of a short stream with its end marker, a run of 255, a stream
  // without a marker, and a live reading that records from position 0.
  auto input_seed = [](uint8_t playback, uint16_t position, uint8_t calls, const Bytes& stream) {
    Bytes seed = {playback, uint8_t(position), uint8_t(position >> 8), 0, 0, 0, calls};
    seed.insert(seed.end(), stream.begin(), stream.end());
    return seed;
  };
  write_seed(root / "read_input", input_seed(1, 0, 6, {0x01, 0x02, 0x10, 0x00, 0xAA, 0x55}));
  write_seed(root / "read_input", input_seed(1, 0, 63, {0x04, 0xFF, 0x08, 0x01, 0xAA, 0x55}));
  write_seed(root / "read_input", input_seed(1, 0x07FE, 40, Bytes(2048, 0x00)));
  write_seed(root / "read_input", input_seed(0, 0, 20, Bytes(2048, 0xAA)));
  write_seed(root / "read_input", input_seed(2, 0x07FA, 8, {0x3F, 0x00}));
  // switch_scan: tails as DOS passes them (length, text, carriage return) and a long count.
  for (const std::string tail : {"", "/v", "/F/M", "/V/F/B", " x /a /e"}) {
    Bytes seed = {uint8_t(tail.size())};
    seed.insert(seed.end(), tail.begin(), tail.end());
    seed.push_back(0x0D);
    write_seed(root / "switch_scan", seed);
  }
  write_seed(root / "switch_scan", Bytes{0xFF, 0x20, 0x20});

  // loader: each sample packed by each method, as the loader and the DOS-memory decoder
  // take them, one raw file, and one with little room below the memory top.
  for (const Bytes& data : samples) {
    Bytes huffman, lzw, lz77;
    sqz_pack_huffman(data.data(), data.size(), &huffman);
    sqz_pack(data.data(), data.size(), SQZ_METHOD_LZW, SQZ_GAME_CLEAR_CODE, SQZ_GAME_END_CODE, &lzw);
    lz77_pack(data.data(), data.size(), &lz77);
    const struct {
      uint8_t path;
      const Bytes* file;
    } loads[] = {{0, &huffman}, {0, &lzw}, {0, &lz77}, {2, &lz77}};
    for (const auto& load : loads) {
      Bytes seed = {load.path, 0};
      seed.insert(seed.end(), load.file->begin(), load.file->end());
      write_seed(root / "loader", seed);
    }
  }
  Bytes raw_seed = {1, 0, 'r', 'a', 'w'};
  write_seed(root / "loader", raw_seed);
  Bytes small_room = {0, 1};
  Bytes small_lz77;
  lz77_pack(samples[5].data(), samples[5].size(), &small_lz77);
  small_room.insert(small_room.end(), small_lz77.begin(), small_lz77.end());
  write_seed(root / "loader", small_room);
  // A damaged packed file (the fuzzer's own, grown from the seeds above) after which the
  // game's code runs on into the interrupt vectors and meets a divide error at 0000:0035:
  // the input's call ends at the fault.
  const Bytes runs_into_a_fault = {
      0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x2B, 0x81, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0xFC, 0x4A,
      0x5F, 0x35, 0x3B, 0x04, 0x00, 0xD7, 0x2C, 0x59, 0xE8, 0x2A, 0x2D, 0xFB,
      0x82, 0xFE, 0x25, 0x2F, 0x9A, 0x9D, 0xEB, 0x96, 0x2C, 0xF4, 0x15, 0x16,
      0xFD, 0xC1, 0x7F, 0x12, 0x97, 0xCD, 0x4E, 0xF5, 0xCB, 0x16, 0x7A, 0x0A,
      0x8B, 0x7E, 0xE0, 0xBF, 0x89, 0x4B, 0xE6, 0xA7, 0x7A, 0xE5, 0x00, 0x80,
      0x00, 0x81, 0x8B, 0x3D, 0x05, 0x45, 0xBF, 0x70, 0x5F, 0xC4, 0xA5, 0xF3,
      0x53, 0xBD, 0x72, 0xC5, 0x9E, 0x82, 0xA2, 0xDF, 0xB8, 0x2F, 0xE2, 0x52,
      0xF9, 0xA9, 0xDE, 0xB9, 0x62, 0xCF, 0x41, 0x51, 0x6F, 0xDC, 0x17, 0xF1,
      0x29, 0x7C, 0xD4, 0xEF, 0x5C, 0xB1, 0x67, 0xA0, 0xA8, 0xB7, 0xEE, 0x0B,
      0xF8, 0x94, 0xBE, 0x6A, 0x77, 0xAE, 0x58, 0xB3, 0xD0, 0x54, 0x5B, 0xF7,
      0x05, 0xFC, 0x4A, 0x5F, 0x35, 0x3B, 0xD7, 0x2C, 0x00, 0x00, 0xB0, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80,
  };
  write_seed(root / "loader", runs_into_a_fault);
  // draw_objects: a camera, two table entries (16x10 and 24x16), and slots: straight,
  // mirrored, flashing, blinking, cut at the left and right edges and at the top.
  Bytes sprites = {0x02, 0x00, 0x01, 0x00, 5, 0x04, 0x00, 0x00, 0x20, 0x06, 0x00, 2};
  const Bytes entries = {0x10, 0x0A, 0x03, 0x00, 0x18, 0x10, 0x0C, 0x06};
  sprites.insert(sprites.end(), entries.begin(), entries.end());
  const Bytes slots[] = {
      {115, 0x50, 0x00, 0x40, 0x00, 0x00, 0x00, 0},  {60, 0x71, 0x00, 0x38, 0x00, 0x01, 0x80, 0},
      {20, 0x1D, 0x00, 0x30, 0x00, 0x00, 0x40, 0},   {3, 0x43, 0x01, 0x60, 0x00, 0x01, 0x00, 3},
      {1, 0x20, 0x00, 0x1A, 0x00, 0x01, 0xC0, 0},    {0, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0},
  };
  for (const Bytes& slot : slots) sprites.insert(sprites.end(), slot.begin(), slot.end());
  write_seed(root / "draw_objects", sprites);
  // load_level: level and timer rate, map rows, game mode, then a level file made from a
  // description (the second with the timer at its fastest rate).
  const struct {
    Bytes header;
    const char* description;
  } levels[] = {
      {{0, 12, 0},
       "rows 12\ntile 0 own clear\ntile 1 own solid 6\ntile 2 own checker 12\ntile 3 common 1\n"
       "tile 10 own solid 9\nattribute 10 0x80\nattribute 253 0x80\nmap 11 0 1 1 1 2 3 10\n"
       "start 40 176\nsprite-bases 0x200 0x300\nbonus 0 100 150 0x2E6\nbonus 1 120 150 0x2E6\n"
       "bonus 2 140 150 0x2E6\nbonus 3 160 150 0x2E6\nplatform 0 200 120 0x210\n"
       "spawn 16 0x310\nspawn 50 0x220\nblock 0 4 9 7\nmoving 0 8 12 2 2 3\n"},
      {{uint8_t(10 | 1 << 4), 3, 1},
       "rows 3\ntile 9 common 1\nstart 11 22\nmoving 14 2 250 6 1 2\n"},
      {{3, 40, 0}, "rows 40\ntile 0 own solid 1\ntile 1 index 0\ntile 2 index 0\nspawn 1 0\n"},
  };
  for (const auto& l : levels) {
    LevelDescription level;
    std::string error;
    if (!level_parse(l.description, &level, &error)) {
      std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
      return 1;
    }
    Bytes seed = l.header;
    const Bytes file = level_file_bytes(level);
    seed.insert(seed.end(), file.begin(), file.end());
    write_seed(root / "load_level", seed);
  }
  return 0;
}

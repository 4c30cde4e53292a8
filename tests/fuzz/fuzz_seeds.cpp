// Writes the seed corpora of the fuzz targets into <folder>/sqz, <folder>/pack and
// <folder>/mz, all made by our own packers from synthetic data.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/packers/file_io.h"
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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  for (const char* name : {"sqz", "pack", "mz"}) std::filesystem::create_directories(root / name);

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
  return 0;
}

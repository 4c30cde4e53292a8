// sprite-bank OUTPUT: writes the synthetic sprite bank (sprite_bank.h) packed in the
// GRKL.SQZ container (Huffman with runs), as the game folder holds its sprite bank, and
// prints the size and hotspot tables the game's data segment would hold for it.
#include <cstdio>

#include "tools/packers/file_io.h"
#include "tools/packers/sqz_pack.h"
#include "tools/sprite_bank/sprite_bank.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sprite-bank OUTPUT\n");
    return 2;
  }
  const std::vector<SyntheticSprite> sprites = synthetic_sprite_set();
  const std::vector<uint8_t> bank = sprite_bank_file(sprites);
  std::vector<uint8_t> packed;
  if (!sqz_pack_huffman(bank.data(), bank.size(), &packed)) {
    std::fprintf(stderr, "sprite-bank: the bank does not pack\n");
    return 1;
  }
  if (!write_whole_file(argv[1], packed)) {
    std::fprintf(stderr, "sprite-bank: cannot write %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint16_t> sizes = sprite_size_words(sprites);
  const std::vector<uint16_t> hotspots = sprite_hotspot_words(sprites);
  for (size_t n = 0; n < sizes.size(); ++n) {
    std::printf("sprite %2zu  size %04X  hotspot %04X\n", n, sizes[n], hotspots[n]);
  }
  return 0;
}

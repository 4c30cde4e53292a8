// sqz-pack: packs a file into the GRKL.SQZ container (test tooling).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/packers/file_io.h"
#include "tools/packers/sqz_pack.h"

static int usage() {
  std::fprintf(stderr,
               "usage: sqz-pack [--method huffman|lzw] [--codes boot|game] [--clear-at N|none]\n"
               "                [--no-clear-when-full] [--no-end-code] <input> <output>\n"
               "  huffman (default): Huffman code with runs of repeated bytes\n"
               "  lzw: clear/end codes 257/256 (boot, default) or 256/257 (game); one clear\n"
               "       code half-way through the input unless --clear-at says otherwise\n");
  return 2;
}

int main(int argc, char** argv) {
  std::string method = "huffman";
  SqzLzwOptions lzw;
  // Needed because an offset of 0 is ambiguous: it is both the initial value and what --clear-at
  // none stores. Without this flag, none would be replaced by the half-way default.
  int clear_at_set = 0;
  std::string paths[2];
  int path_count = 0;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    int has_value = i + 1 < argc;
    if (arg == "--method" && has_value) {
      method = argv[++i];
    } else if (arg == "--codes" && has_value) {
      std::string codes = argv[++i];
      // Both codes are set together, since the two readers use the same pair of numbers with the
      // roles swapped.
      if (codes == "boot") {
        lzw.clear_code = SQZ_BOOT_CLEAR_CODE;
        lzw.end_code = SQZ_BOOT_END_CODE;
      } else if (codes == "game") {
        lzw.clear_code = SQZ_GAME_CLEAR_CODE;
        lzw.end_code = SQZ_GAME_END_CODE;
      } else {
        return usage();
      }
    } else if (arg == "--clear-at" && has_value) {
      std::string at = argv[++i];
      // The offset counts unpacked input bytes and is read as decimal. An offset at or past the
      // end of the input also gives no clear code.
      lzw.clear_at = at == "none" ? 0 : size_t(std::stoull(at));
      clear_at_set = 1;
    } else if (arg == "--no-clear-when-full") {
      lzw.clear_when_full = 0;
    } else if (arg == "--no-end-code") {
      lzw.write_end_code = 0;
    } else if (arg.rfind("--", 0) == 0 || path_count == 2) {
      // Reached by unknown options, by a value option with nothing after it, and by a third path.
      return usage();
    } else {
      paths[path_count++] = arg;
    }
  }
  // The method name is checked only after the loop. The LZW options are accepted with huffman too,
  // where they have no effect.
  if (path_count != 2 || (method != "huffman" && method != "lzw")) return usage();

  std::vector<uint8_t> input, output;
  if (!read_whole_file(paths[0], &input)) {
    std::fprintf(stderr, "sqz-pack: cannot read %s\n", paths[0].c_str());
    return 1;
  }
  // The default has to wait until the file is read, because it depends on the input size: 1000
  // bytes put the clear code at offset 500.
  if (method == "lzw" && !clear_at_set) lzw.clear_at = input.size() / 2;
  int ok = method == "huffman" ? sqz_pack_huffman(input.data(), input.size(), &output)
                               : sqz_pack_lzw(input.data(), input.size(), lzw, &output);
  if (!ok) {
    std::fprintf(stderr, "sqz-pack: %s cannot be packed (larger than %u bytes?)\n",
                 paths[0].c_str(), unsigned(SQZ_MAX_SIZE));
    return 1;
  }
  // The output is written only after packing succeeded, so a refused input leaves an existing file
  // alone.
  if (!write_whole_file(paths[1], output)) {
    std::fprintf(stderr, "sqz-pack: cannot write %s\n", paths[1].c_str());
    return 1;
  }
  return 0;
}

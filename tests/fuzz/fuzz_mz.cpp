// Fuzz target: the boot loader's unpacking, checking and loading of GRKL.SQZ. The first
// input byte chooses the form: odd, the rest is a GRKL.SQZ file as it is; even, the rest is
// an MZ image that our packer packs first, so the fuzzer reaches the MZ checks and the
// relocation loop without having to get through the unpacker.
#include <cstdint>
#include <vector>

#include "pc/boot.h"
#include "tools/packers/sqz_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  char error[512];
  if (data[0] & 1) {
    boot_load_sqz(data + 1, size - 1, error, sizeof error);
    return 0;
  }
  std::vector<uint8_t> file;
  if (!sqz_pack_huffman(data + 1, size - 1, &file)) return 0;
  boot_load_sqz(file.data(), file.size(), error, sizeof error);
  return 0;
}

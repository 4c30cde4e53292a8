// Fuzz target: the resource pack. pack_open accepts or refuses the bytes as a whole; every
// lookup then returns data inside the pack or nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pc/pack.h"

static void check_find(const char* name, const uint8_t* data, size_t size) {
  size_t found_size = 0;
  const uint8_t* found = pack_find(name, &found_size);
  if (found == nullptr) return;
  if (found < data || found_size > size || size_t(found - data) > size - found_size) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int opened = pack_open(data, size);
  if (!opened && pack_present()) std::abort();
  check_find("GRKL.SQZ", data, size);
  check_find("c:\\game\\grkl.sqz", data, size);
  // Every name stored in the table, as a path, also with its 16th character.
  uint32_t count = size >= 8 ? uint32_t(data[4] | data[5] << 8 | data[6] << 16 | data[7] << 24) : 0;
  for (uint32_t i = 0; i < count && i < 256 && 8 + 24 * size_t(i + 1) <= size; i++) {
    char name[32] = "X:\\DIR/";
    std::memcpy(name + 7, data + 8 + 24 * i, 16);
    check_find(name, data, size);
    if (opened && name[7] != 0 && std::memchr(name + 7, 0, 15) != nullptr &&
        std::strpbrk(name + 7, "/\\:") == nullptr && pack_find(name, nullptr) == nullptr) {
      std::abort();  // a plain stored name must be found
    }
  }
  pack_open(nullptr, 0);  // the index must not outlive the fuzzer's buffer
  return 0;
}

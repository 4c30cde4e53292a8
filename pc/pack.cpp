// Placeholder until this file's owner lands it.
#include "pc/pack.h"

int pack_open(const uint8_t*, size_t) { return 0; }
bool pack_present() { return false; }
const uint8_t* pack_find(const char*, size_t*) { return nullptr; }

// The resource pack ("GKPK"): the game's files built into the executable.
//
//   pack.cpp
#pragma once

#include <cstddef>
#include <cstdint>

int pack_open(const uint8_t* data, size_t size);
bool pack_present();
// Looks up the base name of `name` (case-insensitive); null when absent.
const uint8_t* pack_find(const char* name, size_t* size);

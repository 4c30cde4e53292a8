// Test tooling (never part of the program): builds a DOS MZ executable around a flat load
// module, and reads nasm map files so entry points and relocations can be given by label.
//
//   mz_build.cpp
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MzRelocation {
  uint16_t segment = 0;  // relative to the load segment
  uint16_t offset = 0;
};

struct MzBuildOptions {
  // Entry point and stack, segments relative to the load segment.
  uint16_t cs = 0, ip = 0;
  uint16_t ss = 0, sp = 0xFFFE;
  std::vector<MzRelocation> relocations;  // table at offset 1Ch of the header
  // Header size in paragraphs; 0: the smallest that holds the relocation table (at least 2).
  uint16_t header_paragraphs = 0;
  // An image that fills its last page: 1 writes 0 as the bytes in the last page (the usual
  // form), 0 writes 512.
  int full_last_page_as_zero = 1;
  // The header claims this many bytes more than the file holds (for truncated files).
  uint32_t extra_declared_bytes = 0;
  uint16_t min_alloc_paragraphs = 0, max_alloc_paragraphs = 0xFFFF;
};

// The header, the relocation table, padding to the header size, then the module.
// 0 when the header size is too small for the relocation table or the image exceeds the
// 65535 pages the header can describe.
int mz_build(const uint8_t* module, size_t module_size, const MzBuildOptions& options,
             std::vector<uint8_t>* out);

struct NasmSymbol {
  std::string name;
  uint32_t value = 0;
};
// Reads the symbols of a map written by nasm's "[map symbols file]" directive (bin format).
int nasm_map_read(const std::string& path, std::vector<NasmSymbol>* symbols);
// A symbol of the map, else a hex number (optional "0x" prefix or "h" suffix).
int mz_parse_value(const std::string& text, const std::vector<NasmSymbol>& symbols,
                   uint32_t* value);
// "SEG:OFF" (each a value as above) or just "OFF" with segment 0; both must fit 16 bits.
int mz_parse_address(const std::string& text, const std::vector<NasmSymbol>& symbols,
                     uint16_t* segment, uint16_t* offset);

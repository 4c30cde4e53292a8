/*
 * Builds a DOS MZ file in memory and turns text into the addresses such a file needs. Symbols read
 * from a nasm map are the lookup table for the value parser, which the address parser calls for
 * each side of a colon. The resulting segment and offset pairs fit the entry point, stack and
 * relocation fields of the build options. A function that returns 0 leaves the caller's results as
 * they were.
 */
#include "tools/packers/mz_build.h"

#include <cctype>
#include <fstream>
#include <sstream>

// Stores the low byte first; both bytes must already exist in the vector.
static void put_word(std::vector<uint8_t>* out, size_t at, uint32_t value) {
  (*out)[at] = uint8_t(value & 0xFF);
  (*out)[at + 1] = uint8_t((value >> 8) & 0xFF);
}

int mz_build(const uint8_t* module, size_t module_size, const MzBuildOptions& options,
             std::vector<uint8_t>* out) {
  const size_t table_offset = 0x1C;
  size_t header_needed = table_offset + 4 * options.relocations.size();
  size_t header_paragraphs = options.header_paragraphs;
  if (header_paragraphs == 0) {
    // Rounds up to whole paragraphs: 3 relocations need 28 + 12 = 40 bytes, so 3 paragraphs or 48
    // bytes.
    header_paragraphs = (header_needed + 15) / 16;
    if (header_paragraphs < 2) header_paragraphs = 2;
  }
  size_t header_bytes = header_paragraphs * 16;
  if (header_bytes < header_needed || options.relocations.size() > 0xFFFF) return 0;

  uint64_t image_size = uint64_t(header_bytes) + module_size + options.extra_declared_bytes;
  // The header counts as part of the image. 1000 bytes give 2 pages with 488 bytes in the last;
  // 1024 give 2 pages and a remainder of 0, written as 0 or 512 depending on the option.
  uint64_t pages = (image_size + 511) / 512;
  if (pages > 0xFFFF) return 0;
  uint32_t last_page_bytes = uint32_t(image_size % 512);
  if (last_page_bytes == 0 && !options.full_last_page_as_zero) last_page_bytes = 512;

  std::vector<uint8_t> file(header_bytes, 0);
  file[0] = 'M';
  file[1] = 'Z';
  put_word(&file, 0x02, last_page_bytes);
  put_word(&file, 0x04, uint32_t(pages));
  put_word(&file, 0x06, uint32_t(options.relocations.size()));
  put_word(&file, 0x08, uint32_t(header_paragraphs));
  put_word(&file, 0x0A, options.min_alloc_paragraphs);
  put_word(&file, 0x0C, options.max_alloc_paragraphs);
  put_word(&file, 0x0E, options.ss);
  put_word(&file, 0x10, options.sp);
  put_word(&file, 0x12, 0);  // checksum, unused
  put_word(&file, 0x14, options.ip);
  put_word(&file, 0x16, options.cs);
  put_word(&file, 0x18, uint32_t(table_offset));
  put_word(&file, 0x1A, 0);  // overlay number
  for (size_t i = 0; i < options.relocations.size(); i++) {
    // The offset goes before the segment, the reverse of the order in MzRelocation.
    put_word(&file, table_offset + 4 * i, options.relocations[i].offset);
    put_word(&file, table_offset + 4 * i + 2, options.relocations[i].segment);
  }
  file.insert(file.end(), module, module + module_size);
  *out = std::move(file);
  return 1;
}

// Appends to `symbols` without clearing it, so several maps can be gathered into one list. Lines
// that do not fit the table are skipped, and only a file that cannot be opened gives 0.
int nasm_map_read(const std::string& path, std::vector<NasmSymbol>* symbols) {
  std::ifstream in(path);
  if (!in) return 0;
  // Symbol lines follow a "Real ... Virtual ... Name" heading: two hex numbers and a name.
  std::string line;
  int in_table = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string real, virt, name, extra;
    if (line.rfind("Real", 0) == 0) {
      in_table = 1;
      continue;
    }
    // A dashed line closes the table, so later text is ignored until the next "Real" heading.
    if (line.rfind("---", 0) == 0) {
      in_table = 0;
      continue;
    }
    // Exactly three fields are required; a fourth means the line is not a symbol.
    if (!in_table || !(fields >> real >> virt >> name) || (fields >> extra)) continue;
    NasmSymbol symbol;
    symbol.name = name;
    try {
      symbol.value = uint32_t(std::stoul(virt, nullptr, 16));
    } catch (...) {
      continue;
    }
    symbols->push_back(symbol);
  }
  return 1;
}

// Symbols win over numbers, so a label named "add" hides the hex value ADDh. Among equal names the
// first one read counts.
int mz_parse_value(const std::string& text, const std::vector<NasmSymbol>& symbols,
                   uint32_t* value) {
  for (const NasmSymbol& symbol : symbols) {
    if (symbol.name == text) {
      *value = symbol.value;
      return 1;
    }
  }
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
  } else if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) {
    digits.pop_back();
  }
  // Eight hex digits always fit 32 bits. With the digit check below, std::stoul can neither throw
  // nor accept a sign or spaces.
  if (digits.empty() || digits.size() > 8) return 0;
  for (char c : digits) {
    if (!std::isxdigit(uint8_t(c))) return 0;
  }
  *value = uint32_t(std::stoul(digits, nullptr, 16));
  return 1;
}

int mz_parse_address(const std::string& text, const std::vector<NasmSymbol>& symbols,
                     uint16_t* segment, uint16_t* offset) {
  uint32_t seg = 0, off = 0;
  size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (!mz_parse_value(text, symbols, &off)) return 0;
  } else if (!mz_parse_value(text.substr(0, colon), symbols, &seg) ||
             !mz_parse_value(text.substr(colon + 1), symbols, &off)) {
    return 0;
  }
  // Symbol values can have 32 bits, so the limit is checked before narrowing.
  if (seg > 0xFFFF || off > 0xFFFF) return 0;
  *segment = uint16_t(seg);
  *offset = uint16_t(off);
  return 1;
}

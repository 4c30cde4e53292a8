// Reading what nasm made of the listings: the segment's bytes (the flat binary), where each
// section starts and the marks of game/listing.inc (the map file), and which source line
// placed which bytes (the list file).
//
// The list file gives every source line with the offset within its section and the bytes it
// placed; the sections are started only by the `routine` and `code_area` macros, whose
// invocations the list shows, and the build writes "; listing FILE" before each listing it
// includes, so a line's file and section are known from the lines above it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tools/codegen/codegen.h"

namespace {

constexpr uint8_t FILL = 0xF1;  // where no listing places a byte: the invalid opcode
constexpr size_t SEGMENT_BYTES = 0x10000;

std::string trim(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "227Eh", "0x227E" or "227E" -> 227Eh.
int parse_ip(const std::string& text, uint16_t* ip) {
  std::string digits = text;
  if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0)) {
    digits = digits.substr(2);
  } else if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) {
    digits.pop_back();
  }
  if (digits.empty() || digits.size() > 5) return 0;
  unsigned value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                            : std::tolower(c) - 'a' + 10);
  }
  if (value > 0xFFFF) return 0;
  *ip = uint16_t(value);
  return 1;
}

// A C++ name: a letter or underscore, then letters, digits and underscores.
int is_identifier(const std::string& text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return 0;
  }
  return 1;
}

struct MapFile {
  std::map<std::string, uint32_t> section_start;   // by name ".music_tick"
  std::map<std::string, uint32_t> section_length;
  std::vector<std::pair<std::string, uint32_t>> symbols;  // name, value (in sections)
};

int read_map(const std::string& path, MapFile* map, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return 0;
  }
  enum { NONE, SUMMARY, SYMBOLS } part = NONE;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("-- Sections (summary)", 0) == 0) {
      part = SUMMARY;
      continue;
    }
    if (line.rfind("-- Sections (detailed)", 0) == 0) {
      part = NONE;
      continue;
    }
    if (line.rfind("-- Symbols", 0) == 0) {
      part = SYMBOLS;
      continue;
    }
    std::istringstream words(line);
    if (part == SUMMARY) {
      std::string vstart, start, stop, length, kind, name;
      if (words >> vstart >> start >> stop >> length >> kind >> name && kind == "progbits") {
        map->section_start[name] = uint32_t(std::stoul(vstart, nullptr, 16));
        map->section_length[name] = uint32_t(std::stoul(length, nullptr, 16));
      }
    } else if (part == SYMBOLS) {
      std::string real, virt, name;
      if (!(words >> real >> virt >> name)) continue;
      if (!std::all_of(virt.begin(), virt.end(), [](char c) { return std::isxdigit(c); })) continue;
      map->symbols.emplace_back(name, uint32_t(std::stoul(virt, nullptr, 16)));
    }
  }
  return 1;
}

// The mnemonics that place data rather than an instruction.
int is_data_line(const std::string& source) {
  std::string text = trim(source);
  const size_t semicolon = text.find(';');
  if (semicolon != std::string::npos) text = trim(text.substr(0, semicolon));
  // A label first ("name:" or ".name:").
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    const std::string before = text.substr(0, colon);
    if (before.find_first_of(" \t[") == std::string::npos) text = trim(text.substr(colon + 1));
  }
  std::istringstream words(text);
  std::string first;
  words >> first;
  first = lower(first);
  static const char* const DATA[] = {"db", "dw", "dd", "dq", "times", "incbin", "resb", "resw"};
  for (const char* d : DATA) {
    if (first == d) return 1;
  }
  return 0;
}

}  // namespace

int read_listing(const std::string& bin_path, const std::string& map_path,
                 const std::string& list_path, CodeImage* image, std::string* error) {
  *image = CodeImage();
  image->bytes.assign(SEGMENT_BYTES, FILL);
  image->placed.assign(SEGMENT_BYTES, 0);

  std::ifstream bin(bin_path, std::ios::binary);
  if (!bin) {
    *error = "cannot read " + bin_path;
    return 0;
  }
  std::vector<uint8_t> raw((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());

  MapFile map;
  if (!read_map(map_path, &map, error)) return 0;
  // nasm's flat binary starts at offset 0 of the segment and fills the gaps with zeros; the
  // sections say which bytes are ours.
  for (const auto& [name, start] : map.section_start) {
    const uint32_t length = map.section_length[name];
    for (uint32_t i = 0; i < length; ++i) {
      const uint32_t at = start + i;
      if (at >= SEGMENT_BYTES) {
        image->problems.push_back("section " + name + " reaches past the segment's end");
        break;
      }
      if (at >= raw.size()) continue;
      image->bytes[at] = raw[at];
      image->placed[at] = 1;
    }
  }

  // The marks.
  std::map<std::string, uint16_t> interpreted_from, jump_table_from;
  for (const auto& [name, value] : map.symbols) {
    const uint16_t ip = uint16_t(value);
    if (name.rfind("..@at_", 0) == 0) {
      AtMark mark;
      if (!parse_ip(name.substr(6), &mark.asserted)) {
        image->problems.push_back("the mark " + name + " does not name an IP");
        continue;
      }
      mark.placed = ip;
      image->at_marks.push_back(mark);
    } else if (name.rfind("..@guard_", 0) == 0) {
      image->guarded.insert(ip);
    } else if (name.rfind("..@interpreted_from_", 0) == 0) {
      interpreted_from[name.substr(20)] = ip;
    } else if (name.rfind("..@interpreted_to_", 0) == 0) {
      const std::string key = name.substr(18);
      if (interpreted_from.count(key)) {
        image->interpreted.push_back(IpRange{interpreted_from[key], ip, "interpreted"});
      }
    } else if (name.rfind("..@mended_", 0) == 0) {
      // ..@mended_<mark>_<function>
      const std::string rest = name.substr(10);
      const size_t underscore = rest.find('_');
      const std::string function = underscore == std::string::npos ? "" : rest.substr(underscore + 1);
      if (!is_identifier(function)) {
        image->problems.push_back("the mark " + name + " does not name a function");
        continue;
      }
      image->mended_reads[ip] = function;
    } else if (name.rfind("..@jump_table_from_", 0) == 0) {
      jump_table_from[name.substr(19)] = ip;
    } else if (name.rfind("..@jump_table_to_", 0) == 0) {
      const std::string key = name.substr(17);
      if (jump_table_from.count(key)) {
        image->jump_tables.push_back(IpRange{jump_table_from[key], ip, "jump table"});
      }
    }
  }

  // The list file.
  std::ifstream list(list_path);
  if (!list) {
    *error = "cannot read " + list_path;
    return 0;
  }
  const std::regex listing_marker(R"(^\s*;\s*listing\s+(\S+))");
  const std::regex section_macro(R"(^\s*(?:routine|code_area)\s+([A-Za-z_][A-Za-z0-9_.]*))");
  std::string file;
  std::string section;
  std::string line;
  struct Placed {
    uint32_t offset;
    SourceLine source;
    std::string section;
    int is_code;
  };
  std::vector<Placed> placed_lines;
  // Source columns of nasm's list file: line number (6), offset (8), bytes (18), the
  // continuation mark, the macro level ("<1>") and the source from column 40.
  constexpr size_t OFFSET_COLUMN = 7;
  constexpr size_t BYTES_COLUMN = 16;
  constexpr size_t CONTINUATION_COLUMN = 34;
  constexpr size_t LEVEL_COLUMN = 36;
  constexpr size_t SOURCE_COLUMN = 40;
  while (std::getline(list, line)) {
    if (line.size() < OFFSET_COLUMN) continue;
    int number = 0;
    if (std::sscanf(line.c_str(), "%d", &number) != 1) continue;
    const std::string source = line.size() > SOURCE_COLUMN ? line.substr(SOURCE_COLUMN) : "";
    // The depth of includes and macro expansions: 0 in the build's own source, 1 in a
    // listing, 2 and more in what a macro of a listing expands to.
    int level = 0;
    if (line.size() > LEVEL_COLUMN && line[LEVEL_COLUMN] == '<') {
      level = std::atoi(line.c_str() + LEVEL_COLUMN + 1);
    }
    std::smatch m;
    if (level == 0 && std::regex_search(source, m, listing_marker)) {
      file = m[1];
      continue;
    }
    if (level == 1 && std::regex_search(source, m, section_macro)) {
      section = "." + std::string(m[1]);
      continue;
    }
    const std::string offset_text = line.substr(OFFSET_COLUMN, 8);
    if (!std::all_of(offset_text.begin(), offset_text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      continue;
    }
    // A continuation of the bytes of the line before.
    if (!placed_lines.empty() && placed_lines.back().source.line == number &&
        placed_lines.back().source.file == file && line.size() > CONTINUATION_COLUMN &&
        line.substr(BYTES_COLUMN, 18).find_first_not_of(" ") != std::string::npos &&
        trim(source).empty()) {
      continue;
    }
    Placed p;
    p.offset = uint32_t(std::stoul(offset_text, nullptr, 16));
    p.source = SourceLine{file, number, source};
    p.section = section;
    p.is_code = !is_data_line(source);
    placed_lines.push_back(p);
  }

  // Each placed line's IP, and its length up to the next line of its section.
  for (size_t i = 0; i < placed_lines.size(); ++i) {
    const Placed& p = placed_lines[i];
    auto start = map.section_start.find(p.section);
    if (start == map.section_start.end()) {
      image->problems.push_back(p.source.file + ":" + std::to_string(p.source.line) +
                                ": the line lies in no section of the map (" + p.section + ")");
      continue;
    }
    uint32_t end = start->second + map.section_length[p.section];
    for (size_t k = i + 1; k < placed_lines.size(); ++k) {
      if (placed_lines[k].section == p.section) {
        end = start->second + placed_lines[k].offset;
        break;
      }
    }
    const uint32_t ip = start->second + p.offset;
    if (end <= ip) continue;  // a line that placed nothing (an empty times)
    if (ip >= SEGMENT_BYTES) continue;
    ListingItem item;
    item.ip = uint16_t(ip);
    item.length = uint16_t(end - ip);
    item.is_code = p.is_code;
    item.source = p.source;
    if (image->items.count(item.ip)) {
      image->problems.push_back("two lines place bytes at " + std::string(1, ' ') +
                                p.source.file + ":" + std::to_string(p.source.line));
    }
    image->items[item.ip] = item;
  }

  // Routine entries: the section's own label.
  for (const auto& [name, value] : map.symbols) {
    if (name.find('.') != std::string::npos || name.rfind("..@", 0) == 0) continue;
    if (map.section_start.count("." + name) && map.section_start["." + name] == value) {
      image->routines[name] = uint16_t(value);
    }
  }
  // What the marks point at.
  for (AtMark& mark : image->at_marks) {
    auto item = image->items.lower_bound(mark.placed);
    if (item != image->items.end()) mark.source = item->second.source;
  }
  return 1;
}

// game/code_manifest.txt: what is known of the game's code, one record a line:
//   routine NAME ENTRY [in=REGS] [out=REGS] [keeps=REGS] [flags=...]
//   blocks NAME IP/COUNT IP/COUNT ...
//   shared IP IP ...
//   ip IP NAME: what happens there
//   island FROM TO what
// '#' starts a comment.
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/codegen/codegen.h"

namespace {

// Loads a text manifest of known code into a Manifest, one record per line, stopping at the first
// line it cannot read. read_manifest splits each line into words and fills routines, shared
// groups, named IPs and islands as it goes, using parse_hex16 for IPs and parse_registers for
// register lists. Block lists are held aside and joined to their routines by name once the whole
// file is read. Functions return 1 for success and 0 for failure, and read_manifest also gives a
// message with path and line number.
int parse_hex16(const std::string& text, uint16_t* value) {
  // At most four digits, so the sum stays within 0xFFFF. There is no room for a sign or a 0x
  // prefix, and a failed parse leaves *value untouched.
  if (text.empty() || text.size() > 4) return 0;
  unsigned v = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                    : std::toupper(c) - 'A' + 10);
  }
  *value = uint16_t(v);
  return 1;
}

}  // namespace

// Sets one bit per named register: "AX,CL" gives bits REGS_WORD_SHIFT + 0 and REGS_BYTE_SHIFT + 1.
// Word and byte names have separate bits, so naming AX does not mark AL. An unknown name returns
// 0, with the names before it already in the mask.
int parse_registers(const std::string& text, uint32_t* mask) {
  // The position in each table is the bit number within its group, so the order must agree with
  // whatever reads the mask.
  static const char* const WORDS[] = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"};
  static const char* const SEGMENTS[] = {"ES", "CS", "SS", "DS"};
  static const char* const BYTES[] = {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"};
  *mask = 0;
  // Compared before any upper-casing, so it must be lower case and stand alone.
  if (text == "all") {
    *mask = REGS_ALL;
    return 1;
  }
  // An empty list is valid and means no registers.
  if (text == "-" || text.empty()) return 1;
  std::istringstream parts(text);
  std::string name;
  while (std::getline(parts, name, ',')) {
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    int found = 0;
    for (int i = 0; i < 8 && !found; ++i) {
      if (name == WORDS[i]) *mask |= 1u << (REGS_WORD_SHIFT + i), found = 1;
      if (name == BYTES[i]) *mask |= 1u << (REGS_BYTE_SHIFT + i), found = 1;
    }
    for (int i = 0; i < 4 && !found; ++i) {
      if (name == SEGMENTS[i]) *mask |= 1u << (REGS_SEGMENT_SHIFT + i), found = 1;
    }
    if (name == "FLAGS" || name == "CF" || name == "ZF") found = 1;  // not a register
    if (!found) return 0;
  }
  return 1;
}

int read_manifest(const std::string& path, Manifest* manifest, std::string* error) {
  *manifest = Manifest();
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return 0;
  }
  std::string line;
  int number = 0;
  std::map<std::string, std::vector<ListedBlock>> blocks_of;  // a routine's line may follow
  std::map<std::string, int> block_lines;
  // Captures number by reference, so the message names the line current at the time of the call;
  // returning 0 lets callers write return fail(...).
  auto fail = [&](const std::string& why) {
    *error = path + ":" + std::to_string(number) + ": " + why;
    return 0;
  };
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    const std::string content = hash == std::string::npos ? line : line.substr(0, hash);
    std::istringstream words(content);
    std::string kind;
    // Blank and comment-only lines are skipped but still counted.
    if (!(words >> kind)) continue;
    if (kind == "routine") {
      RoutineInfo r;
      std::string entry;
      if (!(words >> r.name >> entry) || !parse_hex16(entry, &r.entry)) {
        return fail("a routine needs a name and an entry IP");
      }
      std::string field;
      while (words >> field) {
        const size_t eq = field.find('=');
        if (eq == std::string::npos) return fail("unknown field " + field);
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        // Stays null for an unknown key, which is then refused below along with a bad register
        // list.
        uint32_t* target = key == "in" ? &r.in : key == "out" ? &r.out : key == "keeps" ? &r.keeps
                                                                                      : nullptr;
        if (key == "flags") {
          r.flags = value;
        } else if (target == nullptr || !parse_registers(value, target)) {
          return fail("cannot read " + field);
        }
      }
      manifest->routines.push_back(r);
    } else if (kind == "blocks") {
      std::string name;
      words >> name;
      std::string pair;
      while (words >> pair) {
        const size_t slash = pair.find('/');
        ListedBlock b;
        if (slash == std::string::npos || !parse_hex16(pair.substr(0, slash), &b.ip)) {
          return fail("cannot read the block " + pair);
        }
        // For "01A0/5" the count is read from the 5. atoi gives 0 when no digits follow the slash,
        // which the next test refuses.
        b.instructions = std::atoi(pair.c_str() + slash + 1);
        if (b.instructions <= 0) return fail("cannot read the block " + pair);
        // Several lines for one routine add up, in file order.
        blocks_of[name].push_back(b);
      }
      block_lines[name] = number;
    } else if (kind == "shared") {
      std::vector<uint16_t> ips;
      std::string text;
      while (words >> text) {
        uint16_t ip = 0;
        if (!parse_hex16(text, &ip)) return fail("cannot read the IP " + text);
        ips.push_back(ip);
      }
      manifest->shared.push_back(ips);
    } else if (kind == "ip") {
      std::string text;
      uint16_t ip = 0;
      if (!(words >> text) || !parse_hex16(text, &ip)) return fail("an ip line needs an IP");
      std::string rest;
      std::getline(words, rest);
      // Lines for the same IP are joined with "; " rather than replacing each other.
      std::string& known = manifest->named[ip];
      // With nothing but blanks the start becomes rest.size(), giving an empty string;
      // substr(npos) would throw.
      known += (known.empty() ? "" : "; ") + rest.substr(rest.find_first_not_of(' ') == std::string::npos
                                                            ? rest.size()
                                                            : rest.find_first_not_of(' '));
    } else if (kind == "island") {
      std::string from, to;
      IpRange range;
      uint16_t a = 0, b = 0;
      if (!(words >> from >> to) || !parse_hex16(from, &a) || !parse_hex16(to, &b)) {
        return fail("an island needs two IPs");
      }
      range.from = a;
      // The file's end is inclusive and the range's is one past it. The sum is done in 32 bits, so
      // FFFF gives 0x10000 instead of wrapping to 0.
      range.to = uint32_t(b) + 1;
      std::getline(words, range.what);
      manifest->islands.push_back(range);
    } else {
      return fail("unknown record " + kind);
    }
  }
  // Runs after the last line because it needs every routine to be known. The pointer into routines
  // stays valid as the vector no longer grows.
  for (auto& [name, blocks] : blocks_of) {
    RoutineInfo* routine = nullptr;
    for (RoutineInfo& r : manifest->routines) {
      if (r.name == name) routine = &r;
    }
    if (routine == nullptr) {
      // Points the message back at the last blocks line for this name instead of the end of the
      // file.
      number = block_lines[name];
      return fail("blocks of an unknown routine " + name);
    }
    routine->blocks.insert(routine->blocks.end(), blocks.begin(), blocks.end());
  }
  return 1;
}

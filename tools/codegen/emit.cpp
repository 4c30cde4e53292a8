// Writing the generated sources: one file per listing with one function that holds its
// blocks, and the block list with the routine interfaces and the assembled code. A block
// whose body (comments aside) equals an earlier one's of the listing shares its code.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "tools/codegen/codegen.h"

namespace {

std::string hex4(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", unsigned(value & 0xFFFF));
  return text;
}

std::string block_label(uint16_t ip) {
  char text[16];
  std::snprintf(text, sizeof text, "block_%04x", unsigned(ip));
  return text;
}

int write_if_changed(const std::string& path, const std::string& text, std::string* error) {
  std::ifstream old(path, std::ios::binary);
  if (old) {
    std::stringstream old_text;
    old_text << old.rdbuf();
    if (old_text.str() == text) return 1;
  }
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) {
    *error = "cannot write " + path;
    return 0;
  }
  return 1;
}

// The listing's instructions of a block, for the comment above its function.
std::string block_summary(const PlannedBlock& block, const CodeImage& image) {
  std::string text;
  for (const Instruction& insn : block.instructions) {
    auto item = image.items.find(insn.ip);
    if (item == image.items.end()) continue;
    std::string line = item->second.source.text;
    const size_t semicolon = line.find(';');
    if (semicolon != std::string::npos) line = line.substr(0, semicolon);
    const size_t a = line.find_first_not_of(" \t");
    const size_t b = line.find_last_not_of(" \t\r");
    if (a == std::string::npos) continue;
    line = line.substr(a, b - a + 1);
    for (char& c : line) {
      if (c == '\t') c = ' ';
    }
    text += (text.empty() ? "" : " / ") + line;
  }
  return text;
}

// The end of a block in its listing's function: on to the block at the new IP when the
// dispatcher's loop would call it next, straight to the label of a successor the block
// names (a jump, a branch, a call, the next block), through the index switch for any other
// block of the listing (a return, an indirect jump); back to the dispatcher otherwise.
std::string chain_to_successors(const PlannedBlock& block, const std::string& function,
                                const std::map<uint16_t, std::string>& labels,
                                const std::map<uint16_t, int>& instructions) {
  std::set<uint16_t> successors;
  const Instruction& last = block.instructions.back();
  switch (last.flow) {
    case FLOW_JUMP: case FLOW_CALL: successors.insert(last.target); break;
    case FLOW_BRANCH: successors.insert(last.target); successors.insert(block.next_ip); break;
    default: if (block.falls_through) successors.insert(block.next_ip); break;
  }
  // A successor named here is reached by a near transfer or by falling through: CS is as it
  // was, and its count is known.
  std::string text;
  for (uint16_t ip : successors) {
    auto label = labels.find(ip);
    auto count = instructions.find(ip);
    if (label == labels.end() || count == instructions.end()) continue;
    text += "  if (s.ip == 0x" + hex4(ip) + ") {\n    if (block_may_chain_near(s, " + function +
            ", 0x" + hex4(ip) + ", " + std::to_string(count->second) + ")) goto " +
            label->second + ";\n    return 1;\n  }\n";
  }
  return text + "  if (!block_may_chain(s, " + function + ")) return 1;\n  goto enter;\n";
}

// The start of a listing's function: the block at IP through a dense index (IP - first
// block -> case), so that entering costs a table read and one indirect jump.
std::string block_index_switch(const std::map<uint16_t, std::string>& labels) {
  const uint16_t first = labels.begin()->first;
  const uint32_t span = uint32_t(labels.rbegin()->first) - first + 1;
  std::vector<uint16_t> index(span, 0);
  std::ostringstream cases;
  uint16_t n = 0;
  for (const auto& [ip, label] : labels) {
    n = uint16_t(n + 1);
    index[ip - first] = n;
    cases << "    case " << n << ": goto " << label << ";\n";
  }
  std::ostringstream out;
  out << "  // Case n of the switch for the block at 0x" << hex4(first) << " + i, where BLOCK_INDEX[i] = n.\n"
      << "  static const uint16_t BLOCK_INDEX[" << span << "] = {";
  for (uint32_t i = 0; i < span; ++i) {
    if (i % 16 == 0) out << "\n      ";
    out << index[i] << ",";
  }
  out << "\n  };\n"
      << "enter:\n"
      << "  switch (uint16_t(s.ip - 0x" << hex4(first) << ") < " << span
      << " ? BLOCK_INDEX[uint16_t(s.ip - 0x" << hex4(first) << ")] : 0) {\n"
      << cases.str() << "    default: return 0;  // no block of this listing starts here\n  }\n";
  return out.str();
}

// A row of a generated block table.
struct Entry {
  uint16_t ip;
  int instructions;
  uint16_t length;
  std::string function;
};

// The rows of a block table, {IP, instructions, function, length} each. (An empty table
// keeps one row of zeros: C++ has no arrays of no elements.)
std::string block_rows(const std::vector<Entry>& entries, const std::string& space) {
  std::ostringstream rows;
  for (const Entry& e : entries) {
    rows << "    {0x" << hex4(e.ip) << ", " << e.instructions << ", " << space << "::" << e.function
         << ", " << e.length << "},\n";
  }
  if (entries.empty()) rows << "    {},\n";
  return rows.str();
}

// The function of a block with a mended read: mended_block_6e12.
std::string mended_function_name(uint16_t ip) {
  char text[24];
  std::snprintf(text, sizeof text, "mended_block_%04x", unsigned(ip));
  return text;
}

// game/level/doors.asm -> level_doors: names the listing's generated file and function.
std::string listing_stem(const std::string& listing) {
  std::string name = listing;
  if (name.rfind("game/", 0) == 0) name = name.substr(5);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

}  // namespace

std::string generated_file_name(const std::string& listing) {
  return listing_stem(listing) + "_blocks.cpp";
}

int write_generated_sources(const std::string& folder, const std::string& prefix,
                            const CodeImage& image, const Manifest& manifest, const BlockPlan& plan,
                            const std::vector<std::string>& listing_files, std::string* error) {
  const std::string space = prefix + "_code";
  // One function a listing holds all its blocks, each at a label: the dispatcher enters it
  // at a block's IP through the switch, and a block that ends where another of them starts
  // runs straight on into it when the dispatcher's loop would have called that block next
  // (block_may_chain), so a loop of small blocks does not go back to the dispatcher at
  // every block. A block whose body (comments aside) equals an earlier one's in the same
  // listing shares its label.
  struct Listing {
    std::string function;
    std::map<uint16_t, std::string> labels;  // the label of every block IP
    std::ostringstream bodies;
    std::map<std::string, std::string> label_by_body;  // body without comments -> label
    std::ostringstream mended_functions;     // the blocks with a mended read
    std::set<std::string> read_functions;    // the declarations of their read functions
  };
  std::map<std::string, Listing> listings;
  for (const std::string& listing : listing_files) {
    listings[listing].function = "blocks_" + listing_stem(listing);
  }
  std::vector<Entry> entries;
  std::vector<Entry> mended_entries;
  std::set<uint16_t> mended_reads_placed;
  std::string untranslated;
  const std::string block_end = "  return 1;\n";
  // First every block's body and label, then the bodies with their ends (which name the
  // labels of their successors).
  struct Written {
    const PlannedBlock* block;
    std::string body;
  };
  std::map<std::string, std::vector<Written>> written;  // by listing, the labelled bodies
  for (const PlannedBlock& block : plan.blocks) {
    std::string body, reason;
    std::vector<MendedRead> mended;
    if (!translate_block(block, image, &body, &reason, &mended)) {
      untranslated += "  " + reason + "\n";
      continue;
    }
    Listing& l = listings[block.file];
    if (l.function.empty()) {
      *error = "a block of " + block.file + ", which is not among the listings";
      return 0;
    }
    // A block with a mended read: a function of its own, for the mend's block list to
    // install; it neither shares its code nor runs on into another block.
    if (!mended.empty()) {
      const std::string function = mended_function_name(block.ip);
      l.mended_functions << "\n// " << hex4(block.ip) << ", mended: " << block_summary(block, image)
                         << "\nint " << function << "(CpuState& s) {\n" << body << "}\n";
      for (const MendedRead& read : mended) {
        const char* type = read.wide ? "uint16_t" : "uint8_t";
        l.read_functions.insert(std::string(type) + " " + read.function + "(" + type + " value);");
        mended_reads_placed.insert(read.ip);
      }
      mended_entries.push_back(Entry{block.ip, int(block.instructions.size()), block.length, function});
      continue;
    }
    const std::string key = body_without_comments(body);
    auto known = l.label_by_body.find(key);
    std::string label;
    if (known != l.label_by_body.end()) {
      label = known->second;
    } else {
      label = block_label(block.ip);
      l.label_by_body[key] = label;
      // The block's last line returns to the dispatcher: it goes on to the next block instead.
      if (body.size() < block_end.size() ||
          body.compare(body.size() - block_end.size(), block_end.size(), block_end) != 0) {
        *error = "the block at " + hex4(block.ip) + " does not end by returning";
        return 0;
      }
      body.resize(body.size() - block_end.size());
      written[block.file].push_back(Written{&block, body});
    }
    l.labels[block.ip] = label;
    entries.push_back(Entry{block.ip, int(block.instructions.size()), block.length, l.function});
  }
  std::map<uint16_t, int> instructions;  // of every block, by IP
  for (const PlannedBlock& block : plan.blocks) instructions[block.ip] = int(block.instructions.size());
  for (auto& [file, bodies] : written) {
    Listing& l = listings[file];
    for (const Written& w : bodies) {
      l.bodies << "\n// " << hex4(w.block->ip) << ": " << block_summary(*w.block, image) << "\n"
               << block_label(w.block->ip) << ": {\n"
               << w.body << chain_to_successors(*w.block, l.function, l.labels, instructions)
               << "}\n";
    }
  }
  if (!untranslated.empty()) {
    *error = "blocks without a translation:\n" + untranslated;
    return 0;
  }
  for (const auto& [ip, function] : image.mended_reads) {
    if (!mended_reads_placed.count(ip)) {
      *error = "the mended read at " + hex4(ip) + " (" + function + ") is no instruction of a block";
      return 0;
    }
  }
  std::vector<std::string> functions;
  for (auto& [listing, l] : listings) {
    std::ostringstream out;
    out << "// Generated by gk-codegen from " << listing
        << ": do not edit. The listing's basic blocks, one\n"
           "// statement an instruction (cpu/block.h), in one function entered at a block's IP.\n"
           "#include \"cpu/block.h\"\n";
    if (!l.read_functions.empty()) {
      out << "\n// Written by hand where the game's code reads amiss: what the blocks below use of\n"
             "// the value a mended read gives.\n";
      for (const std::string& declaration : l.read_functions) out << declaration << "\n";
    }
    out << "\nnamespace " << space << " {\n";
    if (!l.label_by_body.empty()) {
      functions.push_back(l.function);
      out << "\nint " << l.function << "(CpuState& s) {\n"
          << block_index_switch(l.labels) << l.bodies.str() << "}\n";
    }
    out << l.mended_functions.str();
    out << "\n}  // namespace " << space << "\n";
    if (!write_if_changed(folder + "/" + generated_file_name(listing), out.str(), error)) return 0;
  }

  // The block list, the routine interfaces and the code.
  std::ostringstream list;
  list << "// Generated by gk-codegen from the game's listings: do not edit.\n"
          "#include \"game/code_listing.h\"\n\nnamespace "
       << space << " {\n";
  for (const std::string& name : functions) list << "int " << name << "(CpuState& s);\n";
  for (const Entry& e : mended_entries) list << "int " << e.function << "(CpuState& s);\n";
  list << "}  // namespace " << space << "\n\n"
          "namespace {\nconst BlockListEntry blocks[] = {\n";
  list << block_rows(entries, space);
  list << "};\n}  // namespace\n\n"
          "extern const BlockList "
       << prefix << "_listing_block_list = {\"listings\", blocks, " << entries.size() << "};\n\n";
  list << "extern const BlockListEntry " << prefix << "_mended_blocks[] = {\n"
       << block_rows(mended_entries, space) << "};\nextern const size_t " << prefix
       << "_mended_block_count = " << mended_entries.size() << ";\n\n";
  list << "extern const RoutineInterface " << prefix << "_routine_interfaces[] = {\n";
  for (const RoutineInfo& r : manifest.routines) {
    list << "    {0x" << hex4(r.entry) << ", \"" << r.name << "\", 0x" << std::hex << r.in
         << "u, 0x" << r.out << "u, 0x" << r.keeps << "u" << std::dec << "},\n";
  }
  if (manifest.routines.empty()) list << "    {},\n";
  list << "};\nextern const size_t " << prefix << "_routine_interface_count = "
       << manifest.routines.size() << ";\n\n";
  uint32_t end = 0;
  for (uint32_t at = 0; at < image.placed.size(); ++at) {
    if (image.placed[at]) end = at + 1;
  }
  list << "extern const size_t " << prefix << "_code_listing_size = " << end << ";\n";
  list << "extern const uint8_t " << prefix << "_code_listing[" << (end == 0 ? 1 : end) << "] = {";
  for (uint32_t at = 0; at < end; ++at) {
    if (at % 16 == 0) list << "\n    ";
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X,", unsigned(image.bytes[at]));
    list << byte;
  }
  list << "\n};\n";
  return write_if_changed(folder + "/generated_blocks.cpp", list.str(), error);
}

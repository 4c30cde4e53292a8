// The basic blocks of the listings, and the fit check.
//
// A block starts at every routine entry, every IP the manifest knows (a listed block, a
// named IP), every target of a direct jump, branch or call, every word of a jump table, and
// the instruction after every transfer, port access (IN, OUT, INS, OUTS), STI, POPF and HLT
// (the return address of a call or INT included). It ends after a transfer, a port access,
// STI, POPF or HLT, or before the next start. No block starts in code the interpreter keeps
// (`interpreted`).
#include <algorithm>
#include <cstdio>

#include "tools/codegen/codegen.h"

namespace {

std::string hex4(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", unsigned(value & 0xFFFF));
  return text;
}

std::string where(const SourceLine& source) {
  return source.file + ":" + std::to_string(source.line);
}

int in_ranges(const std::vector<IpRange>& ranges, uint16_t ip) {
  for (const IpRange& r : ranges) {
    if (ip >= r.from && ip < r.to) return 1;
  }
  return 0;
}

// The IPs a listed block covers: its instructions decoded one after the other.
std::vector<uint16_t> listed_extent(const BlockPlan& plan, const ListedBlock& listed) {
  std::vector<uint16_t> ips;
  uint16_t ip = listed.ip;
  for (int i = 0; i < listed.instructions; ++i) {
    auto found = plan.instructions.find(ip);
    if (found == plan.instructions.end()) break;
    ips.push_back(ip);
    ip = uint16_t(ip + found->second.length);
  }
  return ips;
}

}  // namespace

void plan_blocks(const CodeImage& image, const Manifest& manifest, BlockPlan* plan) {
  *plan = BlockPlan();
  // Every instruction of every code line (a line that holds two has both).
  for (const auto& [ip, item] : image.items) {
    if (!item.is_code) continue;
    uint16_t at = ip;
    while (uint32_t(at) < uint32_t(ip) + item.length) {
      Instruction insn;
      if (!decode_instruction(image.bytes.data(), at, &insn) || insn.length == 0) break;
      plan->instructions[at] = insn;
      at = uint16_t(at + insn.length);
      if (at < ip) break;  // wrapped
    }
  }
  auto is_instruction = [&](uint16_t ip) { return plan->instructions.count(ip) != 0; };
  auto add_start = [&](uint16_t ip) {
    if (is_instruction(ip) && !in_ranges(image.interpreted, ip)) plan->starts.insert(ip);
  };

  // Listed blocks: their inner IPs are no starts for the named IPs that fall there.
  std::set<uint16_t> inside_listed;
  for (const RoutineInfo& r : manifest.routines) {
    for (const ListedBlock& b : r.blocks) {
      const std::vector<uint16_t> extent = listed_extent(*plan, b);
      for (size_t i = 1; i < extent.size(); ++i) inside_listed.insert(extent[i]);
      add_start(b.ip);
    }
    add_start(r.entry);
  }
  for (const auto& [name, ip] : image.routines) add_start(ip);
  for (const auto& [ip, what] : manifest.named) {
    if (!inside_listed.count(ip)) add_start(ip);
  }
  for (const auto& ips : manifest.shared) {
    for (uint16_t ip : ips) add_start(ip);
  }
  for (const IpRange& table : image.jump_tables) {
    for (uint32_t at = table.from; at + 1 < table.to; at += 2) {
      add_start(uint16_t(image.bytes[at] | (image.bytes[at + 1] << 8)));
    }
  }
  for (const auto& [ip, insn] : plan->instructions) {
    if (!ends_translated_block(insn)) continue;
    if (insn.flow == FLOW_JUMP || insn.flow == FLOW_BRANCH || insn.flow == FLOW_CALL) {
      add_start(insn.target);
    }
    add_start(uint16_t(ip + insn.length));
  }

  // The blocks.
  for (uint16_t start : plan->starts) {
    PlannedBlock block;
    block.ip = start;
    uint16_t ip = start;
    for (;;) {
      const Instruction& insn = plan->instructions.at(ip);
      block.instructions.push_back(insn);
      block.length = uint16_t(block.length + insn.length);
      const uint16_t next = uint16_t(ip + insn.length);
      block.next_ip = next;
      if (ends_translated_block(insn)) {
        block.falls_through = insn.flow == FLOW_NEXT || insn.flow == FLOW_IRQ_CHECK || insn.flow == FLOW_HALT;
        break;
      }
      if (plan->starts.count(next) || !is_instruction(next) || in_ranges(image.interpreted, next) ||
          next < ip) {
        block.falls_through = 1;
        break;
      }
      ip = next;
    }
    auto item = image.items.upper_bound(start);
    if (item != image.items.begin()) --item;
    block.file = item->second.source.file;
    plan->blocks.push_back(block);
  }
}

std::vector<std::string> fit_check(const CodeImage& image, const Manifest& manifest,
                                   const BlockPlan& plan) {
  std::vector<std::string> problems = image.problems;
  auto item_at = [&](uint16_t ip) -> const ListingItem* {
    auto it = image.items.upper_bound(ip);
    if (it == image.items.begin()) return nullptr;
    --it;
    if (uint32_t(ip) >= uint32_t(it->first) + it->second.length) return nullptr;
    return &it->second;
  };

  // The listing's own assertions.
  for (const AtMark& mark : image.at_marks) {
    if (mark.asserted != mark.placed) {
      problems.push_back(hex4(mark.asserted) + ": the listing's line after `at " +
                         hex4(mark.asserted) + "` is assembled at " + hex4(mark.placed) + " (" +
                         where(mark.source) + ")");
    }
  }
  // One instruction a line.
  for (const auto& [ip, item] : image.items) {
    if (!item.is_code) continue;
    auto insn = plan.instructions.find(ip);
    if (insn == plan.instructions.end()) continue;
    if (insn->second.length != item.length) {
      problems.push_back(hex4(ip) + ": the line places " + std::to_string(item.length) +
                         " bytes but its instruction is " + std::to_string(insn->second.length) +
                         " long (a short jump out of reach becomes two instructions) (" +
                         where(item.source) + ")");
    }
  }
  // Routine entries: the listing's label where the manifest puts the routine.
  for (const RoutineInfo& r : manifest.routines) {
    auto listed = image.routines.find(r.name);
    if (listed != image.routines.end() && listed->second != r.entry) {
      problems.push_back(hex4(r.entry) + ": " + r.name + " starts at " + hex4(listed->second) +
                         " in the listing");
    }
  }

  // (a) every known IP of placed code is an instruction boundary.
  auto check_boundary = [&](uint16_t ip, const std::string& what) {
    if (!image.placed[ip]) return;  // not written yet
    if (in_ranges(image.interpreted, ip) && plan.instructions.count(ip)) return;
    if (plan.instructions.count(ip)) return;
    const ListingItem* item = item_at(ip);
    if (item == nullptr) {
      problems.push_back(hex4(ip) + " (" + what + "): no line of the listing places it");
    } else if (!item->is_code) {
      problems.push_back(hex4(ip) + " (" + what + "): falls on data at " + hex4(item->ip) + " (" +
                         where(item->source) + ")");
    } else {
      problems.push_back(hex4(ip) + " (" + what + "): falls inside the instruction assembled at " +
                         hex4(item->ip) + ", " + std::to_string(item->length) + " bytes (" +
                         where(item->source) + ")");
    }
  };
  std::set<uint16_t> listed_ips;
  std::set<uint16_t> known_entries;
  for (const RoutineInfo& r : manifest.routines) {
    check_boundary(r.entry, r.name);
    known_entries.insert(r.entry);
    for (const ListedBlock& b : r.blocks) {
      check_boundary(b.ip, r.name + " block " + hex4(b.ip) + "/" + std::to_string(b.instructions));
      listed_ips.insert(b.ip);
    }
  }
  for (const auto& [ip, what] : manifest.named) {
    check_boundary(ip, what);
    known_entries.insert(ip);
  }

  std::map<uint16_t, const PlannedBlock*> blocks_by_ip;
  for (const PlannedBlock& b : plan.blocks) blocks_by_ip[b.ip] = &b;

  // (b) every listed block has its count of instructions.
  for (const RoutineInfo& r : manifest.routines) {
    for (const ListedBlock& b : r.blocks) {
      auto block = blocks_by_ip.find(b.ip);
      if (block == blocks_by_ip.end()) continue;  // not written yet, or (a) said why
      const int count = int(block->second->instructions.size());
      if (count != b.instructions) {
        const Instruction& last = block->second->instructions.back();
        problems.push_back(hex4(b.ip) + " (" + r.name + "): listed with " +
                           std::to_string(b.instructions) + " instructions, the listing's block has " +
                           std::to_string(count) + " (its last at " + hex4(last.ip) + ", the next at " +
                           hex4(block->second->next_ip) + ")");
      }
    }
  }

  // (e) within a routine whose blocks are listed, every block start is a listed IP.
  std::map<uint16_t, std::pair<uint16_t, std::string>> inner;  // inner IP -> listed block, routine
  struct Span {
    uint16_t from;
    uint32_t to;
    std::string routine;
  };
  std::vector<Span> spans;
  for (const RoutineInfo& r : manifest.routines) {
    if (r.blocks.empty()) continue;
    uint32_t low = 0xFFFF, high = 0;
    for (const ListedBlock& b : r.blocks) {
      const std::vector<uint16_t> extent = listed_extent(plan, b);
      for (size_t i = 1; i < extent.size(); ++i) inner[extent[i]] = {b.ip, r.name};
      if (!extent.empty()) {
        low = std::min<uint32_t>(low, b.ip);
        const Instruction& last = plan.instructions.at(extent.back());
        high = std::max<uint32_t>(high, uint32_t(extent.back()) + last.length);
      }
    }
    if (low < high) spans.push_back(Span{uint16_t(low), high, r.name});
  }
  for (uint16_t start : plan.starts) {
    auto in = inner.find(start);
    if (in != inner.end() && !listed_ips.count(start)) {
      problems.push_back(hex4(start) + ": a block starts inside the listed block " +
                         hex4(in->second.first) + " of " + in->second.second);
      continue;
    }
    if (listed_ips.count(start)) continue;
    for (const Span& span : spans) {
      if (start >= span.from && start < span.to) {
        problems.push_back(hex4(start) + ": a block starts here, within " + span.routine +
                           ", but no listed block does");
        break;
      }
    }
  }

  // (d) every transfer that leaves a block goes to a block or to code the interpreter keeps
  // (or to a routine that is known but not written yet).
  auto check_successor = [&](const PlannedBlock& block, uint16_t target, const char* how) {
    if (plan.starts.count(target) || in_ranges(image.interpreted, target)) return;
    if (!image.placed[target] && known_entries.count(target)) return;
    std::string why = image.placed[target] ? "no block starts there" : "nothing is placed there";
    problems.push_back(hex4(block.ip) + ": " + how + " " + hex4(target) + ", where " + why);
  };
  for (const PlannedBlock& block : plan.blocks) {
    const Instruction& last = block.instructions.back();
    switch (last.flow) {
      case FLOW_JUMP: check_successor(block, last.target, "jumps to"); break;
      case FLOW_BRANCH:
        check_successor(block, last.target, "branches to");
        check_successor(block, block.next_ip, "goes on at");
        break;
      case FLOW_CALL:
        check_successor(block, last.target, "calls");
        check_successor(block, block.next_ip, "returns to");
        break;
      case FLOW_INDIRECT_CALL: case FLOW_FAR_CALL: case FLOW_INTERRUPT:
        check_successor(block, block.next_ip, "returns to");
        break;
      case FLOW_NEXT: case FLOW_IRQ_CHECK: case FLOW_HALT:
        check_successor(block, block.next_ip, "goes on at");
        break;
      case FLOW_INVALID:
        problems.push_back(hex4(last.ip) + ": an invalid opcode in the listing");
        break;
      default: break;
    }
  }

  // Shared bodies: the same instructions at every IP.
  for (const auto& ips : manifest.shared) {
    std::string first_body;
    uint16_t first_ip = 0;
    for (uint16_t ip : ips) {
      auto block = blocks_by_ip.find(ip);
      if (block == blocks_by_ip.end()) continue;
      std::string body, reason;
      translate_block(*block->second, image, &body, &reason);
      body = body_without_comments(body);
      if (first_body.empty()) {
        first_body = body;
        first_ip = ip;
      } else if (body != first_body) {
        problems.push_back(hex4(ip) + ": shares its body with " + hex4(first_ip) +
                           ", but the listing's instructions differ");
      }
    }
  }
  return problems;
}

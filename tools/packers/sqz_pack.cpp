/*
 * Packs bytes by one of two methods behind a common 4-byte header, with both bit streams going
 * through the same bit writer. The Huffman path turns input into literal and run symbols, then
 * builds a code tree from their counts and writes tree and codes. The LZW path walks the input
 * with a dictionary while the code writer separately tracks the width at which a reader expects
 * the next code. Writers must be started before use and flushed at the end, or the last partial
 * byte is lost.
 */
#include "tools/packers/sqz_pack.h"

#include <algorithm>
#include <map>
#include <queue>
#include <set>

void sqz_write_header(std::vector<uint8_t>* out, uint32_t unpacked_size, uint8_t method,
                      uint8_t high_bits) {
  // The size is split around the method byte: 12345h with method 10h and no high bits gives 01h,
  // 10h, 45h, 23h.
  out->push_back(uint8_t(((unpacked_size >> 16) & 0x0F) | ((high_bits & 0x0F) << 4)));
  out->push_back(method);
  out->push_back(uint8_t(unpacked_size & 0xFF));
  out->push_back(uint8_t((unpacked_size >> 8) & 0xFF));
}

void bit_writer_start(BitWriter* writer, std::vector<uint8_t>* out) {
  *writer = BitWriter{};
  writer->out = out;
}

void bit_write(BitWriter* writer, uint32_t value, int bit_count) {
  for (int i = bit_count - 1; i >= 0; i--) {
    // At most 7 bits wait here between calls, because a full byte is stored as soon as it is
    // complete.
    writer->pending = (writer->pending << 1) | ((value >> i) & 1);
    writer->pending_bits++;
    if (writer->pending_bits == 8) {
      writer->out->push_back(uint8_t(writer->pending));
      writer->pending = 0;
      writer->pending_bits = 0;
    }
  }
}

void bit_writer_flush(BitWriter* writer) {
  // Padding goes through bit_write, which stores the byte and empties the writer, so a second
  // flush adds nothing.
  if (writer->pending_bits > 0) bit_write(writer, 0, 8 - writer->pending_bits);
}

// ---- Huffman with runs ----

// Runs of 100h-form counts use a leaf per distinct count; past this many distinct counts
// the packer switches to the 101h form, which reuses the byte leaves, so the tree stays small.
static const size_t MAX_DISTINCT_RUN_COUNTS = 1024;

// Picks the shortest form that can hold the count. The last branch takes what the others cannot: a
// count of 1, counts above 7FFFh, and new counts once the set of distinct ones is full. A count
// already in the set keeps the 100h form.
static void emit_run(size_t count, std::set<uint16_t>* counts_used,
                     std::vector<uint16_t>* symbols) {
  // Counts 0 and 1 cannot use this form, since 100h and 101h are the markers of the other two. A
  // count of 5 becomes 105h.
  if (count >= 2 && count <= 255) {
    symbols->push_back(uint16_t(0x100 + count));
  } else if (count >= 256 && count <= 0x7FFF &&
             (counts_used->size() < MAX_DISTINCT_RUN_COUNTS || counts_used->count(count))) {
    counts_used->insert(uint16_t(count));
    symbols->push_back(0x100);
    symbols->push_back(uint16_t(count));
  } else {
    symbols->push_back(0x101);
    // Each half is a symbol below 100h, so it shares a leaf with the literal of that value: 8000h
    // goes out as 101h, 80h, 00h.
    symbols->push_back(uint16_t(count >> 8));
    symbols->push_back(uint16_t(count & 0xFF));
  }
}

void sqz_huffman_symbols_for(const uint8_t* data, size_t size, std::vector<uint16_t>* symbols) {
  std::set<uint16_t> counts_used;
  size_t i = 0;
  while (i < size) {
    uint8_t byte = data[i++];
    symbols->push_back(byte);
    size_t run = 0;
    while (i + run < size && data[i + run] == byte) run++;
    // The run excludes the literal just written, and i has not moved past it, so the repeats are
    // read again as literals. Four equal bytes give the literal and 103h; three give three
    // literals.
    if (run < 3) continue;  // short repeats go out as literals
    i += run;
    while (run > 0) {
      // Two count bytes hold at most FFFFh, so 65536 repeats become a run of FFFFh and a run of 1.
      size_t part = std::min<size_t>(run, 0xFFFF);
      emit_run(part, &counts_used, symbols);
      run -= part;
    }
  }
}

struct HuffmanNode {
  uint64_t weight = 0;
  uint16_t symbol = 0;
  int child[2] = {-1, -1};  // -1: a leaf
};

// Counts the symbols, joins the two lightest nodes until one root is left, numbers the inner nodes
// for the file and derives each leaf's bit path. Both failure returns come before the first byte
// is appended, so out is unchanged on 0.
int sqz_huffman_encode(const std::vector<uint16_t>& symbols, std::vector<uint8_t>* out) {
  std::map<uint16_t, uint64_t> counts;
  for (uint16_t symbol : symbols) {
    // Bit 15 of a tree word marks a leaf, which leaves 15 bits for the symbol.
    if (symbol > 0x7FFF) return 0;
    counts[symbol]++;
  }

  // Tree pairs in file order: words[2k] is bit 0 and words[2k+1] bit 1 of pair k.
  std::vector<uint16_t> words;
  std::map<uint16_t, std::vector<uint8_t>> codes;
  if (counts.size() < 2) {
    uint16_t symbol = counts.empty() ? 0 : counts.begin()->first;
    words = {uint16_t(0x8000 | symbol), uint16_t(0x8000 | symbol)};
    // A lone symbol still needs one bit per occurrence; either bit would reach the same leaf, and
    // 0 is written.
    codes[symbol] = {0};
  } else {
    std::vector<HuffmanNode> nodes;
    using Item = std::pair<uint64_t, int>;  // weight, node index (ties by creation order)
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    // The map yields symbols in ascending order, and equal weights are settled by node index, so
    // the same input gives the same tree.
    for (auto& [symbol, count] : counts) {
      HuffmanNode leaf;
      leaf.weight = count;
      leaf.symbol = symbol;
      nodes.push_back(leaf);
      queue.push({count, int(nodes.size() - 1)});
    }
    while (queue.size() > 1) {
      Item a = queue.top();
      queue.pop();
      Item b = queue.top();
      queue.pop();
      HuffmanNode inner;
      inner.weight = a.first + b.first;
      inner.child[0] = a.second;
      inner.child[1] = b.second;
      nodes.push_back(inner);
      queue.push({inner.weight, int(nodes.size() - 1)});
    }
    // Number the inner nodes breadth first, the root as pair 0.
    int root = queue.top().second;
    std::vector<int> pair_nodes = {root};
    std::vector<int> pair_of(nodes.size(), -1);
    pair_of[root] = 0;
    // The list grows while it is walked, which is what makes the numbering breadth first; an index
    // stays valid when the vector reallocates.
    for (size_t k = 0; k < pair_nodes.size(); k++) {
      for (int c : nodes[pair_nodes[k]].child) {
        if (nodes[c].child[0] >= 0) {
          pair_of[c] = int(pair_nodes.size());
          pair_nodes.push_back(c);
        }
      }
    }
    // Child offsets are 15-bit byte offsets and T is a 16-bit size.
    if (pair_nodes.size() > 0x2000) return 0;
    // A pair takes 4 bytes, so pair 3 is referred to by offset 12. With 2000h pairs the last
    // offset is 7FFCh, still clear of the leaf bit, and the tree size is 8000h.
    for (int node : pair_nodes) {
      for (int c : nodes[node].child) {
        words.push_back(nodes[c].child[0] >= 0 ? uint16_t(pair_of[c] * 4)
                                               : uint16_t(0x8000 | nodes[c].symbol));
      }
    }
    // Codes: depth-first from the root.
    std::vector<std::pair<int, std::vector<uint8_t>>> stack = {{root, {}}};
    // Each stack item carries its own path, so the order in which the children are visited does
    // not affect the codes.
    while (!stack.empty()) {
      auto [node, path] = stack.back();
      stack.pop_back();
      if (nodes[node].child[0] < 0) {
        codes[nodes[node].symbol] = path;
        continue;
      }
      for (int b = 0; b < 2; b++) {
        std::vector<uint8_t> longer = path;
        longer.push_back(uint8_t(b));
        stack.push_back({nodes[node].child[b], longer});
      }
    }
  }

  size_t tree_bytes = words.size() * 2;
  out->push_back(uint8_t(tree_bytes & 0xFF));
  out->push_back(uint8_t(tree_bytes >> 8));
  for (uint16_t word : words) {
    out->push_back(uint8_t(word & 0xFF));
    out->push_back(uint8_t(word >> 8));
  }
  BitWriter bits;
  bit_writer_start(&bits, out);
  for (uint16_t symbol : symbols) {
    for (uint8_t bit : codes[symbol]) bit_write(&bits, bit, 1);
  }
  bit_writer_flush(&bits);
  return 1;
}

int sqz_pack_huffman(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  if (size > SQZ_MAX_SIZE) return 0;
  std::vector<uint16_t> symbols;
  sqz_huffman_symbols_for(data, size, &symbols);
  std::vector<uint8_t> file;
  sqz_write_header(&file, uint32_t(size), SQZ_METHOD_HUFFMAN_RLE);
  // Symbols made from bytes cannot overflow the tree: at most 512 values below 200h plus 1024
  // counts make 1536 leaves and 1535 pairs, under the limit of 2000h.
  if (!sqz_huffman_encode(symbols, &file)) return 0;
  *out = std::move(file);
  return 1;
}

// ---- LZW ----

void lzw_writer_start(LzwCodeWriter* writer, std::vector<uint8_t>* out, int clear_code,
                      int end_code) {
  *writer = LzwCodeWriter{};
  bit_writer_start(&writer->bits, out);
  writer->clear_code = clear_code;
  writer->end_code = end_code;
}

void lzw_write_code(LzwCodeWriter* writer, int code) {
  // The code goes out at the current width before any state changes, so a clear code is still
  // written at the old width and 9 bits apply from the next code.
  bit_write(&writer->bits, uint32_t(code), writer->width);
  if (code == writer->clear_code) {
    writer->next_free = 258;
    writer->width = 9;
    writer->has_previous = 0;
    return;
  }
  if (code == writer->end_code) return;
  // The reader defines one entry per code after the first of a chain.
  if (writer->has_previous && writer->next_free < 4096) writer->next_free++;
  writer->has_previous = 1;
  // After a clear, the first code defines nothing and the next 254 raise next_free from 258 to
  // 512, so the code after those is the first of 10 bits.
  if (writer->next_free == (1 << writer->width) && writer->width < 12) writer->width++;
}

void lzw_writer_flush(LzwCodeWriter* writer) { bit_writer_flush(&writer->bits); }

// The packer's dictionary: child[code * 256 + byte] is the code of that string plus the
// byte, 0 when absent. Only the touched entries are reset at a clear.
struct LzwDictionary {
  // Zero can mean absent because new strings get codes from 258 up.
  std::vector<uint16_t> child = std::vector<uint16_t>(4096 * 256, 0);
  std::vector<uint32_t> touched;
  int next_code = 258;
};

static void lzw_dictionary_reset(LzwDictionary* dictionary) {
  for (uint32_t index : dictionary->touched) dictionary->child[index] = 0;
  dictionary->touched.clear();
  dictionary->next_code = 258;
}

// Extends the current string while the dictionary knows it, then writes its code and starts again
// at the byte that did not fit. The dictionary runs one entry ahead of the reader: three bytes 41h
// give code 41h and then 258, which the reader has not yet defined when it arrives.
static void lzw_encode_chain(const uint8_t* data, size_t size, const SqzLzwOptions& options,
                             LzwDictionary* dictionary, LzwCodeWriter* writer) {
  if (size == 0) return;
  int current = data[0];
  for (size_t i = 1; i < size; i++) {
    uint32_t index = uint32_t(current) * 256 + data[i];
    if (dictionary->child[index] != 0) {
      current = dictionary->child[index];
      continue;
    }
    lzw_write_code(writer, current);
    if (dictionary->next_code < 4096) {
      dictionary->child[index] = uint16_t(dictionary->next_code++);
      dictionary->touched.push_back(index);
    } else if (options.clear_when_full) {
      // The writer resets itself on the clear code, and the dictionary must be reset with it, or
      // later codes would name strings the reader has dropped.
      lzw_write_code(writer, options.clear_code);
      lzw_dictionary_reset(dictionary);
    }
    current = data[i];
  }
  // The loop writes a code only on a mismatch, so the last string is still waiting here.
  lzw_write_code(writer, current);
}

int sqz_pack_lzw(const uint8_t* data, size_t size, const SqzLzwOptions& options,
                 std::vector<uint8_t>* out) {
  if (size > SQZ_MAX_SIZE) return 0;
  std::vector<uint8_t> file;
  sqz_write_header(&file, uint32_t(size), SQZ_METHOD_LZW);
  LzwCodeWriter writer;
  lzw_writer_start(&writer, &file, options.clear_code, options.end_code);
  LzwDictionary dictionary;
  // A split equal to size means one chain, which covers an offset of 0 or one past the input.
  size_t split = (options.clear_at > 0 && options.clear_at < size) ? options.clear_at : size;
  lzw_encode_chain(data, split, options, &dictionary, &writer);
  if (split < size) {
    // The first chain has already written its last string, so the clear falls exactly at the split
    // offset and no string spans it.
    lzw_write_code(&writer, options.clear_code);
    lzw_dictionary_reset(&dictionary);
    lzw_encode_chain(data + split, size - split, options, &dictionary, &writer);
  }
  if (options.write_end_code) lzw_write_code(&writer, options.end_code);
  lzw_writer_flush(&writer);
  *out = std::move(file);
  return 1;
}

int sqz_pack(const uint8_t* data, size_t size, uint8_t method, int clear_code, int end_code,
             std::vector<uint8_t>* out) {
  if (method == SQZ_METHOD_HUFFMAN_RLE) return sqz_pack_huffman(data, size, out);
  if (method != SQZ_METHOD_LZW) return 0;
  SqzLzwOptions options;
  options.clear_code = clear_code;
  options.end_code = end_code;
  // A one-byte input gives 0 here, which means no clear code.
  options.clear_at = size / 2;
  return sqz_pack_lzw(data, size, options, out);
}

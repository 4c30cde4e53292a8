// The JSON reader of json.h: recursive descent over the text.
#include "tools/cpu_conformance/json.h"

#include <cstdlib>

namespace {

// Turns JSON text into a tree of JsonValue nodes and looks members up in it. json_parse sets up
// one reader, whose position, nesting depth and first error the parsing functions share.
// parse_value picks a parser by the next character, and arrays and objects call back into it for
// their elements. A function that succeeds leaves the position just behind what it consumed; a 0
// passes straight up and ends the parse.
struct JsonReader {
  const std::string& text;
  size_t pos = 0;
  std::string error;
  int depth = 0;
};

// Bounds the recursion, and so the stack use. Scalars count as a level too: 63 nested arrays
// around a number pass, 64 fail.
constexpr int MAX_DEPTH = 64;

void skip_space(JsonReader& r) {
  while (r.pos < r.text.size() && (r.text[r.pos] == ' ' || r.text[r.pos] == '\n' ||
                                   r.text[r.pos] == '\r' || r.text[r.pos] == '\t')) {
    ++r.pos;
  }
}

// Keeps only the first message; returning 0 lets callers report and give up in one statement.
int fail(JsonReader& r, const char* what) {
  if (r.error.empty()) r.error = std::string(what) + " at offset " + std::to_string(r.pos);
  return 0;
}

int expect_word(JsonReader& r, const char* word) {
  for (const char* p = word; *p; ++p, ++r.pos) {
    // The position moves with each matched letter, so for "trux" at offset 0 the error names
    // offset 3.
    if (r.pos >= r.text.size() || r.text[r.pos] != *p) return fail(r, "unknown word");
  }
  return 1;
}

int parse_value(JsonReader& r, JsonValue& out);

int parse_string(JsonReader& r, std::string& out) {
  if (r.pos >= r.text.size() || r.text[r.pos] != '"') return fail(r, "expected a string");
  ++r.pos;
  while (r.pos < r.text.size()) {
    char c = r.text[r.pos++];
    if (c == '"') return 1;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (r.pos >= r.text.size()) break;
    char e = r.text[r.pos++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        // Only the code point's low byte is kept: the files use plain ASCII.
        if (r.pos + 4 > r.text.size()) return fail(r, "short \\u escape");
        out += char(std::strtol(r.text.substr(r.pos, 4).c_str(), nullptr, 16) & 0xFF);
        r.pos += 4;
        break;
      }
      // Covers the quote, backslash and slash, which stand for themselves.
      default: out += e; break;
    }
  }
  return fail(r, "unterminated string");
}

int parse_number(JsonReader& r, JsonValue& out) {
  const char* start = r.text.c_str() + r.pos;
  char* end = nullptr;
  out.type = JsonType::number;
  // strtod finds the end of the number itself; c_str() ends in a null character, which stops it at
  // the end of the text.
  out.number = std::strtod(start, &end);
  if (end == start) return fail(r, "expected a value");
  r.pos += size_t(end - start);
  return 1;
}

int parse_array(JsonReader& r, JsonValue& out) {
  out.type = JsonType::array;
  ++r.pos;  // '['
  skip_space(r);
  if (r.pos < r.text.size() && r.text[r.pos] == ']') {
    ++r.pos;
    return 1;
  }
  for (;;) {
    out.items.emplace_back();
    // After a comma a value must follow, so "[1,]" fails here with "expected a value".
    if (!parse_value(r, out.items.back())) return 0;
    skip_space(r);
    if (r.pos >= r.text.size()) return fail(r, "unterminated array");
    char c = r.text[r.pos++];
    if (c == ']') return 1;
    if (c != ',') return fail(r, "expected , or ]");
  }
}

int parse_object(JsonReader& r, JsonValue& out) {
  out.type = JsonType::object;
  ++r.pos;  // '{'
  skip_space(r);
  if (r.pos < r.text.size() && r.text[r.pos] == '}') {
    ++r.pos;
    return 1;
  }
  for (;;) {
    skip_space(r);
    // Keys and items grow together, since json_member pairs them by index.
    out.keys.emplace_back();
    out.items.emplace_back();
    if (!parse_string(r, out.keys.back())) return 0;
    skip_space(r);
    if (r.pos >= r.text.size() || r.text[r.pos] != ':') return fail(r, "expected :");
    ++r.pos;
    if (!parse_value(r, out.items.back())) return 0;
    skip_space(r);
    if (r.pos >= r.text.size()) return fail(r, "unterminated object");
    char c = r.text[r.pos++];
    if (c == '}') return 1;
    if (c != ',') return fail(r, "expected , or }");
  }
}

int parse_value(JsonReader& r, JsonValue& out) {
  skip_space(r);
  if (r.pos >= r.text.size()) return fail(r, "unexpected end");
  if (++r.depth > MAX_DEPTH) return fail(r, "nested too deeply");
  int ok = 0;
  switch (r.text[r.pos]) {
    case '{': ok = parse_object(r, out); break;
    case '[': ok = parse_array(r, out); break;
    case '"':
      out.type = JsonType::string;
      ok = parse_string(r, out.text);
      break;
    case 't':
      out.type = JsonType::boolean;
      out.boolean = 1;
      ok = expect_word(r, "true");
      break;
    case 'f':
      out.type = JsonType::boolean;
      ok = expect_word(r, "false");
      break;
    // Leaves the node as it was constructed, type included.
    case 'n': ok = expect_word(r, "null"); break;
    default: ok = parse_number(r, out); break;
  }
  --r.depth;
  return ok;
}

}  // namespace

int json_parse(const std::string& text, JsonValue& out, std::string& error) {
  JsonReader r{text, 0, {}, 0};
  // The parsers append to strings and vectors, so a reused node must be emptied first. After a
  // failure it may hold a partial tree.
  out = JsonValue{};
  if (!parse_value(r, out)) {
    error = r.error;
    return 0;
  }
  skip_space(r);
  if (r.pos != text.size()) {
    error = "text after the value at offset " + std::to_string(r.pos);
    return 0;
  }
  return 1;
}

// With duplicate keys the first one wins. The pointer refers into the object's own items, so it
// lasts only while those stay unchanged.
const JsonValue* json_member(const JsonValue& object, const char* key) {
  if (object.type != JsonType::object) return nullptr;
  for (size_t i = 0; i < object.keys.size(); ++i) {
    if (object.keys[i] == key) return &object.items[i];
  }
  return nullptr;
}

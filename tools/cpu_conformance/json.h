// A small JSON reader for the single-instruction test files: objects, arrays, strings,
// numbers, true, false, null. Enough for machine-written files; not a general library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class JsonType { null_value, boolean, number, string, array, object };

struct JsonValue {
  JsonType type = JsonType::null_value;
  double number = 0;
  int boolean = 0;
  std::string text;
  std::vector<JsonValue> items;  // array elements, or an object's member values
  std::vector<std::string> keys;  // an object's member names, in file order (items[i] is keys[i])
};

// Parses the whole text; returns 1, or 0 with a message in `error`.
int json_parse(const std::string& text, JsonValue& out, std::string& error);

// The member `key` of an object, or null when there is none (or `object` is no object).
const JsonValue* json_member(const JsonValue& object, const char* key);

// The key script of gk-headless: scan-code events queued at given frames.
//
//   # comment (also after an event)
//   FRAME press|release CODE [ext]
//
// FRAME is decimal: the event is queued after that many frames have run. CODE is the
// set-1 make code in hex (1C, 0x1C or 1Ch), 01h-7Fh; a release sets the break bit itself.
// "ext" puts the E0h prefix in front (cursor keys, right Ctrl, ...).
#include <algorithm>
#include <cctype>
#include <sstream>

#include "tools/headless/headless_driver.h"

namespace {

int parse_frame(const std::string& s, uint64_t* out) {
  if (s.empty() || s.size() > 18) return 0;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + uint64_t(c - '0');
  }
  *out = v;
  return 1;
}

int parse_code(std::string s, uint8_t* out) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = s.substr(2);
  if (!s.empty() && (s.back() == 'h' || s.back() == 'H')) s.pop_back();
  if (s.empty() || s.size() > 2) return 0;
  uint32_t v = 0;
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                      : std::tolower(c) - 'a' + 10);
  }
  if (v == 0 || v > 0x7F) return 0;
  *out = uint8_t(v);
  return 1;
}

// The longest part of a bad word a message quotes: one line of a script may be megabytes.
constexpr size_t QUOTED_BYTES = 32;

// The word in quotes for a message, cut after QUOTED_BYTES bytes (never inside a UTF-8
// character) and then marked with "...".
std::string quoted(const std::string& word) {
  size_t cut = word.size();
  if (cut > QUOTED_BYTES) {
    cut = QUOTED_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) cut--;
  }
  std::string text(1, '"');
  text.append(word, 0, cut);
  if (cut < word.size()) text.append("...");
  text.push_back('"');
  return text;
}

}  // namespace

int parse_key_script(const std::string& text, std::vector<KeyEvent>* events, std::string* error) {
  events->clear();
  std::istringstream in(text);
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    line_number++;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    KeyEvent e;
    std::string problem;
    if (w.size() < 3 || w.size() > 4) {
      problem = "expected FRAME press|release CODE [ext]";
    } else if (!parse_frame(w[0], &e.frame)) {
      problem = "bad frame number " + quoted(w[0]);
    } else if (w[1] != "press" && w[1] != "release") {
      problem = "expected press or release, not " + quoted(w[1]);
    } else if (!parse_code(w[2], &e.code)) {
      problem = "bad scan code " + quoted(w[2]) + " (hex 01-7F)";
    } else if (w.size() == 4 && w[3] != "ext") {
      problem = "expected ext, not " + quoted(w[3]);
    }
    if (!problem.empty()) {
      *error = "line " + std::to_string(line_number) + ": " + problem;
      events->clear();
      return 0;
    }
    e.pressed = w[1] == "press";
    e.extended = w.size() == 4;
    events->push_back(e);
  }
  std::stable_sort(events->begin(), events->end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  return 1;
}

// Host files: plain names, case-blind lookup in the game folder, read-only access.
//
// DOS keeps file names in upper case while a Linux folder may hold them in any case, so
// the folder is scanned and names compared without regard to ASCII case; Windows file
// systems do the same on their own. Only a name found in the listing is opened, so no
// guest text ever becomes part of a host path.
#include "pc/dos/host_files.h"

#include <cstring>
#include <string>
#include <system_error>

const char* dos_base_name(const char* name) {
  const char* base = name;
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  }
  return base;
}

static char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

int ascii_equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (ascii_upper(*a) != ascii_upper(*b)) return 0;
  }
  return *a == 0 && *b == 0;
}

// DOS and Windows reserve these names in every folder, whatever the extension, and
// ignore spaces and dots at the end of the stem: "con .txt" is the console too.
static int dos_device_name(const char* name) {
  std::string stem;
  for (const char* p = name; *p && *p != '.'; ++p) stem.push_back(ascii_upper(*p));
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  static const char* const fixed[] = {"CON", "AUX", "NUL", "PRN", "CLOCK$", "CONIN$", "CONOUT$"};
  for (const char* device : fixed) {
    if (stem == device) return 1;
  }
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
      stem[3] >= '0' && stem[3] <= '9') {
    return 1;
  }
  return 0;
}

int host_plain_file_name(const char* name) {
  if (name[0] == 0) return 0;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 0;
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') return 0;
  }
  return dos_device_name(name) ? 0 : 1;
}

// The standard library reports text it cannot convert by throwing; here that only means
// the name cannot be one we are looking for.
int host_path_from_utf8(const char* utf8, std::filesystem::path* path) {
  std::u8string text;
  for (const char* p = utf8; *p; ++p) text.push_back(char8_t(*p));
  try {
    *path = std::filesystem::path(text);
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

static int path_name_utf8(const std::filesystem::path& path, std::string* name) {
  try {
    std::u8string text = path.filename().u8string();
    name->assign(text.begin(), text.end());
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

int host_find_file(const char* folder_utf8, const char* name, std::filesystem::path* path) {
  if (!host_plain_file_name(name)) return 0;
  std::filesystem::path folder;
  if (!host_path_from_utf8(folder_utf8, &folder)) return 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return 0;
  int found = 0;
  std::string found_name;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry_name;
    if (!path_name_utf8(it->path(), &entry_name)) continue;
    if (!ascii_equal_ignoring_case(entry_name.c_str(), name)) continue;
    std::error_code status_ec;
    if (!it->is_regular_file(status_ec) || status_ec) continue;
    int exact = entry_name == name;
    if (!found || exact || (found_name != name && entry_name < found_name)) {
      *path = it->path();
      found_name = entry_name;
      found = 1;
    }
  }
  return found;
}

int host_open_file(const char* folder_utf8, const char* name, std::ifstream* file) {
  std::filesystem::path path;
  if (!host_find_file(folder_utf8, name, &path)) return 0;
  file->open(path, std::ios::in | std::ios::binary);
  return file->is_open() ? 1 : 0;
}

int64_t host_file_size(std::ifstream* file) {
  file->clear();
  file->seekg(0, std::ios::end);
  std::streamoff end = file->fail() ? -1 : std::streamoff(file->tellg());
  file->clear();
  return end < 0 ? -1 : int64_t(end);
}

size_t host_file_read_at(std::ifstream* file, uint64_t position, uint8_t* out, size_t count) {
  if (count == 0) return 0;
  file->clear();
  file->seekg(std::streamoff(position), std::ios::beg);
  if (file->fail()) {
    file->clear();
    return 0;
  }
  file->read(reinterpret_cast<char*>(out), std::streamsize(count));
  std::streamsize got = file->gcount();
  file->clear();
  return got > 0 ? size_t(got) : 0;
}

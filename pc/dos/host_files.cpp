// Host files: plain names, case-blind lookup in the game folder, read-only access.
//
// DOS keeps file names in upper case while a Linux folder may hold them in any case, so
// the folder is scanned and names compared without regard to ASCII case; Windows file
// systems do the same on their own. Only a name found in the listing is opened, so no
// guest text ever becomes part of a host path.
#include "pc/dos/host_files.h"

#include <algorithm>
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

uint64_t host_folder_scans = 0;

static std::string ascii_upper_text(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = ascii_upper(c);
  return upper;
}

// The folder's modification time; 0 when the host cannot tell.
static int folder_modified(const std::filesystem::path& folder,
                           std::filesystem::file_time_type* modified) {
  std::error_code ec;
  *modified = std::filesystem::last_write_time(folder, ec);
  return ec ? 0 : 1;
}

int folder_listing_read(FolderListing* listing, const char* folder_utf8) {
  *listing = FolderListing{};
  listing->folder_utf8 = folder_utf8;
  if (!host_path_from_utf8(folder_utf8, &listing->folder)) return 0;
  host_folder_scans += 1;
  std::error_code ec;
  // The time first: an entry added during the scan then makes the listing outdated.
  if (!folder_modified(listing->folder, &listing->modified)) return 0;
  listing->settled =
      std::filesystem::file_time_type::clock::now() - listing->modified >= FOLDER_TIME_GRANULE;
  // Without it (the host cannot resolve the folder) no file passes folder_listing_holds.
  listing->real_folder = std::filesystem::canonical(listing->folder, ec);
  std::filesystem::directory_iterator it(listing->folder, ec);
  if (ec) return 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry_name;
    if (!path_name_utf8(it->path(), &entry_name)) continue;
    listing->names[ascii_upper_text(entry_name)].push_back(entry_name);
  }
  for (auto& [upper, spellings] : listing->names) std::sort(spellings.begin(), spellings.end());
  listing->valid = 1;
  return 1;
}

int folder_listing_outdated(const FolderListing* listing, const char* folder_utf8) {
  if (!listing->valid || listing->folder_utf8 != folder_utf8) return 1;
  std::filesystem::file_time_type modified;
  if (!folder_modified(listing->folder, &modified)) return 1;
  return modified != listing->modified;
}

static int regular_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && !ec;
}

int folder_listing_find(const FolderListing* listing, const char* name,
                        std::filesystem::path* path) {
  if (!listing->valid || !host_plain_file_name(name)) return 0;
  auto it = listing->names.find(ascii_upper_text(name));
  if (it == listing->names.end()) return 0;
  const std::vector<std::string>& spellings = it->second;
  // The exact spelling first, then the others in byte order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& spelling : spellings) {
      if ((spelling == name) != (pass == 0)) continue;
      std::filesystem::path candidate;
      if (!host_path_from_utf8(spelling.c_str(), &candidate)) continue;
      candidate = listing->folder / candidate;
      if (!regular_file(candidate)) continue;
      *path = candidate;
      return 1;
    }
  }
  return 0;
}

int folder_listing_holds(const FolderListing* listing, const std::filesystem::path& path,
                         std::filesystem::path* real) {
  if (!listing->valid || listing->real_folder.empty()) return 0;
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  if (ec || !regular_file(resolved)) return 0;
  std::filesystem::path inside = resolved.lexically_relative(listing->real_folder);
  if (inside.empty() || inside == "." || *inside.begin() == "..") return 0;
  *real = resolved;
  return 1;
}

int host_find_file(const char* folder_utf8, const char* name, std::filesystem::path* path) {
  if (!host_plain_file_name(name)) return 0;
  FolderListing listing;
  if (!folder_listing_read(&listing, folder_utf8)) return 0;
  return folder_listing_find(&listing, name, path);
}

HostNameKind host_name_kind(const char* folder_utf8, const char* name) {
  if (!host_plain_file_name(name)) return HOST_NAME_ABSENT;
  FolderListing listing;
  if (!folder_listing_read(&listing, folder_utf8)) return HOST_NAME_ABSENT;
  auto it = listing.names.find(ascii_upper_text(name));
  if (it == listing.names.end()) return HOST_NAME_ABSENT;
  HostNameKind kind = HOST_NAME_ABSENT;
  for (const std::string& spelling : it->second) {
    std::filesystem::path entry;
    if (!host_path_from_utf8(spelling.c_str(), &entry)) continue;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(listing.folder / entry, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      return HOST_NAME_NOT_A_FILE;
    }
    // A link to a name that is not there, or whose way passes through a file ("not a
    // directory"), leads to nothing: the status says not_found for both. Anything else is
    // a file that did not open, or a link the host cannot follow to its end (too many
    // levels of links).
    if (status.type() != std::filesystem::file_type::not_found) kind = HOST_NAME_UNREADABLE;
  }
  return kind;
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

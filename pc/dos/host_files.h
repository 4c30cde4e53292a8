// Host files for the emulated DOS and the boot loader: a guest file name is reduced to a
// plain name, looked up in the game folder without regard to ASCII case, and opened
// read-only through a UTF-8 path (wide-character paths on Windows). The resource pack
// looks its names up with the same name helpers.
//
//   host_files.cpp
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

// The text after the last '/', '\' or ':' of `name` (the whole name when it has none).
const char* dos_base_name(const char* name);

// 1 when the two names are equal without regard to ASCII case.
int ascii_equal_ignoring_case(const char* a, const char* b);

// 1 when `name` may name a file of the game folder: not empty, not "." or "..", no path
// separator, and not a DOS device (CON, AUX, NUL, PRN, COM0-COM9, LPT0-LPT9, with or
// without an extension). Such names are refused before any host call sees them.
int host_plain_file_name(const char* name);

// A UTF-8 path in the host's own encoding (UTF-16 on Windows); 0 when the text is not
// valid UTF-8 and cannot be converted.
int host_path_from_utf8(const char* utf8, std::filesystem::path* path);

// The names in a folder, read by one scan and kept, so that lookups need no scan of their
// own: a scan costs host time in proportion to what the folder holds.
struct FolderListing {
  int valid = 0;                               // 1 after a scan that could read the folder
  std::string folder_utf8;                     // the folder as it was named
  std::filesystem::path folder;                // the same as a host path
  std::filesystem::path real_folder;           // with symbolic links resolved
  std::filesystem::file_time_type modified{};  // the folder's modification time at the scan
  // 1 when that time lay FOLDER_TIME_GRANULE or more before the scan: any change after the
  // scan then moves it. A folder changed just before the scan may change again within the
  // same tick of its clock without its time moving.
  int settled = 0;
  // Names with ASCII letters in upper case -> the entries spelt so without regard to case,
  // in byte order.
  std::unordered_map<std::string, std::vector<std::string>> names;
};

// The coarsest clock a file system keeps folder times with (FAT: 2 seconds).
constexpr std::chrono::seconds FOLDER_TIME_GRANULE{2};

// Directory scans since the process started.
extern uint64_t host_folder_scans;

// Scans the folder into `listing`; 0 (and an invalid listing) when it cannot be read.
int folder_listing_read(FolderListing* listing, const char* folder_utf8);
// 1 when the listing cannot tell what the folder `folder_utf8` holds now: it is of another
// folder or of none, or the folder's modification time has changed since the scan (entries
// were added, removed or renamed).
int folder_listing_outdated(const FolderListing* listing, const char* folder_utf8);
// Looks the plain name up: the entry with exactly this spelling wins, else the first (in
// byte order) that matches without regard to ASCII case. Only regular files count. 1 with
// the entry's path in *path.
int folder_listing_find(const FolderListing* listing, const char* name,
                        std::filesystem::path* path);
// 1 when `path` resolves, through any symbolic links, to a regular file inside the listed
// folder (or a folder below it); the resolved path in *real.
int folder_listing_holds(const FolderListing* listing, const std::filesystem::path& path,
                         std::filesystem::path* real);

// Looks the plain name `name` up in the folder `folder_utf8` by scanning it (a fresh
// listing, folder_listing_find). 1 with the entry's path in *path.
int host_find_file(const char* folder_utf8, const char* name, std::filesystem::path* path);

// What the folder holds under a plain name that host_open_file could not open.
enum HostNameKind : int {
  HOST_NAME_ABSENT = 0,      // nothing of that name (a link to nothing, or through a file,
                             // counts as nothing)
  HOST_NAME_NOT_A_FILE = 1,  // a folder, a device, a pipe (a link is followed)
  HOST_NAME_UNREADABLE = 2,  // there, but the host cannot open it: a link that leads back to
                             // itself, a file the user may not read
};
// The kind of what the folder `folder_utf8` holds under the plain name `name` (any case).
HostNameKind host_name_kind(const char* folder_utf8, const char* name);

// host_find_file, then opens the file for binary reading. 1 when open.
int host_open_file(const char* folder_utf8, const char* name, std::ifstream* file);

// Size of an open file in bytes (its end), or -1 when the host cannot tell.
int64_t host_file_size(std::ifstream* file);

// Reads up to `count` bytes at `position` into `out`; the number of bytes read (0 at or
// beyond the end of the file, or when the host read fails).
size_t host_file_read_at(std::ifstream* file, uint64_t position, uint8_t* out, size_t count);

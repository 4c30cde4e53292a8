// The DOS file table: 16 slots behind handles 5-20, each serving one file read-only
// either from the resource pack (bytes in memory) or from the game folder (a host file).
//
// Positions are kept here for both kinds and computed in 64 bits; a DOS position is a
// 32-bit number, so a seek that would land below 0 or at 4 GB or beyond is refused.
//
// The game folder is looked up in a listing kept between opens: a scan of a large folder
// on every open would let a program that keeps opening a missing file stall the host. For
// a name the listing lacks, the folder's time stamp is compared at most once per frame of
// emulated time, and the folder scanned again when the stamp moved: a file that turns up
// while the game waits for it (at its "insert disk" prompt) is found within a frame. A
// listing taken while the folder was still changing (its time stamp within the file
// system's clock tick) may miss a change that leaves the stamp where it was; such a
// listing is scanned again once per emulated second until it has settled. A program that
// keeps opening a missing file thus costs no scans once the folder is at rest. A file is
// served only when its real path lies inside the game folder: a symbolic link leads
// nowhere else.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/dos/host_files.h"
#include "pc/error_stream.h"
#include "pc/host_services.h"
#include "pc/pack.h"

struct DosFileSlot {
  uint32_t open = 0;              // the handle table: 1 while the handle is in use
  std::ifstream file;             // host file (binary, read-only), when not from the pack
  const uint8_t* data = nullptr;  // the pack entry's bytes, or null for a host file
  uint64_t size = 0;              // pack entry size
  uint64_t position = 0;          // read position
};

static DosFileSlot dos_file_slots[DOS_FILE_SLOTS];

static FolderListing game_folder_listing;
static uint64_t listing_read_cycles = 0;     // emulated time of its scan
static uint64_t listing_checked_cycles = 0;  // emulated time of the last look at the folder

constexpr uint64_t LISTING_CHECK_CYCLES = CPU_CLOCK_HZ * 1000 / FRAME_RATE_MILLIHZ;  // a frame
constexpr uint64_t LISTING_UNSETTLED_RESCAN_CYCLES = CPU_CLOCK_HZ;                   // a second

static void read_game_folder(const char* folder) {
  folder_listing_read(&game_folder_listing, folder);
  listing_read_cycles = cpu.cycles;
  listing_checked_cycles = cpu.cycles;
}

// The game folder's file `name` (a plain name) from the listing, read again when due.
static int find_in_game_folder(const char* name, std::filesystem::path* path) {
  const char* folder = game_dir_utf8();
  if (!game_folder_listing.valid || game_folder_listing.folder_utf8 != folder) {
    read_game_folder(folder);
    return folder_listing_find(&game_folder_listing, name, path);
  }
  if (folder_listing_find(&game_folder_listing, name, path)) return 1;
  if (cpu.cycles - listing_checked_cycles < LISTING_CHECK_CYCLES) return 0;
  listing_checked_cycles = cpu.cycles;
  int unsettled = !game_folder_listing.settled &&
                  cpu.cycles - listing_read_cycles >= LISTING_UNSETTLED_RESCAN_CYCLES;
  if (!unsettled && !folder_listing_outdated(&game_folder_listing, folder)) return 0;
  read_game_folder(folder);
  return folder_listing_find(&game_folder_listing, name, path);
}

// Opens the game folder's file `name` for binary reading; 1 when open. The file opened is
// the one the entry's real path names, checked to lie inside the game folder.
static int open_in_game_folder(const char* name, std::ifstream* file) {
  std::filesystem::path path, real;
  if (!find_in_game_folder(name, &path)) return 0;
  if (!folder_listing_holds(&game_folder_listing, path, &real)) return 0;
  file->open(real, std::ios::in | std::ios::binary);
  return file->is_open() ? 1 : 0;
}

static void slot_close(DosFileSlot* slot) {
  if (slot->file.is_open()) slot->file.close();
  slot->file.clear();
  slot->open = 0;
  slot->data = nullptr;
  slot->size = 0;
  slot->position = 0;
}

void dos_reset_handles() {
  for (DosFileSlot& slot : dos_file_slots) slot_close(&slot);
  game_folder_listing = FolderListing{};  // read afresh at the first open
  doslog_enabled = std::getenv("GK_DOSLOG") != nullptr ? 1 : 0;
}

static DosFileSlot* slot_for_handle(uint16_t handle) {
  if (handle < DOS_FIRST_FILE_HANDLE || handle >= DOS_FIRST_FILE_HANDLE + DOS_FILE_SLOTS) {
    return nullptr;
  }
  DosFileSlot* slot = &dos_file_slots[handle - DOS_FIRST_FILE_HANDLE];
  return slot->open ? slot : nullptr;
}

int dos_file_open(const char* name, uint16_t* result) {
  int index = 0;
  while (index < DOS_FILE_SLOTS && dos_file_slots[index].open) ++index;
  if (index == DOS_FILE_SLOTS) {
    *result = DOS_ERROR_TOO_MANY_FILES;
    return 0;
  }
  DosFileSlot* slot = &dos_file_slots[index];
  slot_close(slot);
  // Only the file name counts; it never names a folder or a device.
  const char* base = dos_base_name(name);
  const char* how = "missing";
  if (host_plain_file_name(base)) {
    size_t size = 0;
    const uint8_t* data = pack_find(name, &size);
    if (data != nullptr) {
      slot->data = data;
      slot->size = size;
      how = "pack";
    } else if (open_in_game_folder(base, &slot->file)) {
      how = "ok";
    }
  }
  if (doslog_enabled) error_stream_trace("open %s -> %s\n", name, how);
  if (slot->data == nullptr && !slot->file.is_open()) {
    slot_close(slot);
    *result = DOS_ERROR_FILE_NOT_FOUND;
    return 0;
  }
  slot->open = 1;
  *result = uint16_t(DOS_FIRST_FILE_HANDLE + index);
  return 1;
}

int dos_file_close(uint16_t handle, uint16_t* result) {
  DosFileSlot* slot = slot_for_handle(handle);
  if (slot == nullptr) {
    *result = DOS_ERROR_INVALID_HANDLE;
    return 0;
  }
  slot_close(slot);
  *result = 0;
  return 1;
}

int dos_file_write(uint16_t handle, uint16_t* result) {
  *result = slot_for_handle(handle) != nullptr ? DOS_ERROR_ACCESS_DENIED : DOS_ERROR_INVALID_HANDLE;
  return 0;
}

int dos_file_read(uint16_t handle, uint32_t linear, uint16_t count, uint16_t* result) {
  DosFileSlot* slot = slot_for_handle(handle);
  if (slot == nullptr) {
    *result = DOS_ERROR_INVALID_HANDLE;
    return 0;
  }
  static uint8_t buffer[65536];
  const uint8_t* bytes = buffer;
  size_t n = 0;
  if (slot->data != nullptr) {
    if (slot->position < slot->size) {
      uint64_t left = slot->size - slot->position;
      n = left < count ? size_t(left) : count;
      bytes = slot->data + slot->position;
    }
  } else {
    n = host_file_read_at(&slot->file, slot->position, buffer, count);
  }
  slot->position += n;
  // Byte by byte through the memory routing: a read may run into the VGA window, and
  // addresses past the top of guest memory fold like any linear access.
  for (size_t i = 0; i < n; ++i) mem_write_byte_linear(linear + uint32_t(i), bytes[i]);
  *result = uint16_t(n);
  return 1;
}

int dos_file_seek(uint16_t handle, int origin, int32_t distance, uint32_t* position,
                  uint16_t* error) {
  DosFileSlot* slot = slot_for_handle(handle);
  if (slot == nullptr) {
    *error = DOS_ERROR_INVALID_HANDLE;
    return 0;
  }
  int64_t base = 0;
  if (origin == 1) {
    base = int64_t(slot->position);
  } else if (origin != 0) {
    base = slot->data != nullptr ? int64_t(slot->size) : host_file_size(&slot->file);
    if (base < 0) {
      *error = DOS_ERROR_SEEK;
      return 0;
    }
  }
  int64_t target = base + distance;
  if (target < 0 || target > int64_t(0xFFFFFFFF)) {
    *error = DOS_ERROR_SEEK;
    return 0;
  }
  slot->position = uint64_t(target);
  *position = uint32_t(target);
  return 1;
}

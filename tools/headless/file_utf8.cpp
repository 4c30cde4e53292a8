// Files named in UTF-8. On Windows the C library's fopen reads a narrow name in the ANSI
// code page, which cannot name every file: the name goes through UTF-16 and _wfopen there.
#include <cstdio>
#include <string>

#include "tools/headless/headless_driver.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

// UTF-16 form of a UTF-8 text; 0 when the text is not valid UTF-8.
int utf8_to_wide(const char* text, std::wstring* out) {
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (length <= 0) return 0;
  out->assign(size_t(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out->data(), length) != length)
    return 0;
  out->resize(size_t(length - 1));  // without the terminator
  return 1;
}

}  // namespace

std::FILE* open_file_utf8(const char* path, const char* mode) {
  std::wstring wide_path, wide_mode;
  if (!utf8_to_wide(path, &wide_path) || !utf8_to_wide(mode, &wide_mode)) return nullptr;
  return _wfopen(wide_path.c_str(), wide_mode.c_str());
}

int wide_to_utf8(const wchar_t* text, std::string* out) {
  int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return 0;
  out->assign(size_t(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out->data(), length, nullptr,
                          nullptr) != length)
    return 0;
  out->resize(size_t(length - 1));
  return 1;
}

#else

std::FILE* open_file_utf8(const char* path, const char* mode) { return std::fopen(path, mode); }

#endif

int write_file_utf8(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = open_file_utf8(path, "wb");
  if (!f) return 0;
  size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
  int closed = std::fclose(f) == 0;
  return written == bytes.size() && closed ? 1 : 0;
}

// Placeholder until this file's owner lands it.
#include "pc/boot.h"

int boot_game(char* error, size_t error_size) { if (error_size) error[0] = 0; return 0; }
int boot_load_sqz(const uint8_t*, size_t, char* error, size_t error_size) { if (error_size) error[0] = 0; return 0; }

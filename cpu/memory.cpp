// GuestMemory: the array behind the routing of memory.h.
#include "cpu/memory.h"

alignas(64) uint8_t guest_memory[GUEST_MEMORY_SIZE];

// Scripted port reads for the game-routine tests: values handed to a routine's reads of one
// port, one a read, in place of the device's, where the emulated device never shows a state
// the routine must be seen to handle (a status bit that flips, a colour read back wrong).
// Once the values are used up the reads reach the device again. Installed as the harness
// recorder's `before` hook: bus_observer->before = scripted_port_in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/ports.h"

struct PortScript {
  uint32_t port = 0;
  std::vector<uint8_t> values;
  size_t next = 0;  // the index of the next value handed out
};

inline PortScript port_script;

inline int scripted_port_in(BusAccessKind kind, uint32_t address, uint8_t* value) {
  if (kind != BUS_PORT_IN || address != port_script.port) return 0;
  if (port_script.next >= port_script.values.size()) return 0;
  *value = port_script.values[port_script.next++];
  return 1;
}

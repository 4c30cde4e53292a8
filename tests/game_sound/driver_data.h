// The data of the game's sound driver that the tests and the benchmark place in the data
// segment themselves (the game's own values come with the user's files): the Sound
// Blaster chain's state as init_sound leaves it, and the module player's tables.
#pragma once

#include <cstdint>

// The card's ports, Sound Blaster mode, the two buffers' DMA descriptors, the buffer
// pointers' start values and the volume table.
void place_chain_state();
// The 36 periods, the step table and the effect handler table (commands 0Ah-0Fh).
void place_player_tables();

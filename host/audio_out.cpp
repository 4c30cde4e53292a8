// Placeholder: no sound device until the wave-out output lands.
#include "host/host.h"
#include "pc/host_services.h"

int audio_open() { return 0; }
void audio_push(const int16_t*, int) {}
void audio_set_mute(int) {}
void audio_shutdown() {}

// Placeholder until this file's owner lands it.
#include "pc/audio/audio.h"

AudioGenerator audio_gen;
void audio_generate(uint64_t) {}

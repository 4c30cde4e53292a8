// Entry IPs of the game's sound routines (code segment 0130h) and of its timer
// interrupt handlers, which belong to the sound driver.
#pragma once

#include <cstdint>

constexpr uint16_t PLAY_MUSIC = 0x02CC;
constexpr uint16_t TIMER_INTERRUPT_HANDLER = 0x075C;  // INT 8, 72.8 Hz
constexpr uint16_t ADVANCE_PACING_TICK = 0x07AD;
constexpr uint16_t INIT_SOUND = 0x07C9;
constexpr uint16_t SB_INTERRUPT_HANDLER = 0x204D;
constexpr uint16_t SB_KICK_PLAYBACK = 0x214E;

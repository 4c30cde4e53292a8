// Entry IPs of the game's sound routines (code segment 0130h) and of its timer
// interrupt handlers, which belong to the sound driver.
#pragma once

#include <cstdint>

constexpr uint16_t PLAY_SOUND_EFFECT = 0x0282;
constexpr uint16_t PLAY_MUSIC = 0x02CC;
constexpr uint16_t SAMPLE_TIMER_INTERRUPT_HANDLER = 0x06F6;  // INT 8, AdLib sample mode
constexpr uint16_t TIMER_INTERRUPT_HANDLER = 0x075C;         // INT 8, 72.8 Hz
constexpr uint16_t ADVANCE_PACING_TICK = 0x07AD;
constexpr uint16_t INIT_SOUND = 0x07C9;
constexpr uint16_t ADLIB_DIGITAL_SETUP = 0x0853;
constexpr uint16_t SB_DSP_WRITE = 0x1C8E;
constexpr uint16_t SB_DSP_WRITE_TIMEOUT = 0x1CA2;
constexpr uint16_t ADLIB_WRITE_REGISTER = 0x1CEB;
constexpr uint16_t DETECT_ADLIB = 0x1D22;
constexpr uint16_t INIT_SOUND_BLASTER = 0x1D6F;
constexpr uint16_t WAIT_VERTICAL_RETRACE = 0x1F70;
constexpr uint16_t SWAP_IRQ_PROBE_VECTORS = 0x1F91;
constexpr uint16_t IRQ2_PROBE_HANDLER = 0x1FCE;
constexpr uint16_t IRQ3_PROBE_HANDLER = 0x1FE4;  // no block: interpreted
constexpr uint16_t IRQ5_PROBE_HANDLER = 0x1FFA;  // no block: interpreted
constexpr uint16_t IRQ7_PROBE_HANDLER = 0x2010;
constexpr uint16_t DMA_PAGE_AND_OFFSET = 0x2026;
constexpr uint16_t SB_INTERRUPT_HANDLER = 0x204D;
constexpr uint16_t SB_KICK_PLAYBACK = 0x214E;
constexpr uint16_t MIX_MUSIC_CHANNEL = 0x218F;
constexpr uint16_t MUSIC_TICK = 0x227C;
constexpr uint16_t MUSIC_READ_NOTE = 0x2311;
constexpr uint16_t MUSIC_EFFECT_NONE = 0x2390;
constexpr uint16_t MUSIC_EFFECT_VOLUME_SLIDE = 0x2391;
constexpr uint16_t MUSIC_EFFECT_POSITION_JUMP = 0x23AA;
constexpr uint16_t MUSIC_EFFECT_SET_VOLUME = 0x23B6;
constexpr uint16_t MUSIC_EFFECT_PATTERN_BREAK = 0x23C4;
constexpr uint16_t MUSIC_EFFECT_SET_SPEED = 0x23CF;

// Ports and command bytes the game's sound driver uses: the interrupt controller, the
// timer, port B, the DMA controller's channel 1, the Sound Blaster's DSP and the AdLib.
#pragma once

#include <cstdint>

// 8259 interrupt controller.
constexpr uint16_t PIC_COMMAND = 0x20;
constexpr uint16_t PIC_MASK = 0x21;
constexpr uint8_t END_OF_INTERRUPT = 0x20;

// 8253 timer and port B.
constexpr uint16_t PIT_CHANNEL0 = 0x40;
constexpr uint16_t PIT_CHANNEL2 = 0x42;
constexpr uint16_t PIT_COMMAND = 0x43;
constexpr uint16_t SYSTEM_CONTROL = 0x61;  // bits 0-1: timer 2 gate and speaker data
constexpr uint8_t SPEAKER_BITS = 0x03;
constexpr uint16_t SAMPLE_TIMER_RELOAD = 0x008E;  // channel 0 in the AdLib sample mode: 8,402.7 Hz
constexpr uint16_t SLOW_TIMER_RELOAD = 0x4000;    // the game's own rate: 72.8 Hz

// 8237 DMA controller, channel 1.
constexpr uint16_t DMA_CHANNEL1_ADDRESS = 0x02;
constexpr uint16_t DMA_CHANNEL1_COUNT = 0x03;
constexpr uint16_t DMA_SINGLE_MASK = 0x0A;
constexpr uint16_t DMA_MODE = 0x0B;
constexpr uint16_t DMA_CLEAR_FLIP_FLOP = 0x0C;
constexpr uint16_t DMA_CHANNEL1_PAGE = 0x83;
constexpr uint8_t DMA_MASK_CHANNEL1 = 0x05;
constexpr uint8_t DMA_UNMASK_CHANNEL1 = 0x01;

// Sound Blaster DSP: port offsets from the base and commands.
constexpr uint8_t SB_RESET_OFFSET = 0x06;
constexpr uint8_t SB_READ_DATA_OFFSET = 0x0A;
constexpr uint8_t SB_WRITE_OFFSET = 0x0C;
constexpr uint8_t SB_READ_STATUS_OFFSET = 0x0E;
constexpr uint8_t DSP_BUSY = 0x80;        // write port bit 7
constexpr uint8_t DSP_DATA_READY = 0x80;  // read-buffer status bit 7
constexpr uint8_t DSP_OUTPUT_SINGLE_CYCLE = 0x14;
constexpr uint8_t DSP_TIME_CONSTANT = 0x40;
constexpr uint8_t DSP_SPEAKER_ON = 0xD1;
constexpr uint8_t DSP_SPEAKER_OFF = 0xD3;

// AdLib (OPL2): register index and data ports.
constexpr uint16_t ADLIB_ADDRESS_PORT = 0x388;  // reads give the status
constexpr uint16_t ADLIB_DATA_PORT = 0x389;

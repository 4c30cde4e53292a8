// The game's sound set-up: init_sound with the Sound Blaster path (DSP search, the IRQ
// probe by a short test transfer, the volume table, the card's vector, the DMA buffers,
// the music buffer, the effect conversion, 8403 Hz), and its services: the two DSP writes,
// the vertical-retrace wait used as a time base, the exchange of the probe vectors and
// the two probe handlers that have blocks. The AdLib routines are in adlib.cpp.
//
// init_sound (07C9):
//   07C9  push ax bx cx dx di si ds es bp / mov ax, 0B0Fh / mov ds, ax / in al, 21h
//   07D9  mov [saved_imr], al / cmp byte [cs:sound_enabled], 0 / je 0849
//   07E4  push ds / push es / mov dx, effects_file_name / call load_packed_file
//   07EC  pop es / pop ds / mov [effects_segment], ax / neg ax / add ax, [load_segment]
//         mov [effects_size_paragraphs], ax / mov si, sound_effect_table / mov cx, 11
//         xor ax, ax
//   0802  mov [si], ax / mov bx, [si+2] / add ax, bx / add si, 4 / loop 0802
//   080E  call init_sound_blaster
//   0811  jc 081B
//   0813  mov byte [cs:blaster_mode], 1 / jmp 0849
//   081B  call detect_adlib
//   081E  jc 0839
//   0820  cmp byte [cs:cpu_class], 2 / jb 0839
//   0828  call adlib_digital_setup
//   082B  mov byte [cs:adlib_mode], 1 / mov byte [cs:sound_enable_bits], 1 / jmp 0849
//   0839  mov ax, [effects_segment] / mov [load_segment], ax / mov al, 0B6h / out 43h, al
//   0843  in al, 61h
//   0845  or al, 3 / out 61h, al
//   0849  pop bp es ds si di dx cx bx ax / ret
//
// init_sound_blaster (1D6F); the DSP writes go through sb_dsp_write_timeout, a carry
// leaves for the failure exit at 1DD2:
//   1D6F  mov ax, 0B0Fh / mov ds, ax / mov dx, 216h
//   1D77  mov al, 1 / out dx, al                              ; DSP reset
//   1D7A  mov cx, 20
//   1D7D  jmp 1D7F                                            ; the delay loop
//   1D7F  loop 1D7D
//   1D81  mov al, 0 / out dx, al
//   1D84  and dl, 0F0h / or dl, 0Eh / mov cx, 2000
//   1D8D  in al, dx                                           ; read-buffer status
//   1D8E  test al, 80h / loopz 1D8D
//   1D92  jcxz 1DC7
//   1D94  and dl, 0F0h / or dl, 0Ah / in al, dx                ; read data
//   1D9B  cmp al, 0AAh / jne 1DC7
//   1D9F  and dl, 0F0h / mov [cs:sb_ports], dx / mov bx, dx / or dl, 0Ah
//         mov [cs:sb_ports+2], dx / mov dx, bx / or dl, 0Ch / mov [cs:sb_ports+4], dx
//         mov dx, bx / or dl, 0Eh / mov [cs:sb_ports+6], dx / jmp 1DD9
//   1DC7  and dl, 0F0h / add dl, 16h / cmp dl, 6Fh / jb 1D77     ; the next base
//   1DD2  mov al, [saved_imr] / out 21h, al                    ; failure exit
//   1DD7  stc / ret
//   1DD9  mov al, 53h / out 21h, al                            ; IRQ 2, 3, 5, 7 open
//   1DDD  call swap_irq_probe_vectors
//   1DE0  mov cx, 10
//   1DE3  call wait_vertical_retrace
//   1DE6  loop 1DE3
//   1DE8  mov al, 0D1h / call sb_dsp_write_timeout             ; speaker on
//   1DED  jc 1DD2
//   1DEF  mov bx, cx / mov cx, bx / mov al, 40h / call sb_dsp_write_timeout
//   1DF8  jc 1DD2
//   1DFA  mov al, 0C1h / call sb_dsp_write_timeout             ; 15,873 Hz
//   1DFF  jc 1DD2
//   1E01  mov al, 05h / out 0Ah, al                            ; DMA channel 1: 17 bytes
//   1E05  mov al, 00h / out 0Ch, al                            ; from linear address 0
//   1E09  mov al, 49h / out 0Bh, al
//   1E0D  mov al, 00h / out 02h, al
//   1E11  mov al, 00h / out 02h, al
//   1E15  mov al, 00h / out 83h, al
//   1E19  mov ax, 0010h / out 03h, al
//   1E1E  mov al, ah / out 03h, al
//   1E22  mov al, 01h / out 0Ah, al
//   1E26  mov al, 14h / call sb_dsp_write_timeout              ; 8-bit single-cycle
//   1E2B  jc 1DD2
//   1E2D  mov cx, 0010h / mov al, cl / call sb_dsp_write_timeout
//   1E35  jc 1DD2
//   1E37  mov al, ch / mov ah, al / call sb_dsp_write_timeout
//   1E3E  jc 1DD2
//   1E40  call wait_vertical_retrace
//   1E43  call wait_vertical_retrace
//   1E46  call swap_irq_probe_vectors
//   1E49  mov al, 0D3h / call sb_dsp_write_timeout             ; speaker off
//   1E4E  jc 1DD2
//   1E50  mov si, irq_probe_flags / mov cx, 8 / xor dx, dx
//   1E59  cmp byte [si], 1 / jne 1E6A
//   1E5E  or dx, dx / jz 1E65
//   1E62  jmp 1DD2                                             ; a second line answered
//   1E65  inc dx / mov di, si
//   1E6A  inc si / loop 1E59
//   1E6D  or dx, dx / jnz 1E74
//   1E71  jmp 1DD2                                             ; no line answered
//   1E74  mov cx, di / sub cx, irq_probe_flags / mov [sb_irq], cl / mov al, 0FEh
//         rol al, cl / and al, [saved_imr] / out 21h, al
//   1E86  push ds / pop es / mov di, volume_table / mov dl, 0
//   1E90  mov bl, 0
//   1E92  mov al, bl / mul dl / shr ax, 1 (six times) / stosb / inc bl / cmp bl, 64
//         jb 1E92
//   1EAA  inc dl / cmp dl, 65 / jb 1E90
//   1EB1  cli / xor ax, ax / mov es, ax / mov bl, [sb_irq] / xor bh, bh / add bl, 8
//         shl bx, 1 / shl bx, 1
//   1EC3  mov ax, [es:bx] / mov [sb_old_vector], ax / mov ax, [es:bx+2]
//         mov [sb_old_vector+2], ax / mov word [es:bx], sb_interrupt_handler
//         mov [es:bx+2], cs / sti
//   1ED6  mov dx, ds / mov cx, mix_buffer_a / call dma_page_and_offset
//   1EDE  mov [10BBh], cl / mov [10BCh], dx / mov dx, ds / mov cx, mix_buffer_b
//         call dma_page_and_offset
//   1EEE  mov [10BEh], cl / mov [10BFh], dx / test word [cs:switch_flags], 40h / jnz 1F2F
//   1EFF  mov ax, [cs:memory_top] / mov bx, ss / sub ax, bx / cmp ax, 7D00h / jae 1F23
//   1F0C  mov ax, 0003h / int 10h
//   1F11  mov ah, 09h / mov dx, music_memory_message / int 21h
//   1F18  call prompt_wait_enter
//   1F1B  or word [cs:switch_flags], 40h / jmp 1F2F
//   1F23  mov ax, [load_segment] / mov [music_segment], ax / add word [load_segment], 105Ch
//   1F2F  mov ax, [effects_size_paragraphs] / mov cl, 4 / shl ax, cl / mov cx, ax
//         mov es, [effects_segment] / xor di, di / cld
//   1F3F  mov al, [es:di] / add al, 80h / shr al, 1 / shr al, 1 / stosb / loop 1F3F
//   1F4B  or byte [cs:sound_enable_bits], 1 / mov al, 0D1h / call sb_dsp_write_timeout
//   1F56  jnc 1F5B
//   1F58  jmp 1DD2
//   1F5B  mov al, 40h / call sb_dsp_write_timeout
//   1F60  jnc 1F65
//   1F62  jmp 1DD2
//   1F65  mov al, 89h / call sb_dsp_write_timeout              ; 8,403 Hz
//   1F6A  jnc 1F6F
//   1F6C  jmp 1DD2
//   1F6F  ret                                                  ; CF = 0
//
// sb_dsp_write (1C8E), no time-out:
//   1C8E  push dx / push ax / mov dx, [cs:sb_write_port] / mov ah, al
//   1C97  in al, dx
//   1C98  test al, 80h / jnz 1C97
//   1C9C  mov al, ah / out dx, al
//   1C9F  pop ax / pop dx / ret
//
// sb_dsp_write_timeout (1CA2):
//   1CA2  push ax / push bx / push cx / push dx / mov ah, al / mov dx, [cs:sb_write_port]
//         mov bx, 10
//   1CB0  mov cx, 0FFFFh
//   1CB3  in al, dx
//   1CB4  test al, 80h / loopnz 1CB3
//   1CB8  jcxz 1CC3
//   1CBA  mov al, ah / out dx, al
//   1CBD  pop dx / pop cx / pop bx / pop ax / clc / ret
//   1CC3  dec bx / jnz 1CB0
//   1CC6  cmp byte [cs:probe_vectors_swapped], 0 / je 1CD1
//   1CCE  call swap_irq_probe_vectors
//   1CD1  mov al, [saved_imr] / out 21h, al
//   1CD6  mov ax, 0003h / int 10h
//   1CDB  mov ah, 09h / mov dx, dsp_timeout_message / int 21h
//   1CE2  call prompt_wait_enter
//   1CE5  pop dx / pop cx / pop bx / pop ax / stc / ret
//
// wait_vertical_retrace (1F70), ES = 0:
//   1F70  push ax / push dx / mov dx, [es:0463h] / add dl, 6 / mov ah, 08h / cmp dl, 0DAh
//         je 1F83
//   1F81  mov ah, 01h
//   1F83  in al, dx
//   1F84  test al, ah / jnz 1F83                               ; a retrace under way ends
//   1F88  in al, dx
//   1F89  test al, ah / jz 1F88                                ; the next one begins
//   1F8D  pop dx / pop ax / ret
//
// swap_irq_probe_vectors (1F91):
//   1F91  not byte [cs:probe_vectors_swapped] / cli
//   1F97  mov ax, 0B0Fh / mov ds, ax / xor ax, ax / mov es, ax / mov si, irq_probe_table
//         mov di, 0020h / mov cx, 8
//   1FA9  mov ax, [si] / and ax, [si+2] / cmp ax, 0FFFFh / je 1FC4
//   1FB3  mov ax, [si] / xchg ax, [es:di]
//   1FB8  mov [si], ax / mov ax, [si+2] / xchg ax, [es:di+2] / mov [si+2], ax
//   1FC4  add si, 4 / add di, 4 / loop 1FA9
//   1FCC  sti
//   1FCD  ret
//
// irq2_probe_handler (1FCE) and irq7_probe_handler (2010), same shape:
//   1FCE  push ax / push dx / mov dx, [cs:sb_status_port] / in al, dx
//   1FD6  inc byte [irq_probe_flags+2] / mov al, 20h / out 20h, al
//   1FDE  pop dx / pop ax / jmp far [irq_probe_table+8]
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/register_keep.h"
#include "game/sound/entry_points.h"
#include "game/sound/sound_blocks.h"
#include "game/sound/sound_ports.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t SB_FIRST_RESET_PORT = 0x216;  // base 210h + 6
constexpr uint8_t SB_BASE_STEP = 0x16;           // next base: (DL AND F0h) + 16h
constexpr uint8_t SB_LAST_BASE_LIMIT = 0x6F;     // bases up to 260h
constexpr uint16_t SB_RESET_DELAY_PASSES = 20;
constexpr uint16_t SB_RESET_POLLS = 2000;
constexpr uint8_t DSP_READY_BYTE = 0xAA;
constexpr uint8_t PROBE_IRQ_MASK = 0x53;  // IRQ 2, 3, 5 and 7 open
constexpr uint16_t PROBE_RETRACES = 10;
constexpr uint8_t PROBE_TIME_CONSTANT = 0xC1;      // 15,873 Hz
constexpr uint8_t SAMPLE_TIME_CONSTANT = 0x89;     // 8,403 Hz
constexpr uint8_t PROBE_DMA_MODE = 0x49;           // single, increment, read, channel 1
constexpr uint16_t PROBE_TRANSFER_COUNT = 0x0010;  // 17 bytes
constexpr uint16_t VOLUME_ROWS = 65;
constexpr uint16_t VOLUME_COLUMNS = 64;
constexpr uint16_t MUSIC_MEMORY_NEEDED = 0x7D00;  // paragraphs between SS and memory top
constexpr uint16_t DSP_WRITE_TRIES = 10;
constexpr uint16_t DSP_WRITE_POLLS = 0xFFFF;
constexpr uint16_t TIMER_CHANNEL2_SQUARE = 0xB6;  // channel 2, low then high, mode 3
constexpr uint16_t IVT_IRQ0 = 0x0020;             // interrupt-table entry 08h
constexpr uint16_t IRQ_LINES = 8;
constexpr uint16_t BIOS_CRTC_BASE_ABSOLUTE = 0x0463;  // read as ES:0463 with ES = 0
constexpr uint8_t COLOUR_STATUS_LOW = 0xDA;           // 3DAh
constexpr uint8_t COLOUR_RETRACE_BIT = 0x08;
constexpr uint8_t MONO_RETRACE_BIT = 0x01;
constexpr int VIDEO_INTERRUPT = 0x10;
constexpr int DOS_INTERRUPT = 0x21;
constexpr uint16_t VIDEO_TEXT_MODE = 0x0003;
constexpr uint8_t DOS_PRINT_STRING = 0x09;

// Block IPs inside the routines.
enum : uint16_t {
  IS_CHECK_ENABLED = 0x07D9,
  IS_LOAD = 0x07E4,
  IS_AFTER_LOAD = 0x07EC,
  IS_OFFSETS = 0x0802,
  IS_TRY_BLASTER = 0x080E,
  IS_AFTER_BLASTER = 0x0811,
  IS_BLASTER = 0x0813,
  IS_TRY_ADLIB = 0x081B,
  IS_AFTER_ADLIB = 0x081E,
  IS_CPU_CLASS = 0x0820,
  IS_ADLIB_SETUP = 0x0828,
  IS_ADLIB = 0x082B,
  IS_SPEAKER = 0x0839,
  IS_SPEAKER_GATE_READ = 0x0843,
  IS_SPEAKER_GATE = 0x0845,
  IS_DONE = 0x0849,

  SB_RESET = 0x1D77,
  SB_DELAY_COUNT = 0x1D7A,
  SB_DELAY = 0x1D7D,
  SB_DELAY_LOOP = 0x1D7F,
  SB_RESET_END = 0x1D81,
  SB_POLL_SETUP = 0x1D84,
  SB_POLL = 0x1D8D,
  SB_POLL_TEST = 0x1D8E,
  SB_POLL_DONE = 0x1D92,
  SB_READ_DATA = 0x1D94,
  SB_CHECK_AA = 0x1D9B,
  SB_FOUND = 0x1D9F,
  SB_NEXT_BASE = 0x1DC7,
  SB_FAIL = 0x1DD2,
  SB_FAIL_RET = 0x1DD7,
  SB_PROBE = 0x1DD9,
  SB_PROBE_SWAP = 0x1DDD,
  SB_RETRACE_COUNT = 0x1DE0,
  SB_RETRACE = 0x1DE3,
  SB_RETRACE_LOOP = 0x1DE6,
  SB_SPEAKER_ON = 0x1DE8,
  SB_AFTER_SPEAKER_ON = 0x1DED,
  SB_PROBE_RATE = 0x1DEF,
  SB_AFTER_RATE = 0x1DF8,
  SB_PROBE_RATE_VALUE = 0x1DFA,
  SB_AFTER_RATE_VALUE = 0x1DFF,
  SB_DMA_MASK = 0x1E01,
  SB_DMA_FLIP = 0x1E05,
  SB_DMA_MODE = 0x1E09,
  SB_DMA_ADDRESS_LOW = 0x1E0D,
  SB_DMA_ADDRESS_HIGH = 0x1E11,
  SB_DMA_PAGE = 0x1E15,
  SB_DMA_COUNT_LOW = 0x1E19,
  SB_DMA_COUNT_HIGH = 0x1E1E,
  SB_DMA_UNMASK = 0x1E22,
  SB_OUTPUT = 0x1E26,
  SB_AFTER_OUTPUT = 0x1E2B,
  SB_OUTPUT_LOW = 0x1E2D,
  SB_AFTER_OUTPUT_LOW = 0x1E35,
  SB_OUTPUT_HIGH = 0x1E37,
  SB_AFTER_OUTPUT_HIGH = 0x1E3E,
  SB_WAIT_1 = 0x1E40,
  SB_WAIT_2 = 0x1E43,
  SB_PROBE_UNSWAP = 0x1E46,
  SB_SPEAKER_OFF = 0x1E49,
  SB_AFTER_SPEAKER_OFF = 0x1E4E,
  SB_SCAN = 0x1E50,
  SB_SCAN_BYTE = 0x1E59,
  SB_SCAN_FOUND = 0x1E5E,
  SB_SCAN_SECOND = 0x1E62,
  SB_SCAN_RECORD = 0x1E65,
  SB_SCAN_NEXT = 0x1E6A,
  SB_SCAN_DONE = 0x1E6D,
  SB_SCAN_NONE = 0x1E71,
  SB_IRQ_FOUND = 0x1E74,
  SB_VOLUME = 0x1E86,
  SB_VOLUME_ROW = 0x1E90,
  SB_VOLUME_BYTE = 0x1E92,
  SB_VOLUME_NEXT_ROW = 0x1EAA,
  SB_HOOK = 0x1EB1,
  SB_HOOK_VECTOR = 0x1EC3,
  SB_DESCRIPTOR_A = 0x1ED6,
  SB_DESCRIPTOR_B = 0x1EDE,
  SB_MUSIC_BUFFER = 0x1EEE,
  SB_MUSIC_MEMORY = 0x1EFF,
  SB_NO_MEMORY = 0x1F0C,
  SB_NO_MEMORY_TEXT = 0x1F11,
  SB_NO_MEMORY_PROMPT = 0x1F18,
  SB_NO_MUSIC = 0x1F1B,
  SB_RESERVE = 0x1F23,
  SB_CONVERT = 0x1F2F,
  SB_CONVERT_BYTE = 0x1F3F,
  SB_OUTPUT_ON = 0x1F4B,
  SB_AFTER_OUTPUT_ON = 0x1F56,
  SB_OUTPUT_ON_FAIL = 0x1F58,
  SB_RATE = 0x1F5B,
  SB_AFTER_RATE_COMMAND = 0x1F60,
  SB_RATE_FAIL = 0x1F62,
  SB_RATE_VALUE = 0x1F65,
  SB_AFTER_RATE_VALUE_8403 = 0x1F6A,
  SB_RATE_VALUE_FAIL = 0x1F6C,
  SB_DONE = 0x1F6F,

  DW_POLL = 0x1C97,
  DW_TEST = 0x1C98,
  DW_WRITE = 0x1C9C,
  DW_DONE = 0x1C9F,
  DT_PASS = 0x1CB0,
  DT_POLL = 0x1CB3,
  DT_TEST = 0x1CB4,
  DT_PASS_END = 0x1CB8,
  DT_WRITE = 0x1CBA,
  DT_WRITTEN = 0x1CBD,
  DT_MISS = 0x1CC3,
  DT_FAILED = 0x1CC6,
  DT_UNSWAP = 0x1CCE,
  DT_MASK = 0x1CD1,
  DT_TEXT_MODE = 0x1CD6,
  DT_MESSAGE = 0x1CDB,
  DT_PROMPT = 0x1CE2,
  DT_FAILED_RET = 0x1CE5,

  VR_MONO = 0x1F81,
  VR_WAIT_END = 0x1F83,
  VR_TEST_END = 0x1F84,
  VR_WAIT_START = 0x1F88,
  VR_TEST_START = 0x1F89,
  VR_DONE = 0x1F8D,

  PV_SETUP = 0x1F97,
  PV_ENTRY = 0x1FA9,
  PV_SWAP_OFFSET = 0x1FB3,
  PV_SWAP_SEGMENT = 0x1FB8,
  PV_NEXT = 0x1FC4,
  PV_STI = 0x1FCC,
  PV_RET = 0x1FCD,

  IRQ2_COUNT = 0x1FD6,
  IRQ2_CHAIN = 0x1FDE,
  IRQ7_COUNT = 0x2018,
  IRQ7_CHAIN = 0x2020,
};

// `mov al, value / call sb_dsp_write_timeout`, coming back to `return_ip`.
void dsp_write_call(CpuState& s, uint8_t value, uint16_t return_ip) {
  set_lo(s.ax, value);
  call_near(s, SB_DSP_WRITE_TIMEOUT, return_ip);
}

// `jc 1DD2` after a DSP write.
int leave_on_carry(CpuState& s, uint16_t next_ip) {
  s.cycles += 1;
  s.ip = cond(s, CC_C) ? uint16_t(SB_FAIL) : next_ip;
  return 1;
}

// `mov al, value / out port, al`.

// The failure notices: text mode, the "$" message, the Enter prompt.
int text_mode_block(CpuState& s, uint16_t return_ip) {
  s.cycles += 2;
  s.ax = VIDEO_TEXT_MODE;
  int_n(s, VIDEO_INTERRUPT, return_ip);
  return 1;
}

int print_message_block(CpuState& s, uint16_t message, uint16_t return_ip) {
  s.cycles += 3;
  set_hi(s.ax, DOS_PRINT_STRING);
  s.dx = message;
  int_n(s, DOS_INTERRUPT, return_ip);
  return 1;
}

int prompt_block(CpuState& s, uint16_t return_ip) {
  s.cycles += 1;
  call_near(s, PROMPT_WAIT_ENTER, return_ip);
  return 1;
}

// ---- init_sound ----

int block_07c9(CpuState& s) {
  s.cycles += 12;
  push_nine_bp_last(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  set_lo(s.ax, in8(PIC_MASK));
  s.ip = IS_CHECK_ENABLED;
  return 1;
}

int block_07d9(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.ds, SAVED_IMR, lo(s.ax));
  cmp8(s, mem_read_byte(s.cs, SOUND_ENABLED), 0);
  s.ip = cond(s, CC_E) ? uint16_t(IS_DONE) : uint16_t(IS_LOAD);
  return 1;
}

int block_07e4(CpuState& s) {
  s.cycles += 4;
  push(s, s.ds);
  push(s, s.es);
  s.dx = EFFECTS_FILE_NAME;
  call_near(s, LOAD_PACKED_FILE, IS_AFTER_LOAD);
  return 1;
}

int block_07ec(CpuState& s) {
  s.cycles += 9;
  s.es = pop(s);
  s.ds = pop(s);
  mem_write_word(s.ds, EFFECTS_SEGMENT, s.ax);
  s.ax = neg16(s, s.ax);
  s.ax = add16(s, s.ax, mem_read_word(s.ds, LOAD_SEGMENT));
  mem_write_word(s.ds, EFFECTS_SIZE_PARAGRAPHS, s.ax);
  s.si = SOUND_EFFECT_TABLE;
  s.cx = SOUND_EFFECT_COUNT;
  s.ax = xor16(s, s.ax, s.ax);
  s.ip = IS_OFFSETS;
  return 1;
}

// 0802: one entry a pass: its offset is the running sum of the lengths before it.
int block_0802(CpuState& s) {
  s.cycles += 5;
  mem_write_word(s.ds, s.si, s.ax);
  s.bx = mem_read_word(s.ds, uint16_t(s.si + 2));
  s.ax = add16(s, s.ax, s.bx);
  s.si = add16(s, s.si, 4);
  s.ip = loop(s) ? uint16_t(IS_OFFSETS) : uint16_t(IS_TRY_BLASTER);
  return 1;
}

int block_080e(CpuState& s) {
  s.cycles += 1;
  call_near(s, INIT_SOUND_BLASTER, IS_AFTER_BLASTER);
  return 1;
}

int block_0811(CpuState& s) {
  s.cycles += 1;
  s.ip = cond(s, CC_C) ? uint16_t(IS_TRY_ADLIB) : uint16_t(IS_BLASTER);
  return 1;
}

int block_0813(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.cs, BLASTER_MODE, 1);
  s.ip = IS_DONE;
  return 1;
}

int block_081b(CpuState& s) {
  s.cycles += 1;
  call_near(s, DETECT_ADLIB, IS_AFTER_ADLIB);
  return 1;
}

int block_081e(CpuState& s) {
  s.cycles += 1;
  s.ip = cond(s, CC_C) ? uint16_t(IS_SPEAKER) : uint16_t(IS_CPU_CLASS);
  return 1;
}

int block_0820(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, CPU_CLASS), 2);
  s.ip = cond(s, CC_B) ? uint16_t(IS_SPEAKER) : uint16_t(IS_ADLIB_SETUP);
  return 1;
}

int block_0828(CpuState& s) {
  s.cycles += 1;
  call_near(s, ADLIB_DIGITAL_SETUP, IS_ADLIB);
  return 1;
}

int block_082b(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.cs, ADLIB_MODE, 1);
  mem_write_byte(s.cs, SOUND_ENABLE_BITS, 1);
  s.ip = IS_DONE;
  return 1;
}

// 0839: the PC speaker: the effects data is given up, timer channel 2 set to a square wave.
int block_0839(CpuState& s) {
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, EFFECTS_SEGMENT);
  mem_write_word(s.ds, LOAD_SEGMENT, s.ax);
  set_lo(s.ax, TIMER_CHANNEL2_SQUARE);
  out8(PIT_COMMAND, lo(s.ax));
  s.ip = IS_SPEAKER_GATE_READ;
  return 1;
}

int block_0843(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, in8(SYSTEM_CONTROL));
  s.ip = IS_SPEAKER_GATE;
  return 1;
}

int block_0845(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, or8(s, lo(s.ax), SPEAKER_BITS));
  out8(SYSTEM_CONTROL, lo(s.ax));
  s.ip = IS_DONE;
  return 1;
}

int block_0849(CpuState& s) {
  s.cycles += 10;
  pop_nine_bp_last(s);
  ret_near(s);
  return 1;
}

// ---- init_sound_blaster: the DSP search ----

int block_1d6f(CpuState& s) {
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.dx = SB_FIRST_RESET_PORT;
  s.ip = SB_RESET;
  return 1;
}

int block_1d77(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, 1);
  out8(s.dx, lo(s.ax));
  s.ip = SB_DELAY_COUNT;
  return 1;
}

int block_1d7a(CpuState& s) {
  s.cycles += 1;
  s.cx = SB_RESET_DELAY_PASSES;
  s.ip = SB_DELAY;
  return 1;
}

int block_1d7d(CpuState& s) {
  s.cycles += 1;
  s.ip = SB_DELAY_LOOP;
  return 1;
}

int block_1d7f(CpuState& s) {
  s.cycles += 1;
  s.ip = loop(s) ? uint16_t(SB_DELAY) : uint16_t(SB_RESET_END);
  return 1;
}

int block_1d81(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, 0);
  out8(s.dx, lo(s.ax));
  s.ip = SB_POLL_SETUP;
  return 1;
}

int block_1d84(CpuState& s) {
  s.cycles += 3;
  set_lo(s.dx, and8(s, lo(s.dx), 0xF0));
  set_lo(s.dx, or8(s, lo(s.dx), SB_READ_STATUS_OFFSET));
  s.cx = SB_RESET_POLLS;
  s.ip = SB_POLL;
  return 1;
}

int block_1d8d(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, in8(s.dx));
  s.ip = SB_POLL_TEST;
  return 1;
}

// 1D8E: a poll a pass, until bit 7 (data ready) or the count runs out.
int block_1d8e(CpuState& s) {
  s.cycles += 2;
  test8(s, lo(s.ax), DSP_DATA_READY);
  s.ip = loopz(s) ? uint16_t(SB_POLL) : uint16_t(SB_POLL_DONE);
  return 1;
}

int block_1d92(CpuState& s) {
  s.cycles += 1;
  s.ip = s.cx == 0 ? uint16_t(SB_NEXT_BASE) : uint16_t(SB_READ_DATA);
  return 1;
}

int block_1d94(CpuState& s) {
  s.cycles += 3;
  set_lo(s.dx, and8(s, lo(s.dx), 0xF0));
  set_lo(s.dx, or8(s, lo(s.dx), SB_READ_DATA_OFFSET));
  set_lo(s.ax, in8(s.dx));
  s.ip = SB_CHECK_AA;
  return 1;
}

int block_1d9b(CpuState& s) {
  s.cycles += 2;
  cmp8(s, lo(s.ax), DSP_READY_BYTE);
  s.ip = cond(s, CC_NE) ? uint16_t(SB_NEXT_BASE) : uint16_t(SB_FOUND);
  return 1;
}

// 1D9F: the four ports of the base that answered.
int block_1d9f(CpuState& s) {
  s.cycles += 12;
  set_lo(s.dx, and8(s, lo(s.dx), 0xF0));
  mem_write_word(s.cs, SB_BASE_PORT, s.dx);
  s.bx = s.dx;
  set_lo(s.dx, or8(s, lo(s.dx), SB_READ_DATA_OFFSET));
  mem_write_word(s.cs, SB_READ_DATA_PORT, s.dx);
  s.dx = s.bx;
  set_lo(s.dx, or8(s, lo(s.dx), SB_WRITE_OFFSET));
  mem_write_word(s.cs, SB_WRITE_PORT, s.dx);
  s.dx = s.bx;
  set_lo(s.dx, or8(s, lo(s.dx), SB_READ_STATUS_OFFSET));
  mem_write_word(s.cs, SB_STATUS_PORT, s.dx);
  s.ip = SB_PROBE;
  return 1;
}

int block_1dc7(CpuState& s) {
  s.cycles += 4;
  set_lo(s.dx, and8(s, lo(s.dx), 0xF0));
  set_lo(s.dx, add8(s, lo(s.dx), SB_BASE_STEP));
  cmp8(s, lo(s.dx), SB_LAST_BASE_LIMIT);
  s.ip = cond(s, CC_B) ? uint16_t(SB_RESET) : uint16_t(SB_FAIL);
  return 1;
}

// 1DD2: the failure exit: the interrupt mask as it was, CF = 1.
int block_1dd2(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, mem_read_byte(s.ds, SAVED_IMR));
  out8(PIC_MASK, lo(s.ax));
  s.ip = SB_FAIL_RET;
  return 1;
}

int block_1dd7(CpuState& s) {
  s.cycles += 2;
  stc(s);
  ret_near(s);
  return 1;
}

// ---- init_sound_blaster: the IRQ probe ----

int block_1dd9(CpuState& s) { return out_al_block(s, PIC_MASK, PROBE_IRQ_MASK, SB_PROBE_SWAP); }

int block_1ddd(CpuState& s) {
  s.cycles += 1;
  call_near(s, SWAP_IRQ_PROBE_VECTORS, SB_RETRACE_COUNT);
  return 1;
}

int block_1de0(CpuState& s) {
  s.cycles += 1;
  s.cx = PROBE_RETRACES;
  s.ip = SB_RETRACE;
  return 1;
}

int block_1de3(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_VERTICAL_RETRACE, SB_RETRACE_LOOP);
  return 1;
}

int block_1de6(CpuState& s) {
  s.cycles += 1;
  s.ip = loop(s) ? uint16_t(SB_RETRACE) : uint16_t(SB_SPEAKER_ON);
  return 1;
}

int block_1de8(CpuState& s) {
  s.cycles += 2;
  dsp_write_call(s, DSP_SPEAKER_ON, SB_AFTER_SPEAKER_ON);
  return 1;
}

int block_1ded(CpuState& s) { return leave_on_carry(s, SB_PROBE_RATE); }

int block_1def(CpuState& s) {
  s.cycles += 4;
  s.bx = s.cx;
  s.cx = s.bx;
  dsp_write_call(s, DSP_TIME_CONSTANT, SB_AFTER_RATE);
  return 1;
}

int block_1df8(CpuState& s) { return leave_on_carry(s, SB_PROBE_RATE_VALUE); }

int block_1dfa(CpuState& s) {
  s.cycles += 2;
  dsp_write_call(s, PROBE_TIME_CONSTANT, SB_AFTER_RATE_VALUE);
  return 1;
}

int block_1dff(CpuState& s) { return leave_on_carry(s, SB_DMA_MASK); }

// 1E01-1E22: DMA channel 1 for 17 bytes from linear address 0.
int block_1e01(CpuState& s) {
  return out_al_block(s, DMA_SINGLE_MASK, DMA_MASK_CHANNEL1, SB_DMA_FLIP);
}
int block_1e05(CpuState& s) { return out_al_block(s, DMA_CLEAR_FLIP_FLOP, 0, SB_DMA_MODE); }
int block_1e09(CpuState& s) {
  return out_al_block(s, DMA_MODE, PROBE_DMA_MODE, SB_DMA_ADDRESS_LOW);
}
int block_1e0d(CpuState& s) {
  return out_al_block(s, DMA_CHANNEL1_ADDRESS, 0, SB_DMA_ADDRESS_HIGH);
}
int block_1e11(CpuState& s) { return out_al_block(s, DMA_CHANNEL1_ADDRESS, 0, SB_DMA_PAGE); }
int block_1e15(CpuState& s) { return out_al_block(s, DMA_CHANNEL1_PAGE, 0, SB_DMA_COUNT_LOW); }

int block_1e19(CpuState& s) {
  s.cycles += 2;
  s.ax = PROBE_TRANSFER_COUNT;
  out8(DMA_CHANNEL1_COUNT, lo(s.ax));
  s.ip = SB_DMA_COUNT_HIGH;
  return 1;
}

int block_1e1e(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, hi(s.ax));
  out8(DMA_CHANNEL1_COUNT, lo(s.ax));
  s.ip = SB_DMA_UNMASK;
  return 1;
}

int block_1e22(CpuState& s) {
  return out_al_block(s, DMA_SINGLE_MASK, DMA_UNMASK_CHANNEL1, SB_OUTPUT);
}

// 1E26-1E3E: DSP 14h, 10h, 00h: the 17-byte test transfer.
int block_1e26(CpuState& s) {
  s.cycles += 2;
  dsp_write_call(s, DSP_OUTPUT_SINGLE_CYCLE, SB_AFTER_OUTPUT);
  return 1;
}

int block_1e2b(CpuState& s) { return leave_on_carry(s, SB_OUTPUT_LOW); }

int block_1e2d(CpuState& s) {
  s.cycles += 3;
  s.cx = PROBE_TRANSFER_COUNT;
  set_lo(s.ax, lo(s.cx));
  call_near(s, SB_DSP_WRITE_TIMEOUT, SB_AFTER_OUTPUT_LOW);
  return 1;
}

int block_1e35(CpuState& s) { return leave_on_carry(s, SB_OUTPUT_HIGH); }

int block_1e37(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, hi(s.cx));
  set_hi(s.ax, lo(s.ax));
  call_near(s, SB_DSP_WRITE_TIMEOUT, SB_AFTER_OUTPUT_HIGH);
  return 1;
}

int block_1e3e(CpuState& s) { return leave_on_carry(s, SB_WAIT_1); }

int block_1e40(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_VERTICAL_RETRACE, SB_WAIT_2);
  return 1;
}

int block_1e43(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_VERTICAL_RETRACE, SB_PROBE_UNSWAP);
  return 1;
}

int block_1e46(CpuState& s) {
  s.cycles += 1;
  call_near(s, SWAP_IRQ_PROBE_VECTORS, SB_SPEAKER_OFF);
  return 1;
}

int block_1e49(CpuState& s) {
  s.cycles += 2;
  dsp_write_call(s, DSP_SPEAKER_OFF, SB_AFTER_SPEAKER_OFF);
  return 1;
}

int block_1e4e(CpuState& s) { return leave_on_carry(s, SB_SCAN); }

// 1E50-1E71: exactly one line must have counted exactly one interrupt.
int block_1e50(CpuState& s) {
  s.cycles += 3;
  s.si = IRQ_PROBE_FLAGS;
  s.cx = IRQ_LINES;
  s.dx = xor16(s, s.dx, s.dx);
  s.ip = SB_SCAN_BYTE;
  return 1;
}

int block_1e59(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, s.si), 1);
  s.ip = cond(s, CC_NE) ? uint16_t(SB_SCAN_NEXT) : uint16_t(SB_SCAN_FOUND);
  return 1;
}

int block_1e5e(CpuState& s) {
  s.cycles += 2;
  s.dx = or16(s, s.dx, s.dx);
  s.ip = cond(s, CC_Z) ? uint16_t(SB_SCAN_RECORD) : uint16_t(SB_SCAN_SECOND);
  return 1;
}

int block_1e62(CpuState& s) {
  s.cycles += 1;
  s.ip = SB_FAIL;
  return 1;
}

int block_1e65(CpuState& s) {
  s.cycles += 2;
  s.dx = inc16(s, s.dx);
  s.di = s.si;
  s.ip = SB_SCAN_NEXT;
  return 1;
}

int block_1e6a(CpuState& s) {
  s.cycles += 2;
  s.si = inc16(s, s.si);
  s.ip = loop(s) ? uint16_t(SB_SCAN_BYTE) : uint16_t(SB_SCAN_DONE);
  return 1;
}

int block_1e6d(CpuState& s) {
  s.cycles += 2;
  s.dx = or16(s, s.dx, s.dx);
  s.ip = cond(s, CC_NZ) ? uint16_t(SB_IRQ_FOUND) : uint16_t(SB_SCAN_NONE);
  return 1;
}

int block_1e71(CpuState& s) {
  s.cycles += 1;
  s.ip = SB_FAIL;
  return 1;
}

// 1E74: the card's line unmasked, the others as they were.
int block_1e74(CpuState& s) {
  s.cycles += 7;
  s.cx = s.di;
  s.cx = sub16(s, s.cx, IRQ_PROBE_FLAGS);
  mem_write_byte(s.ds, SB_IRQ, lo(s.cx));
  set_lo(s.ax, 0xFE);
  set_lo(s.ax, rol8(s, lo(s.ax), lo(s.cx)));
  set_lo(s.ax, and8(s, lo(s.ax), mem_read_byte(s.ds, SAVED_IMR)));
  out8(PIC_MASK, lo(s.ax));
  s.ip = SB_VOLUME;
  return 1;
}

// ---- init_sound_blaster: the volume table, the vector, the buffers ----

int block_1e86(CpuState& s) {
  s.cycles += 4;
  push(s, s.ds);
  s.es = pop(s);
  s.di = VOLUME_TABLE;
  set_lo(s.dx, 0);
  s.ip = SB_VOLUME_ROW;
  return 1;
}

int block_1e90(CpuState& s) {
  s.cycles += 1;
  set_lo(s.bx, 0);
  s.ip = SB_VOLUME_BYTE;
  return 1;
}

// 1E92: one byte of row v (DL), column s (BL): (v * s) >> 6.
int block_1e92(CpuState& s) {
  s.cycles += 12;
  set_lo(s.ax, lo(s.bx));
  mul8(s, lo(s.dx));
  for (int i = 0; i < 6; ++i) s.ax = shr16(s, s.ax, 1);
  stosb(s);
  set_lo(s.bx, inc8(s, lo(s.bx)));
  cmp8(s, lo(s.bx), uint8_t(VOLUME_COLUMNS));
  s.ip = cond(s, CC_B) ? uint16_t(SB_VOLUME_BYTE) : uint16_t(SB_VOLUME_NEXT_ROW);
  return 1;
}

int block_1eaa(CpuState& s) {
  s.cycles += 3;
  set_lo(s.dx, inc8(s, lo(s.dx)));
  cmp8(s, lo(s.dx), uint8_t(VOLUME_ROWS));
  s.ip = cond(s, CC_B) ? uint16_t(SB_VOLUME_ROW) : uint16_t(SB_HOOK);
  return 1;
}

int block_1eb1(CpuState& s) {
  s.cycles += 8;
  cli(s);
  s.ax = xor16(s, s.ax, s.ax);
  s.es = s.ax;
  set_lo(s.bx, mem_read_byte(s.ds, SB_IRQ));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.bx, add8(s, lo(s.bx), 8));
  s.bx = shl16(s, s.bx, 1);
  s.bx = shl16(s, s.bx, 1);
  s.ip = SB_HOOK_VECTOR;
  return 1;
}

int block_1ec3(CpuState& s) {
  s.cycles += 7;
  s.ax = mem_read_word(s.es, s.bx);
  mem_write_word(s.ds, SB_OLD_VECTOR, s.ax);
  s.ax = mem_read_word(s.es, uint16_t(s.bx + 2));
  mem_write_word(s.ds, SB_OLD_VECTOR + 2, s.ax);
  mem_write_word(s.es, s.bx, SB_INTERRUPT_HANDLER);
  mem_write_word(s.es, uint16_t(s.bx + 2), s.cs);
  sti(s);
  s.ip = SB_DESCRIPTOR_A;
  return 1;
}

int block_1ed6(CpuState& s) {
  s.cycles += 3;
  s.dx = s.ds;
  s.cx = MIX_BUFFER_A;
  call_near(s, DMA_PAGE_AND_OFFSET, SB_DESCRIPTOR_B);
  return 1;
}

int block_1ede(CpuState& s) {
  s.cycles += 5;
  mem_write_byte(s.ds, DMA_DESCRIPTOR_A, lo(s.cx));
  mem_write_word(s.ds, DMA_DESCRIPTOR_A + 1, s.dx);
  s.dx = s.ds;
  s.cx = MIX_BUFFER_B;
  call_near(s, DMA_PAGE_AND_OFFSET, SB_MUSIC_BUFFER);
  return 1;
}

int block_1eee(CpuState& s) {
  s.cycles += 4;
  mem_write_byte(s.ds, DMA_DESCRIPTOR_B, lo(s.cx));
  mem_write_word(s.ds, DMA_DESCRIPTOR_B + 1, s.dx);
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_NO_MUSIC);
  s.ip = cond(s, CC_NZ) ? uint16_t(SB_CONVERT) : uint16_t(SB_MUSIC_MEMORY);
  return 1;
}

int block_1eff(CpuState& s) {
  s.cycles += 5;
  s.ax = mem_read_word(s.cs, MEMORY_TOP);
  s.bx = s.ss;
  s.ax = sub16(s, s.ax, s.bx);
  cmp16(s, s.ax, MUSIC_MEMORY_NEEDED);
  s.ip = cond(s, CC_AE) ? uint16_t(SB_RESERVE) : uint16_t(SB_NO_MEMORY);
  return 1;
}

int block_1f0c(CpuState& s) { return text_mode_block(s, SB_NO_MEMORY_TEXT); }

int block_1f11(CpuState& s) {
  return print_message_block(s, MUSIC_MEMORY_MESSAGE, SB_NO_MEMORY_PROMPT);
}

int block_1f18(CpuState& s) { return prompt_block(s, SB_NO_MUSIC); }

int block_1f1b(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.cs, SWITCH_FLAGS, or16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_NO_MUSIC));
  s.ip = SB_CONVERT;
  return 1;
}

int block_1f23(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  mem_write_word(s.ds, MUSIC_SEGMENT, s.ax);
  mem_write_word(s.ds, LOAD_SEGMENT,
                 add16(s, mem_read_word(s.ds, LOAD_SEGMENT), MUSIC_BUFFER_PARAGRAPHS));
  s.ip = SB_CONVERT;
  return 1;
}

// 1F2F: the effects data, signed 8-bit, becomes unsigned 6-bit in place.
int block_1f2f(CpuState& s) {
  s.cycles += 7;
  s.ax = mem_read_word(s.ds, EFFECTS_SIZE_PARAGRAPHS);
  set_lo(s.cx, 4);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.cx = s.ax;
  s.es = mem_read_word(s.ds, EFFECTS_SEGMENT);
  s.di = xor16(s, s.di, s.di);
  cld(s);
  s.ip = SB_CONVERT_BYTE;
  return 1;
}

int block_1f3f(CpuState& s) {
  s.cycles += 6;
  set_lo(s.ax, mem_read_byte(s.es, s.di));
  set_lo(s.ax, add8(s, lo(s.ax), 0x80));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  stosb(s);
  s.ip = loop(s) ? uint16_t(SB_CONVERT_BYTE) : uint16_t(SB_OUTPUT_ON);
  return 1;
}

int block_1f4b(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.cs, SOUND_ENABLE_BITS,
                 or8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT));
  dsp_write_call(s, DSP_SPEAKER_ON, SB_AFTER_OUTPUT_ON);
  return 1;
}

// `jnc next / jmp 1DD2`: the failure exit lies beyond a short jump.
int continue_without_carry(CpuState& s, uint16_t next_ip, uint16_t fail_ip) {
  s.cycles += 1;
  s.ip = cond(s, CC_NC) ? next_ip : fail_ip;
  return 1;
}
int jump_to_failure(CpuState& s) {
  s.cycles += 1;
  s.ip = SB_FAIL;
  return 1;
}

int block_1f56(CpuState& s) { return continue_without_carry(s, SB_RATE, SB_OUTPUT_ON_FAIL); }
int block_1f58(CpuState& s) { return jump_to_failure(s); }

int block_1f5b(CpuState& s) {
  s.cycles += 2;
  dsp_write_call(s, DSP_TIME_CONSTANT, SB_AFTER_RATE_COMMAND);
  return 1;
}

int block_1f60(CpuState& s) { return continue_without_carry(s, SB_RATE_VALUE, SB_RATE_FAIL); }
int block_1f62(CpuState& s) { return jump_to_failure(s); }

int block_1f65(CpuState& s) {
  s.cycles += 2;
  dsp_write_call(s, SAMPLE_TIME_CONSTANT, SB_AFTER_RATE_VALUE_8403);
  return 1;
}

int block_1f6a(CpuState& s) { return continue_without_carry(s, SB_DONE, SB_RATE_VALUE_FAIL); }
int block_1f6c(CpuState& s) { return jump_to_failure(s); }

// ---- sb_dsp_write ----

int block_1c8e(CpuState& s) {
  s.cycles += 4;
  push(s, s.dx);
  push(s, s.ax);
  s.dx = mem_read_word(s.cs, SB_WRITE_PORT);
  set_hi(s.ax, lo(s.ax));
  s.ip = DW_POLL;
  return 1;
}

int block_1c97(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, in8(s.dx));
  s.ip = DW_TEST;
  return 1;
}

// 1C98: the wait for the write port, without limit: a poll a pass.
int block_1c98(CpuState& s) {
  s.cycles += 2;
  test8(s, lo(s.ax), DSP_BUSY);
  s.ip = cond(s, CC_NZ) ? uint16_t(DW_POLL) : uint16_t(DW_WRITE);
  return 1;
}

int block_1c9c(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, hi(s.ax));
  out8(s.dx, lo(s.ax));
  s.ip = DW_DONE;
  return 1;
}

int block_1c9f(CpuState& s) {
  s.cycles += 3;
  s.ax = pop(s);
  s.dx = pop(s);
  ret_near(s);
  return 1;
}

// ---- sb_dsp_write_timeout ----

int block_1ca2(CpuState& s) {
  s.cycles += 7;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  set_hi(s.ax, lo(s.ax));
  s.dx = mem_read_word(s.cs, SB_WRITE_PORT);
  s.bx = DSP_WRITE_TRIES;
  s.ip = DT_PASS;
  return 1;
}

int block_1cb0(CpuState& s) {
  s.cycles += 1;
  s.cx = DSP_WRITE_POLLS;
  s.ip = DT_POLL;
  return 1;
}

int block_1cb3(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, in8(s.dx));
  s.ip = DT_TEST;
  return 1;
}

int block_1cb4(CpuState& s) {
  s.cycles += 2;
  test8(s, lo(s.ax), DSP_BUSY);
  s.ip = loopnz(s) ? uint16_t(DT_POLL) : uint16_t(DT_PASS_END);
  return 1;
}

// 1CB8: a pass that used up its polls is a miss, whatever the last poll read.
int block_1cb8(CpuState& s) {
  s.cycles += 1;
  s.ip = s.cx == 0 ? uint16_t(DT_MISS) : uint16_t(DT_WRITE);
  return 1;
}

int block_1cba(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, hi(s.ax));
  out8(s.dx, lo(s.ax));
  s.ip = DT_WRITTEN;
  return 1;
}

int block_1cbd(CpuState& s) {
  s.cycles += 6;
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  clc(s);
  ret_near(s);
  return 1;
}

int block_1cc3(CpuState& s) {
  s.cycles += 2;
  s.bx = dec16(s, s.bx);
  s.ip = cond(s, CC_NZ) ? uint16_t(DT_PASS) : uint16_t(DT_FAILED);
  return 1;
}

int block_1cc6(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, PROBE_VECTORS_SWAPPED), 0);
  s.ip = cond(s, CC_E) ? uint16_t(DT_MASK) : uint16_t(DT_UNSWAP);
  return 1;
}

int block_1cce(CpuState& s) {
  s.cycles += 1;
  call_near(s, SWAP_IRQ_PROBE_VECTORS, DT_MASK);
  return 1;
}

int block_1cd1(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, mem_read_byte(s.ds, SAVED_IMR));
  out8(PIC_MASK, lo(s.ax));
  s.ip = DT_TEXT_MODE;
  return 1;
}

int block_1cd6(CpuState& s) { return text_mode_block(s, DT_MESSAGE); }

int block_1cdb(CpuState& s) { return print_message_block(s, DSP_TIMEOUT_MESSAGE, DT_PROMPT); }

int block_1ce2(CpuState& s) { return prompt_block(s, DT_FAILED_RET); }

int block_1ce5(CpuState& s) {
  s.cycles += 6;
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  stc(s);
  ret_near(s);
  return 1;
}

// ---- wait_vertical_retrace ----

int block_1f70(CpuState& s) {
  s.cycles += 7;
  push(s, s.ax);
  push(s, s.dx);
  s.dx = mem_read_word(s.es, BIOS_CRTC_BASE_ABSOLUTE);
  set_lo(s.dx, add8(s, lo(s.dx), 6));
  set_hi(s.ax, COLOUR_RETRACE_BIT);
  cmp8(s, lo(s.dx), COLOUR_STATUS_LOW);
  s.ip = cond(s, CC_E) ? uint16_t(VR_WAIT_END) : uint16_t(VR_MONO);
  return 1;
}

int block_1f81(CpuState& s) {
  s.cycles += 1;
  set_hi(s.ax, MONO_RETRACE_BIT);
  s.ip = VR_WAIT_END;
  return 1;
}

int block_1f83(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, in8(s.dx));
  s.ip = VR_TEST_END;
  return 1;
}

int block_1f84(CpuState& s) {
  s.cycles += 2;
  test8(s, lo(s.ax), hi(s.ax));
  s.ip = cond(s, CC_NZ) ? uint16_t(VR_WAIT_END) : uint16_t(VR_WAIT_START);
  return 1;
}

int block_1f88(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, in8(s.dx));
  s.ip = VR_TEST_START;
  return 1;
}

int block_1f89(CpuState& s) {
  s.cycles += 2;
  test8(s, lo(s.ax), hi(s.ax));
  s.ip = cond(s, CC_Z) ? uint16_t(VR_WAIT_START) : uint16_t(VR_DONE);
  return 1;
}

int block_1f8d(CpuState& s) {
  s.cycles += 3;
  s.dx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- swap_irq_probe_vectors ----

int block_1f91(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.cs, PROBE_VECTORS_SWAPPED, not8(mem_read_byte(s.cs, PROBE_VECTORS_SWAPPED)));
  cli(s);
  s.ip = PV_SETUP;
  return 1;
}

int block_1f97(CpuState& s) {
  s.cycles += 7;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ax = xor16(s, s.ax, s.ax);
  s.es = s.ax;
  s.si = IRQ_PROBE_TABLE;
  s.di = IVT_IRQ0;
  s.cx = IRQ_LINES;
  s.ip = PV_ENTRY;
  return 1;
}

// 1FA9: an entry FFFF:FFFF in the probe table stays out of the exchange.
int block_1fa9(CpuState& s) {
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, s.si);
  s.ax = and16(s, s.ax, mem_read_word(s.ds, uint16_t(s.si + 2)));
  cmp16(s, s.ax, 0xFFFF);
  s.ip = cond(s, CC_E) ? uint16_t(PV_NEXT) : uint16_t(PV_SWAP_OFFSET);
  return 1;
}

int block_1fb3(CpuState& s) {
  s.cycles += 2;
  s.ax = mem_read_word(s.ds, s.si);
  const uint16_t table_word = mem_read_word(s.es, s.di);
  mem_write_word(s.es, s.di, s.ax);
  s.ax = table_word;
  s.ip = PV_SWAP_SEGMENT;
  return 1;
}

int block_1fb8(CpuState& s) {
  s.cycles += 4;
  mem_write_word(s.ds, s.si, s.ax);
  s.ax = mem_read_word(s.ds, uint16_t(s.si + 2));
  const uint16_t table_word = mem_read_word(s.es, uint16_t(s.di + 2));
  mem_write_word(s.es, uint16_t(s.di + 2), s.ax);
  s.ax = table_word;
  mem_write_word(s.ds, uint16_t(s.si + 2), s.ax);
  s.ip = PV_NEXT;
  return 1;
}

int block_1fc4(CpuState& s) {
  s.cycles += 3;
  s.si = add16(s, s.si, 4);
  s.di = add16(s, s.di, 4);
  s.ip = loop(s) ? uint16_t(PV_ENTRY) : uint16_t(PV_STI);
  return 1;
}

int block_1fcc(CpuState& s) {
  s.cycles += 1;
  sti(s);
  s.ip = PV_RET;
  return 1;
}

// ---- the probe handlers of IRQ 2 and IRQ 7 ----

// push ax / push dx / mov dx, [cs:sb_status_port] / in al, dx: the card acknowledged.
int probe_handler_entry(CpuState& s, uint16_t next_ip) {
  s.cycles += 4;
  push(s, s.ax);
  push(s, s.dx);
  s.dx = mem_read_word(s.cs, SB_STATUS_PORT);
  set_lo(s.ax, in8(s.dx));
  s.ip = next_ip;
  return 1;
}

int probe_handler_count(CpuState& s, int line, uint16_t next_ip) {
  s.cycles += 3;
  const uint16_t flag = uint16_t(IRQ_PROBE_FLAGS + line);
  mem_write_byte(s.ds, flag, inc8(s, mem_read_byte(s.ds, flag)));
  set_lo(s.ax, END_OF_INTERRUPT);
  out8(PIC_COMMAND, lo(s.ax));
  s.ip = next_ip;
  return 1;
}

// pop dx / pop ax / jmp far [irq_probe_table + 4n]: on to the vector the handler replaced.
int probe_handler_chain(CpuState& s, int line) {
  s.cycles += 3;
  s.dx = pop(s);
  s.ax = pop(s);
  const uint16_t entry = uint16_t(IRQ_PROBE_TABLE + 4 * line);
  jmp_far(s, mem_read_word(s.ds, uint16_t(entry + 2)), mem_read_word(s.ds, entry));
  return 1;
}

int block_1fce(CpuState& s) { return probe_handler_entry(s, IRQ2_COUNT); }
int block_1fd6(CpuState& s) { return probe_handler_count(s, 2, IRQ2_CHAIN); }
int block_1fde(CpuState& s) { return probe_handler_chain(s, 2); }
int block_2010(CpuState& s) { return probe_handler_entry(s, IRQ7_COUNT); }
int block_2018(CpuState& s) { return probe_handler_count(s, 7, IRQ7_CHAIN); }
int block_2020(CpuState& s) { return probe_handler_chain(s, 7); }

}  // namespace

const BlockListEntry sound_setup_blocks[] = {
    {INIT_SOUND, 12, block_07c9},
    {IS_CHECK_ENABLED, 3, block_07d9},
    {IS_LOAD, 4, block_07e4},
    {IS_AFTER_LOAD, 9, block_07ec},
    {IS_OFFSETS, 5, block_0802},
    {IS_TRY_BLASTER, 1, block_080e},
    {IS_AFTER_BLASTER, 1, block_0811},
    {IS_BLASTER, 2, block_0813},
    {IS_TRY_ADLIB, 1, block_081b},
    {IS_AFTER_ADLIB, 1, block_081e},
    {IS_CPU_CLASS, 2, block_0820},
    {IS_ADLIB_SETUP, 1, block_0828},
    {IS_ADLIB, 3, block_082b},
    {IS_SPEAKER, 4, block_0839},
    {IS_SPEAKER_GATE_READ, 1, block_0843},
    {IS_SPEAKER_GATE, 2, block_0845},
    {IS_DONE, 10, block_0849},
    {SB_DSP_WRITE, 4, block_1c8e},
    {DW_POLL, 1, block_1c97},
    {DW_TEST, 2, block_1c98},
    {DW_WRITE, 2, block_1c9c},
    {DW_DONE, 3, block_1c9f},
    {SB_DSP_WRITE_TIMEOUT, 7, block_1ca2},
    {DT_PASS, 1, block_1cb0},
    {DT_POLL, 1, block_1cb3},
    {DT_TEST, 2, block_1cb4},
    {DT_PASS_END, 1, block_1cb8},
    {DT_WRITE, 2, block_1cba},
    {DT_WRITTEN, 6, block_1cbd},
    {DT_MISS, 2, block_1cc3},
    {DT_FAILED, 2, block_1cc6},
    {DT_UNSWAP, 1, block_1cce},
    {DT_MASK, 2, block_1cd1},
    {DT_TEXT_MODE, 2, block_1cd6},
    {DT_MESSAGE, 3, block_1cdb},
    {DT_PROMPT, 1, block_1ce2},
    {DT_FAILED_RET, 6, block_1ce5},
    {INIT_SOUND_BLASTER, 3, block_1d6f},
    {SB_RESET, 2, block_1d77},
    {SB_DELAY_COUNT, 1, block_1d7a},
    {SB_DELAY, 1, block_1d7d},
    {SB_DELAY_LOOP, 1, block_1d7f},
    {SB_RESET_END, 2, block_1d81},
    {SB_POLL_SETUP, 3, block_1d84},
    {SB_POLL, 1, block_1d8d},
    {SB_POLL_TEST, 2, block_1d8e},
    {SB_POLL_DONE, 1, block_1d92},
    {SB_READ_DATA, 3, block_1d94},
    {SB_CHECK_AA, 2, block_1d9b},
    {SB_FOUND, 12, block_1d9f},
    {SB_NEXT_BASE, 4, block_1dc7},
    {SB_FAIL, 2, block_1dd2},
    {SB_FAIL_RET, 2, block_1dd7},
    {SB_PROBE, 2, block_1dd9},
    {SB_PROBE_SWAP, 1, block_1ddd},
    {SB_RETRACE_COUNT, 1, block_1de0},
    {SB_RETRACE, 1, block_1de3},
    {SB_RETRACE_LOOP, 1, block_1de6},
    {SB_SPEAKER_ON, 2, block_1de8},
    {SB_AFTER_SPEAKER_ON, 1, block_1ded},
    {SB_PROBE_RATE, 4, block_1def},
    {SB_AFTER_RATE, 1, block_1df8},
    {SB_PROBE_RATE_VALUE, 2, block_1dfa},
    {SB_AFTER_RATE_VALUE, 1, block_1dff},
    {SB_DMA_MASK, 2, block_1e01},
    {SB_DMA_FLIP, 2, block_1e05},
    {SB_DMA_MODE, 2, block_1e09},
    {SB_DMA_ADDRESS_LOW, 2, block_1e0d},
    {SB_DMA_ADDRESS_HIGH, 2, block_1e11},
    {SB_DMA_PAGE, 2, block_1e15},
    {SB_DMA_COUNT_LOW, 2, block_1e19},
    {SB_DMA_COUNT_HIGH, 2, block_1e1e},
    {SB_DMA_UNMASK, 2, block_1e22},
    {SB_OUTPUT, 2, block_1e26},
    {SB_AFTER_OUTPUT, 1, block_1e2b},
    {SB_OUTPUT_LOW, 3, block_1e2d},
    {SB_AFTER_OUTPUT_LOW, 1, block_1e35},
    {SB_OUTPUT_HIGH, 3, block_1e37},
    {SB_AFTER_OUTPUT_HIGH, 1, block_1e3e},
    {SB_WAIT_1, 1, block_1e40},
    {SB_WAIT_2, 1, block_1e43},
    {SB_PROBE_UNSWAP, 1, block_1e46},
    {SB_SPEAKER_OFF, 2, block_1e49},
    {SB_AFTER_SPEAKER_OFF, 1, block_1e4e},
    {SB_SCAN, 3, block_1e50},
    {SB_SCAN_BYTE, 2, block_1e59},
    {SB_SCAN_FOUND, 2, block_1e5e},
    {SB_SCAN_SECOND, 1, block_1e62},
    {SB_SCAN_RECORD, 2, block_1e65},
    {SB_SCAN_NEXT, 2, block_1e6a},
    {SB_SCAN_DONE, 2, block_1e6d},
    {SB_SCAN_NONE, 1, block_1e71},
    {SB_IRQ_FOUND, 7, block_1e74},
    {SB_VOLUME, 4, block_1e86},
    {SB_VOLUME_ROW, 1, block_1e90},
    {SB_VOLUME_BYTE, 12, block_1e92},
    {SB_VOLUME_NEXT_ROW, 3, block_1eaa},
    {SB_HOOK, 8, block_1eb1},
    {SB_HOOK_VECTOR, 7, block_1ec3},
    {SB_DESCRIPTOR_A, 3, block_1ed6},
    {SB_DESCRIPTOR_B, 5, block_1ede},
    {SB_MUSIC_BUFFER, 4, block_1eee},
    {SB_MUSIC_MEMORY, 5, block_1eff},
    {SB_NO_MEMORY, 2, block_1f0c},
    {SB_NO_MEMORY_TEXT, 3, block_1f11},
    {SB_NO_MEMORY_PROMPT, 1, block_1f18},
    {SB_NO_MUSIC, 2, block_1f1b},
    {SB_RESERVE, 3, block_1f23},
    {SB_CONVERT, 7, block_1f2f},
    {SB_CONVERT_BYTE, 6, block_1f3f},
    {SB_OUTPUT_ON, 3, block_1f4b},
    {SB_AFTER_OUTPUT_ON, 1, block_1f56},
    {SB_OUTPUT_ON_FAIL, 1, block_1f58},
    {SB_RATE, 2, block_1f5b},
    {SB_AFTER_RATE_COMMAND, 1, block_1f60},
    {SB_RATE_FAIL, 1, block_1f62},
    {SB_RATE_VALUE, 2, block_1f65},
    {SB_AFTER_RATE_VALUE_8403, 1, block_1f6a},
    {SB_RATE_VALUE_FAIL, 1, block_1f6c},
    {SB_DONE, 1, ret_block},
    {WAIT_VERTICAL_RETRACE, 7, block_1f70},
    {VR_MONO, 1, block_1f81},
    {VR_WAIT_END, 1, block_1f83},
    {VR_TEST_END, 2, block_1f84},
    {VR_WAIT_START, 1, block_1f88},
    {VR_TEST_START, 2, block_1f89},
    {VR_DONE, 3, block_1f8d},
    {SWAP_IRQ_PROBE_VECTORS, 2, block_1f91},
    {PV_SETUP, 7, block_1f97},
    {PV_ENTRY, 4, block_1fa9},
    {PV_SWAP_OFFSET, 2, block_1fb3},
    {PV_SWAP_SEGMENT, 4, block_1fb8},
    {PV_NEXT, 3, block_1fc4},
    {PV_STI, 1, block_1fcc},
    {PV_RET, 1, ret_block},
    {IRQ2_PROBE_HANDLER, 4, block_1fce},
    {IRQ2_COUNT, 3, block_1fd6},
    {IRQ2_CHAIN, 3, block_1fde},
    {IRQ7_PROBE_HANDLER, 4, block_2010},
    {IRQ7_COUNT, 3, block_2018},
    {IRQ7_CHAIN, 3, block_2020},
};
extern const BlockList sound_setup_block_list =
    make_block_list("sound/sound_setup", sound_setup_blocks);

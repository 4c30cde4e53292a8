// The game's own interrupt handlers of the timer's slow tick and the keyboard, and the
// routine that swaps them with the BIOS's.
//
// swap_game_interrupt_vectors (177F): exchanges the INT 8 and INT 9 vectors with the four
// words of `game_vector_table` and clears the key table; all registers and flags kept.
//   177F  push ax / push cx / push di / push si / push ds / push es
//         mov ax, 0B0Fh / mov ds, ax / mov ax, 0 / mov es, ax / pushf / cli / cld
//         mov si, game_vector_table / mov di, 0020h / mov cx, 4
//   179A  mov ax, [es:di] / xchg ax, [cs:si] / stosw / inc si / inc si / loop 179A
//         push ds / pop es / mov di, key_table / mov cx, 40h / xor ax, ax / rep stosw
//         popf
//   17B2  pop es / pop ds / pop si / pop di / pop cx / pop ax / ret
//
// tick_bios_clock (17C0), every 4th game timer tick (18.2 Hz), entered by a jump from the
// timer handler with only the interrupt frame on the stack:
//   17C0  push ax / push ds / push di / push dx / mov ax, 0B0Fh / mov ds, ax
//         add word [tick_count], 1 / adc word [tick_count + 2], 0
//         cmp byte [dos_busy], 0 / je 17E3
//         pop dx / pop di / pop ds / pop ax / jmp far [cs:game_vector_table]  ; BIOS does it
//   17E3  mov ax, 0040h / mov ds, ax / dec byte [0040h] / jnz 17F9
//         and byte [003Fh], 0F0h / mov dx, 03F2h / mov al, 0Ch / out dx, al   ; motor off
//   17F9  inc word [006Ch] / jnz 1803 / inc word [006Eh]
//   1803  cmp word [006Eh], 18h / jne 1819 / cmp word [006Ch], 0B0h / jne 1819
//         xor ax, ax / mov [006Ch], ax / mov [006Eh], ax / mov word [0070h], 1  ; midnight
//   1819  mov al, 20h / out 20h, al
//   181E  pop dx / pop di / pop ds / pop ax / iret
//
// keyboard_interrupt_handler (1823), IRQ 1:
//   1823  push ds / push bx / push ax / cld / mov ax, 0B0Fh / mov ds, ax
//         in al, 60h / mov bl, al                                  ; the scan byte
//         in al, 61h / mov ah, al / or al, 80h / out 61h, al / mov al, ah / out 61h, al
//         mov [last_scan_code], bl
//         cmp bl, 01h / jne 1978 / cmp byte [dos_busy], 0 / je 1850 / jmp 1978
//   1978  cmp bl, 3Dh / jne 19B0                                   ; F3: sound on or off
//         xor byte [cs:sound_enable_bits], 1
//         cmp byte [cs:blaster_mode], 1 / jne 1998
//         test byte [cs:sound_enable_bits], 1 / jz 19B0 / call sb_kick_playback
//   1996  jmp 19B0
//   1998  cmp byte [cs:adlib_mode], 1 / je 19B0
//         in al, 61h / and al, 0FCh / test byte [cs:sound_enable_bits], 1 / jz 19AE
//         or al, 3
//   19AE  out 61h, al                                              ; speaker gate and data
//   19B0  mov al, 0FFh / test bl, 80h / jz 19B9 / xor al, al       ; down FFh, up 00h
//   19B9  xor bh, bh / and bl, 7Fh / mov [bx + key_table], al
//         mov al, 20h / out 20h, al
//   19C6  pop ax / pop bx / pop ds / iret
//
// The emergency exit (1850), ESC outside DOS calls: sound off, the cached memory given
// back, text mode, the message, the timer back to the BIOS rate, the vectors back, and
// the program ended through the bytes at 1938 (the interpreter runs them) and 195A:
//   1850  inc byte [dos_busy] / cmp byte [cs:blaster_mode], 0 / je 18B4
//         mov al, [cs:sound_enable_bits] / and al, 3 / cmp al, 3 / jne 1886
//         mov byte [cs:sound_enable_bits], 0
//         mov cl, [sb_irq] / mov al, 0FEh / rol al, cl / out 21h, al   ; only the card's IRQ
//   1876  mov al, 20h / out 20h, al
//   187A  mov ah, [sb_irq_count] / sti
//   187F  cmp [sb_irq_count], ah / je 187F / cli          ; the running DMA block ends
//   1886  xor ax, ax / mov es, ax / mov bl, [sb_irq] / xor bh, bh / add bl, 8 / shl bx, 1
//         shl bx, 1 / mov ax, [sb_old_vector] / mov [es:bx], ax
//         mov ax, [sb_old_vector + 2] / mov [es:bx + 2], ax
//         mov dx, [cs:sb_write_port] / mov cx, 0FFFFh
//   18AC  in al, dx / test al, 80h / loopnz 18AC / mov al, 0D3h / out dx, al  ; speaker off
//   18B4  cmp word [ems_handle], 55AAh / je 18CD / mov cx, 3
//   18BF  mov ah, 45h / mov dx, [ems_handle] / int 67h             ; free the EMS pages
//   18C6  or ah, ah / je 18CD / loop 18BF
//   18CD  cmp word [xms_handle], 55AAh / je 18E7
//         mov ah, 0Ah / mov dx, [xms_handle] / inc byte [dos_busy] / call far [xms_entry]
//   18E3  dec byte [dos_busy]
//   18E7  mov ax, 0003h / int 10h
//   18EC  mov si, emergency_exit_message
//   18EF  mov al, [si] / or al, al / jz 1902
//         mov ah, 0Eh / mov bx, 0003h / mov cx, 1 / int 10h
//   18FF  inc si / jmp 18EF
//   1902  mov al, 0 / out 40h, al
//   1906  out 40h, al                                              ; reload 65536
//   1908  in al, 40h / mov ah, al / in al, 40h / xchg al, ah / cmp ax, 0F000h / jb 1908
//   1915  in al, 40h / mov ah, al / in al, 40h / xchg al, ah / cmp ax, 6000h / ja 1915
//         mov ax, 0003h / int 10h
//   1927  call swap_game_interrupt_vectors
//   192A  mov al, 0Ah / out 42h, al / mov al, 0 / out 42h, al / in al, 61h / and al, 0FCh
//         out 61h, al
//   1938  the game's bytes (no block), which come to 195A
//   195A  mov al, 0 / out 21h, al
//   195E  mov al, 20h / out 20h, al
//   1962  mov al, 0 / out 40h, al
//   1966  out 40h, al
//   1968  mov ax, 4C00h / int 21h                                   ; the program ends
//   196D  mov al, 0FEh / out 64h, al / jmp far F000:FFF0             ; never reached here
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"

namespace {

// Ports.
constexpr uint16_t PIC_COMMAND = 0x20;        // 8259: end of interrupt
constexpr uint16_t PIC_MASK = 0x21;           // 8259: interrupt mask register
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;
constexpr uint16_t PIT_CHANNEL0 = 0x40;       // 8253 channel 0 count
constexpr uint16_t PIT_CHANNEL2 = 0x42;       // 8253 channel 2 count: the speaker
constexpr uint16_t KEYBOARD_DATA = 0x60;      // 8042 output buffer
constexpr uint16_t SYSTEM_CONTROL = 0x61;     // port B: keyboard acknowledge, speaker
constexpr uint16_t KEYBOARD_COMMAND = 0x64;   // 8042 command register
constexpr uint16_t FLOPPY_DIGITAL_OUTPUT = 0x3F2;
constexpr uint8_t KEYBOARD_ACKNOWLEDGE = 0x80;  // port 61h bit 7 pulsed
constexpr uint8_t SPEAKER_BITS = 0x03;          // port 61h: timer 2 gate, speaker data
constexpr uint8_t FLOPPY_MOTORS_OFF = 0x0C;     // controller enabled, DMA on, no motor
constexpr uint8_t KEYBOARD_RESET_PULSE = 0xFE;
constexpr uint8_t DSP_SPEAKER_OFF = 0xD3;
constexpr uint8_t DSP_BUSY = 0x80;              // write-status port bit 7

// Interrupts and service functions.
constexpr int EMS_INTERRUPT = 0x67;
constexpr uint8_t EMS_DEALLOCATE = 0x45;
constexpr uint8_t XMS_FREE_BLOCK = 0x0A;
constexpr int VIDEO_INTERRUPT = 0x10;
constexpr uint16_t VIDEO_TEXT_MODE = 0x0003;   // AH 00h set mode, AL 03h
constexpr uint8_t VIDEO_TELETYPE = 0x0E;
constexpr int DOS_INTERRUPT = 0x21;
constexpr uint16_t DOS_EXIT_CODE_0 = 0x4C00;
constexpr uint16_t RESET_VECTOR_SEGMENT = 0xF000;
constexpr uint16_t RESET_VECTOR_OFFSET = 0xFFF0;
constexpr int TIMER_VECTOR = 8;

// Scan codes.
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint8_t SCAN_F3 = 0x3D;
constexpr uint8_t SCAN_BREAK = 0x80;

// BIOS ticks in a day: 1,573,040 = 001800B0h.
constexpr uint16_t TICKS_PER_DAY_HIGH = 0x0018;
constexpr uint16_t TICKS_PER_DAY_LOW = 0x00B0;
// Channel 0 counts of the exit's wait: first into the top of the count, then to its
// lower part, one slow period of the BIOS rate.
constexpr uint16_t EXIT_WAIT_HIGH_COUNT = 0xF000;
constexpr uint16_t EXIT_WAIT_LOW_COUNT = 0x6000;

// Block IPs inside the routines.
constexpr uint16_t SWAP_AFTER_POPF = 0x17B2;
constexpr uint16_t TICK_TAIL = 0x181E;
constexpr uint16_t KEYBOARD_AFTER_KICK = 0x1996;
constexpr uint16_t KEYBOARD_TAIL = 0x19C6;
constexpr uint16_t EXIT_AFTER_MASK = 0x1876;
constexpr uint16_t EXIT_AFTER_EOI = 0x187A;
constexpr uint16_t EXIT_WAIT_LAST_BLOCK = 0x187F;
constexpr uint16_t EXIT_DSP_POLL = 0x18AC;
constexpr uint16_t EXIT_EMS = 0x18B4;
constexpr uint16_t EXIT_AFTER_EMS_CALL = 0x18C6;
constexpr uint16_t EXIT_AFTER_XMS_CALL = 0x18E3;
constexpr uint16_t EXIT_AFTER_TEXT_MODE = 0x18EC;
constexpr uint16_t EXIT_AFTER_CHARACTER = 0x18FF;
constexpr uint16_t EXIT_AFTER_RELOAD_LOW = 0x1906;
constexpr uint16_t EXIT_WAIT_HIGH = 0x1908;
constexpr uint16_t EXIT_WAIT_LOW = 0x1915;
constexpr uint16_t EXIT_SWAP_CALL = 0x1927;
constexpr uint16_t EXIT_AFTER_SWAP = 0x192A;
constexpr uint16_t EXIT_INTERPRETED_TAIL = 0x1938;
constexpr uint16_t EXIT_END = 0x195A;
constexpr uint16_t EXIT_AFTER_UNMASK = 0x195E;
constexpr uint16_t EXIT_AFTER_END_EOI = 0x1962;
constexpr uint16_t EXIT_AFTER_END_RELOAD_LOW = 0x1966;
constexpr uint16_t EXIT_TERMINATE = 0x1968;
constexpr uint16_t EXIT_AFTER_TERMINATE = 0x196D;

// ---- swap_game_interrupt_vectors ----

// 177F: the four vector words exchanged, the key table cleared, the flags back.
int block_177f(CpuState& s) {
  s.cycles += 16;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.di);
  push(s, s.si);
  push(s, s.ds);
  push(s, s.es);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ax = 0;  // MOV: the flags are pushed as the caller left them
  s.es = s.ax;
  pushf(s);
  cli(s);
  cld(s);
  s.si = GAME_VECTOR_TABLE;
  s.di = ivt_offset(TIMER_VECTOR);
  s.cx = 4;
  do {
    s.cycles += 6;
    s.ax = mem_read_word(s.es, s.di);
    const uint16_t table_word = mem_read_word(s.cs, s.si);
    mem_write_word(s.cs, s.si, s.ax);
    s.ax = table_word;
    stosw(s);
    s.si = inc16(s, s.si);
    s.si = inc16(s, s.si);
  } while (loop(s));
  s.cycles += 7;
  push(s, s.ds);
  s.es = pop(s);
  s.di = KEY_TABLE;
  s.cx = KEY_TABLE_SIZE / 2;
  s.ax = xor16(s, s.ax, s.ax);
  rep_stosw(s);
  popf(s);
  s.ip = SWAP_AFTER_POPF;
  return 1;
}

// 17B2 (after the POPF).
int block_17b2(CpuState& s) {
  s.cycles += 7;
  s.es = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- tick_bios_clock ----

// 17C0: the game's slow tick; the BIOS's own tick work unless DOS is busy.
int block_17c0(CpuState& s) {
  s.cycles += 10;
  push(s, s.ax);
  push(s, s.ds);
  push(s, s.di);
  push(s, s.dx);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_word(s.ds, TICK_COUNT, add16(s, mem_read_word(s.ds, TICK_COUNT), 1));
  mem_write_word(s.ds, TICK_COUNT + 2, adc16(s, mem_read_word(s.ds, TICK_COUNT + 2), 0));
  cmp8(s, mem_read_byte(s.ds, DOS_BUSY), 0);
  if (!cond(s, CC_E)) {
    // Inside DOS: the BIOS's handler does the tick and ends the interrupt.
    s.cycles += 5;
    s.dx = pop(s);
    s.di = pop(s);
    s.ds = pop(s);
    s.ax = pop(s);
    jmp_far(s, mem_read_word(s.cs, GAME_VECTOR_TABLE + 2), mem_read_word(s.cs, GAME_VECTOR_TABLE));
    return 1;
  }
  s.cycles += 4;
  s.ax = BIOS_DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_byte(s.ds, BIOS_DISKETTE_MOTOR_TIMEOUT,
                 dec8(s, mem_read_byte(s.ds, BIOS_DISKETTE_MOTOR_TIMEOUT)));
  if (cond(s, CC_Z)) {
    s.cycles += 4;
    mem_write_byte(s.ds, BIOS_DISKETTE_MOTOR_STATUS,
                   and8(s, mem_read_byte(s.ds, BIOS_DISKETTE_MOTOR_STATUS), 0xF0));
    s.dx = FLOPPY_DIGITAL_OUTPUT;
    set_lo(s.ax, FLOPPY_MOTORS_OFF);
    out8(s.dx, lo(s.ax));
  }
  s.cycles += 2;
  mem_write_word(s.ds, BIOS_TICK_COUNT, inc16(s, mem_read_word(s.ds, BIOS_TICK_COUNT)));
  if (cond(s, CC_Z)) {
    s.cycles += 1;
    mem_write_word(s.ds, BIOS_TICK_COUNT + 2, inc16(s, mem_read_word(s.ds, BIOS_TICK_COUNT + 2)));
  }
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, BIOS_TICK_COUNT + 2), TICKS_PER_DAY_HIGH);
  if (cond(s, CC_E)) {
    s.cycles += 2;
    cmp16(s, mem_read_word(s.ds, BIOS_TICK_COUNT), TICKS_PER_DAY_LOW);
    if (cond(s, CC_E)) {
      s.cycles += 4;
      s.ax = xor16(s, s.ax, s.ax);
      mem_write_word(s.ds, BIOS_TICK_COUNT, s.ax);
      mem_write_word(s.ds, BIOS_TICK_COUNT + 2, s.ax);
      mem_write_word(s.ds, BIOS_DAY_ROLLOVER, 1);
    }
  }
  s.cycles += 2;
  set_lo(s.ax, PIC_END_OF_INTERRUPT);
  out8(PIC_COMMAND, lo(s.ax));
  s.ip = TICK_TAIL;
  return 1;
}

// 181E (after the end of interrupt).
int block_181e(CpuState& s) {
  s.cycles += 5;
  s.dx = pop(s);
  s.di = pop(s);
  s.ds = pop(s);
  s.ax = pop(s);
  iret(s);
  return 1;
}

// ---- keyboard_interrupt_handler ----

// 19B0: the key's slot (prefix and extended keys share the slot of their low 7 bits), then
// the end of interrupt; on to 19C6.
void store_key_and_end_interrupt(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, 0xFF);
  test8(s, lo(s.bx), SCAN_BREAK);
  if (!cond(s, CC_Z)) {
    s.cycles += 1;
    set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  }
  s.cycles += 5;
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.bx, and8(s, lo(s.bx), 0x7F));
  mem_write_byte(s.ds, s.bx + KEY_TABLE, lo(s.ax));
  set_lo(s.ax, PIC_END_OF_INTERRUPT);
  out8(PIC_COMMAND, lo(s.ax));
  s.ip = KEYBOARD_TAIL;
}

// 1823: reads and acknowledges the key; ESC outside DOS leaves for the emergency exit.
int block_1823(CpuState& s) {
  s.cycles += 17;
  push(s, s.ds);
  push(s, s.bx);
  push(s, s.ax);
  cld(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  set_lo(s.ax, in8(KEYBOARD_DATA));
  set_lo(s.bx, lo(s.ax));
  set_lo(s.ax, in8(SYSTEM_CONTROL));
  set_hi(s.ax, lo(s.ax));
  set_lo(s.ax, or8(s, lo(s.ax), KEYBOARD_ACKNOWLEDGE));
  out8(SYSTEM_CONTROL, lo(s.ax));
  set_lo(s.ax, hi(s.ax));
  out8(SYSTEM_CONTROL, lo(s.ax));
  mem_write_byte(s.ds, LAST_SCAN_CODE, lo(s.bx));
  cmp8(s, lo(s.bx), SCAN_ESC);
  if (cond(s, CC_E)) {
    s.cycles += 2;
    cmp8(s, mem_read_byte(s.ds, DOS_BUSY), 0);
    if (cond(s, CC_E)) {
      s.ip = EMERGENCY_EXIT;
      return 1;
    }
    s.cycles += 1;  // jmp 1978: ESC inside a DOS call is an ordinary key
  }
  s.cycles += 2;
  cmp8(s, lo(s.bx), SCAN_F3);
  if (cond(s, CC_E)) {
    s.cycles += 3;
    mem_write_byte(s.cs, SOUND_ENABLE_BITS,
                   xor8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT));
    cmp8(s, mem_read_byte(s.cs, BLASTER_MODE), 1);
    if (cond(s, CC_E)) {
      s.cycles += 2;
      test8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT);
      if (!cond(s, CC_Z)) {
        // Output back on: restart the Sound Blaster block chain.
        s.cycles += 1;
        call_near(s, SB_KICK_PLAYBACK, KEYBOARD_AFTER_KICK);
        return 1;
      }
    } else {
      s.cycles += 2;
      cmp8(s, mem_read_byte(s.cs, ADLIB_MODE), 1);
      if (!cond(s, CC_E)) {
        // The PC speaker: gate and data follow the output bit.
        s.cycles += 4;
        set_lo(s.ax, in8(SYSTEM_CONTROL));
        set_lo(s.ax, and8(s, lo(s.ax), uint8_t(~SPEAKER_BITS)));
        test8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT);
        if (!cond(s, CC_Z)) {
          s.cycles += 1;
          set_lo(s.ax, or8(s, lo(s.ax), SPEAKER_BITS));
        }
        s.cycles += 1;
        out8(SYSTEM_CONTROL, lo(s.ax));
      }
    }
  }
  store_key_and_end_interrupt(s);
  return 1;
}

// 1996 (sb_kick_playback returned).
int block_1996(CpuState& s) {
  s.cycles += 1;
  store_key_and_end_interrupt(s);
  return 1;
}

// 19C6 (after the end of interrupt).
int block_19c6(CpuState& s) {
  s.cycles += 4;
  s.ax = pop(s);
  s.bx = pop(s);
  s.ds = pop(s);
  iret(s);
  return 1;
}

// ---- the emergency exit ----

// 1886: the Sound Blaster's interrupt vector back; then the DSP write port is polled.
void restore_sb_vector(CpuState& s) {
  s.cycles += 13;
  s.ax = xor16(s, s.ax, s.ax);
  s.es = s.ax;
  set_lo(s.bx, mem_read_byte(s.ds, SB_IRQ));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.bx, add8(s, lo(s.bx), 8));
  s.bx = shl16(s, s.bx, 1);
  s.bx = shl16(s, s.bx, 1);
  s.ax = mem_read_word(s.ds, SB_OLD_VECTOR);
  mem_write_word(s.es, s.bx, s.ax);
  s.ax = mem_read_word(s.ds, SB_OLD_VECTOR + 2);
  mem_write_word(s.es, s.bx + 2, s.ax);
  s.dx = mem_read_word(s.cs, SB_WRITE_PORT);
  s.cx = 0xFFFF;
  s.ip = EXIT_DSP_POLL;
}

// 1850: DOS is not busy any more for the handlers; with the block chain running, only the
// card's interrupt stays unmasked.
int block_1850(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.ds, DOS_BUSY, inc8(s, mem_read_byte(s.ds, DOS_BUSY)));
  cmp8(s, mem_read_byte(s.cs, BLASTER_MODE), 0);
  if (cond(s, CC_E)) {
    s.ip = EXIT_EMS;
    return 1;
  }
  s.cycles += 4;
  set_lo(s.ax, mem_read_byte(s.cs, SOUND_ENABLE_BITS));
  set_lo(s.ax, and8(s, lo(s.ax), SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC));
  cmp8(s, lo(s.ax), SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);
  if (!cond(s, CC_E)) {
    restore_sb_vector(s);
    return 1;
  }
  s.cycles += 5;
  mem_write_byte(s.cs, SOUND_ENABLE_BITS, 0);
  set_lo(s.cx, mem_read_byte(s.ds, SB_IRQ));
  set_lo(s.ax, 0xFE);
  set_lo(s.ax, rol8(s, lo(s.ax), lo(s.cx)));
  out8(PIC_MASK, lo(s.ax));
  s.ip = EXIT_AFTER_MASK;
  return 1;
}

// 1876.
int block_1876(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, PIC_END_OF_INTERRUPT);
  out8(PIC_COMMAND, lo(s.ax));
  s.ip = EXIT_AFTER_EOI;
  return 1;
}

// 187A: the interrupt count before interrupts come on.
int block_187a(CpuState& s) {
  s.cycles += 2;
  set_hi(s.ax, mem_read_byte(s.ds, SB_IRQ_COUNT));
  sti(s);
  s.ip = EXIT_WAIT_LAST_BLOCK;
  return 1;
}

// 187F: one pass of the wait for the card's next interrupt (the running block's end).
int block_187f(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, SB_IRQ_COUNT), hi(s.ax));
  if (cond(s, CC_E)) {
    s.ip = EXIT_WAIT_LAST_BLOCK;
    return 1;
  }
  s.cycles += 1;
  cli(s);
  restore_sb_vector(s);
  return 1;
}

// 18AC: one poll of the DSP's write status (at most 65535), then the speaker off.
int block_18ac(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, in8(s.dx));
  test8(s, lo(s.ax), DSP_BUSY);
  if (loopnz(s)) {
    s.ip = EXIT_DSP_POLL;
    return 1;
  }
  s.cycles += 2;
  set_lo(s.ax, DSP_SPEAKER_OFF);
  out8(s.dx, lo(s.ax));
  s.ip = EXIT_EMS;
  return 1;
}

// 18BF: one try to give the EMS pages back.
void ems_deallocate(CpuState& s) {
  s.cycles += 3;
  set_hi(s.ax, EMS_DEALLOCATE);
  s.dx = mem_read_word(s.ds, EMS_HANDLE);
  int_n(s, EMS_INTERRUPT, EXIT_AFTER_EMS_CALL);
}

// 18E7: text mode through the BIOS.
void text_mode(CpuState& s, uint16_t return_ip) {
  s.cycles += 2;
  s.ax = VIDEO_TEXT_MODE;
  int_n(s, VIDEO_INTERRUPT, return_ip);
}

// 18CD: the XMS block given back (a far call into the driver), else straight on to text
// mode at 18E7.
void xms_free_or_text_mode(CpuState& s) {
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, XMS_HANDLE), NO_HANDLE);
  if (cond(s, CC_E)) {
    text_mode(s, EXIT_AFTER_TEXT_MODE);
    return;
  }
  s.cycles += 4;
  set_hi(s.ax, XMS_FREE_BLOCK);
  s.dx = mem_read_word(s.ds, XMS_HANDLE);
  mem_write_byte(s.ds, DOS_BUSY, inc8(s, mem_read_byte(s.ds, DOS_BUSY)));
  call_far(s, mem_read_word(s.ds, XMS_ENTRY + 2), mem_read_word(s.ds, XMS_ENTRY),
           EXIT_AFTER_XMS_CALL);
}

// 18B4: the EMS pages, if the cache holds any.
int block_18b4(CpuState& s) {
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, EMS_HANDLE), NO_HANDLE);
  if (cond(s, CC_E)) {
    xms_free_or_text_mode(s);
    return 1;
  }
  s.cycles += 1;
  s.cx = 3;
  ems_deallocate(s);
  return 1;
}

// 18C6: up to three tries until the EMS driver reports success (AH = 0).
int block_18c6(CpuState& s) {
  s.cycles += 2;
  set_hi(s.ax, or8(s, hi(s.ax), hi(s.ax)));
  if (cond(s, CC_E)) {
    xms_free_or_text_mode(s);
    return 1;
  }
  s.cycles += 1;
  if (loop(s)) {
    ems_deallocate(s);
    return 1;
  }
  xms_free_or_text_mode(s);
  return 1;
}

// 18E3 (back from the XMS driver).
int block_18e3(CpuState& s) {
  s.cycles += 1;
  mem_write_byte(s.ds, DOS_BUSY, dec8(s, mem_read_byte(s.ds, DOS_BUSY)));
  text_mode(s, EXIT_AFTER_TEXT_MODE);
  return 1;
}

// 18EF: the next character of the message through the BIOS teletype, or, at its end, the
// first half of the timer's reload.
void print_next_character(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.ds, s.si));
  set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
  if (cond(s, CC_Z)) {
    s.cycles += 2;
    set_lo(s.ax, 0);
    out8(PIT_CHANNEL0, lo(s.ax));
    s.ip = EXIT_AFTER_RELOAD_LOW;
    return;
  }
  s.cycles += 4;
  set_hi(s.ax, VIDEO_TELETYPE);
  s.bx = 0x0003;
  s.cx = 1;
  int_n(s, VIDEO_INTERRUPT, EXIT_AFTER_CHARACTER);
}

// 18EC (text mode set).
int block_18ec(CpuState& s) {
  s.cycles += 1;
  s.si = EMERGENCY_EXIT_MESSAGE;
  print_next_character(s);
  return 1;
}

// 18FF (a character printed).
int block_18ff(CpuState& s) {
  s.cycles += 2;
  s.si = inc16(s, s.si);
  print_next_character(s);
  return 1;
}

// 1906: the high byte of the reload: channel 0 counts 65536 again, the BIOS rate.
int block_1906(CpuState& s) {
  s.cycles += 1;
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = EXIT_WAIT_HIGH;
  return 1;
}

// Reads channel 0's count, low byte then high byte (no latch command), and compares it.
void read_and_compare_count(CpuState& s, uint16_t with) {
  s.cycles += 5;
  set_lo(s.ax, in8(PIT_CHANNEL0));
  set_hi(s.ax, lo(s.ax));
  set_lo(s.ax, in8(PIT_CHANNEL0));
  const uint8_t high = lo(s.ax);
  set_lo(s.ax, hi(s.ax));
  set_hi(s.ax, high);
  cmp16(s, s.ax, with);
}

// 1908: one read of the count until it is F000h or more.
int block_1908(CpuState& s) {
  read_and_compare_count(s, EXIT_WAIT_HIGH_COUNT);
  s.cycles += 1;
  s.ip = cond(s, CC_B) ? EXIT_WAIT_HIGH : EXIT_WAIT_LOW;
  return 1;
}

// 1915: one read of the count until it is 6000h or less; then text mode again.
int block_1915(CpuState& s) {
  read_and_compare_count(s, EXIT_WAIT_LOW_COUNT);
  s.cycles += 1;
  if (cond(s, CC_A)) {
    s.ip = EXIT_WAIT_LOW;
    return 1;
  }
  text_mode(s, EXIT_SWAP_CALL);
  return 1;
}

// 1927: the BIOS's timer and keyboard handlers back.
int block_1927(CpuState& s) {
  s.cycles += 1;
  call_near(s, SWAP_GAME_INTERRUPT_VECTORS, EXIT_AFTER_SWAP);
  return 1;
}

// 192A: the speaker off (channel 2 divisor 10, gate and data cleared); the game's own
// bytes at 1938 follow.
int block_192a(CpuState& s) {
  s.cycles += 7;
  set_lo(s.ax, 0x0A);
  out8(PIT_CHANNEL2, lo(s.ax));
  set_lo(s.ax, 0);
  out8(PIT_CHANNEL2, lo(s.ax));
  set_lo(s.ax, in8(SYSTEM_CONTROL));
  set_lo(s.ax, and8(s, lo(s.ax), uint8_t(~SPEAKER_BITS)));
  out8(SYSTEM_CONTROL, lo(s.ax));
  s.ip = EXIT_INTERPRETED_TAIL;
  return 1;
}

// 195A: every interrupt line unmasked.
int block_195a(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, 0);
  out8(PIC_MASK, lo(s.ax));
  s.ip = EXIT_AFTER_UNMASK;
  return 1;
}

// 195E.
int block_195e(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, PIC_END_OF_INTERRUPT);
  out8(PIC_COMMAND, lo(s.ax));
  s.ip = EXIT_AFTER_END_EOI;
  return 1;
}

// 1962: channel 0 back to 65536, low byte.
int block_1962(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, 0);
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = EXIT_AFTER_END_RELOAD_LOW;
  return 1;
}

// 1966: and its high byte.
int block_1966(CpuState& s) {
  s.cycles += 1;
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = EXIT_TERMINATE;
  return 1;
}

// 1968: DOS ends the program with return code 0.
int block_1968(CpuState& s) {
  s.cycles += 2;
  s.ax = DOS_EXIT_CODE_0;
  int_n(s, DOS_INTERRUPT, EXIT_AFTER_TERMINATE);
  return 1;
}

// 196D: only if DOS came back: the keyboard controller's reset pulse and the reset vector.
int block_196d(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, KEYBOARD_RESET_PULSE);
  out8(KEYBOARD_COMMAND, lo(s.ax));
  jmp_far(s, RESET_VECTOR_SEGMENT, RESET_VECTOR_OFFSET);
  return 1;
}

const BlockListEntry interrupt_handlers_blocks[] = {
    {SWAP_GAME_INTERRUPT_VECTORS, 29, block_177f},
    {SWAP_AFTER_POPF, 7, block_17b2},
    {TICK_BIOS_CLOCK, 36, block_17c0},
    {TICK_TAIL, 5, block_181e},
    {KEYBOARD_INTERRUPT_HANDLER, 39, block_1823},
    {EMERGENCY_EXIT, 12, block_1850},
    {EXIT_AFTER_MASK, 2, block_1876},
    {EXIT_AFTER_EOI, 2, block_187a},
    {EXIT_WAIT_LAST_BLOCK, 16, block_187f},
    {EXIT_DSP_POLL, 5, block_18ac},
    {EXIT_EMS, 12, block_18b4},
    {EXIT_AFTER_EMS_CALL, 14, block_18c6},
    {EXIT_AFTER_XMS_CALL, 3, block_18e3},
    {EXIT_AFTER_TEXT_MODE, 10, block_18ec},
    {EXIT_AFTER_CHARACTER, 11, block_18ff},
    {EXIT_AFTER_RELOAD_LOW, 1, block_1906},
    {EXIT_WAIT_HIGH, 6, block_1908},
    {EXIT_WAIT_LOW, 8, block_1915},
    {EXIT_SWAP_CALL, 1, block_1927},
    {EXIT_AFTER_SWAP, 7, block_192a},
    {EXIT_END, 2, block_195a},
    {EXIT_AFTER_UNMASK, 2, block_195e},
    {EXIT_AFTER_END_EOI, 2, block_1962},
    {EXIT_AFTER_END_RELOAD_LOW, 1, block_1966},
    {EXIT_TERMINATE, 2, block_1968},
    {EXIT_AFTER_TERMINATE, 3, block_196d},
    {KEYBOARD_AFTER_KICK, 10, block_1996},
    {KEYBOARD_TAIL, 4, block_19c6},
};

}  // namespace

extern const BlockList interrupt_handlers_block_list =
    make_block_list("system/interrupt_handlers", interrupt_handlers_blocks);

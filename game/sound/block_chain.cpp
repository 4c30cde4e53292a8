// The Sound Blaster block chain: the DMA page and offset of a mix buffer.
//
// dma_page_and_offset (2026), DX = segment, CX = offset of a 168-byte buffer:
//   2026  push ax / rol dx, 1 (four times) / mov ax, dx / and ax, 000Fh / and dx, 0FFF0h
//         add dx, cx / adc ax, 0 / mov cx, ax / pop ax / cmp dx, 0FF57h / jbe 204C
//   2044  mov dx, 0B0Fh / mov cx, mix_buffer_spare / jmp 2026   ; would cross a 64 KB page
//   204C  ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/sound/sound_ports.h"

namespace {

// The last offset from which 168 bytes stay inside their 64 KB DMA page.
constexpr uint16_t LAST_BUFFER_OFFSET_IN_PAGE = 0xFF57;

enum : uint16_t { DP_SPARE = 0x2044, DP_DONE = 0x204C };

int block_2026(CpuState& s) {
  s.cycles += 14;
  push(s, s.ax);
  for (int i = 0; i < 4; ++i) s.dx = rol16(s, s.dx, 1);
  s.ax = s.dx;
  s.ax = and16(s, s.ax, 0x000F);
  s.dx = and16(s, s.dx, 0xFFF0);
  s.dx = add16(s, s.dx, s.cx);
  s.ax = adc16(s, s.ax, 0);
  s.cx = s.ax;
  s.ax = pop(s);
  cmp16(s, s.dx, LAST_BUFFER_OFFSET_IN_PAGE);
  s.ip = cond(s, CC_BE) ? uint16_t(DP_DONE) : uint16_t(DP_SPARE);
  return 1;
}

int block_2044(CpuState& s) {
  s.cycles += 3;
  s.dx = DATA_SEGMENT;
  s.cx = MIX_BUFFER_SPARE;
  s.ip = DMA_PAGE_AND_OFFSET;
  return 1;
}

int block_204c(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

}  // namespace

const BlockListEntry block_chain_blocks[] = {
    {DMA_PAGE_AND_OFFSET, 14, block_2026}, {DP_SPARE, 3, block_2044}, {DP_DONE, 1, block_204c},
};
extern const BlockList block_chain_block_list = make_block_list("sound/block_chain", block_chain_blocks);

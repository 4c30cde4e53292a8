// The game's translated blocks: one list per routine file, joined into the one sorted list
// that boot installs (game_blocks in cpu/dispatch.cpp), and the table of the block IPs
// that are ours rather than the game's (resume points).
//
// A routine file under game/<subsystem>/ ends with its own list, sorted by IP:
//   const BlockListEntry random_blocks[] = {{0x26CF, 3, block_26cf}, ...};
//   extern const BlockList random_block_list = make_block_list("system/random", random_blocks);
// and gets one line below. A test refuses an unsorted list and an IP with two blocks.
//
// Where blocks start. For routines whose block bounds are known from the game's code (the
// sound driver, the level, enemy and screen code), one block per known basic block, with its
// instruction count. Elsewhere a block starts at every IP the game's routines are known by:
// entries, the return IPs of their calls and the IPs their steps go to. It runs from there to
// the next transfer that leaves its stretch (a call, a return, a far jump, a jump to another
// block's IP), straight-line code and bounded loops inside it, and it ends earlier where the
// contract in cpu/block.h says (STI, POPF, IRET, INT, and the port writes that can make an
// interrupt due or end the slice). A loop that waits for an interrupt handler, a device or
// time gives one pass per block call, and so does a loop long enough to hold interrupts back.
// The IPs such bounds need that nobody names are ours: they are listed below.
#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "game/code_listing.h"

extern const BlockList interrupt_handlers_block_list;
extern const BlockList frame_pacing_block_list;
extern const BlockList video_layer_block_list;
extern const BlockList palettes_block_list;
extern const BlockList fixed_font_text_block_list;
extern const BlockList palette_fade_block_list;
extern const BlockList bitmap_text_block_list;
extern const BlockList status_bar_block_list;
extern const BlockList input_block_list;
extern const BlockList file_loader_block_list;
extern const BlockList huffman_lzw_block_list;
extern const BlockList lz77_block_list;
extern const BlockList resource_cache_block_list;
extern const BlockList transitions_block_list;
extern const BlockList sprites_block_list;
extern const BlockList top_loop_block_list;
extern const BlockList level_objects_block_list;
extern const BlockList sprite_bank_block_list;
extern const BlockList game_main_block_list;
extern const BlockList tile_ring_block_list;
extern const BlockList tiles_block_list;
extern const BlockList foreground_tiles_block_list;
extern const BlockList load_level_block_list;

extern const BlockList scrolling_block_list;
extern const BlockList compose_playfield_block_list;
extern const BlockList tile_animation_block_list;
extern const BlockList rain_block_list;
const BlockList* const game_block_lists[] = {
    &game_listing_block_list,             // generated from game/*/*.asm
    &interrupt_handlers_block_list,  // game/system/interrupt_handlers.cpp
    &frame_pacing_block_list,        // game/system/frame_pacing.cpp
    &video_layer_block_list,         // game/graphics/video_layer.cpp
    &palettes_block_list,            // game/graphics/palettes.cpp
    &fixed_font_text_block_list,     // game/graphics/fixed_font_text.cpp
    &palette_fade_block_list,        // game/graphics/palette_fade.cpp
    &bitmap_text_block_list,         // game/graphics/bitmap_text.cpp
    &status_bar_block_list,          // game/graphics/status_bar.cpp
    &input_block_list,               // game/system/input.cpp
    &file_loader_block_list,         // game/system/file_loader.cpp
    &huffman_lzw_block_list,         // game/system/huffman_lzw.cpp
    &lz77_block_list,                // game/system/lz77.cpp
    &resource_cache_block_list,      // game/system/resource_cache.cpp
    &transitions_block_list,         // game/graphics/transitions.cpp
    &sprites_block_list,             // game/graphics/sprites.cpp
    &top_loop_block_list,            // game/system/top_loop.cpp
    &level_objects_block_list,       // game/level/level_objects.cpp
    &sprite_bank_block_list,         // game/graphics/sprite_bank.cpp
    &game_main_block_list,           // game/system/game_main.cpp
    &tile_ring_block_list,           // game/graphics/tile_ring.cpp
    &tiles_block_list,               // game/graphics/tiles.cpp
    &foreground_tiles_block_list,    // game/graphics/foreground_tiles.cpp
    &load_level_block_list,          // game/level/load_level.cpp
    &scrolling_block_list,           // game/graphics/scrolling.cpp
    &compose_playfield_block_list,   // game/graphics/compose_playfield.cpp
    &tile_animation_block_list,      // game/graphics/tile_animation.cpp
    &rain_block_list,                // game/graphics/rain.cpp
};
const size_t game_block_list_count = std::size(game_block_lists);

// Every block IP that no description of the game names, with the reason it exists, sorted
// by IP: where a waiting loop gives one pass per block call, where a block ends after an
// STI, POPF or port write and the routine goes on, and where an unnamed call returns.
const ResumePoint game_resume_points[] = {
    {0x0016, "game_main: the switch scan, a tail byte a pass"},
    {0x007E, "game_main: the switches read"},
    {0x00AE, "game_main: after STI"},
    {0x00EA, "game_main: after the low byte of the timer reload"},
    {0x00EE, "game_main: after the high byte of the timer reload"},
    {0x04A8, "load_resource: back from get_resource_file_name"},
    {0x04B3, "load_resource: back from load_packed_file, a heap resource"},
    {0x04BD, "load_resource: back from load_packed_file, a music module"},
    {0x04C2, "load_resource: a paragraph to the music buffer (a pass a call)"},
    {0x0510, "load_resource: back from INT 67h, physical page 0 mapped"},
    {0x051A, "load_resource: back from INT 67h, physical page 1 mapped"},
    {0x0560, "load_resource: back from the XMS driver, the header moved"},
    {0x05E4, "load_resource: back from the XMS driver, the first chunk moved"},
    {0x0688, "load_resource: back from lz77_decode"},
    {0x06DA, "fatal_out_of_memory: back from INT 10h, text mode"},
    {0x06E6, "fatal_out_of_memory: back from INT 21h, the text printed"},
    {0x0913, "cache_resources: back from INT 67h, the status"},
    {0x091A, "cache_resources: back from INT 67h, the page frame"},
    {0x0925, "cache_resources: back from INT 67h, the free pages"},
    {0x093E, "cache_resources: back from INT 67h, the allocation"},
    {0x095B, "cache_resources: back from INT 21h, the current drive"},
    {0x0964, "cache_resources: back from INT 2Fh, the XMS driver test"},
    {0x096D, "cache_resources: back from INT 2Fh, the XMS entry"},
    {0x097A, "cache_resources: back from the XMS driver, the free memory"},
    {0x0983, "cache_resources: back from the XMS driver, the allocation"},
    {0x098A, "cache_resources: the next resource of the cache order"},
    {0x09C8, "cache_resources: back from cache_resource_in_ems"},
    {0x09EE, "cache_resources: back from cache_resource_in_xms"},
    {0x0A09, "cache_resources: back from cache_resource_in_dos"},
    {0x0A3B, "cache_resource_in_ems: back from get_resource_file_name"},
    {0x0A43, "cache_resource_in_ems: back from load_raw_file"},
    {0x0A66, "cache_resource_in_ems: a logical page a pass"},
    {0x0A7A, "cache_resource_in_ems: back from INT 67h, the page mapped"},
    {0x0B4C, "cache_resource_in_xms: back from get_resource_file_name"},
    {0x0B54, "cache_resource_in_xms: back from load_raw_file"},
    {0x0B64, "cache_resource_in_xms: back from the XMS driver's move"},
    {0x0B7B, "cache_resource_in_dos: back from get_resource_file_name"},
    {0x0B7E, "cache_resource_in_dos: back from load_raw_file"},
    {0x0B87, "get_resource_file_name: a byte of the names (a pass a call)"},
    {0x0B9F, "set_fixed_palette: back from set_dac16_if_vga"},
    {0x0BBD, "set_level_palette: back from INT 10h"},
    {0x0BC6, "wait_key_press_release: back from read_input, waiting for the press"},
    {0x0BD2, "wait_key_press_release: back from read_input, waiting for the release"},
    {0x0BEE, "set_dac16_if_vga: back from INT 10h, or no VGA"},
    {0x0C1F, "draw_number5: back from draw_char, the next place"},
    {0x0C3A, "draw_string: back from draw_char, the next character"},
    {0x0C63, "draw_char: back from set_write_mode0, a space"},
    {0x0C93, "draw_char: back from set_write_mode0, a glyph"},
    {0x0CC6, "detect_joystick: the next try, the shifts swapped"},
    {0x0CDA, "detect_joystick: one read of the resting game port a pass"},
    {0x0D03, "detect_joystick: back from read_joystick"},
    {0x0D5C, "detect_joystick: after STI"},
    {0x0DA7, "read_joystick: one poll of the axis one-shots a pass"},
    {0x0DBC, "read_joystick: after POPF, a reading"},
    {0x0DBF, "read_joystick: after POPF, no reading"},
    {0x0E6E, "read_input: back from read_joystick"},
    {0x0F8E, "load_raw_file: back from INT 21h, the open"},
    {0x0FA6, "load_raw_file: back from INT 21h, the read"},
    {0x0FB9, "load_raw_file: back from INT 21h, the close"},
    {0x0FC5, "critical_error_handler: back from INT 10h, text mode"},
    {0x0FD6, "critical_error_handler: back from INT 21h, the text printed"},
    {0x0FE3, "fatal_bad_packed_file: back from INT 10h, text mode"},
    {0x0FEA, "fatal_bad_packed_file: back from INT 21h, the text printed"},
    {0x0FF1, "fatal_xms_error: back from INT 10h, text mode"},
    {0x0FFD, "fatal_xms_error: back from INT 21h, the text printed"},
    {0x1004, "fatal_read_error: back from INT 10h, text mode"},
    {0x1010, "fatal_read_error: back from INT 21h, the text printed"},
    {0x101C, "file_open_failed: back from INT 10h, text mode"},
    {0x1025, "file_open_failed: back from INT 21h, the text printed"},
    {0x103B, "file_open_failed: back from INT 21h, the name printed"},
    {0x1040, "file_open_failed: back from prompt_wait_enter"},
    {0x1056, "fatal_exit_hang: back from INT 21h, the text printed"},
    {0x106B, "prompt_wait_enter: back from INT 21h, the text printed"},
    {0x1070, "prompt_wait_enter: the wait for Enter (a pass a call)"},
    {0x108D, "load_packed_file: back from INT 21h, the open"},
    {0x10B7, "load_packed_file: back from INT 21h, the header read"},
    {0x1114, "Huffman path: back from INT 21h, the tree read"},
    {0x112F, "Huffman path: back from huff_get_symbol, a symbol"},
    {0x114E, "Huffman path: back from huff_get_symbol, a run count"},
    {0x1159, "Huffman path: back from huff_get_symbol, a count's high byte"},
    {0x1160, "Huffman path: back from huff_get_symbol, a count's low byte"},
    {0x11B2, "huff_get_symbol: back from INT 21h, a chunk read"},
    {0x1217, "lzw_unpack: back from INT 21h, the seek"},
    {0x1237, "lzw_unpack: back from INT 21h, the header read"},
    {0x128D, "lzw_unpack: back from lzw_reset_dictionary"},
    {0x1290, "lzw_unpack: back from lzw_read_code, a chain's first code"},
    {0x129F, "lzw_unpack: back from lzw_read_code, the next code"},
    {0x12BE, "lzw_unpack: a string byte onto the stack (a pass a call)"},
    {0x12DC, "lzw_unpack: a string byte to the output (a pass a call)"},
    {0x13A3, "lzw_read_code: back from INT 21h, a chunk read"},
    {0x1423, "lz77_load_file: back from INT 21h, the seek"},
    {0x1445, "lz77_load_file: back from INT 21h, the header read"},
    {0x14CC, "lz77_load_file: back from INT 21h, the first chunk read"},
    {0x14E1, "lz77_decode: a code's first bit (the codes' loop)"},
    {0x14EB, "lz77_decode: after a code's first bit"},
    {0x14FA, "lz77_decode: after a code's second bit"},
    {0x150A, "lz77_decode: after the short form's bit"},
    {0x151D, "lz77_decode: after x2"},
    {0x1529, "lz77_decode: after x1"},
    {0x1535, "lz77_decode: after x0"},
    {0x1548, "lz77_decode: after a"},
    {0x1554, "lz77_decode: after the offset's first step bit"},
    {0x155C, "lz77_decode: an offset step's bit d"},
    {0x1566, "lz77_decode: after d"},
    {0x1572, "lz77_decode: after e"},
    {0x1584, "lz77_decode: a length bit"},
    {0x158E, "lz77_decode: after a length bit"},
    {0x159D, "lz77_decode: after the fifth length bit"},
    {0x15A1, "lz77_decode: after g"},
    {0x15A6, "lz77_decode: after the sixth length bit"},
    {0x15B2, "lz77_decode: after y2"},
    {0x15B8, "lz77_decode: after y1"},
    {0x15BE, "lz77_decode: after y0"},
    {0x1732, "lz77_refill: back from INT 21h, a chunk read"},
    {0x174A, "lz77_refill: back from INT 67h, physical page 0 mapped"},
    {0x1756, "lz77_refill: back from INT 67h, physical page 1 mapped"},
    {0x1772, "lz77_refill: back from the XMS driver's move"},
    {0x17B2, "swap_game_interrupt_vectors: after POPF"},
    {0x181E, "tick_bios_clock: after the end of interrupt"},
    {0x1876, "emergency exit: after the interrupt mask write"},
    {0x187A, "emergency exit: after the end of interrupt"},
    {0x187F, "emergency exit: after STI, the wait for the card's interrupt (a pass a call)"},
    {0x18AC, "emergency exit: the DSP write-status poll (a pass a call)"},
    {0x18B4, "emergency exit: after the DSP speaker-off command"},
    {0x18C6, "emergency exit: back from INT 67h"},
    {0x18E3, "emergency exit: back from the XMS driver"},
    {0x18EC, "emergency exit: back from INT 10h, text mode"},
    {0x18FF, "emergency exit: back from INT 10h, a character"},
    {0x1906, "emergency exit: after the low byte of the timer reload"},
    {0x1908, "emergency exit: the wait for a high timer count (a pass a call)"},
    {0x1915, "emergency exit: the wait for a low timer count (a pass a call)"},
    {0x192A, "emergency exit: back from swap_game_interrupt_vectors"},
    {0x195E, "emergency exit: after the interrupt mask write"},
    {0x1962, "emergency exit: after the end of interrupt"},
    {0x1966, "emergency exit: after the low byte of the timer reload"},
    {0x1968, "emergency exit: after the high byte of the timer reload"},
    {0x196D, "emergency exit: back from INT 21h (never, in this PC)"},
    {0x1996, "keyboard_interrupt_handler: back from sb_kick_playback"},
    {0x19C6, "keyboard_interrupt_handler: after the end of interrupt"},
    {0x1C5F, "detect_cpu_type: after STI"},
    {0x1C6F, "wait_next_frame_tick: the tick wait (a pass a call)"},
    {0x270F, "draw_objects: the next slot (a slot a block call)"},
    {0x2808, "draw_objects: back from set_write_mode0, a sprite's drawing chosen"},
    {0x2869, "draw_objects: a row of the shifted mask pass (a row a call)"},
    {0x28C2, "draw_objects: the shifted drawing after its mask pass"},
    {0x28F6, "draw_objects: a shifted colour pass"},
    {0x2914, "draw_objects: a row of a shifted colour pass (a row a call)"},
    {0x2997, "draw_objects: a row of the shifted mirrored mask pass (a row a call)"},
    {0x2A0B, "draw_objects: the shifted mirrored drawing after its mask pass"},
    {0x2A3F, "draw_objects: a shifted mirrored colour pass"},
    {0x2A79, "draw_objects: a row of a shifted mirrored colour pass (a row a call)"},
    {0x2B11, "draw_objects: a row of the byte-aligned mask pass (a row a call)"},
    {0x2B2F, "draw_objects: the byte-aligned drawing after its mask pass"},
    {0x2B5E, "draw_objects: a byte-aligned colour pass"},
    {0x2B7C, "draw_objects: a row of a byte-aligned colour pass (a row a call)"},
    {0x2BC7, "draw_objects: a row of the byte-aligned mirrored mask pass (a row a call)"},
    {0x2BF6, "draw_objects: the byte-aligned mirrored drawing after its mask pass"},
    {0x2C2A, "draw_objects: a byte-aligned mirrored colour pass"},
    {0x2C64, "draw_objects: a row of a byte-aligned mirrored colour pass (a row a call)"},
    {0x2DD6, "draw_objects: after a slot, the next one down or the return"},
    {0x2E10, "load_sprite_bank: back from load_packed_file"},
    {0x2E17, "load_sprite_bank: one y hotspot a pass"},
    {0x2E4A, "load_sprite_bank: one paragraph of the file moved up a pass"},
    {0x2E6A, "load_sprite_bank: the file moved, the conversion's cursors set"},
    {0x2E80, "load_sprite_bank: the next sprite converted (a sprite a pass)"},
    {0x2ECA, "load_sprite_bank: one mask byte a pass"},
    {0x2EDB, "load_sprite_bank: a sprite's planes copied after its mask"},
    {0x2EF3, "load_sprite_bank: one sprite's far pointer a pass"},
    {0x3057, "wipe_open_from_centre: back from set_write_mode1"},
    {0x3072, "wipe_open_from_centre: back from the left column"},
    {0x307C, "wipe_open_from_centre: back from the right column"},
    {0x307F, "wipe_open_from_centre: back from the first retrace wait"},
    {0x3082, "wipe_open_from_centre: back from the second retrace wait"},
    {0x3099, "wipe_open_from_centre: back from set_write_mode0"},
    {0x30B5, "copy_column_to_shown_page: one line a pass"},
    {0x30CF, "wipe_close_bands: back from set_write_mode0"},
    {0x30F9, "wipe_close_bands: back from a block of the top band"},
    {0x310D, "wipe_close_bands: back from a block of the bottom band"},
    {0x3114, "wipe_close_bands: back from the first retrace wait"},
    {0x3117, "wipe_close_bands: back from the second retrace wait"},
    {0x312A, "wipe_close_bands: back from set_write_mode0, the end"},
    {0x3152, "clear_shown_page: back from set_write_mode0"},
    {0x3172, "iris_close_on_player: back from set_write_mode1"},
    {0x3191, "iris_close_on_player: the first pass freeing sprite slots"},
    {0x319E, "iris_close_on_player: the second pass freeing sprite slots"},
    {0x3200, "iris_close_on_player: one angle of the edge lists a pass"},
    {0x326D, "iris_close_on_player: back from set_write_mode0, a line's spans"},
    {0x3284, "iris_close_on_player: back from the span right of the circle"},
    {0x3291, "iris_close_on_player: back from the mirrored right span"},
    {0x32A0, "iris_close_on_player: back from the mirrored left span"},
    {0x32A7, "iris_close_on_player: back from the left span"},
    {0x32C5, "iris_close_on_player: back from draw_objects"},
    {0x32C8, "iris_close_on_player: back from flip_pages"},
    {0x32CB, "iris_close_on_player: back from wait_next_retrace"},
    {0x32CE, "iris_close_on_player: back from update_palette_fade"},
    {0x339B, "scroll_up_pixels: back from compute_ring_origin"},
    {0x33A7, "scroll_up_pixels: back from draw_ring_tile_row"},
    {0x33FD, "scroll_down_pixels: back from compute_ring_origin"},
    {0x340D, "scroll_down_pixels: back from draw_ring_tile_row"},
    {0x3474, "scroll_left_tile, scroll_right_tile: back from compute_ring_origin"},
    {0x3480, "scroll_left_tile, scroll_right_tile: back from draw_ring_tile_column"},
    {0x34A4, "draw_ring_tile_row: back from set_write_mode1"},
    {0x34EB, "draw_ring_tile_row: back from draw_tile_core"},
    {0x351D, "draw_ring_tile_column: back from set_write_mode1"},
    {0x3570, "draw_ring_tile_column: back from draw_tile_core"},
    {0x35E0, "refresh_transparent_tiles: back from set_write_mode1"},
    {0x3600, "refresh_transparent_tiles: a row of the view a pass"},
    {0x362E, "refresh_transparent_tiles: back from draw_tile"},
    {0x367D, "animate_tiles: back from set_write_mode1"},
    {0x36C3, "animate_tiles: a row of the view a pass"},
    {0x36F5, "animate_tiles: back from draw_tile"},
    {0x373E, "overlay_foreground_tiles: back from set_write_mode0, a sprite slot a pass"},
    {0x379A, "overlay_foreground_tiles: back from draw_foreground_tile (two columns left)"},
    {0x37B0, "overlay_foreground_tiles: back from draw_foreground_tile (one column left)"},
    {0x37C8, "overlay_foreground_tiles: back from draw_foreground_tile (the sprite's column)"},
    {0x37E3, "overlay_foreground_tiles: back from draw_foreground_tile (one column right)"},
    {0x3886, "draw_foreground_tile: one plane a pass"},
    {0x398B, "update_rain: a particle a pass"},
    {0x39CB, "update_rain: back from get_random_byte, the particle's index"},
    {0x39D2, "update_rain: back from get_random_byte, the high byte"},
    {0x39D7, "update_rain: back from get_random_byte, the low byte"},
    {0x3A54, "compose_playfield: back from set_write_mode1"},
    {0x3A98, "compose_playfield: a page line a pass"},
    {0x3ACC, "compose_playfield: back from set_write_mode0"},
    {0x3AFE, "show_level_start: back from wipe_close_bands"},
    {0x3B0D, "show_level_start: back from compute_ring_origin"},
    {0x3B18, "show_level_start: back from set_write_mode1"},
    {0x3B23, "show_level_start: back from draw_tile"},
    {0x3B33, "show_level_start: the camera settling, one scroll_camera_forced a pass"},
    {0x3B36, "show_level_start: back from scroll_camera_forced"},
    {0x3B57, "show_level_start: the look-ahead, one scroll_right_tile a pass"},
    {0x3B5A, "show_level_start: back from scroll_right_tile"},
    {0x3B6A, "show_level_start: back from refresh_transparent_tiles"},
    {0x3B6D, "show_level_start: back from compose_playfield"},
    {0x3B70, "show_level_start: back from wipe_open_from_centre"},
    {0x3B85, "draw_tile: back from draw_tile_core"},
    {0x3BFE, "draw_tile_core: back from copy_backdrop_cell, a see-through tile"},
    {0x3C04, "draw_tile_core: back from copy_backdrop_cell, a masked tile"},
    {0x3C2D, "draw_tile_core: back from set_write_mode0"},
    {0x3D78, "draw_tile_core: back from set_write_mode1"},
    {0x3EBA, "place_item_tiles: one block entry a pass"},
    {0x3F2B, "load_level: back from set_write_mode0, the level file next"},
    {0x3F32, "load_level: back from load_packed_file, the level file"},
    {0x3F39, "load_level: back from load_level_tiles"},
    {0x3F46, "load_level: back from set_write_mode0, the level file saved"},
    {0x3F7B, "load_level: back from load_resource, the common tiles"},
    {0x3F81, "load_level: back from load_common_tiles"},
    {0x3FB0, "load_level: back from set_write_mode0, the backdrop next"},
    {0x3FBB, "load_level: back from load_packed_file, the backdrop"},
    {0x3FE8, "load_level: back from build_tile_animation_tables"},
    {0x3FEB, "load_level: back from build_tile_masks"},
    {0x400F, "load_level: back from rebase_record_sprites"},
    {0x4012, "load_level: back from rebase_script_sprites"},
    {0x4015, "load_level: back from place_item_tiles"},
    {0x4018, "load_level: back from place_code_items"},
    {0x4026, "load_level: back from build_block_patch_list"},
    {0x402E, "load_level: one bonus placement counted a pass"},
    {0x40C8, "place_code_items: one placement a pass"},
    {0x40F3, "place_code_items: one pair of the sort a pass"},
    {0x411C, "place_code_items: back from compute_level_code"},
    {0x4125, "place_code_items: one digit a pass"},
    {0x415A, "rebase_record_sprites: one bonus placement a pass"},
    {0x4170, "rebase_record_sprites: one platform a pass"},
    {0x4191, "rebase_script_sprites: one spawn entry a pass"},
    {0x41DC, "build_block_patch_list: one moving block a pass"},
    {0x4201, "build_block_patch_list: one map row a pass"},
    {0x4257, "build_tile_masks: one tile a pass"},
    {0x42B3, "build_tile_animation_tables: one tile or group a pass"},
    {0x4350, "load_level_tiles: one tile a pass"},
    {0x439A, "load_common_tiles: one tile a pass"},
    {0x43E7, "detect_or_set_video: back from INT 10h, the mode for the adapter test"},
    {0x4416, "detect_or_set_video: back from test_ega_planes"},
    {0x443B, "detect_or_set_video: back from INT 21h, the failure told"},
    {0x4444, "test_ega_planes: back from INT 10h, the mode set"},
    {0x4492, "set_video_mode: back from INT 10h, the mode set"},
    {0x44AD, "set_video_mode: back from INT 10h, the palette registers"},
    {0x44C3, "set_video_mode: back from INT 10h, the DAC colours"},
    {0x44E1, "wait_next_retrace: the wait for a retrace to end (a pass a call)"},
    {0x44E6, "wait_next_retrace: the wait for the next retrace (a pass a call)"},
    {0x4564, "draw_status_bar: back from set_write_mode0"},
    {0x4599, "draw_status_bar: back from set_write_mode1"},
    {0x45DA, "update_status_bar: back from add_life"},
    {0x45E5, "update_status_bar: back from spawn_score_popup, or no extra life due"},
    {0x45E8, "update_status_bar: back from set_write_mode0"},
    {0x460B, "update_status_bar: back from the lives glyph, or the lives unchanged"},
    {0x462B, "update_status_bar: back from number_to_decimal"},
    {0x4640, "update_status_bar: back from a score digit"},
    {0x4649, "update_status_bar: back from the score's fixed 0, or the score unchanged"},
    {0x466C, "update_status_bar: back from a full heart"},
    {0x467B, "update_status_bar: back from an empty heart"},
    {0x46AB, "update_status_bar: back from draw_item_box"},
    {0x46BD, "update_status_bar: back from an item icon, or a clear item bit"},
    {0x46D0, "update_status_bar: back from set_write_mode1"},
    {0x4712, "draw_item_box: one plane a pass"},
    {0x4813, "number_to_decimal: the next decimal place"},
    {0x4815, "number_to_decimal: one comparison with a power of ten a pass"},
    {0x513C, "draw_percentage_line: back from set_write_mode0"},
    {0x514A, "draw_percentage_line: back from draw_text"},
    {0x516C, "draw_percentage_line: back from number_to_decimal"},
    {0x5187, "draw_percentage_line: back from a digit"},
    {0x519E, "draw_text: back from a letter, or a space"},
    {0x51A6, "draw_tally_panel: back from set_write_mode0"},
    {0x51B4, "draw_tally_panel: back from draw_text"},
    {0x51BF, "draw_tally_panel: back from number_to_decimal"},
    {0x51D4, "draw_tally_panel: back from a digit"},
    {0x51DD, "draw_tally_panel: back from the fixed 0"},
    {0x51E0, "draw_tally_panel: back from draw_percentage_line"},
    {0x67A6, "update_palette_fade: one colour component a pass"},
};
const size_t game_resume_point_count = std::size(game_resume_points);

int game_block_matches_loaded_code(const BlockListEntry& entry) {
  if (entry.length == 0) return 1;  // written by hand, not from a listing
  if (size_t(entry.ip) + entry.length > game_code_listing_size) return 0;
  for (uint16_t i = 0; i < entry.length; ++i) {
    const uint16_t offset = uint16_t(entry.ip + i);
    if (mem_read_byte(GAME_CODE_SEGMENT, offset) != game_code_listing[offset]) return 0;
  }
  return 1;
}

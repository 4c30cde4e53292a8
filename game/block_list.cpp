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

extern const BlockList video_layer_block_list;
extern const BlockList palettes_block_list;
extern const BlockList fixed_font_text_block_list;
extern const BlockList palette_fade_block_list;
extern const BlockList bitmap_text_block_list;
extern const BlockList status_bar_block_list;
extern const BlockList transitions_block_list;
extern const BlockList sprites_block_list;
extern const BlockList level_objects_block_list;
extern const BlockList sprite_bank_block_list;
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
    &video_layer_block_list,         // game/graphics/video_layer.cpp
    &palettes_block_list,            // game/graphics/palettes.cpp
    &fixed_font_text_block_list,     // game/graphics/fixed_font_text.cpp
    &palette_fade_block_list,        // game/graphics/palette_fade.cpp
    &bitmap_text_block_list,         // game/graphics/bitmap_text.cpp
    &status_bar_block_list,          // game/graphics/status_bar.cpp
    &transitions_block_list,         // game/graphics/transitions.cpp
    &sprites_block_list,             // game/graphics/sprites.cpp
    &level_objects_block_list,       // game/level/level_objects.cpp
    &sprite_bank_block_list,         // game/graphics/sprite_bank.cpp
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
    {0x0B9F, "set_fixed_palette: back from set_dac16_if_vga"},
    {0x0BBD, "set_level_palette: back from INT 10h"},
    {0x0BEE, "set_dac16_if_vga: back from INT 10h, or no VGA"},
    {0x0C1F, "draw_number5: back from draw_char, the next place"},
    {0x0C3A, "draw_string: back from draw_char, the next character"},
    {0x0C63, "draw_char: back from set_write_mode0, a space"},
    {0x0C93, "draw_char: back from set_write_mode0, a glyph"},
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

// gk-headless --list-blocks lists a block at every IP that the game's routines are known
// by: their entries, the return IPs of their calls and the IPs their steps go to. Each
// routine family adds its rows here.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/support/driver_run.h"

namespace {

// A row pairs an address with words for the failure message. The text is printed and never
// compared, so it may repeat: the frame loop's call sites share one text, and the hex IP printed
// beside it tells them apart.
struct NamedIp {
  // Held as unsigned, the element type of the set that listed_ips returns, so a lookup compares
  // plain numbers: 0x0A2C here matches the listed text 0A2C once that has been read in base 16.
  unsigned ip;
  const char* what;
};

// Rows are grouped by routine family, not by address: 195A is followed by 007E. The order has no
// effect, since each row is looked up in a set by itself. A row asks for a block listed at exactly
// its IP, so a routine may need several rows, one for its entry and more for the places where
// control comes back. For example, 4502 is the call of flip_pages and 4505, three bytes on, is
// where that call returns to.
const NamedIp NAMED_IPS[] = {
    // Interrupt handlers, the BIOS clock tick and the emergency exit.
    {0x177F, "swap_game_interrupt_vectors"},
    {0x17C0, "tick_bios_clock"},
    {0x1823, "keyboard_interrupt_handler"},
    {0x1850, "emergency exit"},
    {0x1927, "emergency exit: the call of swap_game_interrupt_vectors"},
    {0x195A, "emergency exit: after the interpreted bytes at 1938"},
    {0x007E, "game_main: the stretch that calls swap_game_interrupt_vectors"},
    {0x07C6, "advance_pacing_tick: the jump to tick_bios_clock"},
    // The resource cache.
    {0x0492, "load_resource"},
    {0x08DC, "cache_resources"},
    {0x0A2C, "cache_resource_in_ems"},
    {0x0ADA, "cache_resource_in_xms"},
    {0x0B74, "cache_resource_in_dos"},
    {0x0B81, "get_resource_file_name"},
    // The file loader, its Huffman and LZW decoders and the fatal ends.
    {0x06D5, "fatal_out_of_memory"},
    {0x0F7F, "load_raw_file"},
    {0x0FC0, "critical_error_handler"},
    {0x0FD9, "fatal_bad_packed_file"},
    {0x0FEC, "fatal_xms_error"},
    {0x0FFF, "fatal_read_error"},
    {0x1012, "file_open_failed"},
    {0x104F, "fatal_exit_hang"},
    {0x105D, "fatal_exit_hang: the loop"},
    {0x105F, "prompt_wait_enter"},
    {0x107B, "load_packed_file"},
    {0x10D7, "the Huffman path"},
    {0x1129, "the Huffman symbol loop"},
    {0x117C, "the Huffman output re-base"},
    {0x1190, "huff_get_symbol: the next word"},
    {0x1197, "huff_get_symbol: the next chunk"},
    {0x11D0, "huff_get_symbol"},
    {0x11E5, "the Huffman end"},
    {0x11F5, "the Huffman end: after the close"},
    {0x1208, "lzw_unpack"},
    {0x128A, "lzw_unpack: a chain's start"},
    {0x129C, "lzw_unpack: the next code"},
    {0x131E, "the LZW end"},
    {0x132D, "the LZW end: after the close"},
    {0x133C, "lzw_reset_dictionary"},
    {0x134E, "lzw_read_code"},
    {0x1379, "lzw_read_code: the next chunk"},
    {0x13CD, "lzw_read_code: the extraction"},
    {0x1414, "lz77_load_file"},
    {0x14D8, "lz77_decode"},
    {0x15D7, "lz77_decode: the end code"},
    {0x15E5, "the LZ77 end"},
    {0x15F4, "the LZ77 end: after the close"},
    {0x16F9, "lz77 bit taker"},
    {0x1700, "lz77_refill"},
    // Processor class and frame pacing.
    {0x0BBE, "wait_key_press_release"},
    {0x1C0C, "detect_cpu_type"},
    {0x1C4B, "cpu_probe_invalid_opcode_handler"},
    {0x1C54, "detect_cpu_type: after the probe"},
    {0x1C65, "wait_next_frame_tick"},
    // Random numbers.
    {0x26CF, "get_random_word"},
    {0x39DF, "get_random_byte"},
    // The video layer.
    {0x3034, "enable_display"},
    {0x3042, "blank_display"},
    {0x43D2, "detect_or_set_video"},
    {0x4434, "detect_or_set_video: the failure told"},
    {0x443F, "test_ega_planes"},
    {0x4479, "test_ega_planes: passed"},
    {0x447B, "test_ega_planes: failed"},
    {0x447D, "set_video_mode"},
    {0x44CD, "wait_next_retrace"},
    {0x44FB, "flip_pages_and_wait_tick"},
    {0x4502, "flip_pages_and_wait_tick: the call of flip_pages"},
    {0x4505, "flip_pages_and_wait_tick: back from flip_pages"},
    {0x4508, "flip_pages_and_wait_tick: back from wait_next_frame_tick"},
    {0x4509, "flip_pages"},
    {0x452B, "set_write_mode0"},
    {0x453B, "set_write_mode1"},
    // Palettes and the fixed-font text.
    {0x0B92, "set_fixed_palette"},
    {0x0BA0, "set_level_palette"},
    {0x0BDC, "set_dac16_if_vga"},
    {0x0BEF, "draw_number5"},
    {0x0C31, "draw_string"},
    {0x0C3E, "draw_char"},
    // The palette fade.
    {0x6772, "update_palette_fade"},
    {0x67D6, "update_palette_fade: the return"},
    // The status bar.
    {0x454E, "draw_status_bar"},
    {0x45AF, "update_status_bar"},
    {0x46EE, "draw_item_box"},
    // Text and number drawing.
    {0x473D, "draw_glyph_16x12"},
    {0x4780, "draw_digit_16x11"},
    {0x47C0, "draw_font_sprite_16x11"},
    {0x4803, "number_to_decimal"},
    {0x5139, "draw_percentage_line"},
    {0x5190, "draw_text"},
    {0x51A3, "draw_tally_panel"},
    // Input, joystick and the demo stream.
    {0x0CBC, "detect_joystick"},
    {0x0D6B, "read_joystick"},
    {0x0DC1, "read_input"},
    {0x0F75, "read_input: the registers back"},
    // Screen transitions.
    {0x3054, "wipe_open_from_centre"},
    {0x309B, "copy_column_to_shown_page"},
    {0x30C6, "wipe_close_bands"},
    {0x3131, "clear_block_16x10"},
    {0x314A, "clear_shown_page"},
    {0x316F, "iris_close_on_player"},
    {0x32DE, "clear_span_draw_page"},
    // Sprites.
    {0x26FA, "draw_objects"},
    {0x2DFA, "load_sprite_bank"},
    // The entry.
    {0x0008, "game_main"},
    {0x00A3, "game_main: back from swap_game_interrupt_vectors"},
    {0x00A5, "game_main: back from INT 12h"},
    {0x00B1, "game_main: back from read_rtc_year"},
    {0x00B9, "game_main: back from detect_cpu_type"},
    {0x00BC, "game_main: back from detect_joystick"},
    {0x00BF, "game_main: back from detect_or_set_video"},
    {0x00C2, "game_main: back from set_video_mode"},
    {0x00CA, "game_main: back from load_packed_file, file #1"},
    {0x00F6, "game_main: back from load_packed_file, file #2"},
    {0x00FE, "game_main: back from show_year_notice"},
    {0x0101, "game_main: back from init_sound"},
    {0x0104, "game_main: back from show_first_logo"},
    {0x010A, "game_main: back from play_music"},
    {0x010D, "game_main: back from show_logo_with_palette_morph"},
    {0x0110, "game_main: back from cache_resources"},
    {0x0121, "game_main: back from load_packed_file, file #3"},
    {0x0129, "game_main: back from load_sprite_bank"},
    // The top-level loop and the level frame loop.
    {0x012F, "game_top_loop"},
    {0x013E, "game_top_loop: back from fade_palette_out"},
    {0x0141, "game_top_loop: back from set_video_mode, a new game"},
    {0x0160, "game_top_loop: back from play_music, the title music"},
    {0x0163, "game_top_loop: back from run_title_sequence, the level start"},
    {0x0180, "game_top_loop: back from load_packed_file, the end picture"},
    {0x0191, "game_top_loop: back from show_vga_picture"},
    {0x0199, "game_top_loop: back from wait_key_press_release"},
    {0x01A8, "game_top_loop: back from set_video_mode, before the map"},
    {0x01AB, "game_top_loop: back from show_level_map"},
    {0x01BA, "game_top_loop: back from play_music, the level's music"},
    {0x01C4, "game_top_loop: back from set_video_mode, the level load"},
    {0x01D5, "game_top_loop: back from load_level"},
    {0x01D8, "game_top_loop: back from set_level_palette"},
    {0x01DB, "game_top_loop: back from init_level"},
    {0x01E3, "game_top_loop: back from reset_sprite_objects"},
    {0x01E6, "game_top_loop: back from show_level_start"},
    {0x01E9, "game_top_loop: back from draw_status_bar"},
    {0x01EC, "game_top_loop: back from compose_playfield"},
    {0x01EF, "game_top_loop: back from flip_pages_and_wait_tick, the per-level reset"},
    {0x0214, "level_frame_loop"},
    {0x021A, "level_frame_loop: a call site"},
    {0x021D, "level_frame_loop: a call site"},
    {0x0220, "level_frame_loop: a call site"},
    {0x0223, "level_frame_loop: a call site"},
    {0x0226, "level_frame_loop: a call site"},
    {0x0229, "level_frame_loop: a call site"},
    {0x022C, "level_frame_loop: a call site"},
    {0x022F, "level_frame_loop: a call site"},
    {0x0232, "level_frame_loop: a call site"},
    {0x0235, "level_frame_loop: a call site"},
    {0x0238, "level_frame_loop: a call site"},
    {0x023B, "level_frame_loop: a call site"},
    {0x023E, "level_frame_loop: a call site"},
    {0x0241, "level_frame_loop: a call site"},
    {0x0244, "level_frame_loop: a call site"},
    {0x0247, "level_frame_loop: a call site"},
    {0x024A, "level_frame_loop: a call site"},
    {0x024D, "level_frame_loop: a call site"},
    {0x0250, "level_frame_loop: a call site"},
    {0x0253, "level_frame_loop: a call site"},
    {0x0256, "level_frame_loop: a call site"},
    {0x0259, "level_frame_loop: a call site"},
    {0x025C, "level_frame_loop: back from check_level_state"},
    {0x0264, "level_frame_loop: a call site"},
    {0x0267, "level_frame_loop: a call site"},
    {0x026A, "level_frame_loop: a call site"},
    {0x026D, "level_frame_loop: a call site"},
    {0x0270, "level_frame_loop: the next frame"},
    // The level object records.
    {0x3EAD, "place_item_tiles"},
    {0x40BD, "place_code_items"},
    {0x414D, "rebase_record_sprites"},
    {0x4182, "rebase_script_sprites"},
    {0x41CA, "build_block_patch_list"},
    // The tile ring and tile drawing.
    {0x3588, "compute_ring_origin"},
    {0x35A1, "refresh_transparent_tiles"},
    {0x3721, "overlay_foreground_tiles"},
    {0x37F7, "draw_foreground_tile"},
    {0x3B77, "draw_tile_at_ring_offset"},
    {0x3B7B, "draw_tile"},
    {0x3B88, "draw_tile_core"},
    {0x3D84, "copy_backdrop_cell"},
    // Level loading.
    {0x3ED6, "load_level"},
    {0x4232, "build_tile_masks"},
    {0x42AF, "build_tile_animation_tables"},
    {0x4316, "load_level_tiles"},
    {0x4389, "load_common_tiles"},
    // Scrolling and composition.
    {0x3363, "scroll_up_pixels"},
    {0x33AD, "scroll_down_pixels"},
    {0x3414, "scroll_left_tile"},
    {0x3435, "scroll_right_tile"},
    {0x348D, "draw_ring_tile_row"},
    {0x350C, "draw_ring_tile_column"},
    {0x3A27, "compose_playfield"},
    {0x3AF2, "show_level_start"},
    // Tile animation and rain.
    {0x3668, "animate_tiles"},
    {0x3922, "update_rain"},
    // The sound driver.
    {0x0282, "play_sound_effect"},
    {0x02CC, "play_music"},
    {0x06F6, "sample_timer_interrupt_handler"},
    {0x075C, "timer_interrupt_handler"},
    {0x07AD, "advance_pacing_tick"},
    {0x07C9, "init_sound"},
    {0x0853, "adlib_digital_setup"},
    {0x1C8E, "sb_dsp_write"},
    {0x1CA2, "sb_dsp_write_timeout"},
    {0x1CEB, "adlib_write_register"},
    {0x1D22, "detect_adlib"},
    {0x1D6F, "init_sound_blaster"},
    {0x1F70, "wait_vertical_retrace"},
    {0x1F91, "swap_irq_probe_vectors"},
    {0x1FCE, "irq2_probe_handler"},
    {0x2010, "irq7_probe_handler"},
    {0x2026, "dma_page_and_offset"},
    {0x204D, "sb_interrupt_handler"},
    {0x214E, "sb_kick_playback"},
    {0x218F, "mix_music_channel"},
    {0x227C, "music_tick"},
    {0x2311, "music_read_note"},
};

// IPs the interpreter runs from the game's own bytes: no block may stand there.
const NamedIp INTERPRETED_IPS[] = {
    {0x1938, "emergency exit tail"},
    {0x1C40, "processor probe"},
    {0x441F, "detect_or_set_video: a failed adapter test"},
    {0x45AE, "glyphs_drawn: a variable of the code segment"},
    {0x1FE4, "irq3_probe_handler"},
    {0x1FFA, "irq5_probe_handler"},
};

// Runs the driver once and turns its output into the set of listed IPs. The raw output goes to
// *text before any parsing, so that a caller can show it when the set is not as expected; text
// must not be null. An IP that does not begin with a hex digit makes std::stoul throw, which gtest
// reports as a failure of the running test.
std::set<unsigned> listed_ips(std::string* text) {
  DriverRun run = run_driver("--list-blocks");
  *text = run.output;
  // A set makes each lookup direct, but it also sorts and drops repeats. Nothing about the order
  // of the lines, or about an IP listed twice, can be learned from what this function returns.
  std::set<unsigned> ips;
  std::istringstream lines(run.output);
  // The IP is taken as text because a stream reads unsigned numbers as decimal by default and
  // would not take 0A2C as a whole. Base 16 is given to std::stoul instead, which makes it 2604.
  std::string ip;
  // The count's value is not used, but reading it keeps the pairs in step, or the next IP would be
  // read from the count's place. The loop ends at the first pair that does not parse, and IPs
  // after that point are then absent from the set.
  unsigned count = 0;
  while (lines >> ip >> count) ips.insert(std::stoul(ip, nullptr, 16));
  // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so does not
  // compile in a function that returns a set. A failed run is recorded, and whatever was parsed
  // still goes back to the caller.
  EXPECT_EQ(run.exit_code, 0);
  return ips;
}

// Checks one run of the driver from both sides: the IPs of the first table must be listed, and
// those of the second must not. The two tables meet at the emergency exit, where 1938 has to be
// absent because its bytes are interpreted, while 195A, where the blocks take over again, has to
// be present.
TEST(NamedIps, EveryNamedIpHasABlock) {
  std::string text;
  const std::set<unsigned> ips = listed_ips(&text);
  // With an empty list the second loop would pass without proving anything, and the first would
  // fail once per row. Stopping here gives one failure that shows the driver's output instead.
  ASSERT_FALSE(ips.empty()) << text;
  for (const NamedIp& n : NAMED_IPS) {
    // Not fatal, so one run reports every missing IP. The lookup is for the exact number: a block
    // that starts earlier and runs across n.ip does not satisfy it.
    EXPECT_TRUE(ips.count(n.ip)) << std::hex << n.ip << " " << n.what;
  }
  for (const NamedIp& n : INTERPRETED_IPS) {
    // Adding a block at one of these addresses fails here, even if the block itself is right. The
    // row then has to leave INTERPRETED_IPS, and a routine that is now covered can move to the
    // table above.
    EXPECT_FALSE(ips.count(n.ip)) << std::hex << n.ip << " " << n.what;
  }
}

// Holds the text format itself, line by line: four hex digits, a space and a decimal count above
// zero, with the IPs rising. The output is read afresh here because the set from listed_ips has
// already lost the order and the repeats.
TEST(NamedIps, TheListIsSortedHexIpAndDecimalCount) {
  DriverRun run = run_driver("--list-blocks");
  std::istringstream lines(run.output);
  std::string line;
  unsigned previous = 0;
  // Marks that no line has been read yet. The first IP has nothing before it to be compared with,
  // and comparing it with the starting value of previous would wrongly refuse a list that began at
  // 0000.
  int first = 1;
  while (std::getline(lines, line)) {
    // The shortest line that fits has six characters, such as "0008 3". The size is tested first
    // so that line[4] is read only when it exists. The check is fatal because the substr calls
    // below rely on this layout: with nothing after the space, std::stoul would throw.
    ASSERT_EQ(line.size() >= 6 && line[4] == ' ', true) << line;
    const unsigned ip = std::stoul(line.substr(0, 4), nullptr, 16);
    // Strictly less, so an IP listed twice in a row fails just as one out of order does. As each
    // line is compared with the one before, the whole list is then rising and without repeats.
    if (!first) EXPECT_LT(previous, ip) << line;
    previous = ip;
    first = 0;
    // std::stoul reads base 10 here, so a count written as a hex letter would throw. Zero is
    // refused, as a listed block must stand for at least one instruction.
    EXPECT_GT(std::stoul(line.substr(5)), 0u) << line;
  }
  // Still 1 if the loop never ran, so empty output fails here rather than passing with no line
  // checked.
  EXPECT_FALSE(first);
}

}  // namespace

// The synthetic player's tables (player_data.h).
#include "tools/player_data/player_data.h"

#include "game/level/entry_points.h"
#include "game/level/player_map.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"

namespace {

constexpr int FRAMES_PER_ENTRY = 0x10;       // entry n's frames are 10h * n + 0, 1, ...
constexpr int POWER_UP_SCRIPTS = 0x20;       // player_anim_table index of power-up code 0
constexpr int POWER_UP_CODES = 8;
// The attack scripts' frames lie above FFh (bit 8 set), where the weapon's mirroring must
// take bit 15 alone from the player's frame.
constexpr uint16_t ATTACK_FRAMES = 0x900;

// Stores the low byte first, so 1234h becomes 34h, 12h. The tables of words below are written
// through this.
void put_word(std::vector<uint8_t>* bytes, uint16_t value) {
  bytes->push_back(uint8_t(value));
  bytes->push_back(uint8_t(value >> 8));
}

int is_attack(uint8_t code) {
  return code == SYNTHETIC_ATTACK_LOW || code == SYNTHETIC_ATTACK_UP || code == SYNTHETIC_ATTACK;
}

// Maps input bits to a state by priority: fire beats all movement, up beats down, and up without
// fire jumps whatever the direction. Left and right are not told apart, so down with either one
// runs and either one alone walks.
uint8_t synthetic_state(int input) {
  const int right = input & PLAYER_INPUT_RIGHT, left = input & PLAYER_INPUT_LEFT;
  const int up = input & PLAYER_INPUT_UP, down = input & PLAYER_INPUT_DOWN;
  if (input & PLAYER_INPUT_FIRE) {
    if (up) return SYNTHETIC_ATTACK_UP;
    return down ? SYNTHETIC_ATTACK_LOW : SYNTHETIC_ATTACK;
  }
  if (up) return STATE_JUMPING;
  if (left || right) return down ? SYNTHETIC_RUN : SYNTHETIC_WALK;
  return down ? SYNTHETIC_CHARGE : STATE_STANDING;
}

// Power-up movement changes the handler only for walking, jumping and charging. Codes without a
// case of their own get the standing handler unless they are attacks.
uint16_t synthetic_handler(uint8_t code, int power_up) {
  switch (code) {
    case SYNTHETIC_WALK: return power_up ? PLAYER_STATE_MOVE_FAST : PLAYER_STATE_MOVE_SLOW;
    case STATE_JUMPING: return power_up ? PLAYER_STATE_JUMP_OR_GLIDE : PLAYER_STATE_JUMP;
    case SYNTHETIC_CHARGE: return power_up ? PLAYER_STATE_COAST : PLAYER_STATE_BRAKE_CHARGE;
    case SYNTHETIC_RUN: return PLAYER_STATE_MOVE_FAST;
    default: return is_attack(code) ? BEGIN_PLAYER_ATTACK : PLAYER_STATE_STAND;
  }
}

// Entry n's script: three frames in a loop; an attack's four, the third its release frame,
// the last one held.
PlayerScript synthetic_script(int entry, uint8_t code) {
  // Numbering by entry keeps the frame ranges apart: entry 5 uses 50h to 52h, or 950h to 953h if
  // it is an attack.
  uint16_t first = uint16_t(FRAMES_PER_ENTRY * entry);
  PlayerScript script;
  if (is_attack(code)) {
    first = uint16_t(first + ATTACK_FRAMES);
    script.frames = {first, uint16_t(first + 1), uint16_t((first + 2) | ANIM_WORD_RELEASE),
                     uint16_t(first + 3)};
    // Looping to index 3, the last frame itself, is what holds it.
    script.loop_to = 3;
  } else {
    script.frames = {first, uint16_t(first + 1), uint16_t(first + 2)};
    script.loop_to = 0;
  }
  return script;
}

// Must agree with the length script_words produces, because the script offsets are summed from it.
// A negative loop_to means no loop word.
size_t script_bytes(const PlayerScript& script) {
  return 2 * (script.frames.size() + (script.loop_to >= 0 ? 1 : 0));
}

std::vector<uint8_t> script_words(const PlayerScript& script) {
  std::vector<uint8_t> bytes;
  for (uint16_t word : script.frames) put_word(&bytes, word);
  if (script.loop_to >= 0) {
    // The loop word is a negative byte distance from its own position to the target frame. Three
    // frames looping to 0 give -6, stored as FFFAh; an attack's held frame gives -2, or FFFEh.
    const int back = int(script.frames.size()) - script.loop_to;
    put_word(&bytes, uint16_t(-2 * back));
  }
  return bytes;
}

// The player's height in sprite `frame`: the jump's and the charge's scripts (normal
// movement) have their own.
uint8_t synthetic_height(int frame) {
  // The division recovers the entry from the frame number: frame 35h belongs to entry 3. Attack
  // frames lie above 900h and power-up entries have numbers of their own, so they get the common
  // height.
  if (frame / FRAMES_PER_ENTRY == STATE_JUMPING) return SYNTHETIC_JUMP_HEIGHT;
  if (frame / FRAMES_PER_ENTRY == SYNTHETIC_CHARGE) return SYNTHETIC_CHARGE_HEIGHT;
  return SYNTHETIC_PLAYER_HEIGHT;
}

constexpr uint8_t SYNTHETIC_WIDTH = 0x10;

// Has to equal what player_data_bytes appends for one weapon. LAUNCH_SCRIPT must therefore cover
// the end word and the two launch words that stand between the frames and the projectile script.
size_t frame_list_bytes(const PlayerWeapon& weapon) {
  return WEAPON_FRAME_SIZE * weapon.frames.size() + LAUNCH_SCRIPT + script_bytes(weapon.projectile);
}

}  // namespace

// Fills each table with values that follow from the index where possible, so a wrong lookup shows
// up as a wrong number. The parts refer to each other by frame number: weapon frames, power-up
// parts and sprite sizes all rely on the numbering of synthetic_script.
PlayerData player_data_synthetic() {
  PlayerData data;
  for (int input = 0; input < PLAYER_INPUT_VALUES; ++input) {
    data.input_states[size_t(input)] = synthetic_state(input);
  }
  for (int code = 0; code < PLAYER_STATE_HANDLERS; ++code) {
    // The handler table holds the normal codes first and the same codes again for power-up
    // movement.
    const int power_up = code >= PLAYER_INPUT_VALUES;
    const uint8_t state = uint8_t(power_up ? code - PLAYER_INPUT_VALUES : code);
    data.state_handlers[size_t(code)] = synthetic_handler(state, power_up);
  }
  for (int entry = 0; entry < PLAYER_ANIM_ENTRIES; ++entry) {
    // The code decides the script's shape, but the entry number still decides its frames: entry
    // 23h is shaped like code 3 and numbered from 230h.
    const int power_up = entry >= POWER_UP_SCRIPTS && entry < POWER_UP_SCRIPTS + POWER_UP_CODES;
    const uint8_t code = uint8_t(power_up ? entry - POWER_UP_SCRIPTS : entry);
    data.scripts[size_t(entry)] = synthetic_script(entry, code);
  }
  data.jump_impulses = {-0x40, -0x30, -0x21, -0x18, -0x11, -0x0B, -0x08, -0x05, -0x03};
  data.idle_windows = {0x100, 0x120, 0x180, 0x190, 0xFFFF, 0xFFFF};
  const uint8_t cooldowns[4] = {0x08, 0x0C, 0x10, 0x06};
  const uint8_t strengths[4] = {0x14, 0x20, 0x40, 0x0A};
  // Weapon 1 throws with behaviour (0Dh >> 1) AND 3 = 2, weapon 3 with behaviour 1.
  const uint8_t flags[4] = {0x00, 0x0D, 0x00, 0x03};
  for (int w = 0; w < 4; ++w) {
    PlayerWeapon& weapon = data.weapons[size_t(w)];
    weapon.cooldown = cooldowns[w];
    weapon.strength = strengths[w];
    weapon.flags = flags[w];
    // A sprite for each frame of the attack scripts (normal movement): 200h + 40h * w + n.
    uint16_t sprite = uint16_t(0x200 + 0x40 * w);
    // Twelve sprites are used per weapon, less than the step of 40h, so the weapons' ranges stay
    // apart: weapon 2 has 280h to 28Bh.
    for (uint8_t code : {SYNTHETIC_ATTACK_LOW, SYNTHETIC_ATTACK_UP, SYNTHETIC_ATTACK}) {
      for (int n = 0; n < 4; ++n) {
        // Repeats the numbering of synthetic_script for normal attacks and must change with it.
        // The third frame is listed without ANIM_WORD_RELEASE, which belongs to the script word
        // only.
        const uint16_t frame = uint16_t(ATTACK_FRAMES + FRAMES_PER_ENTRY * code + n);
        weapon.frames.push_back(WeaponFrame{frame, sprite++, int16_t(-8 - n), int16_t(6 + n)});
      }
    }
    weapon.launch_vx = int16_t(0x48 + 8 * w);
    weapon.launch_vy = int16_t(-0x13 - w);
    weapon.projectile.frames = {uint16_t(0x300 + 2 * w), uint16_t(0x301 + 2 * w)};
    weapon.projectile.loop_to = 0;
  }
  // The three groups are written as one run of words from SIDE_TILE_HANDLER_TABLE, so their order
  // and lengths here set the address of each handler.
  data.tile_handlers = {
      // side classes 0-2
      TILE_HANDLER_NONE, TILE_HANDLER_WALL, TILE_HANDLER_EFFECT,
      // ground classes 0-6
      TILE_HANDLER_SLOPE_DOWN, TILE_HANDLER_GROUND, TILE_HANDLER_GROUND_SLIPPERY1,
      TILE_HANDLER_GROUND_SLIPPERY2, TILE_HANDLER_GROUND_SLIPPERY3, TILE_HANDLER_EFFECT,
      TILE_HANDLER_NONE,
      // edge nibbles 0-2
      TILE_HANDLER_NONE, TILE_HANDLER_CEILING_OR_UNSTICK, TILE_HANDLER_EFFECT};
  // The power-up standing script's frames (entry 20h) and the glide frames.
  const uint16_t stand = uint16_t(FRAMES_PER_ENTRY * POWER_UP_SCRIPTS);
  data.power_up_parts = {
      {stand, 0x60, -6, -20},          {uint16_t(stand + 1), 0x61, -6, -21},
      {uint16_t(stand + 2), PART_BY_THRUST, -5, -22}, {0x30, PART_BY_THRUST, 4, -12},
      {0x31, 0x62, 3, -12},            {0x32, 0x63, 2, -12},
      {0x33, 0x78, 1, -12}};
  data.thrust_sprites = {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76};
  for (int n = 0; n < SPRITE_TABLE_ENTRIES; ++n) {
    // Height goes in the high byte and width in the low byte, so in memory the width comes first.
    data.sprite_sizes[size_t(n)] = uint16_t(synthetic_height(n) << 8 | SYNTHETIC_WIDTH);
  }
  return data;
}

// Sums the scripts before the entry: with room 1000h and two looping scripts of three frames, 8
// bytes each, entry 2 is at 1010h. Passing PLAYER_ANIM_ENTRIES gives the end of all scripts.
uint16_t player_data_script_offset(const PlayerData& data, uint16_t room, int entry) {
  size_t at = room;
  for (int e = 0; e < entry; ++e) at += script_bytes(data.scripts[size_t(e)]);
  return uint16_t(at);
}

// The weapon lists follow the last script directly, in weapon order. Offsets are 16 bits wide, so
// room must leave space for all scripts and lists below 10000h.
uint16_t player_data_frame_list_offset(const PlayerData& data, uint16_t room, int weapon) {
  size_t at = player_data_script_offset(data, room, PLAYER_ANIM_ENTRIES);
  for (int w = 0; w < weapon; ++w) at += frame_list_bytes(data.weapons[size_t(w)]);
  return uint16_t(at);
}

// Returns blocks of bytes, each with the address it belongs at. The fixed tables get one block
// each, while scripts and weapon lists share the block at room, and the pointers to them are
// computed by the two offset functions instead of being taken from the buffer.
std::vector<PlayerDataBytes> player_data_bytes(const PlayerData& data, uint16_t room) {
  std::vector<PlayerDataBytes> out;
  out.push_back(PlayerDataBytes{INPUT_STATE_TABLE, data.input_states});

  PlayerDataBytes handlers{PLAYER_STATE_TABLE, {}};
  for (uint16_t ip : data.state_handlers) put_word(&handlers.bytes, ip);
  out.push_back(handlers);

  PlayerDataBytes anim_table{PLAYER_ANIM_TABLE, {}};
  PlayerDataBytes scripts{room, {}};
  for (int entry = 0; entry < PLAYER_ANIM_ENTRIES; ++entry) {
    put_word(&anim_table.bytes, player_data_script_offset(data, room, entry));
    const std::vector<uint8_t> words = script_words(data.scripts[size_t(entry)]);
    scripts.bytes.insert(scripts.bytes.end(), words.begin(), words.end());
  }
  out.push_back(anim_table);

  PlayerDataBytes impulses{JUMP_IMPULSE_TABLE, {}};
  for (int16_t impulse : data.jump_impulses) put_word(&impulses.bytes, uint16_t(impulse));
  out.push_back(impulses);

  PlayerDataBytes windows{IDLE_ANIM_WINDOWS, {}};
  for (uint16_t word : data.idle_windows) put_word(&windows.bytes, word);
  out.push_back(windows);

  PlayerDataBytes weapon_table{WEAPON_TABLE, {}};
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    const PlayerWeapon& weapon = data.weapons[size_t(w)];
    // This offset must equal room plus the current size of scripts.bytes; that holds only while
    // the loops append in the order the offset functions add up.
    const uint16_t list = player_data_frame_list_offset(data, room, w);
    put_word(&weapon_table.bytes, list);
    weapon_table.bytes.push_back(weapon.cooldown);
    weapon_table.bytes.push_back(weapon.strength);
    weapon_table.bytes.push_back(weapon.flags);
    for (const WeaponFrame& frame : weapon.frames) {
      put_word(&scripts.bytes, frame.player_frame);
      put_word(&scripts.bytes, frame.sprite);
      // The cast keeps the two's complement bits, so an x of -8 is stored as FFF8h.
      put_word(&scripts.bytes, uint16_t(frame.x));
      put_word(&scripts.bytes, uint16_t(frame.y));
    }
    put_word(&scripts.bytes, WEAPON_FRAME_LIST_END);
    put_word(&scripts.bytes, uint16_t(weapon.launch_vx));
    put_word(&scripts.bytes, uint16_t(weapon.launch_vy));
    const std::vector<uint8_t> words = script_words(weapon.projectile);
    scripts.bytes.insert(scripts.bytes.end(), words.begin(), words.end());
  }
  out.push_back(weapon_table);
  // The block is copied into the result, so it can be added only after the weapon loop has
  // appended its lists.
  out.push_back(scripts);

  PlayerDataBytes handlers_run{SIDE_TILE_HANDLER_TABLE, {}};
  for (uint16_t ip : data.tile_handlers) put_word(&handlers_run.bytes, ip);
  out.push_back(handlers_run);

  PlayerDataBytes parts{POWER_UP_PART_TABLE, {}};
  for (const PowerUpPart& part : data.power_up_parts) {
    put_word(&parts.bytes, part.frame);
    put_word(&parts.bytes, part.sprite);
    // Positions take one byte each here, not a word as in the weapon lists, so a part is 6 bytes
    // long and a y of -20 is stored as ECh.
    parts.bytes.push_back(uint8_t(part.x));
    parts.bytes.push_back(uint8_t(part.y));
  }
  // A zero word stands where the next part's frame would be and closes the list, so no part may
  // use frame 0.
  put_word(&parts.bytes, 0);
  out.push_back(parts);

  PlayerDataBytes thrust{THRUST_SPRITE_TABLE, {}};
  for (uint16_t sprite : data.thrust_sprites) put_word(&thrust.bytes, sprite);
  out.push_back(thrust);

  PlayerDataBytes sizes{SPRITE_SIZE_TABLE, {}};
  for (uint16_t size : data.sprite_sizes) put_word(&sizes.bytes, size);
  out.push_back(sizes);
  return out;
}

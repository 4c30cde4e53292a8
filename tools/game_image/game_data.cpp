// The game's player and enemy tables in the synthetic game (game_data.h).
#include "tools/game_image/game_data.h"

#include "game/actors/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/player_map.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tools/enemy_data/enemy_data.h"
#include "tools/game_image/front_end_files.h"

namespace {

constexpr uint16_t SLIDE_SCRIPT = 0x7C6B;   // the cut-scene's slide
constexpr uint16_t TALLY_SCRIPT = 0x7CAF;   // the tally's pose
constexpr uint16_t SCRIPT_ROOM = 0x7BB1;    // after the intro's walk script
constexpr uint16_t SCRIPT_ROOM_END = SLIDE_SCRIPT;
constexpr int POWER_UP_SCRIPTS = 0x20;      // player_anim_table entry of power-up code 0
constexpr int POWER_UP_CODES = 8;
constexpr int WALK_FRAMES = 3, ATTACK_FRAMES = 4, WEAPON_LIST_FRAMES = 3;
constexpr int PROJECTILE_FRAMES = 2;
constexpr int PROJECTILE_BEHAVIOURS = 4;
constexpr uint16_t PART_HEIGHT_UP = 0x14;
constexpr size_t GROUND_CLASSES_AT = 3;     // the handler run: 3 side classes, then ground

void put_word(std::vector<uint8_t>* bytes, uint16_t value) {
  bytes->push_back(uint8_t(value));
  bytes->push_back(uint8_t(value >> 8));
}

// A looping script: the frames, then the jump back to the frame at `loop_to`.
std::vector<uint8_t> script_bytes(const std::vector<uint16_t>& frames, int loop_to) {
  std::vector<uint8_t> bytes;
  for (uint16_t frame : frames) put_word(&bytes, frame);
  put_word(&bytes, uint16_t(-2 * (int(frames.size()) - loop_to)));
  return bytes;
}

std::vector<uint16_t> frames_from(uint16_t first, int count) {
  std::vector<uint16_t> frames;
  for (int n = 0; n < count; ++n) frames.push_back(uint16_t(first + n));
  return frames;
}

// The shared scripts, in the order they lie from SCRIPT_ROOM.
enum PlayerScriptKind { SCRIPT_WALK, SCRIPT_STAND, SCRIPT_JUMP, SCRIPT_CROUCH, SCRIPT_ATTACK, SCRIPT_KINDS };

std::vector<uint8_t> kind_bytes(int kind) {
  switch (kind) {
    case SCRIPT_WALK: return script_bytes(frames_from(GAME_IMAGE_PLAYER_WALK, WALK_FRAMES), 0);
    case SCRIPT_STAND: return script_bytes({GAME_IMAGE_PLAYER_WALK}, 0);
    case SCRIPT_JUMP: return script_bytes(frames_from(GAME_IMAGE_PLAYER_JUMP, WALK_FRAMES), 0);
    case SCRIPT_CROUCH: return script_bytes(frames_from(GAME_IMAGE_PLAYER_CROUCH, WALK_FRAMES), 0);
    default: {
      // An attack: the third frame releases the weapon, the last one is held.
      std::vector<uint16_t> frames = frames_from(GAME_IMAGE_PLAYER_ATTACK, ATTACK_FRAMES);
      frames[2] = uint16_t(frames[2] | ANIM_WORD_RELEASE);
      return script_bytes(frames, ATTACK_FRAMES - 1);
    }
  }
}

uint16_t kind_offset(int kind) {
  uint16_t at = SCRIPT_ROOM;
  for (int k = 0; k < kind; ++k) at = uint16_t(at + kind_bytes(k).size());
  return at;
}

int is_attack(uint8_t code) {
  return code == SYNTHETIC_ATTACK_LOW || code == SYNTHETIC_ATTACK_UP || code == SYNTHETIC_ATTACK;
}

// The script kind of player_anim_table entry n: the state codes of both movement modes by
// what their handlers do; the animation ids stand.
int entry_kind(int entry) {
  const int power_up = entry >= POWER_UP_SCRIPTS && entry < POWER_UP_SCRIPTS + POWER_UP_CODES;
  if (!power_up && entry >= POWER_UP_CODES) return SCRIPT_STAND;
  const uint8_t code = uint8_t(power_up ? entry - POWER_UP_SCRIPTS : entry);
  if (code == STATE_JUMPING) return SCRIPT_JUMP;
  if (code == SYNTHETIC_CHARGE) return SCRIPT_CROUCH;
  if (is_attack(code)) return SCRIPT_ATTACK;
  if (code == SYNTHETIC_WALK || code == SYNTHETIC_RUN) return SCRIPT_WALK;
  return SCRIPT_STAND;
}

// Weapon w's frame list: the weapon beside the attack's last three frames, the launch speed
// and the projectile's script.
std::vector<uint8_t> weapon_list_bytes(const PlayerWeapon& weapon, int w) {
  std::vector<uint8_t> bytes;
  for (int n = 0; n < WEAPON_LIST_FRAMES; ++n) {
    put_word(&bytes, uint16_t(GAME_IMAGE_PLAYER_ATTACK + 1 + n));
    put_word(&bytes, uint16_t(GAME_IMAGE_WEAPON_SPRITE + w));
    put_word(&bytes, uint16_t(-8 - n));
    put_word(&bytes, uint16_t(6 + n));
  }
  put_word(&bytes, WEAPON_FRAME_LIST_END);
  put_word(&bytes, uint16_t(weapon.launch_vx));
  put_word(&bytes, uint16_t(weapon.launch_vy));
  const std::vector<uint8_t> projectile =
      script_bytes(frames_from(uint16_t(GAME_IMAGE_PROJECTILE_SPRITE + PROJECTILE_FRAMES * w), PROJECTILE_FRAMES), 0);
  bytes.insert(bytes.end(), projectile.begin(), projectile.end());
  return bytes;
}

std::vector<uint8_t> words_bytes(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) put_word(&bytes, w);
  return bytes;
}

// A figure of our own: a head, a body and legs whose stride shows the frame; `arm` reaches
// out to the right at that height (0: none).
SyntheticSprite player_figure(int height, int frame, uint8_t body, int arm) {
  SyntheticSprite s;
  s.width = GAME_IMAGE_PLAYER_WIDTH;
  s.height = height;
  s.x_hotspot = uint8_t(GAME_IMAGE_PLAYER_WIDTH / 2);
  s.y_hotspot = uint8_t(height);
  const int head = height / 4, legs = height / 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      uint8_t c = 0;
      if (y < head) {
        c = (x >= 4 && x < 12) ? 14 : 0;
        if (y == head / 2 && x == 10) c = 0;  // the eye: he looks right
      } else if (y < height - legs) {
        c = (x >= 3 && x < 13) ? body : 0;
        if (arm && y == arm && x >= 12) c = 14;
      } else {
        const int stride = (frame % 3) - 1;
        c = (x == 5 + stride || x == 6 + stride || x == 10 - stride || x == 9 - stride) ? 8 : 0;
      }
      s.colours.push_back(c);
    }
  }
  return s;
}


}  // namespace

uint16_t game_image_player_script(int entry) { return kind_offset(entry_kind(entry)); }

std::vector<GameImageDataPatch> game_image_game_data() {
  const PlayerData player = player_data_synthetic();
  std::vector<GameImageDataPatch> out;
  out.push_back({INPUT_STATE_TABLE, player.input_states});
  out.push_back({PLAYER_STATE_TABLE, words_bytes(player.state_handlers)});
  std::vector<uint16_t> anim_table;
  for (int entry = 0; entry < PLAYER_ANIM_ENTRIES; ++entry) anim_table.push_back(game_image_player_script(entry));
  out.push_back({PLAYER_ANIM_TABLE, words_bytes(anim_table)});
  std::vector<uint8_t> scripts;
  for (int kind = 0; kind < SCRIPT_KINDS; ++kind) {
    const std::vector<uint8_t> bytes = kind_bytes(kind);
    scripts.insert(scripts.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> weapon_table;
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    const PlayerWeapon& weapon = player.weapons[size_t(w)];
    put_word(&weapon_table, uint16_t(SCRIPT_ROOM + scripts.size()));
    weapon_table.push_back(weapon.cooldown);
    weapon_table.push_back(weapon.strength);
    weapon_table.push_back(weapon.flags);
    const std::vector<uint8_t> list = weapon_list_bytes(weapon, w);
    scripts.insert(scripts.end(), list.begin(), list.end());
  }
  out.push_back({SCRIPT_ROOM, scripts});
  out.push_back({WEAPON_TABLE, weapon_table});
  std::vector<uint16_t> impulses(player.jump_impulses.begin(), player.jump_impulses.end());
  out.push_back({JUMP_IMPULSE_TABLE, words_bytes(impulses)});
  out.push_back({IDLE_ANIM_WINDOWS, words_bytes(player.idle_windows)});
  std::vector<uint16_t> tile_handlers = player.tile_handlers;
  tile_handlers[GROUND_CLASSES_AT + GAME_IMAGE_GROUND_FLOOR] = LAND_PLAYER_ON_TILE;
  tile_handlers[GROUND_CLASSES_AT + GAME_IMAGE_GROUND_DOOR] = TILE_HANDLER_GROUND;
  out.push_back({SIDE_TILE_HANDLER_TABLE, words_bytes(tile_handlers)});
  // The power-up part beside the standing frames: two of its own, the third by thrust.
  std::vector<uint8_t> parts;
  for (int n = 0; n < WALK_FRAMES; ++n) {
    put_word(&parts, uint16_t(GAME_IMAGE_PLAYER_WALK + n));
    put_word(&parts, n < 2 ? GAME_IMAGE_POWER_UP_PART : PART_BY_THRUST);
    parts.push_back(uint8_t(-6));
    parts.push_back(uint8_t(-int(PART_HEIGHT_UP) - n));
  }
  put_word(&parts, 0);
  out.push_back({POWER_UP_PART_TABLE, parts});
  out.push_back({THRUST_SPRITE_TABLE, words_bytes(std::vector<uint16_t>(THRUST_LEVELS, GAME_IMAGE_THRUST_SPRITE))});
  // Entries 0 and 3 fly straight (the RET that ends the update), 1 falls, 2 rises.
  out.push_back({PROJECTILE_BEHAVIOUR_TABLE,
                 words_bytes({PROJECTILE_STRAIGHT, PROJECTILE_BEHAVIOUR_FALL, PROJECTILE_BEHAVIOUR_RISE,
                              PROJECTILE_STRAIGHT})});
  // The cut-scene's slide (the crouch) and the tally's pose (the attack's last frame).
  out.push_back({SLIDE_SCRIPT, script_bytes(frames_from(GAME_IMAGE_PLAYER_CROUCH, WALK_FRAMES), 0)});
  out.push_back({TALLY_SCRIPT, script_bytes({uint16_t(GAME_IMAGE_PLAYER_ATTACK + ATTACK_FRAMES - 1)}, 0)});

  out.push_back({ENEMY_ANIM_SCRIPTS, words_bytes(enemy_data_script_words())});
  out.push_back({SUBSTITUTE_FRAME_TABLE, enemy_data_substitute_bytes()});
  std::vector<uint16_t> ambush;
  for (int16_t offset : enemy_data_ambush_offsets()) ambush.push_back(uint16_t(offset));
  out.push_back({AMBUSH_OFFSETS, words_bytes(ambush)});
  return out;
}

void game_image_add_game_data_sprites(std::vector<SyntheticSprite>* bank) {
  std::vector<SyntheticSprite>& b = *bank;
  // The walk is the intro's: it is there already.
  constexpr int GLIDE_FRAMES = 4;
  for (int n = 0; n < WALK_FRAMES; ++n) {
    b[size_t(GAME_IMAGE_PLAYER_JUMP + n)] = player_figure(GAME_IMAGE_PLAYER_JUMP_HEIGHT, n, 11, 0);
    b[size_t(GAME_IMAGE_PLAYER_CROUCH + n)] = player_figure(GAME_IMAGE_PLAYER_CROUCH_HEIGHT, n, 3, 0);
  }
  for (int n = 0; n < 2; ++n) b[size_t(GAME_IMAGE_PLAYER_FALL + n)] = player_figure(GAME_IMAGE_PLAYER_JUMP_HEIGHT, 2 * n, 5, 0);
  for (int n = 0; n < ATTACK_FRAMES; ++n) {
    b[size_t(GAME_IMAGE_PLAYER_ATTACK + n)] = player_figure(GAME_IMAGE_PLAYER_HEIGHT, 1, 13, 12 + n);
  }
  b[GAME_IMAGE_PLAYER_DEATH] = player_figure(GAME_IMAGE_PLAYER_CROUCH_HEIGHT, 1, 4, 0);
  b[GAME_IMAGE_PLAYER_RISE] = player_figure(GAME_IMAGE_PLAYER_HEIGHT, 1, 12, 0);
  for (int n = 0; n < GLIDE_FRAMES; ++n) b[size_t(GAME_IMAGE_PLAYER_GLIDE + n)] = player_figure(GAME_IMAGE_PLAYER_HEIGHT, n, 12, 14);
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    b[size_t(GAME_IMAGE_WEAPON_SPRITE + w)] = framed_sprite(12, 4, 6, uint8_t(7 + w), 15);
    for (int k = 0; k < PROJECTILE_FRAMES; ++k) {
      b[size_t(GAME_IMAGE_PROJECTILE_SPRITE + PROJECTILE_FRAMES * w + k)] = framed_sprite(6 + 2 * k, 6 + 2 * k, uint8_t(3 + k), uint8_t(10 + w), 15);
    }
  }
  b[GAME_IMAGE_POWER_UP_PART] = framed_sprite(6, 10, 3, 12, 15);
  b[GAME_IMAGE_THRUST_SPRITE] = framed_sprite(6, 6, 3, 4, 14);

  // The enemies' frames where nothing else of ours stands.
  const std::vector<SyntheticSprite> enemies = enemy_data_sprite_set();
  for (size_t n = 0; n < enemies.size() && n < b.size(); ++n) {
    const int blank_here = b[n].width * b[n].height <= 8;
    const int drawn_there = enemies[n].width * enemies[n].height > 1;
    if (blank_here && drawn_there) b[n] = enemies[n];
  }
}

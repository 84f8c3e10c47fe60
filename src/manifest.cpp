#include "manifest.h"

#include "conf.h"
#include "sfx.h"

#include <deque>
#include <set>
#include <string>

namespace manifest {

namespace {

using enum Kind;

// Printable ASCII, the Portuguese letters and « » º ª.
constexpr std::u32string_view FONT_LETTERS =
    U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    U"áàâãçéêíóôõúüÁÀÂÃÇÉÊÍÓÔÕÚÜ«»ºª";

bool globMatch(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (size_t i = 0; i <= text.size(); ++i) {
      if (globMatch(pattern.substr(1), text.substr(i))) return true;
      if (i < text.size() && text[i] == '/') break;
    }
    return false;
  }
  return !text.empty() && pattern[0] == text[0] && globMatch(pattern.substr(1), text.substr(1));
}

// Every file of the sound table and the world themes, with its length range
// and loop mark: the registry and the manifest come from one table.
std::vector<Entry> withSounds(std::vector<Entry> table) {
  static std::deque<std::string> paths;
  std::set<std::string> seen;
  auto add = [&](const std::string& path, Kind kind, bool looping, double lo, double hi) {
    if (!seen.insert(path).second) return;
    paths.push_back(path);
    table.push_back(
        {.path = paths.back(), .kind = kind, .looping = looping, .minSeconds = lo, .maxSeconds = hi});
  };
  for (const auto& s : soundTable().sounds)
    for (const auto& f : s.files)
      add(std::string(CONF.SFX_PATH) + f, s.name == "darkness" ? Music : Sound, s.looping, s.minSeconds,
          s.maxSeconds);
  for (const auto& t : soundTable().tracks)
    add(std::string(CONF.SFX_PATH) + t.file, Music, t.looping, t.minSeconds, t.maxSeconds);
  for (const auto& t : worldThemes())
    add(t.path, Music, true, t.minSeconds, t.maxSeconds);
  return table;
}

} // namespace

std::u32string_view fontCodePoints() { return FONT_LETTERS; }

const std::vector<Entry>& entries() {
  static const std::vector<Entry> table = withSounds({
      // Start-up: the font, the window icon (shown as it is, so in colour).
      {.path = "assets/fonts/quorvath.bdf",
       .kind = Font,
       .fontSize = 16,
       .fontHeight = 12,
       .codePoints = FONT_LETTERS},
      {.path = "icons/icon16.png", .kind = Image, .w = 16, .h = 16, .tone = Tone::Colour},

      // Palettes: the splash screen's, the tower's and one per world.
      {.path = "assets/shaders/palette.png", .kind = Palette},
      {.path = "assets/default_palette.png", .kind = Palette},
      {.path = "assets/worlds/1/palette.png", .kind = Palette},
      {.path = "assets/worlds/2/palette.png", .kind = Palette},
      {.path = "assets/worlds/3/palette.png", .kind = Palette},
      {.path = "assets/worlds/4/palette.png", .kind = Palette},
      {.path = "assets/worlds/5/palette.png", .kind = Palette},

      // The render pipeline's pass from the screen's canvas into the window.
      {.path = "assets/shaders/screen.shader", .kind = Shader, .handWritten = true},

      // The particle set's one white pixel.
      {.path = "assets/sprites/particle.png", .kind = Image, .w = 1, .h = 1},

      // The menu's nine-slice frame.
      {.path = "assets/sprites/panel.png", .kind = Image, .w = 8, .h = 8},

      // The tutorial panel and its page marker (lit, dimmed).
      {.path = "assets/sprites/tutorials/panel.png", .kind = Image, .w = 144, .h = 120},
      {.path = "assets/sprites/tutorials/pagination.png",
       .kind = Sheet,
       .w = 9,
       .h = 10,
       .cols = 2,
       .rows = 1},
      // The shipped tutorials' sheets, one row of eight frames each.
      {.path = "assets/sprites/tutorials/default/tutorial-pan.png",
       .kind = Sheet,
       .w = 64,
       .h = 48,
       .cols = 8,
       .rows = 1},
      {.path = "assets/sprites/tutorials/touch/tutorial-pan.png",
       .kind = Sheet,
       .w = 64,
       .h = 48,
       .cols = 8,
       .rows = 1},
      {.path = "assets/sprites/tutorials/default/tutorial-2-1-3.png",
       .kind = Sheet,
       .w = 64,
       .h = 48,
       .cols = 8,
       .rows = 1},
      {.path = "assets/sprites/tutorials/touch/tutorial-2-1-3.png",
       .kind = Sheet,
       .w = 64,
       .h = 48,
       .cols = 8,
       .rows = 1},

      // Menus: the envelope beside the selected entry, the line between phone
      // entries. The text field's cursor.
      {.path = "assets/sprites/intro/envelope.png", .kind = Image, .w = 9, .h = 7},
      {.path = "assets/sprites/panel_separator.png", .kind = Image, .w = 1, .h = 1},
      {.path = "assets/sprites/textfield_cursor.png", .kind = Image, .w = 1, .h = 9},

      // The text button's nine slices: columns 3, 1, 3 wide, rows 2, 1, 3 high.
      {.path = "assets/sprites/twitch/button/left_top.png", .kind = Image, .w = 3, .h = 2},
      {.path = "assets/sprites/twitch/button/center_top.png", .kind = Image, .w = 1, .h = 2},
      {.path = "assets/sprites/twitch/button/right_top.png", .kind = Image, .w = 3, .h = 2},
      {.path = "assets/sprites/twitch/button/left_center.png", .kind = Image, .w = 3, .h = 1},
      {.path = "assets/sprites/twitch/button/center_center.png", .kind = Image, .w = 1, .h = 1},
      {.path = "assets/sprites/twitch/button/right_center.png", .kind = Image, .w = 3, .h = 1},
      {.path = "assets/sprites/twitch/button/left_bottom.png", .kind = Image, .w = 3, .h = 3},
      {.path = "assets/sprites/twitch/button/center_bottom.png", .kind = Image, .w = 1, .h = 3},
      {.path = "assets/sprites/twitch/button/right_bottom.png", .kind = Image, .w = 3, .h = 3},

      // The heroes: four directions and a row of poses; idle rows face right,
      // down, up, left. The hat comes off tim.
      {.path = "assets/sprites/tim.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 5},
      {.path = "assets/sprites/jess.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 5},
      {.path = "assets/sprites/tim_idle.png", .kind = Sheet, .w = 16, .h = 16, .cols = 54, .rows = 4},
      {.path = "assets/sprites/jess_idle.png", .kind = Sheet, .w = 16, .h = 16, .cols = 48, .rows = 4},
      {.path = "assets/sprites/hat.png", .kind = Image, .w = 8, .h = 6},
      // The zombie: four directions of walk, idle and ready, and a row of
      // eating and lying.
      {.path = "assets/sprites/zombie.png", .kind = Sheet, .w = 16, .h = 16, .cols = 12, .rows = 5},
      // The slime: melting, rising, the husk and the puddle, idle, ready; its
      // trails across two cells (left and right, down and up) and its attack.
      {.path = "assets/sprites/slime.png", .kind = Sheet, .w = 16, .h = 16, .cols = 15, .rows = 5},
      {.path = "assets/sprites/slimetrail_h.png", .kind = Sheet, .w = 32, .h = 16, .cols = 6, .rows = 2},
      {.path = "assets/sprites/slimetrail_v.png", .kind = Sheet, .w = 16, .h = 32, .cols = 6, .rows = 2},
      {.path = "assets/sprites/slimeattack.png", .kind = Sheet, .w = 16, .h = 32, .cols = 11, .rows = 1},
      // The flying eye and its shadow: four directions of idle and ready, and
      // a row of swoop and carry.
      {.path = "assets/sprites/fleye.png", .kind = Sheet, .w = 16, .h = 32, .cols = 12, .rows = 5},
      {.path = "assets/sprites/fleye_shadow.png", .kind = Sheet, .w = 16, .h = 32, .cols = 12, .rows = 5},
      // The gem eater, its balloon popping up and wobbling, and the digits 3, 2, 1.
      {.path = "assets/sprites/gemeater.png", .kind = Image, .w = 16, .h = 16},
      {.path = "assets/sprites/balloon.png", .kind = Sheet, .w = 16, .h = 16, .cols = 5, .rows = 1},
      {.path = "assets/sprites/timer.png", .kind = Sheet, .w = 16, .h = 16, .cols = 3, .rows = 1},

      // The characters that talk: vexlin faces down, up, right, left (frame 1
      // stands, 2 to 4 speak); hero, kim, brellum and zonnick idle on row 1
      // and talk on row 2; todd stands on frame 4 and talks over 1 to 4.
      {.path = "assets/sprites/vexlin.png", .kind = Sheet, .w = 16, .h = 18, .cols = 4, .rows = 4},
      {.path = "assets/sprites/hero.png", .kind = Sheet, .w = 19, .h = 19, .cols = 4, .rows = 2},
      {.path = "assets/sprites/kim.png", .kind = Sheet, .w = 18, .h = 16, .cols = 4, .rows = 2},
      {.path = "assets/sprites/brellum.png", .kind = Sheet, .w = 14, .h = 20, .cols = 4, .rows = 2},
      {.path = "assets/sprites/zonnick.png", .kind = Sheet, .w = 27, .h = 17, .cols = 4, .rows = 2},
      {.path = "assets/sprites/todd.png", .kind = Sheet, .w = 12, .h = 18, .cols = 4, .rows = 1},
      // The end figure: tim grown tall under the magic hat.
      {.path = "assets/sprites/ulvarde.png", .kind = Image, .w = 16, .h = 32},

      // The conversation box's portraits: the mouth closed, then open.
      {.path = "assets/sprites/portraits/vexlin.png", .kind = Sheet, .w = 30, .h = 30, .cols = 2, .rows = 1},
      {.path = "assets/sprites/portraits/jess.png", .kind = Sheet, .w = 30, .h = 30, .cols = 2, .rows = 1},
      {.path = "assets/sprites/portraits/hero.png", .kind = Sheet, .w = 30, .h = 30, .cols = 2, .rows = 1},
      {.path = "assets/sprites/portraits/kim.png", .kind = Sheet, .w = 30, .h = 30, .cols = 2, .rows = 1},
      {.path = "assets/sprites/portraits/zonnick.png", .kind = Sheet, .w = 30, .h = 30, .cols = 2, .rows = 1},
      {.path = "assets/sprites/portraits/brellum.png", .kind = Sheet, .w = 30, .h = 30, .cols = 2, .rows = 1},
      {.path = "assets/sprites/portraits/todd.png", .kind = Sheet, .w = 30, .h = 30, .cols = 2, .rows = 1},

      // Stage decorations: the potions bubble over columns 1 to 12 (12 at
      // rest), the eyes look over 1 to 20 (20 at rest), the candles stand.
      {.path = "assets/sprites/potion1.png", .kind = Sheet, .w = 16, .h = 16, .cols = 12, .rows = 1},
      {.path = "assets/sprites/potion2.png", .kind = Sheet, .w = 16, .h = 16, .cols = 12, .rows = 1},
      {.path = "assets/sprites/eyes.png", .kind = Sheet, .w = 16, .h = 16, .cols = 20, .rows = 1},
      {.path = "assets/sprites/candles.png", .kind = Image, .w = 16, .h = 16},

      // The exits: the doors close on frame 1 and stand open on 4; the lock's
      // first frame lies in its top-left 12 by 12; the arrows point down (row
      // 1) and up (row 2).
      {.path = "assets/sprites/door.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/doorfancy.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/door_lock.png", .kind = Sheet, .w = 16, .h = 12, .cols = 4, .rows = 1},
      {.path = "assets/sprites/goal.png", .kind = Sheet, .w = 16, .h = 16, .cols = 6, .rows = 2},
      // Pickups and their shadows, a row per shape 1 to 7; the flag's raise;
      // the acid pool and the skull rising out of it.
      {.path = "assets/sprites/gem.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 7},
      {.path = "assets/sprites/gem_shadows.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 7},
      {.path = "assets/sprites/flag.png", .kind = Sheet, .w = 20, .h = 20, .cols = 8, .rows = 1},
      {.path = "assets/sprites/acid.png", .kind = Image, .w = 16, .h = 16},
      {.path = "assets/sprites/skull.png", .kind = Sheet, .w = 16, .h = 32, .cols = 6, .rows = 1},
      // The puzzle pieces: the jar and its shards; the wall lever (row 2)
      // and floor button (row 3), each up then down; the gate's fence; the
      // trapdoor closing (row 1) and opening (row 2).
      {.path = "assets/sprites/jar.png", .kind = Sheet, .w = 16, .h = 16, .cols = 3, .rows = 1},
      {.path = "assets/sprites/levers.png", .kind = Sheet, .w = 16, .h = 16, .cols = 2, .rows = 3},
      {.path = "assets/sprites/movingFence.png", .kind = Image, .w = 16, .h = 26},
      {.path = "assets/sprites/hatch.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 2},
      // The conveyor belts, four frames of moving ridges, plain or with a
      // roller across one end or both; the teleporter pad and portal, a frame
      // per side ("up", "down", "left", "right").
      {.path = "assets/sprites/treadmill_h.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/treadmill_h_left.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/treadmill_h_right.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/treadmill_h_left_right.png",
       .kind = Sheet,
       .w = 16,
       .h = 16,
       .cols = 4,
       .rows = 1},
      {.path = "assets/sprites/treadmill_v.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/treadmill_v_top.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/treadmill_v_bottom.png",
       .kind = Sheet,
       .w = 16,
       .h = 16,
       .cols = 4,
       .rows = 1},
      {.path = "assets/sprites/treadmill_v_top_bottom.png",
       .kind = Sheet,
       .w = 16,
       .h = 16,
       .cols = 4,
       .rows = 1},
      {.path = "assets/sprites/teleport_base.png", .kind = Sheet, .w = 16, .h = 16, .cols = 4, .rows = 1},
      {.path = "assets/sprites/teleport_portal.png", .kind = Sheet, .w = 16, .h = 32, .cols = 4, .rows = 1},

      // The stage HUD: the life gem and its digits (the seventh digit marks a
      // stage without the curse), the side bar's buttons (idle, pressed), the
      // phone d-pad (idle, up, left, down, right) and the victory sign's wave.
      {.path = "assets/sprites/gem_numbers.png", .kind = Sheet, .w = 16, .h = 16, .cols = 7, .rows = 1},
      {.path = "assets/sprites/hud/standard/gems_hud.png",
       .kind = Sheet,
       .w = 29,
       .h = 29,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/big/gems_hud.png", .kind = Sheet, .w = 35, .h = 35, .cols = 2, .rows = 1},
      {.path = "assets/sprites/hud/standard/button_exit.png",
       .kind = Sheet,
       .w = 22,
       .h = 22,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/standard/button_retry.png",
       .kind = Sheet,
       .w = 22,
       .h = 22,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/standard/button_tim.png",
       .kind = Sheet,
       .w = 22,
       .h = 22,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/standard/button_characters.png",
       .kind = Sheet,
       .w = 22,
       .h = 22,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/big/button_exit.png",
       .kind = Sheet,
       .w = 28,
       .h = 28,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/big/button_retry.png",
       .kind = Sheet,
       .w = 28,
       .h = 28,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/big/button_tim.png",
       .kind = Sheet,
       .w = 28,
       .h = 28,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/big/button_characters.png",
       .kind = Sheet,
       .w = 28,
       .h = 28,
       .cols = 2,
       .rows = 1},
      {.path = "assets/sprites/hud/standard/dpad.png", .kind = Sheet, .w = 59, .h = 61, .cols = 5, .rows = 1},
      {.path = "assets/sprites/hud/big/dpad.png", .kind = Sheet, .w = 78, .h = 81, .cols = 5, .rows = 1},
      {.path = "assets/shaders/wave.shader", .kind = Shader, .handWritten = true},

      // The dark stage's light: rings 2, 3 and 4, each a filled disc.
      {.path = "assets/sprites/circle.png", .kind = Image, .w = 32, .h = 32},
      {.path = "assets/sprites/circle2.png", .kind = Image, .w = 48, .h = 48},
      {.path = "assets/sprites/circle3.png", .kind = Image, .w = 64, .h = 64},

      // Stage maps and the shared tilesets they name (sizes as yet unchecked).
      {.path = "assets/worlds/*/*/map*.tmx", .kind = Map},
      {.path = "assets/worlds/tiles/*.tsx", .kind = Tileset},
      {.path = "assets/worlds/tiles/terrain.png", .kind = Image, .w = 128, .h = 48},
      {.path = "assets/worlds/tiles/decor.png", .kind = Image, .w = 64, .h = 48},
      {.path = "assets/worlds/tiles/decor_tall.png", .kind = Image, .w = 32, .h = 64},
      // The events tiles, seen only in the map editor; it grows with the registry.
      {.path = "assets/worlds/tiles/events.png", .kind = Image},
      // Wall edges: 8 by 8 pieces, 6 by 2.
      {.path = "assets/worlds/wall.png", .kind = Image, .w = 48, .h = 16},
  });
  return table;
}

bool isPattern(const Entry& entry) { return entry.path.find('*') != std::string_view::npos; }

bool matches(const Entry& entry, std::string_view path) {
  return isPattern(entry) ? globMatch(entry.path, path) : entry.path == path;
}

const Entry* find(std::string_view path) {
  for (const auto& e : entries())
    if (matches(e, path)) return &e;
  return nullptr;
}

} // namespace manifest

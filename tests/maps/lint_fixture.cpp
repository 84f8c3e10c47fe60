#include "lint.h"

#include "agents/monsters/bossfight.h"
#include "manifest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <sstream>

namespace {

using Cell = std::pair<int, int>;

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

bool isText(const tmx::PropertyValue* v) { return v && std::holds_alternative<std::string>(*v); }

bool isWhole(const tmx::PropertyValue* v) {
  if (!v) return false;
  const double* d = std::get_if<double>(v);
  return d && *d == std::floor(*d);
}

std::string text(const tmx::PropertyValue* v) {
  if (const std::string* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return "";
}

const std::set<std::string> KNOWN = {
    "core",  "gem",  "conversation", "npc",    "monster",     "jar",  "effect",     "id", "treadmill",
    "lever", "gate", "hatch",        "button", "conjuration", "base", "teleporter", "key"};
const std::set<std::string> FLAGS = {"jar", "base", "teleporter", "key"};
const std::set<std::string> CORES = {"start", "start2", "end", "end_door"};
const std::set<std::string> RACES = {"zombie", "slime", "fleye", "gemeater"};
const std::set<std::string> EFFECTS = {"torch", "drool", "candles", "eyes", "potion"};
const std::set<std::string> DIRECTIONS = {"up", "down", "left", "right"};
const std::set<std::string> CONJURABLE = {"jar", "magichat", "zombie", "slime", "fleye", "gemeater"};
const std::set<std::string> LAYER_FLAGS = {"dark", "nocurse", "bossfight"};
// The drawn terrain tiles; the rest of the terrain tileset is reserved.
bool drawnTerrain(uint32_t id) { return (id >= 1 && id <= 12) || id == 20; }

class Lint {
public:
  Lint(const tmx::Map& m, const tmx::Map* plain, const LocaleTables& tables)
      : map(m), plain(plain), tables(tables) {}

  std::vector<std::string> run() {
    layers();
    if (!ground || !events) return out;
    tiles();
    collectEvents();
    border();
    starts();
    doorsAndExits();
    levers();
    teleporters();
    monsters();
    belts();
    ringAndBelts();
    devices();
    switchCells();
    bossFight();
    characters();
    bossStage();
    jess();
    complete();
    exitAndSolution();
    return out;
  }

private:
  const tmx::Map& map;
  const tmx::Map* plain;
  const LocaleTables& tables;
  const tmx::Layer* ground = nullptr;
  const tmx::Layer* events = nullptr;
  std::vector<std::string> out;
  std::map<std::string, std::vector<Cell>> cells; // by property
  std::map<Cell, const tmx::Properties*> props;

  void fault(const std::string& what) { out.push_back(map.path + ": " + what); }

  bool floorAt(int x, int y) const {
    auto t = ground->tile(x, y);
    return t && t->id >= 1 && t->id <= 7;
  }
  std::optional<uint32_t> idAt(int x, int y) const {
    auto t = ground->tile(x, y);
    if (!t) return std::nullopt;
    return t->id;
  }

  void layers() {
    std::set<std::string> names;
    for (const tmx::Layer& l : map.layers) {
      if (!names.insert(l.name()).second) fault("layer \"" + l.name() + "\" given twice");
      if (l.opacity != 1 || l.offsetX != 0 || l.offsetY != 0 || l.parallaxX != 1 || l.parallaxY != 1 ||
          !l.tintColor.empty())
        fault("layer \"" + l.name() + "\" has opacity, offset, tint or parallax");
    }
    ground = map.layer("Map");
    events = map.layer("Events");
    if (!ground) fault("no \"Map\" layer");
    if (!events) fault("no \"Events\" layer");
  }

  void tiles() {
    ground->forEachTile([&](int x, int y, const tmx::Tile& t) {
      if (t.tileset->name != "terrain" || !drawnTerrain(t.id))
        fault("Map " + at(x, y) + " holds no drawn terrain tile");
    });
    events->forEachTile([&](int x, int y, const tmx::Tile& t) {
      if (t.tileset->name != "events") fault("Events " + at(x, y) + " holds no events tile");
    });
    for (const auto& [name, value] : events->properties().entries()) {
      if (!LAYER_FLAGS.count(name))
        fault("unknown Events layer property \"" + name + "\"");
      else if (!std::holds_alternative<bool>(value))
        fault("Events layer property \"" + name + "\" is not a flag");
    }
  }

  void collectEvents() {
    events->forEachTile([&](int x, int y, const tmx::Tile& t) {
      const tmx::Properties& p = t.properties();
      props[{x, y}] = &p;
      for (const auto& [name, value] : p.entries()) {
        const std::string where = "Events " + at(x, y) + ": ";
        if (!KNOWN.count(name)) {
          fault(where + "unknown property \"" + name + "\"");
          continue;
        }
        if (FLAGS.count(name) && value != tmx::PropertyValue(true))
          fault(where + name + " must be the flag true");
        if (name == "core" && !CORES.count(text(&value))) fault(where + "unknown core");
        if (name == "gem") {
          const double* d = std::get_if<double>(&value);
          if (!d || *d != std::floor(*d) || *d < 1 || *d > 5) fault(where + "gem must be 1 to 5");
        }
        if (name == "monster" && !RACES.count(text(&value))) fault(where + "unknown monster");
        if (name == "effect") {
          if (!EFFECTS.count(text(&value))) fault(where + "unknown effect");
          if (text(&value) == "potion") potion(where, p.get("id"));
        }
        if (name == "treadmill" && !DIRECTIONS.count(text(&value))) fault(where + "unknown belt direction");
        if (name == "conjuration" && !CONJURABLE.count(text(&value))) fault(where + "cannot conjure that");
        if (name == "conversation" && !isText(&value))
          fault(where + "a conversation id is text, not a numeral or a flag");
        if (name == "conversation" && isText(&value)) conversationExists(where, text(&value));
        if ((name == "lever" || name == "gate" || name == "hatch" || name == "button") && !isWhole(&value))
          fault(where + "a device index is a whole number");
        if (tmx::isPresent(value)) cells[name].push_back({x, y});
        if (name == "core") cells["core=" + text(&value)].push_back({x, y});
      }
    });
  }

  // The id names the potion's sheet.
  void potion(const std::string& where, const tmx::PropertyValue* id) {
    const double* d = id ? std::get_if<double>(id) : nullptr;
    if (!isWhole(id) || *d < 1 || *d > 999999) {
      fault(where + "a potion needs a whole id of at least 1");
      return;
    }
    const std::string sheet = "assets/sprites/potion" + std::to_string(static_cast<long long>(*d)) + ".png";
    if (!manifest::find(sheet)) fault(where + sheet + " is not in the manifest");
  }

  // Every language must hold the lines a character says.
  void conversationExists(const std::string& where, const std::string& id) {
    for (const char* lang : {"en", "pt", "qz"}) {
      const auto& all = tables.table(lang)->conversations;
      auto it = all.find(id);
      const bool empty = it == all.end() || std::visit([](const auto& v) { return v.empty(); }, it->second);
      if (empty) fault(where + "conversation \"" + id + "\" is missing or empty in the " + lang + " table");
    }
  }

  void border() {
    for (int x = 0; x < map.width; ++x)
      for (int y = 0; y < map.height; ++y) {
        if (x != 0 && y != 0) continue;
        auto id = idAt(x, y);
        if (id && *id >= 1 && *id <= 9) fault("row 0 and column 0 hold no floor or pit: " + at(x, y));
        if (events->tile(x, y)) fault("row 0 and column 0 hold no event: " + at(x, y));
      }
  }

  void starts() {
    if (cells["core=start"].size() != 1) fault("a stage has exactly one start");
    if (cells["core=start2"].size() > 1) fault("a stage has at most one start2");
  }

  std::set<Cell> reachable() {
    std::set<Cell> seen;
    if (cells["core=start"].empty()) return seen;
    std::queue<Cell> todo;
    todo.push(cells["core=start"][0]);
    seen.insert(todo.front());
    const std::vector<Cell>& ring = cells["teleporter"];
    while (!todo.empty()) {
      auto [x, y] = todo.front();
      todo.pop();
      std::vector<Cell> next = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      if (std::find(ring.begin(), ring.end(), Cell{x, y}) != ring.end())
        next.insert(next.end(), ring.begin(), ring.end());
      for (Cell c : next)
        if (floorAt(c.first, c.second) && seen.insert(c).second) todo.push(c);
    }
    return seen;
  }

  void doorsAndExits() {
    std::set<Cell> reach = reachable();
    for (auto [x, y] : cells["core=end_door"]) {
      // On 20 the wall pass puts a blocking edge on the door's cell, so the
      // door could never be entered.
      if (idAt(x, y) == std::optional<uint32_t>(20))
        fault("end_door " + at(x, y) + " stands on tile 20 (use 10)");
      if (!reach.count({x, y + 1}))
        fault("end_door " + at(x, y) + " is not above floor reachable from start");
    }
    for (auto [x, y] : cells["core=end"]) {
      if (floorAt(x, y + 1)) fault("end " + at(x, y) + " needs a closed cell below");
      if (!cells["key"].empty()) fault("end " + at(x, y) + " on a stage with a key");
    }
    if (!cells["key"].empty() && cells["core=end_door"].empty()) fault("a key needs a door");
    // The arrow of an exit is drawn in layer 1, where a wall edge piece on
    // the same cell draws over it: under a passage use tile 10.
    std::vector<Cell> arrows;
    for (auto [x, y] : cells["core=end"])
      arrows.emplace_back(x, y + 1);
    for (auto [x, y] : cells["core=end_door"])
      arrows.emplace_back(x, y - 1);
    for (auto [x, y] : arrows)
      if (wallEdgeAt(x, y)) fault("exit arrow " + at(x, y) + " stands on a wall edge (use 10)");
  }

  // Tile 20 with a neighbour the wall pass counts as open gets an edge piece.
  bool wallEdgeAt(int x, int y) const {
    if (idAt(x, y) != std::optional<uint32_t>(20)) return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        auto id = idAt(x + dx, y + dy);
        if ((dx || dy) && id && *id != 20 && *id != 10) return true;
      }
    return false;
  }

  void levers() {
    for (auto [x, y] : cells["lever"]) {
      auto id = idAt(x, y);
      // On tile 20 the wall pass would draw an edge over the lever.
      if (id && *id == 20)
        fault("lever " + at(x, y) + " stands on tile 20 (use 10)");
      else if (!id || *id != 10 || !floorAt(x, y + 1))
        fault("lever " + at(x, y) + " must be in the wall directly above floor");
    }
  }

  // A monster starts on floor (a flying eye may hover over a pit) and on a
  // cell of its own: what shares it would be eaten, blocked or never reached.
  void monsters() {
    for (auto [x, y] : cells["monster"]) {
      const tmx::Properties& p = *props[{x, y}];
      auto id = idAt(x, y);
      const bool pit = id && (*id == 8 || *id == 9);
      if (!floorAt(x, y) && !(pit && text(p.get("monster")) == "fleye"))
        fault("monster " + at(x, y) + " must be on floor");
      const std::string core = text(p.get("core"));
      if (core == "start" || core == "start2") fault("monster " + at(x, y) + " shares its cell with " + core);
      for (const char* other : {"jar", "gem", "key", "button", "lever", "gate", "teleporter", "conversation"})
        if (const tmx::PropertyValue* v = p.get(other); v && tmx::isPresent(*v))
          fault("monster " + at(x, y) + " shares its cell with " + other);
    }
  }

  void teleporters() {
    const auto& ring = cells["teleporter"];
    if (ring.size() == 1) fault("a lone teleporter");
    for (auto [x, y] : ring) {
      if (!floorAt(x, y)) fault("teleporter " + at(x, y) + " must be on floor");
      int pads = 0;
      for (Cell c : std::vector<Cell>{{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
        pads += std::count(cells["base"].begin(), cells["base"].end(), c) > 0;
      if (pads != 1) fault("teleporter " + at(x, y) + " needs exactly one pad beside it");
    }
  }

  static Cell ahead(Cell c, const std::string& dir) {
    if (dir == "up") return {c.first, c.second - 1};
    if (dir == "down") return {c.first, c.second + 1};
    if (dir == "left") return {c.first - 1, c.second};
    return {c.first + 1, c.second};
  }

  void belts() {
    std::map<Cell, std::string> dirs;
    for (Cell c : cells["treadmill"])
      dirs[c] = text(props[c]->get("treadmill"));
    for (const auto& [c, dir] : dirs) {
      Cell next = ahead(c, dir);
      if (!floorAt(next.first, next.second))
        fault("belt " + at(c.first, c.second) + " points into a wall or past the edge");
      // Follow the ride: coming back to a belt already passed never ends.
      std::set<Cell> passed = {c};
      while (dirs.count(next)) {
        if (!passed.insert(next).second) {
          fault("belt " + at(c.first, c.second) + " is part of a cycle");
          break;
        }
        next = ahead(next, dirs[next]);
      }
    }
  }

  bool holds(Cell c, const char* property) {
    auto it = props.find(c);
    if (it == props.end()) return false;
    const tmx::PropertyValue* v = it->second->get(property);
    return v && tmx::isPresent(*v);
  }

  // What the teleporters and belts need of their cells and neighbours.
  void ringAndBelts() {
    auto around = [](Cell c) {
      return std::vector<Cell>{
          {c.first + 1, c.second}, {c.first - 1, c.second}, {c.first, c.second + 1}, {c.first, c.second - 1}};
    };
    for (Cell c : cells["base"]) {
      int portals = 0;
      for (Cell n : around(c))
        portals += holds(n, "teleporter");
      if (portals != 1) fault("pad " + at(c.first, c.second) + " needs exactly one teleporter beside it");
      // A teleport collects nothing and never leaves a switch.
      for (const char* other : {"treadmill", "button", "hatch", "gate", "gem", "key"})
        if (holds(c, other)) fault("pad " + at(c.first, c.second) + " shares its cell with " + other);
    }
    for (Cell c : cells["teleporter"])
      for (const auto& [name, value] : props[c]->entries())
        if (name != "teleporter" && tmx::isPresent(value))
          fault("teleporter " + at(c.first, c.second) + " shares its cell with " + name);
    std::set<Cell> characters;
    for (Cell c : cells["conversation"])
      for (Cell n : around(c))
        characters.insert(n);
    for (Cell c : cells["treadmill"]) {
      const Cell next = ahead(c, text(props[c]->get("treadmill")));
      for (const char* closed : {"gate", "teleporter"})
        if (holds(next, closed)) fault("belt " + at(c.first, c.second) + " points at a " + closed);
      // A ride passes over them: a switch is never released, a pickup never
      // collected.
      for (const char* other : {"gem", "key", "button", "hatch", "gate"})
        if (holds(c, other)) fault("belt " + at(c.first, c.second) + " shares its cell with " + other);
      // The trigger there would stop the hero mid-ride.
      if (characters.count(c)) fault("belt " + at(c.first, c.second) + " lies beside a character");
    }
  }

  void devices() {
    std::map<double, std::pair<int, int>> byIndex; // switches, devices
    for (const char* s : {"lever", "button"})
      for (Cell c : cells[s])
        if (isWhole(props[c]->get(s))) byIndex[std::get<double>(*props[c]->get(s))].first++;
    for (const char* d : {"gate", "hatch"})
      for (Cell c : cells[d])
        if (isWhole(props[c]->get(d))) byIndex[std::get<double>(*props[c]->get(d))].second++;
    for (const auto& [index, counts] : byIndex)
      if (!counts.first || !counts.second) {
        std::ostringstream m;
        m << "device index " << index << " needs at least one switch and one device";
        fault(m.str());
      }
  }

  // A trapdoor starts open, so nothing may start on its cell: it would
  // stand over a hole from the first frame. A cell takes one button, gate or
  // trapdoor: a gate rising over its own button, or a hole under one, is no
  // puzzle.
  void switchCells() {
    for (auto [x, y] : cells["hatch"]) {
      const tmx::Properties& p = *props[{x, y}];
      const std::string core = text(p.get("core"));
      if (core == "start" || core == "start2") fault("hatch " + at(x, y) + " is under " + core);
      for (const char* other : {"jar", "monster"})
        if (const tmx::PropertyValue* v = p.get(other); v && tmx::isPresent(*v))
          fault("hatch " + at(x, y) + " is under a " + other);
    }
    for (const auto& [cell, p] : props) {
      int held = 0;
      for (const char* kind : {"button", "gate", "hatch"})
        if (const tmx::PropertyValue* v = p->get(kind); v && tmx::isPresent(*v)) ++held;
      if (held > 1) fault(at(cell.first, cell.second) + " holds more than one of button, gate and hatch");
    }
  }

  void bossFight() {
    const tmx::Properties& p = events->properties();
    if (!p.present("bossfight")) return;
    if (!p.present("nocurse")) fault("a boss fight also sets nocurse");
    for (int y = 2; y <= 8; ++y)
      for (int x = 1; x <= 7; ++x)
        if (!floorAt(x, y)) {
          fault("a boss fight keeps columns 1 to 7 of rows 2 to 8 open floor");
          return;
        }
  }

  // Characters. The first one in board order speaks for the HUD and fixes
  // the flag rule, so a stage has one; each must be reachable through its
  // triggers, and jess must be able to join.
  void characters() {
    static const std::set<std::string> SPRITES = {"vexlin",  "jess",    "hero", "todd",
                                                  "zonnick", "brellum", "kim"};
    for (auto [x, y] : cells["npc"]) {
      const tmx::Properties& p = *props[{x, y}];
      if (!SPRITES.count(text(p.get("npc"))))
        fault("npc " + at(x, y) + " is not one of the seven characters");
      if (!p.present("conversation")) fault("npc " + at(x, y) + " stands without a conversation");
    }
    const std::vector<Cell>& talkers = cells["conversation"];
    if (talkers.size() > 1) fault("a stage has at most one character");
    const bool boss = events->properties().present("bossfight");
    const bool nocurse = events->properties().present("nocurse");
    for (auto [x, y] : talkers) {
      const tmx::Properties& p = *props[{x, y}];
      const std::string sprite = p.present("npc") ? text(p.get("npc")) : "vexlin";
      if (text(p.get("conversation")) == "bossfight" && (!boss || sprite != "vexlin"))
        fault("conversation \"bossfight\" " + at(x, y) + " is vexlin's, on the bossfight map only");
      if (sprite == "jess" && nocurse)
        fault("jess " + at(x, y) + " on a nocurse map: a retry skips her talk and she never joins");
      for (Cell c : std::vector<Cell>{{x - 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y}}) {
        if (!floorAt(c.first, c.second) || !props.count(c)) continue;
        for (const char* closed : {"gate", "monster", "teleporter"})
          if (props[c]->present(closed))
            fault("character " + at(x, y) + " has a " + closed + " beside it at " + at(c.first, c.second) +
                  ": that side gets no trigger");
      }
    }
  }

  // The address a shipped map's path gives ("assets/worlds/2/1/map3.tmx"
  // is "2-1-3"); none for a map kept elsewhere.
  std::optional<std::string> address() const {
    const std::string& p = map.path;
    const std::string root = "assets/worlds/";
    const size_t at = p.find(root);
    if (at == std::string::npos) return std::nullopt;
    std::vector<std::string> parts;
    std::stringstream rest(p.substr(at + root.size()));
    for (std::string part; std::getline(rest, part, '/');)
      parts.push_back(part);
    if (parts.size() != 3 || !parts[2].starts_with("map")) return std::nullopt;
    std::string stage = parts[2].substr(3);
    stage = stage.substr(0, stage.find_first_of("_."));
    return parts[0] + "-" + parts[1] + "-" + stage;
  }

  // Only a tutorial's dismissal shows the controls of the HUD jess brings
  // again: her stage needs an activated one, on desktops and on phones.
  void jess() {
    bool withJess = false;
    for (Cell c : cells["conversation"])
      withJess |= text(props[c]->get("npc")) == "jess";
    if (!withJess) return;
    const auto a = address();
    if (!a) {
      fault("a stage with jess needs an activated tutorial, and this map's path gives no stage address");
      return;
    }
    const std::string need = "a stage with jess needs an activated tutorial for " + *a + ": ";
    for (const char* kind : {"default", "touch"}) {
      const std::string sheet = "assets/sprites/tutorials/" + std::string(kind) + "/tutorial-" + *a + ".png";
      if (!manifest::find(sheet)) fault(need + sheet + " is not in the manifest");
    }
    for (const char* lang : {"en", "pt", "qz"}) {
      const localization::StringTable& t = *tables.table(lang);
      for (const auto* which : {"tutorials", "tutorialsmobile"}) {
        const auto& records = std::string(which) == "tutorials" ? t.tutorials : t.tutorialsmobile;
        auto it = records.find(*a);
        if (it == records.end())
          fault(need + "no record in the " + lang + " " + which);
        else if (!it->second.activated)
          fault(need + "the record in the " + lang + " " + which + " is not activated");
      }
    }
  }

  // What a boss fight's map may hold besides its arena. Conjured pieces
  // would meet anything else (make checks no pieces), a removed jar would
  // leave a button pressed, and an exit would end the fight as a won stage:
  // the fight ends only through the hat.
  void bossStage() {
    if (!events->properties().present("bossfight")) return;
    std::vector<Cell> antagonists;
    for (const auto& [cell, p] : props) {
      const auto [x, y] = cell;
      for (const auto& [name, value] : p->entries()) {
        if (!tmx::isPresent(value) || name == "effect" || name == "id" || name == "npc") continue;
        if (name == "core" && text(&value) == "start") continue;
        if (name == "core" && text(&value) == "start2") {
          fault("a boss fight has one hero: start2 " + at(x, y));
        } else if (name == "conversation") {
          // Its sprite and number are the characters' own rules.
          if (text(&value) != "bossfight")
            fault("a boss fight's one character talks \"bossfight\": " + at(x, y));
          antagonists.push_back(cell);
        } else {
          const std::string what = name == "core" ? text(&value) : name;
          fault("a boss fight's Events hold only effects, the start and the antagonist: " + what + " " +
                at(x, y));
        }
      }
    }
    if (antagonists.empty()) fault("a boss fight needs its antagonist, a character talking \"bossfight\"");
    // The first wave is made while the hero still stands at the start and
    // the antagonist's vanishing still blocks his cell.
    std::vector<Cell> firstWave;
    const bossfight::Wave first = *bossfight::wave(1);
    for (const bossfight::Entry& e : first)
      if (e.cell) firstWave.emplace_back(e.cell->x, e.cell->y);
    auto onWave = [&](Cell c) { return std::find(firstWave.begin(), firstWave.end(), c) != firstWave.end(); };
    for (Cell c : cells["core=start"])
      if (onWave(c)) fault("the start " + at(c.first, c.second) + " stands on a cell of the first wave");
    for (Cell c : antagonists)
      if (onWave(c)) fault("the antagonist " + at(c.first, c.second) + " stands on a cell of the first wave");
  }

  // A stage is won through an exit, and every shipped stage carries the
  // move list that proves it can be.
  void exitAndSolution() {
    // A boss fight ends through the hat, never an exit.
    const bool boss = events->properties().present("bossfight");
    if (!boss && cells["core=end"].empty() && cells["core=end_door"].empty()) fault("a stage has no exit");
    const std::optional<std::string> solution = map.properties.text("solution");
    if (!solution || solution->empty()) fault("a stage has no solution");
  }

  void complete() {
    if (plain && (plain->width != map.width || plain->height != map.height))
      fault("a _complete map has its plain map's size");
  }
};

} // namespace

std::vector<std::string> lintMap(const tmx::Map& map, const tmx::Map* plain, const LocaleTables* tables) {
  static const LocaleTables shipped;
  return Lint(map, plain, tables ? *tables : shipped).run();
}

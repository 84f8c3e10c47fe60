#include "boards/gameboard.h"

#include "boards/stagemap.h"
#include "lib/tmx/reader.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "wall.h"

#include <cmath>
#include <set>
#include <sstream>

namespace {

// A construction fault, carried out of the passes.
struct Stop {
  StageError error;
};

std::string valueText(const tmx::PropertyValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  double d = std::get<double>(v);
  std::ostringstream out;
  if (d == std::floor(d) && std::abs(d) < 1e15)
    out << static_cast<long long>(d);
  else
    out << d;
  return out.str();
}

double valueNumber(const tmx::PropertyValue* v) {
  if (!v) return 0;
  if (const double* d = std::get_if<double>(v)) return *d;
  return 0;
}

Made callSlot(const Makers& makers, Slot slot, const MakeArgs& args, const std::string& file,
              const std::string& property) {
  Maker maker = makers[slot];
  if (!maker)
    throw Stop{{file, std::pair(args.x, args.y), property,
                std::string("no piece of this kind yet (maker slot '") + slotName(slot) + "' is empty)"}};
  Made made = maker(args);
  if (const MakeError* e = std::get_if<MakeError>(&made))
    throw Stop{{file, std::pair(args.x, args.y), property, e->text}};
  return made;
}

const char* const RACES[] = {"zombie", "slime", "fleye", "gemeater"};

Made makeKind(Board& board, const Makers& makers, const std::string& type, int x, int y,
              std::optional<int> index, const tmx::Properties& cell = {}) {
  const std::string& file = board.stageFields.mapPath;
  if (type == "vexlin") {
    MakeArgs boss{board, x, y};
    boss.number = index.value_or(1);
    Made made = callSlot(makers, Slot::boss, boss, file, type);
    const PieceId* vexlin = std::get_if<PieceId>(&made);
    if (!vexlin) return made;
    const int around[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& c : around) {
      if (board.collGrid.at(c[0], c[1]) != std::optional<int>(0)) continue;
      MakeArgs t{board, c[0], c[1]};
      t.other = *vexlin;
      t.flag = true;
      callSlot(makers, Slot::trigger, t, file, type);
    }
    return made;
  }
  if (type == "jar") return callSlot(makers, Slot::jar, MakeArgs{board, x, y}, file, type);
  if (type == "magichat") {
    // Three cells ahead of the first hero in board order, whatever was asked.
    for (PieceId id : board.objects()) {
      const Piece& hero = board.piece(id);
      if (hero.type != PieceType::character) continue;
      int hx = int(hero.x), hy = int(hero.y);
      switch (hero.dir) {
      case Dir::up:
        hy -= 3;
        break;
      case Dir::down:
        hy += 3;
        break;
      case Dir::left:
        hx -= 3;
        break;
      default:
        hx += 3;
        break;
      }
      MakeArgs hat{board, hx, hy};
      hat.number = 7;
      return callSlot(makers, Slot::pickup, hat, file, type);
    }
    throw Stop{{file, std::pair(x, y), type, "no hero to place the magic hat before"}};
  }
  for (const char* race : RACES) {
    if (type != race) continue;
    MakeArgs m{board, x, y};
    m.properties = cell;
    m.name = type;
    m.number = x + y * (board.map ? board.map->width() : 0);
    return callSlot(makers, Slot::monster, m, file, type);
  }
  throw Stop{{file, std::pair(x, y), type, "unknown kind of piece to make"}};
}

// One construction under way.
struct Build {
  Board& board;
  const tmx::Map& map;
  const StageOptions& options;
  const Makers& makers;
  int world;
  std::vector<PieceId> npcs; // made in the first pass, in order

  // Arguments for a piece of the cell (x, y) with the cell's properties.
  MakeArgs at(int x, int y, const tmx::Properties& p) {
    MakeArgs a{board, x, y};
    a.properties = p;
    return a;
  }
  Made call(Slot slot, MakeArgs args, const char* property) {
    return callSlot(makers, slot, args, map.path, property);
  }
  [[noreturn]] void fail(int x, int y, const std::string& property, const std::string& message) {
    throw Stop{{map.path, std::pair(x, y), property, message}};
  }
};

using Handler = void (*)(Build&, int x, int y, const tmx::Properties&);

void onCore(Build& b, int x, int y, const tmx::Properties& p) {
  const std::string v = valueText(*p.get("core"));
  if (v == "start" || v == "start2") {
    MakeArgs hero = b.at(x, y, p);
    hero.name = v == "start" ? "tim" : "jess";
    hero.text = v == "start" ? "jumptim" : "jumpjessica";
    Made m = b.call(Slot::hero, hero, "core");
    const PieceId* made = std::get_if<PieceId>(&m);
    if (!made) return;
    // A second start would take over as the controlled hero; the lint
    // forbids it.
    if (v == "start") b.board.stageFields.character = *made;
    b.board.characters.push_back(*made);
  } else if (v == "end") {
    b.call(Slot::exit, b.at(x, y, p), "core");
    MakeArgs arrow{b.board, x, y + 1};
    arrow.dir = Dir::down;
    b.call(Slot::exitArrow, arrow, "core");
  } else if (v == "end_door") {
    b.board.collGrid.set(x, y, 0);
    MakeArgs door = b.at(x, y, p);
    door.number = b.world;
    b.call(Slot::exitDoor, door, "core");
    MakeArgs arrow{b.board, x, y - 1};
    arrow.dir = Dir::up;
    b.call(Slot::exitArrow, arrow, "core");
  } else {
    b.fail(x, y, "core", "unknown core \"" + v + "\"");
  }
}

void onGem(Build& b, int x, int y, const tmx::Properties& p) {
  MakeArgs a = b.at(x, y, p);
  a.number = valueNumber(p.get("gem"));
  a.name = valueText(*p.get("gem"));
  b.call(Slot::pickup, a, "gem");
}

void onConversation(Build& b, int x, int y, const tmx::Properties& p) {
  std::string sprite = p.present("npc") ? valueText(*p.get("npc")) : "vexlin";
  if (b.options.conversationDone && sprite != "jess") return;
  MakeArgs a = b.at(x, y, p);
  a.name = valueText(*p.get("conversation"));
  a.text = sprite;
  Made m = b.call(Slot::npc, a, "conversation");
  // One met before does not come into being and gets no triggers.
  if (const PieceId* npc = std::get_if<PieceId>(&m)) b.npcs.push_back(*npc);
}

void onMonster(Build& b, int x, int y, const tmx::Properties& p) {
  const std::string kind = valueText(*p.get("monster"));
  try {
    makeKind(b.board, b.makers, kind, x, y, std::nullopt, p);
  } catch (Stop& s) {
    s.error.property = "monster";
    throw;
  }
}

void onJar(Build& b, int x, int y, const tmx::Properties& p) { b.call(Slot::jar, b.at(x, y, p), "jar"); }

void onEffect(Build& b, int x, int y, const tmx::Properties& p) {
  MakeArgs a = b.at(x, y, p);
  a.name = valueText(*p.get("effect"));
  a.number = valueNumber(p.get("id"));
  if (const tmx::PropertyValue* id = p.get("id")) a.text = valueText(*id);
  b.call(Slot::emitter, a, "effect");
}

void onTreadmill(Build& b, int x, int y, const tmx::Properties& p) {
  MakeArgs a = b.at(x, y, p);
  a.name = valueText(*p.get("treadmill"));
  b.call(Slot::belt, a, "treadmill");
}

template <Slot S> void device(Build& b, int x, int y, const tmx::Properties& p, const char* property) {
  if (S == Slot::lever) b.board.collGrid.set(x, y, 0);
  MakeArgs a = b.at(x, y, p);
  a.number = valueNumber(p.get(property));
  a.name = valueText(*p.get(property));
  b.call(S, a, property);
}
void onLever(Build& b, int x, int y, const tmx::Properties& p) { device<Slot::lever>(b, x, y, p, "lever"); }
void onGate(Build& b, int x, int y, const tmx::Properties& p) { device<Slot::gate>(b, x, y, p, "gate"); }
void onHatch(Build& b, int x, int y, const tmx::Properties& p) { device<Slot::hatch>(b, x, y, p, "hatch"); }
void onButton(Build& b, int x, int y, const tmx::Properties& p) {
  device<Slot::button>(b, x, y, p, "button");
}

void onConjuration(Build& b, int x, int y, const tmx::Properties& p) {
  b.board.stageFields.conjurations.push_back({x, y, valueText(*p.get("conjuration"))});
}

void onBase(Build& b, int x, int y, const tmx::Properties& p) { b.call(Slot::base, b.at(x, y, p), "base"); }

void onTeleporter(Build& b, int x, int y, const tmx::Properties& p) {
  b.call(Slot::teleporter, b.at(x, y, p), "teleporter");
}

// The order in which one cell's properties make their pieces.
struct EventHandler {
  const char* property;
  Handler handle;
};
const EventHandler FIRST_PASS[] = {
    {"core", onCore},
    {"gem", onGem},
    {"conversation", onConversation},
    {"monster", onMonster},
    {"jar", onJar},
    {"effect", onEffect},
    {"treadmill", onTreadmill},
    {"lever", onLever},
    {"gate", onGate},
    {"hatch", onHatch},
    {"button", onButton},
    {"conjuration", onConjuration},
    {"base", onBase},
    {"teleporter", onTeleporter},
};

void keyPass(Build& b, const tmx::Layer& events) {
  events.forEachTile([&](int x, int y, const tmx::Tile& t) {
    if (!t.properties().present("key")) return;
    for (PieceId exit : b.board.getObjectsOfType(PieceType::end)) {
      MakeArgs lock{b.board, x, y};
      lock.other = exit;
      b.call(Slot::lockExit, lock, "key");
      MakeArgs key = b.at(x, y, t.properties());
      key.number = 6;
      b.call(Slot::pickup, key, "key");
    }
  });
}

void triggerPass(Build& b) {
  std::set<std::pair<int, int>> taken;
  for (PieceId npc : b.npcs) {
    const Piece& n = b.board.piece(npc);
    const int x = int(n.x), y = int(n.y);
    const int around[4][2] = {{x - 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y}};
    for (const auto& c : around) {
      Collision coll = b.board.getColl(c[0], c[1]);
      if (!coll.isFree() && !b.board.collIs(coll, PieceType::jar)) continue;
      if (!taken.insert({c[0], c[1]}).second) continue;
      MakeArgs t{b.board, c[0], c[1]};
      t.other = npc;
      b.call(Slot::trigger, t, "conversation");
    }
  }
}

void beltPass(Board& board) {
  const std::vector<PieceId> belts = board.getObjectsOfType(PieceType::walkingfloor);
  auto beltAt = [&](double x, double y) {
    std::optional<PieceId> found;
    for (PieceId id : belts)
      if (board.piece(id).x == x && board.piece(id).y == y) found = id; // the last counts
    return found;
  };
  for (PieceId id : belts) {
    Piece& belt = board.piece(id);
    if (!belt.has(Hook::Setup)) continue;
    Neighbours n;
    n.above = beltAt(belt.x, belt.y - 1);
    n.below = beltAt(belt.x, belt.y + 1);
    n.left = beltAt(belt.x - 1, belt.y);
    n.right = beltAt(belt.x + 1, belt.y);
    belt.setup(n);
  }
}

void teleporterPass(Board& board) {
  const std::vector<PieceId> pads = board.getObjectsOfType(PieceType::base);
  for (PieceId id : board.getObjectsOfType(PieceType::teleporter)) {
    Piece& t = board.piece(id);
    if (t.has(Hook::Setup)) t.setup({});
    // Without a pad its ring has no defined state: the stage is refused.
    bool padBeside = false;
    for (PieceId p : pads) {
      const Piece& pad = board.piece(p);
      padBeside |= std::abs(pad.x - t.x) + std::abs(pad.y - t.y) == 1;
    }
    if (!padBeside)
      throw Stop{{board.stageFields.mapPath, std::pair(int(t.x), int(t.y)), "teleporter",
                  "a teleporter needs a pad (\"base\") beside it"}};
  }
}

void wallPass(Build& b, const tmx::Layer& ground) {
  auto open = [&](int x, int y) {
    std::optional<tmx::Tile> t = ground.tile(x, y);
    return t && t->id != 20 && t->id != 10;
  };
  ground.forEachTile([&](int x, int y, const tmx::Tile& t) {
    if (t.id != 20) return;
    WallNeighbourhood n;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) n.set(dx, dy, open(x + dx, y + dy));
    if (!n.any()) return;
    MakeArgs a{b.board, x, y};
    a.neighbourhood = &n;
    b.call(Slot::wall, a, "Map");
  });
}

} // namespace

std::string StageError::text() const {
  std::string out = file + ": ";
  if (cell) out += "cell (" + std::to_string(cell->first) + ", " + std::to_string(cell->second) + "): ";
  if (!property.empty()) out += property + ": ";
  return out + message;
}

std::string stageFile(const platform::AssetTree& assets, int world, const std::string& floor, int stage,
                      bool played) {
  const std::string base =
      "assets/worlds/" + std::to_string(world) + "/" + floor + "/map" + std::to_string(stage);
  if (played && assets.exists(base + "_complete.tmx")) return base + "_complete.tmx";
  return base + ".tmx";
}

StageResult newStage(const platform::AssetTree& assets, int world, const std::string& floor, int stage,
                     const StageOptions& options, const Makers& makers) {
  const std::string path = stageFile(assets, world, floor, stage, options.played);
  tmx::LoadResult loaded = tmx::load(tmx::AssetSource(assets), path);
  if (!loaded.ok()) return {nullptr, StageError{path, std::nullopt, "", loaded.error}};
  // A missing picture draws as the placeholder; the map still plays.
  tmx::MapPictures pictures = tmx::MapPictures::load(*loaded.map, assets);
  auto atlas = platform::gfx::cachedImage(assets, WALL_ATLAS).value;
  return buildStage(loaded.map, std::move(pictures), world, options, makers, std::move(atlas));
}

StageResult buildStage(std::shared_ptr<const tmx::Map> map, tmx::MapPictures pictures, int world,
                       const StageOptions& options, const Makers& makers,
                       std::shared_ptr<const platform::gfx::Image> wallAtlas) {
  const tmx::Layer* ground = map->layer("Map");
  const tmx::Layer* events = map->layer("Events");
  if (!ground) return {nullptr, StageError{map->path, std::nullopt, "", "no \"Map\" layer"}};
  if (!events) return {nullptr, StageError{map->path, std::nullopt, "", "no \"Events\" layer"}};

  auto board = std::make_unique<Board>(std::make_shared<StageMap>(map, std::move(pictures)));
  StageFields& fields = board->stageFields;
  fields.mapPath = map->path;
  fields.wallAtlas = std::move(wallAtlas);
  board->fluxMaker = makers.flux;

  board->collGrid = CollGrid(map->width, map->height);
  ground->forEachTile(
      [&](int x, int y, const tmx::Tile& t) { board->collGrid.set(x, y, t.id <= 7 ? 0 : int(t.id)); });

  const tmx::Properties& flags = events->properties();
  fields.dark = flags.present("dark");
  fields.nocurse = flags.present("nocurse");
  fields.bossfight = flags.present("bossfight");

  Build b{*board, *map, options, makers, world, {}};
  try {
    events->forEachTile([&](int x, int y, const tmx::Tile& t) {
      const tmx::Properties& props = t.properties();
      for (const EventHandler& h : FIRST_PASS)
        if (props.present(h.property)) h.handle(b, x, y, props);
    });
    if (fields.character.isNone())
      return {nullptr, StageError{map->path, std::nullopt, "core", "no start tile"}};
    // The fight begins with the antagonist's talk: without one the hero
    // would wait for good.
    if (fields.bossfight && b.npcs.empty())
      return {nullptr, StageError{map->path, std::nullopt, "bossfight", "no character to fight"}};
    keyPass(b, *events);
    if (!fields.bossfight) triggerPass(b);
    beltPass(*board);
    teleporterPass(*board);
    wallPass(b, *ground);
  } catch (const Stop& s) {
    return {nullptr, s.error};
  }
  fields.makers = &makers;
  return {std::move(board), std::nullopt};
}

MakeResult make(Board& board, const std::string& type, int x, int y, std::optional<int> index) {
  if (!board.stageFields.makers)
    return {PieceId(),
            StageError{board.stageFields.mapPath, std::pair(x, y), type, "make is not attached yet"}};
  try {
    Made made = makeKind(board, *board.stageFields.makers, type, x, y, index);
    const PieceId* piece = std::get_if<PieceId>(&made);
    return {piece ? *piece : PieceId(), std::nullopt};
  } catch (const Stop& s) {
    return {PieceId(), s.error};
  }
}

// Each shipped stage's idea cannot be skipped: the shortest walk to its exit
// over the floor, and the shortest over the floor its pieces leave free, do
// not win it when replayed through the real stage screen. Where the floor
// alone leads nowhere, the walks ride the belts and step into the portals
// as a hero would, trusting every teleporter to be on.
#include "data.h"
#include "lib/tmx/reader.h"
#include "platform/files.h"
#include "support/shipped.h"
#include "support/stagedriver.h"

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <map>
#include <queue>
#include <set>

namespace {

using Cell = std::pair<int, int>;

// Stages whose idea is the walk itself, or a talk that starts it over:
// nothing to skip. The first belt teaches the very step a walk by belts
// takes.
const std::set<std::string> WALKING = {"1-1-1", "1-2-1", "2-1-1"};
// Stages whose idea is the life budget: a walk that runs out of life has
// missed it, with or without the curse.
const std::set<std::string> LIFE_BUDGET = {"1-1-2", "2-1-3"};

struct Layout {
  Cell start{-1, -1};
  std::set<Cell> floor;  // Map ids 1 to 7
  std::set<Cell> pieces; // cells with an Events tile, the start's aside
  // Where a walk ends, and the move that leaves through the exit there.
  std::vector<std::pair<Cell, Move>> exits;
  // The characters' sprites: met before the walk, so their talk and its
  // restart do not stand in the way.
  std::vector<std::string> characters;
  // The step each belt carries its rider; the teleporters in board order,
  // each with its pad.
  std::map<Cell, Cell> belts;
  std::vector<Cell> ring;
  std::map<Cell, Cell> padOf;
};

const std::map<std::string, Cell> STEPS = {
    {"up", {0, -1}}, {"down", {0, 1}}, {"left", {-1, 0}}, {"right", {1, 0}}};

Layout layoutOf(const std::string& path) {
  Layout out;
  std::vector<Cell> pads;
  tmx::LoadResult r = tmx::load(tmx::AssetSource(platform::AssetTree(QUORVATH_SOURCE_DIR)), path);
  EXPECT_TRUE(r.ok()) << r.error;
  if (!r.ok()) return out;
  r.map->layer("Map")->forEachTile([&](int x, int y, const tmx::Tile& t) {
    if (t.id >= 1 && t.id <= 7) out.floor.insert({x, y});
  });
  r.map->layer("Events")->forEachTile([&](int x, int y, const tmx::Tile& t) {
    const std::optional<std::string> core = t.properties().text("core");
    if (core == "start") {
      out.start = {x, y};
      if (t.properties().entries().size() == 1) return;
    }
    if (core == "end_door") out.exits.push_back({{x, y + 1}, Move::up});
    if (core == "end") out.exits.push_back({{x, y}, Move::down});
    if (const std::optional<std::string> npc = t.properties().text("npc")) out.characters.push_back(*npc);
    if (auto dir = t.properties().text("treadmill"); dir && STEPS.count(*dir))
      out.belts[{x, y}] = STEPS.at(*dir);
    if (t.properties().present("base")) pads.push_back({x, y});
    if (t.properties().present("teleporter")) out.ring.push_back({x, y});
    out.pieces.insert({x, y});
  });
  // Each teleporter takes the first pad in board order beside it.
  for (Cell t : out.ring)
    for (Cell p : pads)
      if (std::abs(p.first - t.first) + std::abs(p.second - t.second) == 1) {
        out.padOf[t] = p;
        break;
      }
  return out;
}

// Where a move from c onto next leaves the hero: on next; with rides, at the
// end of the belts from next, or, from a portal's own pad into it, on the
// next pad of the ring. None when the move goes nowhere.
std::optional<Cell> arrival(const Layout& l, const std::set<Cell>& open, Cell c, Cell next, bool rides) {
  if (rides) {
    const auto portal = std::find(l.ring.begin(), l.ring.end(), next);
    if (portal != l.ring.end()) {
      const Cell to = l.ring[size_t(portal - l.ring.begin() + 1) % l.ring.size()];
      if (!l.padOf.count(next) || l.padOf.at(next) != c || !l.padOf.count(to)) return std::nullopt;
      return l.padOf.at(to);
    }
  }
  if (!open.count(next)) return std::nullopt;
  Cell at = next;
  // A chain of belts never runs in a circle; the bound only keeps a bad map from hanging.
  for (size_t i = 0; rides && l.belts.count(at) && i <= l.belts.size(); ++i)
    at = {at.first + l.belts.at(at).first, at.second + l.belts.at(at).second};
  return at;
}

// The shortest walk over the open cells to the nearest exit, followed by
// the exit move; ties are broken up, down, left, right. Empty when none.
MoveList shortestWalk(const Layout& l, const std::set<Cell>& open, bool rides) {
  const std::array<std::pair<Move, Cell>, 4> steps = {
      {{Move::up, {0, -1}}, {Move::down, {0, 1}}, {Move::left, {-1, 0}}, {Move::right, {1, 0}}}};
  std::map<Cell, std::pair<Cell, Move>> from;
  std::queue<Cell> todo;
  todo.push(l.start);
  from[l.start] = {l.start, Move::up};
  while (!todo.empty()) {
    const Cell c = todo.front();
    todo.pop();
    for (const auto& [end, exitMove] : l.exits) {
      if (c != end) continue;
      MoveList walk = {exitMove};
      for (Cell at = c; at != l.start; at = from[at].first)
        walk.insert(walk.begin(), from[at].second);
      return walk;
    }
    for (const auto& [move, d] : steps) {
      const std::optional<Cell> next = arrival(l, open, c, {c.first + d.first, c.second + d.second}, rides);
      if (next && !from.count(*next)) {
        from[*next] = {c, move};
        todo.push(*next);
      }
    }
  }
  return {};
}

struct Ending {
  bool won = false;
  bool outOfLife = false;
  std::string how;
};

// How the replayed walk ended.
Ending replay(const ShippedStage& s, const Layout& l, const MoveList& walk, bool nocurse) {
  support::StageDriver driver(QUORVATH_SOURCE_DIR);
  for (const std::string& sprite : l.characters)
    Data.setFlag(saveflag::npc(sprite), true);
  auto options = std::make_shared<StageOptions>();
  options->played = s.played;
  if (driver.load(s.address, options) != "" || !driver.settle() || !driver.stage())
    return {false, false, "no stage"};
  // The same stage with the curse lifted, as its map's nocurse would.
  if (nocurse) driver.stage()->nocurse = true;
  const support::PlayResult r = driver.play(walk);
  if (r.outcome.kind == StageOutcome::Kind::victory) return {true, false, "wins"};
  if (r.outcome.kind == StageOutcome::Kind::death && !r.outcome.mode)
    return {false, true, "runs out of life"};
  if (r.outcome.kind == StageOutcome::Kind::death)
    return {false, false, "dies (" + std::string(deathModeText(*r.outcome.mode)) + ")"};
  // A step into a portal is refused as a walk while the hero jumps on.
  for (const support::PlayedMove& step : r.steps)
    if ((step.result == "Refused" && step.from == step.to) || step.result == "not taken")
      return {false, false,
              "has move " + std::to_string(step.index) + " (" + std::string(moveText(walk[step.index])) +
                  ") " + (step.result == "Refused" ? "refused" : "not taken")};
  return {false, false, "ends in nothing"};
}

TEST(NaivePaths, NoStagesIdeaCanBeSkipped) {
  for (const ShippedStage& s : shippedStages()) {
    if (!s.played && WALKING.count(s.address.text())) continue;
    const Layout l = layoutOf(s.path);
    std::set<Cell> free;
    for (Cell c : l.floor)
      if (!l.pieces.count(c)) free.insert(c);
    free.insert(l.start);
    std::pair<std::string, std::set<Cell>> walks[] = {{"over the floor", l.floor},
                                                      {"over the free floor", free}};
    const bool rides = shortestWalk(l, l.floor, false).empty() && shortestWalk(l, free, false).empty();
    if (rides)
      for (auto& [what, open] : walks) {
        what += " by belts and portals";
        for (const auto& [belt, step] : l.belts)
          open.insert(belt);
        for (const auto& [portal, pad] : l.padOf)
          open.insert(pad);
      }
    for (const auto& [what, open] : walks) {
      SCOPED_TRACE(s.name() + ", the shortest walk " + what);
      const MoveList walk = shortestWalk(l, open, rides);
      Ending ending = walk.empty() ? Ending{false, false, "has no path"} : replay(s, l, walk, false);
      if (ending.outOfLife && !LIFE_BUDGET.count(s.address.text())) {
        const Ending lifted = replay(s, l, walk, true);
        ending = {lifted.won, false, "runs out of life, and without the curse " + lifted.how};
      }
      std::cout << s.name() << ": the shortest walk " << what << " (" << walk.size() << " moves) "
                << ending.how << "\n";
      EXPECT_FALSE(ending.won) << s.name() << ": the shortest walk " << what << " " << ending.how
                               << ", so its idea can be skipped";
    }
  }
}

} // namespace

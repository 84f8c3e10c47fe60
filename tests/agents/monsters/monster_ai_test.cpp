// The shared monster AI: the countdown, the choice of target, the cells the
// path search may use and the first step it gives, and the step itself with
// its hooks. The monster here is scripted only in what calls the AI.
#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/lever.h"
#include "agents/nothing.h"
#include "agents/walkingfloor.h"
#include "boards/dump.h"
#include "states/walkstate.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A piece with a monsterblock answer and an enter that takes the mover.
class Closer : public Piece {
public:
  // The answer given to the monsterblock question. With never, the piece still has the hook but
  // does not close its cell through it.
  enum class Answer { always, never };
  Closer(Log* log, std::string name, double cx, double cy, Answer a, PieceType t = PieceType::lever)
      : log(log), name(std::move(name)), answer(a) {
    x = cx;
    y = cy;
    type = t;
  }
  // Not owned. It points at the fixture's log, so the piece must not outlive the fixture, and a
  // clone writes to the same log.
  Log* log;
  std::string name;
  Answer answer;
  // Off by default, so that a closer only answers monsterblock. It must be set before a move
  // starts for the enter and step hooks to be offered.
  bool enterHook = false;
  void update(double) override {}
  void draw(int, int, double) override {}
  Hooks hooks() const override {
    if (enterHook) return {Hook::Monsterblock, Hook::Enter, Hook::Step};
    return {Hook::Monsterblock};
  }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Closer>(*this); }
  bool doMonsterblock(PieceId) override { return answer == Answer::always; }
  // Gives the mover a state of its own, as a belt might try to.
  MoveOutcome doEnter(Board&, PieceId mover, Continuation) override {
    log->push_back("enter " + name + " by " + Dump::id(mover));
    board->piece(mover).state = bareState(StateName::falling);
    return MoveOutcome::Started;
  }
  bool doStep(Board&, PieceId mover, std::optional<Continuation>) override {
    log->push_back("step " + name + " by " + Dump::id(mover));
    return true;
  }
};

struct Fixture : StageEnv {
  explicit Fixture(int w = 8, int h = 6) : StageEnv(w, h) {}
  // Adds a scripted monster and returns a reference into the board. The race matters to the path
  // search: the tests below expect a slime to refuse cells that a zombie accepts.
  Monster& monster(int x, int y, const std::string& race = "zombie", const std::string& name = "m") {
    const PieceId id = board->addObject(std::make_unique<ScriptedMonster>(name, &log, x, y, 0, race));
    return *board->as<Monster>(id);
  }
  PieceId target(int x, int y) {
    const PieceId id = plain("hero", x, y, PieceType::character);
    board->piece(id).block = true;
    return id;
  }
  void wall(int x, int y) { board->collGrid.set(x, y, 1); }
};

TEST(MonsterAI, CountdownActsEveryThirdMoveAndIsReadyTheMoveBefore) {
  Fixture f;
  Monster& m = f.monster(2, 2);
  std::string acted, ready;
  for (int move = 1; move <= 9; ++move) {
    // The count runs 3, 2, 1 and then acts. After move 1 it is 2, after move 2 it is 1, which is
    // the ready state, and move 3 acts and sets it back to 3.
    if (m.countDown()) acted += std::to_string(move);
    if (m.reaction == 1) ready += std::to_string(move);
  }
  EXPECT_EQ(acted, "369");
  EXPECT_EQ(ready, "258");
  EXPECT_EQ(m.reaction, 3);
}

TEST(MonsterAI, NotAtRestGivesNoReactionAndTheCountdownStartsAgain) {
  Fixture f;
  Monster& m = f.monster(2, 2);
  f.target(4, 2);
  // The monster is due to act but is in the waiting state. The turn is spent: react returns
  // nothing, and the count is back at 3 instead of staying ready.
  m.state = bareState(StateName::waiting);
  m.reaction = 1;
  ASSERT_TRUE(m.countDown());
  EXPECT_FALSE(monster::react(*f.board, m));
  EXPECT_EQ(m.reaction, 3);
  m.state = bareState(StateName::idle);
  // react is called directly here, without the countdown, so only the monster's state decides the
  // result.
  EXPECT_TRUE(monster::react(*f.board, m));
}

TEST(MonsterAI, GetTargetTakesTheFirstStrictlyNearer) {
  struct Row {
    const char* what;
    std::vector<std::pair<PieceType, std::pair<int, int>>> pieces; // in board order
    // Left empty, the list means heroes only, as the row with a lone jar shows.
    std::vector<PieceType> types;
    int want; // index into pieces, -1 for none
  };
  const PieceType H = PieceType::character, J = PieceType::jar, M = PieceType::monster;
  // Distance is compared first, and only a strictly smaller one replaces the current choice. On
  // equal distances the earlier candidate stays, and candidates come type by type in list order,
  // then in board order. With {J, H} the jar at (3, 2) therefore beats the hero at (3, 4), both at
  // distance 1, although the hero was added first.
  const std::vector<Row> rows = {
      {"equal distance: first in board order", {{H, {5, 3}}, {H, {1, 3}}}, {}, 0},
      {"strictly nearer later wins", {{H, {6, 3}}, {H, {4, 3}}}, {}, 1},
      {"a diagonal is farther than a straight neighbour", {{H, {4, 4}}, {H, {3, 4}}}, {}, 1},
      {"list order before board order", {{H, {3, 4}}, {J, {3, 2}}}, {J, H}, 1},
      {"list order decides equals", {{H, {3, 4}}, {J, {3, 2}}}, {H, J}, 0},
      {"other types are not candidates", {{J, {3, 4}}}, {}, -1},
      {"itself left out", {{M, {6, 3}}}, {M}, 0},
      {"none at all", {}, {}, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Fixture f;
    std::vector<PieceId> ids;
    Monster* m = nullptr;
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
      // The monster goes on the board ahead of the pieces. In the row that looks for monsters it
      // would be the first candidate, at distance 0, if it were not left out.
      if (i == 0) m = &f.monster(3, 3);
      const auto& [type, cell] = row.pieces[i];
      ids.push_back(f.plain("p" + std::to_string(i), cell.first, cell.second, type));
    }
    if (!m) m = &f.monster(3, 3);
    const std::optional<monster::Target> t = monster::getTarget(*f.board, *m, row.types);
    if (row.want < 0) {
      EXPECT_FALSE(t);
      continue;
    }
    ASSERT_TRUE(t);
    EXPECT_EQ(t->piece, ids[row.want]);
    const Piece& p = f.board->piece(ids[row.want]);
    // Distance is a straight line, not a count of steps: the neighbour at (4, 4) is 1.41 away and
    // the one at (3, 4) is 1.
    EXPECT_DOUBLE_EQ(t->dist, std::hypot(p.x - 3, p.y - 3));
  }
}

TEST(MonsterAI, NodeListIdsOrderAndTheClosedEdgeColumn) {
  Fixture f(3, 2);
  Monster& m = f.monster(1, 1);
  const PieceId t = f.target(2, 1);
  const std::vector<astar::Node> nodes = monster::nodeList(*f.board, m, f.board->piece(t));
  // x = 3 and y = 2 lie off the map; row 0 and column 0 never take part.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0], (astar::Node{1, 1, 1}));
  // Ids count down each column from x = 1, y = 1, and cells off the map use up a number too. With
  // a height of 2, (1, 2) takes id 2 without being listed, so (2, 1) gets 3. The monster's cell
  // and the target's are listed although both are occupied.
  EXPECT_EQ(nodes[1], (astar::Node{2, 1, 3}));

  Fixture g(4, 4);
  Monster& n = g.monster(2, 2);
  const PieceId u = g.target(3, 3);
  std::vector<astar::Node> all = monster::nodeList(*g.board, n, g.board->piece(u));
  std::vector<astar::Node> want;
  // The id grows in the inner loop whether or not the cell is kept, as the ids must. On this 4 by
  // 4 map (3, 3) gets (3 - 1) * 4 + 3 = 11.
  for (int x = 1, id = 1; x <= 4; ++x)
    for (int y = 1; y <= 4; ++y, ++id)
      if (x < 4 && y < 4) want.push_back({x, y, id});
  EXPECT_EQ(all, want);
}

TEST(MonsterAI, CellsOpenToWalkerFlierAndSlime) {
  enum Cell {
    floor,
    pit8,
    pit9,
    wall,
    jar,
    lever,
    openTrapdoor,
    closedTrapdoor,
    belt,
    claim,
    remains,
    hero,
    outside
  };
  struct Row {
    const char* what;
    Cell cell;
    bool walker, flier, slime;
  };
  // Flying lifts the bar for pits and jars only; a wall, a lever, a claim or a hero stops a flier
  // as well. A slime is stricter than a walker and also refuses the open trapdoor and the belt.
  const std::vector<Row> rows = {
      {"floor", floor, true, true, true},
      {"pit 8", pit8, false, true, false},
      {"pit 9", pit9, false, true, false},
      {"wall", wall, false, false, false},
      {"jar", jar, false, true, false},
      {"lever", lever, false, false, false},
      {"open trapdoor", openTrapdoor, true, true, false},
      {"closed trapdoor", closedTrapdoor, true, true, true},
      {"belt", belt, true, true, false},
      {"claim", claim, false, false, false},
      {"melted remains", remains, true, true, true},
      {"hero", hero, false, false, false},
      {"out of bounds", outside, false, false, false},
  };
  for (const Row& row : rows) {
    for (int who = 0; who < 3; ++who) {
      SCOPED_TRACE(std::string(row.what) + (who == 0 ? " walker" : who == 1 ? " flier" : " slime"));
      // A new room for each of the 13 * 3 cases, so that nothing placed for one case can close a
      // cell in another.
      Fixture f(6, 4);
      Monster& m = f.monster(1, 1, who == 2 ? "slime" : "zombie");
      m.fly = who == 1;
      // The map is 6 wide, so its columns end at 5 and x = 6 is the first one outside.
      const int x = row.cell == outside ? 6 : 3, y = 2;
      Board& b = *f.board;
      switch (row.cell) {
      case floor:
        break;
      case pit8:
        b.collGrid.set(x, y, 8);
        break;
      case pit9:
        b.collGrid.set(x, y, 9);
        break;
      case wall:
        f.wall(x, y);
        break;
      case jar:
        // The jar's own monsterblock closes it to walkers; the flier sees past.
        b.addObject(std::make_unique<Jar>(x, y));
        break;
      case lever:
        b.addObject(std::make_unique<Lever>(x, y, 1));
        break;
      case openTrapdoor:
        b.addObject(std::make_unique<Hatch>(x, y, 1));
        break;
      case closedTrapdoor: {
        // A hatch starts open. The closed case is made by replacing its state once it is on the
        // board.
        const PieceId id = b.addObject(std::make_unique<Hatch>(x, y, 1));
        b.piece(id).state = std::make_shared<HatchState>(StateName::closed, 0.4);
        break;
      }
      case belt:
        b.addObject(std::make_unique<Walkingfloor>(x, y, Dir::right));
        break;
      case claim:
        monster::block(b, x, y);
        break;
      case remains:
        b.addObject(std::make_unique<Blocker>(x, y, true));
        break;
      case hero:
        f.target(x, y);
        break;
      case outside:
        break;
      }
      const bool want = who == 0 ? row.walker : who == 1 ? row.flier : row.slime;
      EXPECT_EQ(monster::openCells(b, m).at(x, y), want);
    }
  }
}

// The one-pass reading agrees with the definition asked cell by cell: the
// collision query, then every non-hero piece's monsterblock.
TEST(MonsterAI, OpenCellsEqualTheCellByCellDefinition) {
  // The fixed seed makes each run build the same rooms, and the failure message gives the round
  // and cell to look at.
  std::mt19937 rng(4242);
  for (int round = 0; round < 60; ++round) {
    const int w = 2 + int(rng() % 14), h = 2 + int(rng() % 14);
    Fixture f(w, h);
    Board& b = *f.board;
    Monster& m = f.monster(1, 1, rng() % 2 ? "slime" : "zombie");
    m.fly = rng() % 3 == 0;
    // There are half as many placements as cells, drawn at random, so some cells stay free and
    // others get several pieces or have their floor value overwritten. Such overlaps are where a
    // single pass could differ from asking each cell.
    for (int i = 0; i < w * h / 2; ++i) {
      const int x = int(rng() % w), y = int(rng() % h);
      switch (rng() % 8) {
      case 0:
        // The values 1 to 9 include 8 and 9, the two that a flier may cross.
        b.collGrid.set(x, y, 1 + int(rng() % 9));
        break;
      case 1:
        b.collGrid.set(x, y, std::nullopt);
        break;
      case 2:
        f.target(x, y);
        break;
      case 3:
        monster::block(b, x, y);
        break;
      case 4:
        b.addObject(std::make_unique<Blocker>(x, y, true));
        break;
      case 5: {
        const PieceId id =
            b.addObject(std::make_unique<Closer>(&f.log, "jar", x, y, Closer::Answer::never, PieceType::jar));
        b.piece(id).block = rng() % 2 == 0;
        break;
      }
      case 6:
        b.addObject(std::make_unique<Closer>(&f.log, "c", x, y, Closer::Answer(rng() % 3)));
        break;
      default:
        // A piece halfway between two columns, to check that both readings treat a fractional
        // position alike.
        f.plain("loose", x + 0.5, y, PieceType::nothing);
        break;
      }
    }
    const monster::OpenCells cells = monster::openCells(b, m);
    // The loop runs past the far edges, since cells at w and w + 1 must give the same answer as
    // the definition too.
    for (int x = 0; x <= w + 1; ++x)
      for (int y = 0; y <= h + 1; ++y) {
        const Collision c = b.getColl(x, y);
        // A flier's exceptions apply to the collision only. The monsterblock answers are read
        // afterwards and can still close the cell to it.
        bool open = c.isFree() || (m.fly && ((c.obstacle() && (*c.obstacle() == 8 || *c.obstacle() == 9)) ||
                                             b.collIs(c, PieceType::jar)));
        for (PieceId id : b.getObjects(x, y))
          if (b.piece(id).has(Hook::Monsterblock) && b.piece(id).monsterblock(m.id)) open = false;
        ASSERT_EQ(cells.at(x, y), open) << "round " << round << " cell " << x << "," << y;
      }
  }
}

TEST(MonsterAI, ReactStepsOrAttacks) {
  struct Row {
    const char* what;
    std::pair<int, int> target;
    std::vector<std::pair<int, int>> walls;
    bool reacts, attack;
    Dir dir;
    int dx, dy;
  };
  // When several first steps are equally short, the order left, up, down, right decides. From (3,
  // 3) to (4, 4), down and right are equal and down wins. To (1, 1), left wins over up. Round the
  // wall at (4, 3) the ways above and below both take four steps, and up wins. In rows that do not
  // react, the direction and offsets are fillers that are never compared.
  const std::vector<Row> rows = {
      {"neighbour to the right: attack onto its cell", {4, 3}, {}, true, true, Dir::right, 1, 0},
      {"neighbour above: attack", {3, 2}, {}, true, true, Dir::up, 0, -1},
      {"diagonal: a step, the first of left, up, down, right", {4, 4}, {}, true, false, Dir::down, 0, 1},
      {"far left and up: left first", {1, 1}, {}, true, false, Dir::left, -1, 0},
      {"round a wall", {5, 3}, {{4, 3}}, true, false, Dir::up, 0, -1},
      {"walled in", {6, 3}, {{2, 3}, {4, 3}, {3, 2}, {3, 4}}, false, false, Dir::down, 0, 0},
      {"target in row 0", {3, 0}, {}, false, false, Dir::down, 0, 0},
      {"target in column 0", {0, 3}, {}, false, false, Dir::down, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Fixture f;
    Monster& m = f.monster(3, 3);
    const PieceId t = f.target(row.target.first, row.target.second);
    for (auto [x, y] : row.walls)
      f.wall(x, y);
    const std::optional<MonsterReaction> r = monster::react(*f.board, m);
    ASSERT_EQ(r.has_value(), row.reacts);
    if (!r) continue;
    EXPECT_EQ(r->monster, m.id);
    EXPECT_EQ(r->target, t);
    EXPECT_EQ(r->attack, row.attack);
    EXPECT_EQ(r->dir, row.dir);
    EXPECT_EQ(r->offsetX, row.dx);
    EXPECT_EQ(r->offsetY, row.dy);
  }
}

TEST(MonsterAI, NoReactionFromTheEdgeTheOwnCellOrBetweenCells) {
  {
    Fixture f;
    Monster& m = f.monster(3, 0);
    f.target(3, 2);
    EXPECT_FALSE(monster::react(*f.board, m)) << "monster in row 0";
  }
  {
    Fixture f;
    Monster& m = f.monster(3, 3);
    f.target(3, 3);
    EXPECT_FALSE(monster::react(*f.board, m)) << "target on its own cell";
  }
  {
    Fixture f;
    Monster& m = f.monster(3, 3);
    const PieceId t = f.target(5, 3);
    // The target is moved to x = 4.5, which matches no node, as the search works on whole cells.
    f.board->piece(t).x = 4.5;
    EXPECT_FALSE(monster::react(*f.board, m)) << "target between cells";
  }
}

// A failed search costs the whole turn. Move 3 finds no way and the count starts again, so the gap
// made at move 4 is not used until move 6.
TEST(MonsterAI, WalledInTriesAgainThreeMovesLater) {
  Fixture f;
  Monster& m = f.monster(3, 3);
  f.target(6, 3);
  f.wall(2, 3), f.wall(4, 3), f.wall(3, 2), f.wall(3, 4);
  std::string reacted;
  for (int move = 1; move <= 6; ++move) {
    if (move == 4) f.board->collGrid.set(4, 3, 0); // the way opens
    if (m.countDown() && monster::react(*f.board, m)) reacted += std::to_string(move);
  }
  EXPECT_EQ(reacted, "6");
}

TEST(MonsterAI, AClaimedCellMakesTheNextMonsterRouteRoundOrWait) {
  // Both would step down into (3, 3) toward the hero at (3, 5).
  Fixture f;
  Monster& first = f.monster(3, 2, "zombie", "first");
  f.target(3, 5);
  const std::optional<MonsterReaction> r = monster::react(*f.board, first);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->offsetY, 1);
  monster::block(*f.board, 3, 3);
  // A second monster beside it whose way down is the claimed cell's column.
  Monster& second = f.monster(3, 1, "zombie", "second");
  f.board->collGrid.set(3, 2, 0);
  // The first monster now stands at (4, 2) and closes the right side, while (2, 2) on the left
  // stays free for the detour.
  first.x = 4; // step the first aside so only the claim stands in the way
  const std::optional<MonsterReaction> s = monster::react(*f.board, second);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->offsetY, 1) << "down to (3, 2), then round the claim";
  // With the claim walled on both sides the second has no way: it waits.
  f.wall(2, 2), f.wall(4, 2);
  first.x = 6;
  // Now (3, 2) is a dead end between two walls and the claim, and both sides of (3, 1) are closed.
  // Row 0 above never takes part in the search, so no first step is left.
  f.wall(2, 1), f.wall(4, 1);
  EXPECT_FALSE(monster::react(*f.board, second));
}

// Follows one step through its hooks: leave on the old cell and enter on the new one at the start,
// then step hooks and the continuation on arrival. The log is cleared between the phases so that
// each check sees only its own entries.
TEST(MonsterAI, MovetoRunsLeaveEnterAndItsOwnWalk) {
  Fixture f;
  Board& b = *f.board;
  Monster& m = f.monster(2, 2);
  m.walkSound = "jarpush"; // a sound the fixture has loaded
  f.plain("under", 2, 2, PieceType::button, {Hook::Leave, Hook::Step});
  Closer& dest =
      *b.as<Closer>(b.addObject(std::make_unique<Closer>(&f.log, "dest", 3, 2, Closer::Answer::never)));
  dest.enterHook = true;
  f.plain("beside", 3, 2, PieceType::nothing, {Hook::Step, Hook::Leave});
  // This hero has a step hook but must not appear in the log, because a monster's walk leaves
  // heroes out. It also carries the state that the continuation sets, which shows when ondone
  // runs.
  const PieceId heroThere = f.plain("hero", 3, 2, PieceType::character, {Hook::Step});
  f.log.clear();
  f.clearSounds();
  monster::moveto(b, m, 1, 0, {std::nullopt, SetBareState{heroThere, StateName::lying}});
  const std::string self = Dump::id(m.id);
  EXPECT_EQ(f.log, (Log{"leave under by " + self, "enter dest by " + self}));
  // The enter's state was replaced by the monster's own walk.
  ASSERT_EQ(m.state->name, StateName::moving);
  EXPECT_EQ(f.sounds(), (std::vector<std::string>{"play jarpush"}));
  f.log.clear();
  f.frames(20, 1.0 / 64); // 0.3125 s: still walking
  EXPECT_EQ(m.state->name, StateName::moving);
  EXPECT_TRUE(f.log.empty());
  // The 21st frame, at 0.328 s, ends the walk. Hooks and ondone are due in this same frame.
  f.frames(1, 1.0 / 64);
  EXPECT_EQ(m.x, 3);
  EXPECT_EQ(b.piece(heroThere).state->name, StateName::lying) << "ondone ran";
  // The step hooks without heroes, each piece once, ondone once.
  EXPECT_EQ(f.log, (Log{"step dest by " + self, "step beside by " + self}));
  // Further frames must add nothing: the log still has its two entries, so the step hooks did not
  // run again as the monster came to rest.
  f.frames(10, 1.0 / 64);
  EXPECT_EQ(m.state->name, StateName::idle);
  EXPECT_EQ(f.log.size(), 2u);
}

TEST(MonsterAI, OnstepCountsHeroesOnlyWhenAskedAndAFlierStepsOnNothing) {
  Fixture f;
  Board& b = *f.board;
  Monster& m = f.monster(2, 2);
  f.plain("button", 2, 2, PieceType::button, {Hook::Step});
  f.plain("hero", 2, 2, PieceType::character, {Hook::Step});
  const std::string self = Dump::id(m.id);
  f.log.clear();
  monster::onstep(b, m, false);
  EXPECT_EQ(f.log, (Log{"step button by " + self}));
  f.log.clear();
  monster::onstep(b, m, true);
  EXPECT_EQ(f.log, (Log{"step button by " + self, "step hero by " + self}));
  f.log.clear();
  // The flier is asked with heroes included, the widest case, and still sets off neither the
  // button nor the hero.
  m.fly = true;
  monster::onstep(b, m, true);
  EXPECT_TRUE(f.log.empty());
}

TEST(MonsterAI, ReportDeathOnlyWhileTheStageHasLife) {
  // With 1 life left the death is still reported. Only at 0 does the call stay silent.
  for (int lives : {3, 1, 0}) {
    Fixture f;
    f.stage.lives = lives;
    monster::reportDeath(*f.board, DeathMode::eaten);
    EXPECT_EQ(f.log, lives > 0 ? Log{"death eaten"} : Log{}) << lives;
  }
}

} // namespace

#include "stagefixture.h"

#include "agents/character.h"
#include "boards/board.h"
#include "boards/nullstage.h"
#include "boards/stagemap.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "platform/temp_dir.h"
#include "random.h"
#include "support/shipped.h"
#include "wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

StageOptions conversationDone() {
  StageOptions o;
  o.conversationDone = true;
  return o;
}

StageOptions playedOptions(bool played) {
  StageOptions o;
  o.played = played;
  return o;
}

using Strings = std::vector<std::string>;

const std::map<char, PropList> LEGEND = {
    {'S', {{"core", "start"}}},       {'T', {{"core", "start2"}}},
    {'E', {{"core", "end"}}},         {'R', {{"core", "end_door"}}},
    {'K', {{"key", "true"}}},         {'g', {{"gem", "3"}, {"jar", "true"}}},
    {'j', {{"jar", "true"}}},         {'n', {{"conversation", "hello"}}},
    {'m', {{"conversation", "met"}}}, {'J', {{"conversation", "hi"}, {"npc", "jess"}}},
    {'z', {{"monster", "zombie"}}},   {'l', {{"lever", "2"}}},
    {'G', {{"gate", "2"}}},           {'b', {{"treadmill", "left"}}},
    {'t', {{"teleporter", "true"}}},  {'B', {{"base", "true"}}},
};

StageText stage(std::vector<std::string> ground, std::vector<std::string> events) {
  StageText s;
  s.ground = std::move(ground);
  s.events = std::move(events);
  s.legend = LEGEND;
  return s;
}

// A room of floor inside one ring of wall.
std::vector<std::string> room(int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x)
      row += (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? '#' : '1';
    rows.push_back(row);
  }
  return rows;
}

Strings logOf(const char* slot) {
  Strings out;
  for (const auto& l : makeLog)
    if (l.rfind(std::string(slot) + " ", 0) == 0) out.push_back(l);
  return out;
}

TEST(StageFile, TheCompleteVariantOnlyWhenPlayedAndPresent) {
  // A tree where stage 1 has its variant and stage 2 has none.
  TempDir dir;
  for (const char* file : {"map1.tmx", "map1_complete.tmx", "map2.tmx"}) {
    std::filesystem::create_directories(dir / "assets/worlds/1/1");
    std::ofstream(dir / ("assets/worlds/1/1/" + std::string(file))) << "<map/>";
  }
  platform::AssetTree tree(dir.path());
  EXPECT_EQ(stageFile(tree, 1, "1", 1, true), "assets/worlds/1/1/map1_complete.tmx");
  EXPECT_EQ(stageFile(tree, 1, "1", 1, false), "assets/worlds/1/1/map1.tmx");
  EXPECT_EQ(stageFile(tree, 1, "1", 2, true), "assets/worlds/1/1/map2.tmx");
  EXPECT_EQ(stageFile(tree, 1, "special", 4, false), "assets/worlds/1/special/map4.tmx");
}

TEST(Construction, CollisionGridFlagsAndDrawingSwitch) {
  StageText s = stage({"#####", "#1.7#", "#8DS#", "#####"}, {".....", ".S...", ".....", "....."});
  s.legend['S'] = {{"core", "start"}};
  s.ground[2][3] = '2';
  s.eventsProperties = {{"dark", "true"}, {"nocurse", "false"}};
  StageResult r = build(s);
  ASSERT_TRUE(r.board) << r.error->text();
  const Board& b = *r.board;
  EXPECT_EQ(b.collGrid.at(1, 1), 0);
  EXPECT_EQ(b.collGrid.at(3, 1), 0); // 7 is floor
  EXPECT_EQ(b.collGrid.at(1, 2), 8);
  EXPECT_EQ(b.collGrid.at(2, 2), 10);
  EXPECT_EQ(b.collGrid.at(0, 0), 20);
  // A cell without a tile is out of bounds, also inside the rectangle.
  EXPECT_EQ(b.collGrid.at(2, 1), std::nullopt);
  EXPECT_TRUE(b.getColl(2, 1).isOutOfBounds());
  EXPECT_TRUE(b.getColl(-1, 0).isOutOfBounds());
  EXPECT_EQ(b.getColl(1, 2).obstacle(), 8);
  EXPECT_TRUE(b.stageFields.dark);
  EXPECT_FALSE(b.stageFields.nocurse);
  EXPECT_FALSE(b.stageFields.bossfight);
  EXPECT_TRUE(b.stageFields.conjurations.empty());
  const auto& map = static_cast<const StageMap&>(*b.map);
  // The map stays as read; the board's map pass leaves Events out itself.
  EXPECT_TRUE(map.tmx().layer("Events")->drawn());
  EXPECT_TRUE(map.tmx().layer("Map")->drawn());
  EXPECT_EQ(b.characters, std::vector<PieceId>{b.stageFields.character});
  EXPECT_EQ(makeLog.front(), "hero 1,1 name=tim text=jumptim");
}

TEST(Construction, HeroesJoinInBoardOrderAndALaterStartTakesOverTheControl) {
  // start2 joins the heroes without taking the control; a second start (the
  // lint refuses it) takes the control over.
  StageResult r = build(stage(room(6, 3), {"......", ".STS..", "......"}));
  ASSERT_TRUE(r.board) << r.error->text();
  const Board& b = *r.board;
  EXPECT_EQ(logOf("hero"), (Strings{"hero 1,1 name=tim text=jumptim", "hero 2,1 name=jess text=jumpjessica",
                                    "hero 3,1 name=tim text=jumptim"}));
  ASSERT_EQ(b.characters.size(), 3u);
  EXPECT_EQ(b.stageFields.character, b.characters[2]);
  EXPECT_EQ(b.piece(b.characters[1]).x, 2);
}

TEST(Construction, FirstPassIsColumnMajor) {
  // Row-major order would make the pickup at (2, 1) before the one at (1, 2).
  StageText s = stage(room(4, 4), {"....", ".S1.", ".2..", "...."});
  s.legend['1'] = {{"gem", "1"}};
  s.legend['2'] = {{"gem", "2"}};
  StageResult r = build(s);
  ASSERT_TRUE(r.board) << r.error->text();
  EXPECT_EQ(logOf("pickup"), (Strings{"pickup 1,2 name=2 n=2", "pickup 2,1 name=1 n=1"}));
}

TEST(Construction, EveryPropertyOnOneTileMakesItsPieceInTheFixedOrder) {
  // The pad beside it comes later in board order, so the slice below holds
  // only the one cell's pieces.
  StageText s = stage(room(5, 5), {".....", ".SAB.", ".....", ".....", "....."});
  s.legend['A'] = {{"teleporter", "true"}, {"base", "true"},  {"conjuration", "jar"}, {"button", "4"},
                   {"hatch", "4"},         {"gate", "4"},     {"lever", "4"},         {"treadmill", "up"},
                   {"effect", "torch"},    {"id", "2"},       {"jar", "true"},        {"monster", "slime"},
                   {"conversation", "c1"}, {"npc", "vexlin"}, {"gem", "5"},           {"core", "end"}};
  StageResult r = build(s);
  ASSERT_TRUE(r.board) << r.error->text();
  Strings firstPass(makeLog.begin() + 1, makeLog.begin() + 15);
  EXPECT_EQ(firstPass, (Strings{"exit 2,1", "exitArrow 2,2 dir=down", "pickup 2,1 name=5 n=5",
                                "npc 2,1 name=c1 text=vexlin", "monster 2,1 name=slime n=7", "jar 2,1",
                                "emitter 2,1 name=torch text=2 n=2", "belt 2,1 name=up",
                                "lever 2,1 name=4 n=4", "gate 2,1 name=4 n=4", "hatch 2,1 name=4 n=4",
                                "button 2,1 name=4 n=4", "base 2,1", "teleporter 2,1"}));
  EXPECT_EQ(r.board->stageFields.conjurations, (std::vector<Conjuration>{{2, 1, "jar"}}));
}

// A maker reads what it needs by name from its cell; a piece construction
// places beside the cell (the exit's arrow) gets none.
TEST(Construction, AMakerReadsItsCellsPropertiesByName) {
  StageText s = stage(room(5, 4), {".....", ".SA..", ".....", "....."});
  s.legend['A'] = {{"effect", "torch"}, {"id", "2"}, {"core", "end"}};
  Makers makers = recordingMakers();
  makers[Slot::emitter] = [](const MakeArgs& a) -> Made {
    makeLog.push_back("emitter " + a.properties.text("effect").value_or("?") + " " +
                      std::to_string(int(a.properties.number("id").value_or(-1))));
    return Declined{};
  };
  makers[Slot::exitArrow] = [](const MakeArgs& a) -> Made {
    makeLog.push_back("arrow " + std::to_string(a.properties.entries().size()));
    return Declined{};
  };
  StageResult r = build(s, {}, makers);
  ASSERT_TRUE(r.board) << r.error->text();
  EXPECT_EQ(logOf("emitter"), Strings{"emitter torch 2"});
  EXPECT_EQ(logOf("arrow"), Strings{"arrow 0"});
}

TEST(Construction, AGemAndAJarOnOneCellMakeThePickupFirst) {
  StageResult r = build(stage(room(4, 3), {"....", ".Sg.", "...."}));
  ASSERT_TRUE(r.board) << r.error->text();
  Strings labels = boardLabels(*r.board);
  labels.resize(3); // the wall edges follow
  EXPECT_EQ(labels, (Strings{"hero@1,1", "pickup@2,1", "jar@2,1"}));
}

TEST(Construction, EveryExitIsLockedAndGetsAKeyOnEachKeyCell) {
  StageResult r = build(stage(room(6, 4), {"......", ".SE.E.", "..K...", "......"}));
  ASSERT_TRUE(r.board) << r.error->text();
  EXPECT_EQ(logOf("lockExit"), (Strings{"lockExit 2,2 other=exit@2,1", "lockExit 2,2 other=exit@4,1"}));
  EXPECT_EQ(logOf("pickup"), (Strings{"pickup 2,2 n=6", "pickup 2,2 n=6"}));

  // Two key cells, a door and a bottom exit: key cells column-major, then
  // the exits in board order.
  r = build(stage(room(6, 4), {"...R..", ".SE...", "..K.K.", "......"}));
  ASSERT_TRUE(r.board) << r.error->text();
  EXPECT_EQ(logOf("lockExit"), (Strings{"lockExit 2,2 other=exit@2,1", "lockExit 2,2 other=exitDoor@3,0",
                                        "lockExit 4,2 other=exit@2,1", "lockExit 4,2 other=exitDoor@3,0"}));
  EXPECT_EQ(logOf("pickup"),
            (Strings{"pickup 2,2 n=6", "pickup 2,2 n=6", "pickup 4,2 n=6", "pickup 4,2 n=6"}));
}

TEST(Construction, DoorsAndLeversFreeTheirCell) {
  StageResult r = build(stage({"######", "#1111#", "######"}, {".R..l.", ".S....", "......"}));
  ASSERT_TRUE(r.board) << r.error->text();
  const Board& b = *r.board;
  EXPECT_EQ(b.collGrid.at(1, 0), 0);
  EXPECT_EQ(b.collGrid.at(4, 0), 0);
  EXPECT_EQ(logOf("exitDoor"), Strings{"exitDoor 1,0 n=1"});
  EXPECT_EQ(logOf("exitArrow"), Strings{"exitArrow 1,-1 dir=up"});
  // A lever on the wall blocks, and the wall edge added later on its cell
  // does not change which piece getColl reports.
  std::optional<PieceId> blocker = b.getColl(4, 0).blocker();
  ASSERT_TRUE(blocker);
  EXPECT_EQ(b.piece(*blocker).type, PieceType::lever);
  bool wallThere = false;
  for (PieceId id : b.getObjects(4, 0))
    wallThere |= b.piece(id).type == PieceType::wall;
  EXPECT_TRUE(wallThere);
}

TEST(Construction, NonPlayerCharactersAndTheirTriggers) {
  struct Case {
    const char* what;
    std::vector<std::string> events;
    StageOptions options;
    PropList flags;
    Strings npcs, triggers;
  };
  const Case cases[] = {
      {"free neighbours in order; the jar's cell too, not the gate's, lever's or monster's",
       {".......", ".S.j...", "..jnG..", "...z...", "......."},
       {},
       {},
       {"npc 3,2 name=hello text=vexlin"},
       {"trigger 2,2 other=npc@3,2", "trigger 3,1 other=npc@3,2"}},
      {"a lever beside it gets none",
       {".......", ".S.l...", "...n...", ".......", "......."},
       {},
       {},
       {"npc 3,2 name=hello text=vexlin"},
       {"trigger 2,2 other=npc@3,2", "trigger 3,3 other=npc@3,2", "trigger 4,2 other=npc@3,2"}},
      {"met before: declined, no triggers",
       {".......", ".S.....", "...m...", ".......", "......."},
       {},
       {},
       {"npc 3,2 name=met text=vexlin"},
       {}},
      {"conversation done: only jess",
       {".......", ".S.....", ".n...J.", ".......", "......."},
       conversationDone(),
       {},
       {"npc 5,2 name=hi text=jess"},
       {"trigger 4,2 other=npc@5,2", "trigger 5,1 other=npc@5,2", "trigger 5,3 other=npc@5,2"}},
      {"a shared cell belongs to the first made",
       {".......", ".....S.", ".n.n...", ".......", "......."},
       {},
       {},
       {"npc 1,2 name=hello text=vexlin", "npc 3,2 name=hello text=vexlin"},
       {"trigger 1,1 other=npc@1,2", "trigger 1,3 other=npc@1,2", "trigger 2,2 other=npc@1,2",
        "trigger 3,1 other=npc@3,2", "trigger 3,3 other=npc@3,2", "trigger 4,2 other=npc@3,2"}},
      {"none on the boss fight",
       {".......", ".S.....", "...n...", ".......", "......."},
       {},
       {{"bossfight", "true"}},
       {"npc 3,2 name=hello text=vexlin"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageText s = stage(room(7, 5), c.events);
    s.eventsProperties = c.flags;
    StageResult r = build(s, c.options);
    ASSERT_TRUE(r.board) << r.error->text();
    EXPECT_EQ(logOf("npc"), c.npcs);
    EXPECT_EQ(logOf("trigger"), c.triggers);
  }
}

TEST(Construction, BeltsGetTheirNeighboursAndTheLastBeltOfACellCounts) {
  // The cell below the middle holds two belts (the recording maker makes two
  // for "twice"): the later one counts.
  StageText s = stage(room(5, 5), {".....", ".Sb..", ".bdb.", "..2..", "....."});
  s.legend['d'] = {{"treadmill", "down"}};
  s.legend['2'] = {{"treadmill", "twice"}};
  StageResult r = build(s);
  ASSERT_TRUE(r.board) << r.error->text();
  Strings setups;
  for (const auto& l : makeLog)
    if (l.rfind("setup ", 0) == 0) setups.push_back(l);
  ASSERT_EQ(setups.size(), 6u);
  EXPECT_EQ(setups[0], "setup belt@1,2 above=- below=- left=- right=belt@2,2");
  EXPECT_EQ(setups[2], "setup belt@2,2 above=belt@2,1 below=belt@2,3#2 left=belt@1,2 right=belt@3,2");
}

TEST(Construction, TeleportersAreSetUpInBoardOrder) {
  StageResult r = build(stage(room(6, 4), {"......", ".St.t.", "..BtB.", "......"}));
  ASSERT_TRUE(r.board) << r.error->text();
  Strings setups;
  for (const auto& l : makeLog)
    if (l.rfind("setup teleporter", 0) == 0) setups.push_back(l.substr(0, l.find(' ', 6)));
  EXPECT_EQ(setups, (Strings{"setup teleporter@2,1", "setup teleporter@3,2", "setup teleporter@4,1"}));
}

TEST(Construction, WallEdgesOnlyWhereAWallBordersOpenGround) {
  // (4, 1) is wall among walls, a 10 and tileless cells: no edge.
  StageText s =
      stage({"#######", "#1##D##", "#1##...", "#######"}, {".......", ".S.....", ".......", "......."});
  StageResult r = build(s);
  ASSERT_TRUE(r.board) << r.error->text();
  Strings walls = logOf("wall");
  EXPECT_EQ(walls, (Strings{"wall 0,0", "wall 0,1", "wall 0,2", "wall 0,3", "wall 1,0", "wall 1,3",
                            "wall 2,0", "wall 2,1", "wall 2,2", "wall 2,3"}));
  // The neighbourhood of (2, 1): open only to the left and down-left / up-left.
  for (PieceId id : r.board->getObjects(2, 1)) {
    const auto* w = dynamic_cast<const Wall*>(&r.board->piece(id));
    if (!w) continue;
    EXPECT_TRUE(w->neighbourhood.open(-1, 0));
    EXPECT_TRUE(w->neighbourhood.open(-1, 1));
    EXPECT_FALSE(w->neighbourhood.open(-1, -1));
    EXPECT_FALSE(w->neighbourhood.open(1, 0));
    EXPECT_FALSE(w->neighbourhood.open(0, 1));
    EXPECT_TRUE(w->block);
    EXPECT_EQ(w->layer, 1);
  }
}

TEST(WallCorners, FromTheEightNeighboursToTheAtlas) {
  using P = std::optional<AtlasPiece>;
  struct Case {
    const char* open; // rows of 3 around the cell, 'o' open
    P tl, tr, br, bl;
  };
  const Case cases[] = {
      {"... .#. ...", {}, {}, {}, {}},
      {"o.. .#. ...", AtlasPiece{0, 0}, {}, {}, {}},                                // inner corner
      {"..o .#. ...", {}, AtlasPiece{8, 0}, {}, {}},                                //
      {"... .#. ..o", {}, {}, AtlasPiece{8, 8}, {}},                                //
      {"... .#. o..", {}, {}, {}, AtlasPiece{0, 8}},                                //
      {"ooo .#. ...", AtlasPiece{32, 0}, AtlasPiece{32, 0}, {}, {}},                // top edge
      {"... .#. ooo", {}, {}, AtlasPiece{40, 8}, AtlasPiece{40, 8}},                // bottom edge
      {"o.. o#. o..", AtlasPiece{32, 8}, {}, {}, AtlasPiece{32, 8}},                // left edge
      {"..o .#o ..o", {}, AtlasPiece{40, 0}, AtlasPiece{40, 0}, {}},                // right edge
      {"ooo o#. o..", AtlasPiece{16, 0}, AtlasPiece{32, 0}, {}, AtlasPiece{32, 8}}, // outer top-left
      {"ooo .#o ..o", AtlasPiece{32, 0}, AtlasPiece{24, 0}, AtlasPiece{40, 0}, {}},
      {"..o .#o ooo", {}, AtlasPiece{40, 0}, AtlasPiece{24, 8}, AtlasPiece{40, 8}},
      {"o.. o#. ooo", AtlasPiece{32, 8}, {}, AtlasPiece{40, 8}, AtlasPiece{16, 8}},
      {".o. .#. ...", AtlasPiece{32, 0}, AtlasPiece{32, 0}, {}, {}}, // straight above only
      {"... o#. ...", AtlasPiece{32, 8}, {}, {}, AtlasPiece{32, 8}},
      {"... .#. .o.", {}, {}, AtlasPiece{40, 8}, AtlasPiece{40, 8}},
      {"... .#o ...", {}, AtlasPiece{40, 0}, AtlasPiece{40, 0}, {}},
      {"ooo o#o ooo", AtlasPiece{16, 0}, AtlasPiece{24, 0}, AtlasPiece{24, 8},
       AtlasPiece{16, 8}}, // a lone pillar
      {".o. .#. .o.", AtlasPiece{32, 0}, AtlasPiece{32, 0}, AtlasPiece{40, 8},
       AtlasPiece{40, 8}}, // one thick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    WallNeighbourhood n;
    std::string rows = c.open;
    rows.erase(std::remove(rows.begin(), rows.end(), ' '), rows.end());
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) n.set(dx, dy, rows[size_t((dy + 1) * 3 + dx + 1)] == 'o');
    auto got = wallCorners(n);
    EXPECT_EQ(got[0], c.tl);
    EXPECT_EQ(got[1], c.tr);
    EXPECT_EQ(got[2], c.br);
    EXPECT_EQ(got[3], c.bl);
  }
}

TEST(Make, MagicHatVexlinAndMonsters) {
  StageResult r = build(stage(room(9, 7), {".........", ".S.......", ".........", ".........", ".........",
                                           ".........", "........."}));
  ASSERT_TRUE(r.board) << r.error->text();
  Board& b = *r.board;
  Piece& hero = b.piece(b.stageFields.character);
  const std::pair<Dir, std::string> dirs[] = {{Dir::right, "pickup 4,1 n=7"},
                                              {Dir::down, "pickup 1,4 n=7"},
                                              {Dir::left, "pickup -2,1 n=7"},
                                              {Dir::up, "pickup 1,-2 n=7"}};
  for (const auto& [dir, expected] : dirs) {
    hero.dir = dir;
    makeLog.clear();
    MakeResult m = make(b, "magichat", 7, 5);
    ASSERT_FALSE(m.error) << m.error->text();
    EXPECT_EQ(makeLog, Strings{expected});
  }

  // The boss: index 1 by default; visible triggers where the grid holds 0,
  // in the order right, left, below, above; none on walls or out of bounds.
  makeLog.clear();
  ASSERT_FALSE(make(b, "vexlin", 1, 5).error);
  EXPECT_EQ(makeLog,
            (Strings{"boss 1,5 n=1", "trigger 2,5 other=boss@1,5 flag", "trigger 1,4 other=boss@1,5 flag"}));
  makeLog.clear();
  ASSERT_FALSE(make(b, "vexlin", 8, 0, 3).error);
  EXPECT_EQ(makeLog, (Strings{"boss 8,0 n=3"}));

  makeLog.clear();
  ASSERT_FALSE(make(b, "gemeater", 3, 2).error);
  EXPECT_EQ(makeLog, (Strings{"monster 3,2 name=gemeater n=21"})); // 3 + 2 x 9
  ASSERT_FALSE(make(b, "jar", 3, 3).error);

  MakeResult bad = make(b, "dragon", 2, 2);
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->text(), "stage.tmx: cell (2, 2): dragon: unknown kind of piece to make");
}

TEST(Construction, StageDataItDoesNotProvideForIsAnError) {
  struct Case {
    const char* what;
    StageText text;
    std::string error;
  };
  StageText noMap = stage(room(3, 3), {"...", ".S.", "..."});
  noMap.withMap = false;
  StageText noEvents = stage(room(3, 3), {"...", ".S.", "..."});
  noEvents.withEvents = false;
  StageText noAntagonist = stage(room(3, 3), {"...", ".S.", "..."});
  noAntagonist.eventsProperties = {{"bossfight", "true"}};
  StageText unknownCore = stage(room(4, 3), {"....", ".SX.", "...."});
  unknownCore.legend['X'] = {{"core", "middle"}};
  const Case cases[] = {
      {"no Map layer", noMap, "stage.tmx: no \"Map\" layer"},
      {"no Events layer", noEvents, "stage.tmx: no \"Events\" layer"},
      {"no start", stage(room(3, 3), {"...", ".j.", "..."}), "stage.tmx: core: no start tile"},
      {"a boss fight without a character", noAntagonist, "stage.tmx: bossfight: no character to fight"},
      {"unknown core", unknownCore, "stage.tmx: cell (2, 1): core: unknown core \"middle\""},
      // A pad on its own cell or a diagonal one is not beside it.
      {"teleporter without a pad", stage(room(5, 4), {".....", ".St..", "...B.", "....."}),
       "stage.tmx: cell (2, 1): teleporter: a teleporter needs a pad (\"base\") beside it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageResult r = build(c.text);
    EXPECT_FALSE(r.board);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text(), c.error);
  }
}

// For every slot the game's table still leaves empty, a stage that needs it
// stops with an error naming the file, the cell and the property. This
// follows the table as the pieces are built.
TEST(Construction, EveryEmptySlotStopsConstructionClearly) {
  struct Need {
    std::vector<std::string> events;
    PropList tile;
    const char* property;
  };
  auto need = [](Slot slot) -> Need {
    switch (slot) {
    case Slot::hero:
      return {{".....", ".S...", "....."}, {}, "core"};
    case Slot::exit:
    case Slot::exitArrow:
      return {{".....", ".SA..", "....."}, {{"core", "end"}}, "core"};
    case Slot::exitDoor:
      return {{".....", ".SA..", "....."}, {{"core", "end_door"}}, "core"};
    case Slot::lockExit:
      return {{".....", ".SA..", "....."}, {{"core", "end"}, {"key", "true"}}, "key"};
    case Slot::pickup:
      return {{".....", ".SA..", "....."}, {{"gem", "1"}}, "gem"};
    case Slot::npc:
    case Slot::trigger:
      return {{".....", ".SA..", "....."}, {{"conversation", "x"}}, "conversation"};
    case Slot::monster:
      return {{".....", ".SA..", "....."}, {{"monster", "zombie"}}, "monster"};
    case Slot::jar:
      return {{".....", ".SA..", "....."}, {{"jar", "true"}}, "jar"};
    case Slot::emitter:
      return {{".....", ".SA..", "....."}, {{"effect", "torch"}}, "effect"};
    case Slot::belt:
      return {{".....", ".SA..", "....."}, {{"treadmill", "up"}}, "treadmill"};
    case Slot::lever:
      return {{".....", ".SA..", "....."}, {{"lever", "1"}}, "lever"};
    case Slot::gate:
      return {{".....", ".SA..", "....."}, {{"gate", "1"}}, "gate"};
    case Slot::hatch:
      return {{".....", ".SA..", "....."}, {{"hatch", "1"}}, "hatch"};
    case Slot::button:
      return {{".....", ".SA..", "....."}, {{"button", "1"}}, "button"};
    case Slot::base:
      return {{".....", ".SA..", "....."}, {{"base", "true"}}, "base"};
    case Slot::teleporter:
      return {{".....", ".SA..", "....."}, {{"teleporter", "true"}}, "teleporter"};
    case Slot::boss:
      return {{".....", ".S...", "....."}, {}, "vexlin"};
    case Slot::wall:
      return {{".....", ".S...", "....."}, {}, "Map"};
    }
    return {};
  };
  for (size_t i = 0; i < SLOT_COUNT; ++i) {
    const Slot slot = Slot(i);
    if (gameMakers()[slot]) continue; // filled: its own issue tests it with the real piece
    SCOPED_TRACE(slotName(slot));
    const Need n = need(slot);
    StageText s = stage(room(5, 3), n.events);
    if (!n.tile.empty()) s.legend['A'] = n.tile;
    // Every other slot records, so only this one is empty.
    Makers makers = recordingMakers();
    makers[slot] = nullptr;
    StageResult r = build(s, {}, makers);
    std::optional<StageError> error = r.error;
    if (slot == Slot::boss) {
      ASSERT_TRUE(r.board);
      error = make(*r.board, "vexlin", 2, 1).error;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, "stage.tmx");
    EXPECT_TRUE(error->cell);
    EXPECT_EQ(error->property, n.property);
    EXPECT_EQ(error->message,
              std::string("no piece of this kind yet (maker slot '") + slotName(slot) + "' is empty)");
  }
}

TEST(Construction, AClonedStageBoardKeepsItsStageFields) {
  StageText s = stage(room(5, 4), {".....", ".SC..", "...n.", "....."});
  s.legend['C'] = {{"conjuration", "magichat"}};
  s.eventsProperties = {{"nocurse", "true"}, {"bossfight", "true"}};
  StageResult r = build(s);
  ASSERT_TRUE(r.board) << r.error->text();
  Random chance;
  NullStage owner(chance);
  std::unique_ptr<Board> copy = r.board->clone(owner);
  EXPECT_EQ(copy->dump(), r.board->dump());
  const StageFields& f = copy->stageFields;
  EXPECT_TRUE(f.nocurse && f.bossfight && !f.dark);
  EXPECT_EQ(f.conjurations, (std::vector<Conjuration>{{2, 1, "magichat"}}));
  EXPECT_EQ(f.character, r.board->stageFields.character);
  EXPECT_EQ(copy->piece(f.character).board, copy.get());
  // make works on the copy, with the same table.
  makeLog.clear();
  ASSERT_FALSE(make(*copy, "jar", 3, 2).error);
  EXPECT_EQ(makeLog, Strings{"jar 3,2"});
  EXPECT_EQ(r.board->getObjectsOfType(PieceType::jar).size(), 0u);
}

TEST(Construction, ShippedStagesBuildWithRecordingMakers) {
  platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  const std::vector<ShippedStage> stages = shippedStages();
  ASSERT_FALSE(stages.empty());
  for (const ShippedStage& s : stages) {
    SCOPED_TRACE(s.path);
    StageResult r = newStage(tree, s.address.world, s.address.floorText(), s.address.stage,
                             playedOptions(s.played), recordingMakers());
    ASSERT_TRUE(r.board) << r.error->text();
    EXPECT_EQ(r.board->stageFields.mapPath, s.path);
    EXPECT_FALSE(r.board->stageFields.character.isNone());
    EXPECT_FALSE(r.board->getObjectsOfType(PieceType::wall).empty());
  }
}

// With the game's own table: the heroes are the real ones, loading their
// sheets through the platform's asset tree.
TEST(Construction, BothHeroesBuildWithTheGamesTable) {
  platform::headless::HeadlessPlatform host(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder(""));
  host.installGraphics(std::make_shared<platform::headless::RecordingGraphics>());
  platform::set(&host);
  StageResult r = build(stage(room(12, 8), {"............", "............", "...S........", "............",
                                            "............", ".........T..", "............", "............"}),
                        {}, gameMakers());
  platform::set(nullptr);
  ASSERT_TRUE(r.board) << r.error->text();
  const Board& b = *r.board;
  ASSERT_EQ(b.characters.size(), 2u);
  EXPECT_EQ(b.characters[0], b.stageFields.character);
  const Piece& tim = b.piece(b.characters[0]);
  const Piece& jess = b.piece(b.characters[1]);
  EXPECT_EQ(tim.type, PieceType::character);
  EXPECT_EQ(tim.jumpSound, "jumptim");
  EXPECT_EQ(jess.jumpSound, "jumpjessica");
  EXPECT_EQ(std::pair(tim.x, tim.y), std::pair(3.0, 2.0));
  EXPECT_EQ(std::pair(jess.x, jess.y), std::pair(9.0, 5.0));
}

// The board's map pass draws every tile of the loaded map but the Events
// layer's, which the map itself keeps switched on.
TEST(Construction, TheMapPassLeavesTheEventsLayerOut) {
  platform::headless::HeadlessPlatform host(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder(""));
  auto g = std::make_shared<platform::headless::RecordingGraphics>();
  host.installGraphics(g);
  platform::set(&host);
  StageResult r = newStage(platform::AssetTree(QUORVATH_SOURCE_DIR), 1, "1", 3, {}, recordingMakers());
  ASSERT_TRUE(r.board) << r.error->text();
  const tmx::Map& map = static_cast<const StageMap&>(*r.board->map).tmx();
  size_t expected = 0, events = 0;
  for (const tmx::Layer& l : map.layers) {
    size_t tiles = 0;
    l.forEachTile([&](int, int, const tmx::Tile&) { ++tiles; });
    if (l.name() == "Events")
      events = tiles;
    else if (l.drawn())
      expected += tiles;
  }
  ASSERT_GT(events, 0u);
  EXPECT_TRUE(map.layer("Events")->drawn());
  r.board->map->draw();
  platform::set(nullptr);
  EXPECT_EQ(g->draws().size(), expected);
}

// A death rebuilds the stage: the rebuilt board draws the very pictures the
// first one decoded, and so do the copies of either.
TEST(Construction, ARebuiltStageSharesEveryPictureOfTheFirst) {
  platform::headless::HeadlessPlatform host(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder(""));
  host.installGraphics(std::make_shared<platform::headless::RecordingGraphics>());
  platform::set(&host);
  platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  StageResult first = newStage(tree, 1, "1", 3, {});
  ASSERT_TRUE(first.board) << first.error->text();
  const size_t decodes = platform::gfx::imageDecodes();
  StageResult again = newStage(tree, 1, "1", 3, {});
  platform::set(nullptr);
  ASSERT_TRUE(again.board) << again.error->text();
  EXPECT_EQ(platform::gfx::imageDecodes(), decodes);
  const Board& a = *first.board;
  const Board& b = *again.board;
  EXPECT_EQ(b.stageFields.wallAtlas, a.stageFields.wallAtlas);
  ASSERT_EQ(b.characters.size(), a.characters.size());
  for (size_t i = 0; i < a.characters.size(); ++i) {
    const auto& ha = static_cast<const Character&>(a.piece(a.characters[i]));
    const auto& hb = static_cast<const Character&>(b.piece(b.characters[i]));
    EXPECT_EQ(hb.image, ha.image);
    EXPECT_EQ(hb.idleImage, ha.idleImage);
  }
}

} // namespace

#include "lint.h"

#include "lib/tmx/reader.h"
#include "localization/en-us.h"
#include "localization/engrish-us.h"
#include "localization/pt-br.h"
#include "support/stagetext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using Cell = std::pair<int, int>;

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v)
    out += s + "\n";
  return out;
}

TEST(MapLint, EveryShippedMapPasses) {
  const fs::path root = QUORVATH_SOURCE_DIR;
  tmx::FolderSource src(root.string());
  int maps = 0;
  for (auto it = fs::recursive_directory_iterator(root / "assets/worlds");
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().extension() != ".tmx") continue;
    const std::string path = it->path().lexically_relative(root).generic_string();
    SCOPED_TRACE(path);
    tmx::LoadResult r = tmx::load(src, path);
    ASSERT_TRUE(r.ok()) << r.error;
    std::shared_ptr<tmx::Map> plain;
    const std::string suffix = "_complete.tmx";
    if (path.size() > suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      tmx::LoadResult p = tmx::load(src, path.substr(0, path.size() - suffix.size()) + ".tmx");
      ASSERT_TRUE(p.ok()) << "a _complete map without its plain map: " << p.error;
      plain = p.map;
    }
    EXPECT_EQ(joined(lintMap(*r.map, plain.get())), "");
    ++maps;
  }
  EXPECT_GT(maps, 0);
}

const std::map<char, PropList> LEGEND = {
    {'S', {{"core", "start"}}},      {'T', {{"core", "start2"}}},
    {'E', {{"core", "end"}}},        {'R', {{"core", "end_door"}}},
    {'K', {{"key", "true"}}},        {'j', {{"jar", "true"}}},
    {'l', {{"lever", "1"}}},         {'G', {{"gate", "1"}}},
    {'t', {{"teleporter", "true"}}}, {'B', {{"base", "true"}}},
    {'<', {{"treadmill", "left"}}},  {'>', {{"treadmill", "right"}}},
    {'^', {{"treadmill", "up"}}},    {'v', {{"treadmill", "down"}}},
    {'z', {{"monster", "zombie"}}},  {'Z', {{"monster", "zombie"}, {"jar", "true"}}},
    {'f', {{"monster", "fleye"}}},   {'Q', {{"monster", "zombie"}, {"core", "start2"}}},
};

// A stage that passes: every bad fixture below changes one thing.
StageText good() {
  StageText s;
  s.ground = {"#######", "#11111#", "#11111#", "#11111#", "###D###"};
  s.events = {".......", ".S.....", ".......", "...E...", "......."};
  s.legend = LEGEND;
  s.mapProperties = {{"solution", "right,right,down,down,down"}};
  return s;
}

TEST(MapLint, EachBadFixtureIsRejectedWithItsMessage) {
  struct Case {
    const char* rule;
    std::function<void(StageText&)> change;
    std::function<void(std::string&)> raw; // a change to the TMX text instead
    const char* message;
  };
  auto setEvent = [](int x, int y, char c) {
    return [=](StageText& s) { s.events[size_t(y)][size_t(x)] = c; };
  };
  auto tile = [](char c, PropList p) { return [=](StageText& s) { s.legend[c] = p; }; };
  auto both = [](auto a, auto b) { return [=](StageText& s) { a(s), b(s); }; };
  const Case cases[] = {
      {"floor on row 0", [](StageText& s) { s.ground[0][2] = '1'; }, {}, "row 0 and column 0 hold no floor or pit: (2, 0)"},
      {"pit in column 0", [](StageText& s) { s.ground[2][0] = '8'; }, {}, "row 0 and column 0 hold no floor or pit: (0, 2)"},
      {"event in column 0", setEvent(0, 2, 'j'), {}, "row 0 and column 0 hold no event: (0, 2)"},
      {"two starts", setEvent(3, 3, 'S'), {}, "a stage has exactly one start"},
      {"no start", setEvent(1, 1, '.'), {}, "a stage has exactly one start"},
      {"two start2", both(setEvent(2, 2, 'T'), setEvent(3, 2, 'T')), {}, "a stage has at most one start2"},
      {"door on 20", setEvent(3, 0, 'R'), {}, "end_door (3, 0) stands on tile 20 (use 10)"},
      {"door above unreachable floor",
       [](StageText& s) {
         s.ground = {"####D##", "#11#11#", "#11#11#", "#11#11#", "#######"};
         s.events[0] = "....R..";
       },
       {}, "end_door (4, 0) is not above floor reachable from start"},
      {"bottom exit with floor below", setEvent(3, 2, 'E'), {}, "end (3, 2) needs a closed cell below"},
      {"bottom exit with a key",
       [&](StageText& s) {
         setEvent(3, 3, 'E')(s);
         setEvent(2, 2, 'K')(s);
       },
       {}, "end (3, 3) on a stage with a key"},
      {"key without door", setEvent(2, 2, 'K'), {}, "a key needs a door"},
      {"passage arrow on a wall edge", [](StageText& s) { s.ground[4][3] = '#'; }, {},
       "exit arrow (3, 4) stands on a wall edge (use 10)"},
      {"door arrow on a wall edge",
       [](StageText& s) {
         s.ground = {"#######", "##1D###", "#11111#", "#11111#", "#######"};
         s.events[1] = "...R...";
       },
       {}, "exit arrow (3, 0) stands on a wall edge (use 10)"},
      {"lever on floor", both(setEvent(2, 2, 'l'), setEvent(4, 2, 'G')), {}, "lever (2, 2) must be in the wall"},
      {"lever on 20", both(setEvent(3, 0, 'l'), setEvent(3, 1, 'G')), {}, "lever (3, 0) stands on tile 20 (use 10)"},
      {"lone teleporter", both(setEvent(2, 2, 't'), setEvent(2, 3, 'B')), {}, "a lone teleporter"},
      {"teleporter without pad", both(setEvent(2, 2, 't'), setEvent(4, 2, 't')), {},
       "teleporter (2, 2) needs exactly one pad beside it"},
      {"teleporter on a wall",
       [&](StageText& s) {
         setEvent(2, 2, 't')(s);
         setEvent(2, 3, 'B')(s);
         setEvent(6, 2, 't')(s);
         setEvent(5, 2, 'B')(s);
       },
       {}, "teleporter (6, 2) must be on floor"},
      {"belt into a wall", setEvent(1, 3, '<'), {}, "belt (1, 3) points into a wall or past the edge"},
      {"zombie in a wall", setEvent(3, 4, 'z'), {}, "monster (3, 4) must be on floor"},
      {"zombie over a pit", both(setEvent(3, 2, 'z'), [](StageText& s) { s.ground[2][3] = '8'; }), {},
       "monster (3, 2) must be on floor"},
      {"zombie on a jar", setEvent(3, 2, 'Z'), {}, "monster (3, 2) shares its cell with jar"},
      {"zombie on the second start", setEvent(3, 2, 'Q'), {}, "monster (3, 2) shares its cell with start2"},
      {"belt cycle",
       [&](StageText& s) {
         setEvent(2, 2, '>')(s);
         setEvent(3, 2, 'v')(s);
         setEvent(3, 3, '<')(s);
         setEvent(2, 3, '^')(s);
       },
       {}, "belt (2, 2) is part of a cycle"},
      {"numeral conversation", both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "12"}})), {},
       "a conversation id is text"},
      {"flag conversation", both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "true"}})), {},
       "a conversation id is text"},
      {"conversation missing from a table", both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "warden"}})), {},
       "conversation \"warden\" is missing or empty in the pt table"},
      {"conversation empty in a table", both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "mute"}})), {},
       "conversation \"mute\" is missing or empty in the qz table"},
      {"fractional device", both(setEvent(2, 2, 'g'), tile('g', {{"gate", "1.5"}})), {},
       "a device index is a whole number"},
      {"device without switch", setEvent(2, 2, 'G'), {}, "device index 1 needs at least one switch and one device"},
      // Trapdoors start open; one switch or device per cell.
      {"start on a hatch", both(setEvent(2, 2, 'u'), tile('u', {{"core", "start2"}, {"hatch", "1"}})), {},
       "hatch (2, 2) is under start2"},
      {"jar on a hatch", both(setEvent(2, 2, 'u'), tile('u', {{"jar", "true"}, {"hatch", "1"}})), {},
       "hatch (2, 2) is under a jar"},
      {"monster on a hatch", both(setEvent(2, 2, 'u'), tile('u', {{"monster", "zombie"}, {"hatch", "1"}})), {},
       "hatch (2, 2) is under a monster"},
      {"button on a gate", both(setEvent(2, 2, 'u'), tile('u', {{"button", "1"}, {"gate", "1"}})), {},
       "(2, 2) holds more than one of button, gate and hatch"},
      {"gate on a hatch", both(setEvent(2, 2, 'u'), tile('u', {{"gate", "1"}, {"hatch", "2"}})), {},
       "(2, 2) holds more than one of button, gate and hatch"},
      {"boss fight without nocurse", [](StageText& s) { s.eventsProperties = {{"bossfight", "true"}}; }, {},
       "a boss fight also sets nocurse"},
      {"boss fight arena",
       [](StageText& s) { s.eventsProperties = {{"bossfight", "true"}, {"nocurse", "true"}}; },
       {}, "a boss fight keeps columns 1 to 7 of rows 2 to 8 open floor"},
      {"npc outside the seven", both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "warden"}, {"npc", "ogre"}})),
       {}, "npc (2, 2) is not one of the seven characters"},
      {"npc without a conversation", both(setEvent(2, 2, 'c'), tile('c', {{"npc", "kim"}})), {},
       "npc (2, 2) stands without a conversation"},
      {"bossfight talk off the boss map", both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "bossfight"}})), {},
       "conversation \"bossfight\" (2, 2) is vexlin's, on the bossfight map only"},
      {"bossfight talk on another character",
       [&](StageText& s) {
         setEvent(2, 2, 'c')(s);
         tile('c', {{"conversation", "bossfight"}, {"npc", "kim"}})(s);
         s.eventsProperties = {{"bossfight", "true"}, {"nocurse", "true"}};
       },
       {}, "conversation \"bossfight\" (2, 2) is vexlin's, on the bossfight map only"},
      {"two characters",
       [&](StageText& s) {
         tile('c', {{"conversation", "warden"}, {"npc", "kim"}})(s);
         setEvent(2, 2, 'c')(s);
         setEvent(4, 3, 'c')(s);
       },
       {}, "a stage has at most one character"},
      {"gate beside a character",
       both(both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "warden"}, {"npc", "kim"}})), setEvent(3, 2, 'G')),
       {}, "character (2, 2) has a gate beside it at (3, 2)"},
      {"zombie beside a character",
       both(both(setEvent(2, 2, 'c'), tile('c', {{"conversation", "warden"}, {"npc", "kim"}})), setEvent(2, 3, 'z')),
       {}, "character (2, 2) has a monster beside it at (2, 3)"},
      {"teleporter beside a character",
       [&](StageText& s) {
         tile('c', {{"conversation", "warden"}, {"npc", "kim"}})(s);
         setEvent(3, 2, 'c')(s);
         setEvent(2, 2, 't')(s);
         setEvent(2, 3, 'B')(s);
         setEvent(5, 2, 't')(s);
         setEvent(5, 3, 'B')(s);
       },
       {}, "character (3, 2) has a teleporter beside it at (2, 2)"},
      {"jess on a curse-free map",
       [&](StageText& s) {
         tile('c', {{"conversation", "warden"}, {"npc", "jess"}})(s);
         setEvent(3, 2, 'c')(s);
         s.eventsProperties = {{"nocurse", "true"}};
       },
       {}, "jess (3, 2) on a nocurse map"},
      {"reserved terrain", [](StageText& s) { s.ground[2][2] = 'x'; }, {}, "Map (2, 2) holds no drawn terrain tile"},
      {"terrain in Events", {},
       [](std::string& t) {
         size_t at = t.find("<layer id=\"2\" name=\"Events\"");
         at = t.find("0,0,0,0,0,0,0", at);
         t.replace(at, 13, "0,0,1,0,0,0,0");
       },
       "Events (2, 0) holds no events tile"},
      {"unknown property", both(setEvent(2, 2, 'u'), tile('u', {{"colour", "red"}})), {}, "unknown property \"colour\""},
      {"gem out of range", both(setEvent(2, 2, 'u'), tile('u', {{"gem", "6"}})), {}, "gem must be 1 to 5"},
      {"unknown monster", both(setEvent(2, 2, 'u'), tile('u', {{"monster", "dragon"}})), {}, "unknown monster"},
      {"unknown effect", both(setEvent(2, 2, 'u'), tile('u', {{"effect", "smoke"}})), {}, "unknown effect"},
      {"potion without id", both(setEvent(2, 2, 'u'), tile('u', {{"effect", "potion"}})), {},
       "a potion needs a whole id of at least 1"},
      {"potion id 0", both(setEvent(2, 2, 'u'), tile('u', {{"effect", "potion"}, {"id", "0"}})), {},
       "a potion needs a whole id of at least 1"},
      {"potion without a sheet", both(setEvent(2, 2, 'u'), tile('u', {{"effect", "potion"}, {"id", "9"}})), {},
       "assets/sprites/potion9.png is not in the manifest"},
      {"unknown belt", both(setEvent(2, 2, 'u'), tile('u', {{"treadmill", "sideways"}})), {}, "unknown belt direction"},
      {"conjured boss", both(setEvent(2, 2, 'u'), tile('u', {{"conjuration", "vexlin"}})), {}, "cannot conjure that"},
      {"flag not true", both(setEvent(2, 2, 'u'), tile('u', {{"jar", "yes"}})), {}, "jar must be the flag true"},
      {"unknown core", both(setEvent(2, 2, 'u'), tile('u', {{"core", "middle"}})), {}, "unknown core"},
      {"layer flag not a flag", [](StageText& s) { s.eventsProperties = {{"dark", "yes"}}; }, {},
       "Events layer property \"dark\" is not a flag"},
      {"duplicate layer", {},
       [](std::string& t) {
         size_t a = t.find(" <layer id=\"1\"");
         size_t b = t.find("</layer>", a) + 9;
         t.insert(b, t.substr(a, b - a));
       },
       "layer \"Map\" given twice"},
      {"layer opacity", {},
       [](std::string& t) { t.replace(t.find("name=\"Map\""), 10, "name=\"Map\" opacity=\"0.5\""); },
       "layer \"Map\" has opacity, offset, tint or parallax"},
      {"no Events layer", [](StageText& s) { s.withEvents = false; }, {}, "no \"Events\" layer"},
      {"no Map layer", [](StageText& s) { s.withMap = false; }, {}, "no \"Map\" layer"},
      // Every stage can be won, and says how.
      {"no exit", setEvent(3, 3, '.'), {}, "a stage has no exit"},
      {"no solution", [](StageText& s) { s.mapProperties.clear(); }, {}, "a stage has no solution"},
      {"empty solution", [](StageText& s) { s.mapProperties = {{"solution", ""}}; }, {}, "a stage has no solution"},
  };
  // Tables that know "warden" in two languages and "mute" with no lines in one.
  localization::StringTable en, pt, qz;
  for (auto* t : {&en, &pt, &qz})
    t->conversations["mute"] = localization::ConversationLines{"..."};
  en.conversations["warden"] = qz.conversations["warden"] = localization::ConversationLines{"Halt."};
  qz.conversations["mute"] = localization::ConversationLines{};
  const LocaleTables tables(en, pt, qz);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    StageText s = good();
    if (c.change) c.change(s);
    std::string text = stageTmx(s);
    if (c.raw) c.raw(text);
    tmx::MemorySource src;
    src.files["bad.tmx"] = text;
    tmx::LoadResult r = tmx::load(src, "bad.tmx");
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<std::string> findings = lintMap(*r.map, nullptr, &tables);
    bool named = false;
    for (const auto& f : findings)
      named |= f.rfind("bad.tmx: ", 0) == 0 && f.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << joined(findings);
  }
  // The fixture itself passes, so each message above comes from its change.
  tmx::MemorySource src;
  src.files["good.tmx"] = stageTmx(good());
  EXPECT_EQ(joined(lintMap(*tmx::load(src, "good.tmx").map)), "");
}

// A boss fight's map: its arena open, the antagonist above the start, both
// clear of the first wave, and no exit.
StageText bossGood() {
  StageText s;
  s.ground = {"#########", "#1111111#", "#11111111", "#1111111#", "#1111111#", "#1111111#",
              "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"};
  s.events = {".........", ".........", "....V....", "....S....", ".........", ".........",
              ".........", ".........", ".........", ".........", "........."};
  s.legend = LEGEND;
  s.legend['V'] = {{"conversation", "bossfight"}};
  s.legend['N'] = {{"conversation", "bossfight"}, {"npc", "jess"}};
  s.legend['W'] = {{"conversation", "guard"}};
  s.legend['b'] = {{"button", "1"}};
  s.legend['c'] = {{"conjuration", "jar"}};
  s.legend['e'] = {{"effect", "torch"}};
  s.eventsProperties = {{"bossfight", "true"}, {"nocurse", "true"}};
  s.mapProperties = {{"solution", "left"}};
  return s;
}

TEST(MapLint, ABossFightMapHoldsOnlyItsHeroItsAntagonistAndEffects) {
  localization::StringTable en, pt, qz;
  for (auto* t : {&en, &pt, &qz}) {
    t->conversations["bossfight"] = localization::ConversationLines{"..."};
    t->conversations["guard"] = localization::ConversationLines{"..."};
  }
  const LocaleTables tables(en, pt, qz);
  auto findings = [&](const StageText& s) {
    tmx::MemorySource src;
    src.files["boss.tmx"] = stageTmx(s);
    tmx::LoadResult r = tmx::load(src, "boss.tmx");
    EXPECT_TRUE(r.ok()) << r.error;
    return r.ok() ? lintMap(*r.map, nullptr, &tables) : std::vector<std::string>{"unreadable"};
  };
  struct Case {
    const char* rule;
    std::vector<std::pair<std::pair<int, int>, char>> events; // cells to set
    const char* message;
  };
  const Case cases[] = {
      {"a second hero", {{{2, 5}, 'T'}}, "a boss fight has one hero: start2 (2, 5)"},
      {"no character",
       {{{4, 2}, '.'}},
       "a boss fight needs its antagonist, a character talking \"bossfight\""},
      {"two characters", {{{2, 2}, 'V'}}, "a stage has at most one character"},
      {"a character not a vexlin",
       {{{4, 2}, 'N'}},
       "conversation \"bossfight\" (4, 2) is vexlin's, on the bossfight map only"},
      {"a character of another talk",
       {{{4, 2}, 'W'}},
       "a boss fight's one character talks \"bossfight\": (4, 2)"},
      {"a jar",
       {{{2, 6}, 'j'}},
       "a boss fight's Events hold only effects, the start and the antagonist: jar (2, 6)"},
      {"a button",
       {{{2, 6}, 'b'}},
       "a boss fight's Events hold only effects, the start and the antagonist: button (2, 6)"},
      {"a belt",
       {{{2, 6}, '>'}},
       "a boss fight's Events hold only effects, the start and the antagonist: treadmill (2, 6)"},
      {"an exit",
       {{{3, 9}, 'E'}},
       "a boss fight's Events hold only effects, the start and the antagonist: end (3, 9)"},
      {"a conjuration",
       {{{2, 6}, 'c'}},
       "a boss fight's Events hold only effects, the start and the antagonist: conjuration (2, 6)"},
      {"a monster",
       {{{2, 6}, 'z'}},
       "a boss fight's Events hold only effects, the start and the antagonist: monster (2, 6)"},
      {"the start on the first wave",
       {{{4, 3}, '.'}, {{4, 4}, 'S'}},
       "the start (4, 4) stands on a cell of the first wave"},
      {"the antagonist on the first wave",
       {{{4, 2}, '.'}, {{6, 5}, 'V'}},
       "the antagonist (6, 5) stands on a cell of the first wave"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    StageText s = bossGood();
    for (const auto& [cell, ch] : c.events)
      s.events[size_t(cell.second)][size_t(cell.first)] = ch;
    bool named = false;
    const std::vector<std::string> found = findings(s);
    for (const auto& f : found)
      named |= f == std::string("boss.tmx: ") + c.message;
    EXPECT_TRUE(named) << joined(found);
  }
  // The fixture itself passes without an exit, and with effects beside it.
  StageText lit = bossGood();
  lit.events[1][3] = 'e';
  EXPECT_EQ(joined(findings(bossGood())), "");
  EXPECT_EQ(joined(findings(lit)), "");
  // The same map as a plain stage is not held to the boss's rules.
  StageText plain = bossGood();
  plain.eventsProperties.clear();
  plain.events[2][4] = 'W';
  plain.events[5][2] = 'T';
  plain.events[6][2] = 'j';
  plain.events[9][3] = 'E'; // a plain stage is won through an exit
  plain.ground[10][3] = 'D';
  EXPECT_EQ(joined(findings(plain)), "");
}

// The rules of teleporters and belts, each broken once on the good stage.
TEST(MapLint, TeleportersAndBeltsKeepTheirCellsClear) {
  struct Case {
    const char* rule;
    std::vector<std::pair<Cell, char>> events;
    std::map<char, PropList> tiles;
    const char* message;
  };
  const Case cases[] = {
      {"pad without a teleporter", {{{2, 2}, 'B'}}, {}, "pad (2, 2) needs exactly one teleporter beside it"},
      {"pad between two teleporters",
       {{{2, 2}, 't'}, {{3, 2}, 'B'}, {{4, 2}, 't'}, {{2, 1}, 'B'}, {{4, 1}, 'B'}},
       {},
       "pad (3, 2) needs exactly one teleporter beside it"},
      {"teleporter on a jar",
       {{{2, 2}, 'x'}, {{2, 3}, 'B'}, {{4, 2}, 't'}, {{4, 3}, 'B'}},
       {{'x', {{"teleporter", "true"}, {"jar", "true"}}}},
       "teleporter (2, 2) shares its cell with jar"},
      {"pad on a gem",
       {{{2, 2}, 't'}, {{2, 3}, 'y'}, {{4, 2}, 't'}, {{4, 3}, 'B'}},
       {{'y', {{"base", "true"}, {"gem", "1"}}}},
       "pad (2, 3) shares its cell with gem"},
      {"pad on a belt",
       {{{2, 2}, 't'}, {{2, 3}, 'y'}, {{4, 2}, 't'}, {{4, 3}, 'B'}},
       {{'y', {{"base", "true"}, {"treadmill", "right"}}}},
       "pad (2, 3) shares its cell with treadmill"},
      {"belt at a gate",
       {{{2, 2}, '>'}, {{3, 2}, 'G'}, {{3, 3}, 'w'}},
       {{'w', {{"button", "1"}}}},
       "belt (2, 2) points at a gate"},
      {"belt at a teleporter",
       {{{2, 2}, '>'}, {{3, 2}, 't'}, {{3, 3}, 'B'}, {{5, 2}, 't'}, {{5, 3}, 'B'}},
       {},
       "belt (2, 2) points at a teleporter"},
      {"belt over a button",
       {{{2, 2}, 'w'}, {{4, 2}, 'G'}},
       {{'w', {{"treadmill", "right"}, {"button", "1"}}}},
       "belt (2, 2) shares its cell with button"},
      {"belt over a key",
       {{{2, 2}, 'w'}, {{4, 1}, 'R'}},
       {{'w', {{"treadmill", "down"}, {"key", "true"}}}},
       "belt (2, 2) shares its cell with key"},
      {"belt beside a character",
       {{{2, 2}, 'v'}, {{3, 2}, 'c'}},
       {{'c', {{"conversation", "warden"}}}},
       "belt (2, 2) lies beside a character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    StageText s = good();
    for (const auto& [cell, tile] : c.events)
      s.events[size_t(cell.second)][size_t(cell.first)] = tile;
    for (const auto& [key, props] : c.tiles)
      s.legend[key] = props;
    tmx::MemorySource src;
    src.files["bad.tmx"] = stageTmx(s);
    tmx::LoadResult r = tmx::load(src, "bad.tmx");
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<std::string> findings = lintMap(*r.map);
    bool named = false;
    for (const auto& f : findings)
      named |= f == std::string("bad.tmx: ") + c.message;
    EXPECT_TRUE(named) << joined(findings);
  }
}

TEST(MapLint, ACompleteMapKeepsItsPlainMapsSize) {
  StageText wider = good();
  for (auto& row : wider.ground)
    row += '#';
  for (auto& row : wider.events)
    row += '.';
  std::shared_ptr<tmx::Map> plain = loadStage(good(), "map1.tmx");
  std::shared_ptr<tmx::Map> complete = loadStage(wider, "map1_complete.tmx");
  EXPECT_EQ(joined(lintMap(*complete, plain.get())),
            "map1_complete.tmx: a _complete map has its plain map's size\n");
}

TEST(MapLint, ACharacterMayStandBesideAJarAndVexlinTalksOnTheBossMap) {
  localization::StringTable en, pt, qz;
  for (auto* t : {&en, &pt, &qz}) {
    t->conversations["warden"] = localization::ConversationLines{"Halt."};
    t->conversations["bossfight"] = std::vector<localization::ConversationLines>{{"Again."}};
  }
  const LocaleTables tables(en, pt, qz);
  StageText jar = good();
  jar.legend['c'] = {{"conversation", "warden"}, {"npc", "brellum"}};
  jar.events[2][2] = 'c';
  jar.events[2][3] = 'j';
  EXPECT_EQ(joined(lintMap(*loadStage(jar, "jar.tmx"), nullptr, &tables)), "");

  StageText boss = good();
  boss.ground = {"#########", "#1111111#", "#1111111#", "#1111111#", "#1111111#",
                 "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"};
  boss.events = std::vector<std::string>(10, ".........");
  boss.events[1][1] = 'S';
  boss.events[3][4] = 'c';
  boss.legend['c'] = {{"conversation", "bossfight"}};
  boss.eventsProperties = {{"bossfight", "true"}, {"nocurse", "true"}};
  EXPECT_EQ(joined(lintMap(*loadStage(boss, "boss.tmx"), nullptr, &tables)), "");
}

// Jess's stage has an activated tutorial (sheets and records), or her HUD's
// controls would stay hidden once she joins.
TEST(MapLint, AStageWithJessHasAnActivatedTutorial) {
  localization::StringTable en = localization::enUs(), pt = localization::ptBr(),
                            qz = localization::engrishUs();
  for (auto* t : {&en, &pt, &qz})
    t->conversations["joining"] = localization::ConversationLines{"Wait for me!"};
  localization::StringTable enOn = en, ptOn = pt, qzOn = qz;
  for (auto* t : {&enOn, &ptOn, &qzOn})
    t->tutorials.at("2-1-3").activated = t->tutorialsmobile.at("2-1-3").activated = true;
  const LocaleTables shipped(en, pt, qz), activated(enOn, ptOn, qzOn);

  StageText withJess = good();
  withJess.events[2][3] = 'J';
  withJess.legend['J'] = {{"conversation", "joining"}, {"npc", "jess"}};
  struct Case {
    const char* name;
    std::string path;
    const StageText* stage;
    const LocaleTables* tables;
    std::vector<std::string> findings; // after "<path>: "
  };
  const std::string need = "a stage with jess needs an activated tutorial for ";
  const Case cases[] = {
      {"no tutorial at all",
       "assets/worlds/2/1/map9.tmx",
       &withJess,
       &shipped,
       {need + "2-1-9: assets/sprites/tutorials/default/tutorial-2-1-9.png is not in the manifest",
        need + "2-1-9: assets/sprites/tutorials/touch/tutorial-2-1-9.png is not in the manifest",
        need + "2-1-9: no record in the en tutorials", need + "2-1-9: no record in the en tutorialsmobile",
        need + "2-1-9: no record in the pt tutorials", need + "2-1-9: no record in the pt tutorialsmobile",
        need + "2-1-9: no record in the qz tutorials", need + "2-1-9: no record in the qz tutorialsmobile"}},
      {"a start tutorial is not enough",
       "assets/worlds/2/1/map3_complete.tmx",
       &withJess,
       &shipped,
       {need + "2-1-3: the record in the en tutorials is not activated",
        need + "2-1-3: the record in the en tutorialsmobile is not activated",
        need + "2-1-3: the record in the pt tutorials is not activated",
        need + "2-1-3: the record in the pt tutorialsmobile is not activated",
        need + "2-1-3: the record in the qz tutorials is not activated",
        need + "2-1-3: the record in the qz tutorialsmobile is not activated"}},
      {"an activated tutorial passes", "assets/worlds/2/1/map3.tmx", &withJess, &activated, {}},
      {"a map away from the worlds gives no address",
       "jess.tmx",
       &withJess,
       &activated,
       {"a stage with jess needs an activated tutorial, and this map's path gives no stage address"}},
      {"a stage without jess needs none", "assets/worlds/2/1/map9.tmx", nullptr, &shipped, {}},
  };
  const StageText plain = good();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmx::MemorySource src;
    src.files[c.path] = stageTmx(c.stage ? *c.stage : plain);
    tmx::LoadResult r = tmx::load(src, c.path);
    ASSERT_TRUE(r.ok()) << r.error;
    std::string want;
    for (const auto& f : c.findings)
      want += c.path + ": " + f + "\n";
    EXPECT_EQ(joined(lintMap(*r.map, nullptr, c.tables)), want);
  }
}

} // namespace

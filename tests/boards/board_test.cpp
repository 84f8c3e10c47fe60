#include "testpieces.h"

#include <gtest/gtest.h>

namespace {

class BoardTest : public ::testing::Test {
protected:
  BoardTest() : board(std::make_shared<TestMap>(5, 4)) {
    board.setStage(stage);
    board.collGrid = CollGrid(5, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        board.collGrid.set(x, y, 0);
  }

  PieceId add(const std::string& name, double x = 0, double y = 0, PieceType t = PieceType::nothing) {
    return board.addObject(makePiece(name, &log, x, y, t));
  }
  TestPiece& tp(PieceId id) { return *board.as<TestPiece>(id); }
  std::vector<std::string> names(const std::vector<PieceId>& ids) {
    std::vector<std::string> out;
    for (PieceId id : ids)
      out.push_back(tp(id).name);
    return out;
  }

  Log log;
  FakeStage stage;
  Board board;
};

using Names = std::vector<std::string>;

TEST_F(BoardTest, CollisionQueryAnswersBoundsThenGridThenBlockerThenFree) {
  board.collGrid.set(2, 2, std::nullopt); // a hole inside the rectangle
  board.collGrid.set(3, 0, 9);            // a pit
  PieceId first = add("first", 1, 1);
  PieceId second = add("second", 1, 1);
  tp(first).block = true;
  tp(second).block = true;
  PieceId moving = add("moving", 0.5, 3);
  tp(moving).block = true;
  PieceId hero = add("hero", 4, 3, PieceType::character);
  tp(hero).block = true;
  add("loose", 0, 0); // not blocking
  // A blocker off the board blocks nothing.
  PieceId gone = add("gone", 2, 1);
  tp(gone).block = true;
  board.removeObject(gone);

  using K = Collision::Kind;
  struct Case {
    double x, y;
    K kind;
    int tileId;
    PieceId piece;
  } cases[] = {
      {-1, 0, K::OutOfBounds, 0, {}},  {0, -1, K::OutOfBounds, 0, {}}, {5, 0, K::OutOfBounds, 0, {}},
      {0, 4, K::OutOfBounds, 0, {}},   {2, 2, K::OutOfBounds, 0, {}},  {3, 0, K::Obstacle, 9, {}},
      {1, 1, K::Piece, 0, first},      {0, 3, K::Free, 0, {}},         {1, 3, K::Free, 0, {}},
      {4, 3, K::Piece, 0, hero},       {0, 0, K::Free, 0, {}},         {2, 1, K::Free, 0, {}},
      {0.5, 3, K::OutOfBounds, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.x << "," << c.y);
    Collision got = board.getColl(c.x, c.y);
    EXPECT_EQ(got.kind, c.kind);
    if (c.kind == K::Obstacle) {
      EXPECT_EQ(got.obstacle(), c.tileId);
    }
    if (c.kind == K::Piece) {
      EXPECT_EQ(got.blocker(), c.piece);
    }
  }
}

TEST_F(BoardTest, CollisionAnswerMatchesKindsOnlyForPieces) {
  board.collGrid.set(3, 0, 8);
  board.collGrid.set(2, 2, std::nullopt);
  PieceId jar = add("jar", 1, 1, PieceType::jar);
  tp(jar).block = true;
  EXPECT_TRUE(board.collIs(board.getColl(1, 1), PieceType::jar));
  EXPECT_FALSE(board.collIs(board.getColl(1, 1), PieceType::monster));
  for (PieceType t : {PieceType::none, PieceType::nothing, PieceType::jar}) {
    EXPECT_FALSE(board.collIs(board.getColl(3, 0), t));
    EXPECT_FALSE(board.collIs(board.getColl(2, 2), t));
    EXPECT_FALSE(board.collIs(board.getColl(-1, 0), t));
    EXPECT_FALSE(board.collIs(board.getColl(0, 0), t));
  }
  EXPECT_EQ(board.getColl(3, 0).obstacle(), 8);
}

TEST_F(BoardTest, GetObjectsFindsExactCellsInBoardOrderHeroesOnlyWhenAsked) {
  PieceId button = add("button", 2, 1, PieceType::button);
  add("hero", 2, 1, PieceType::character);
  add("halfway", 2.5, 1);
  add("elsewhere", 1, 2);
  add("gem", 2, 1, PieceType::collectable);
  PieceId jar = add("jar", 1, 2, PieceType::jar);

  EXPECT_EQ(names(board.getObjects(2, 1)), (Names{"button", "gem"}));
  EXPECT_EQ(names(board.getObjects(2, 1, true)), (Names{"button", "hero", "gem"}));
  EXPECT_TRUE(board.getObjects(3, 1, true).empty());
  EXPECT_EQ(names(board.getObjects(2.5, 1)), (Names{"halfway"}));
  EXPECT_EQ(names(board.getObjects(1, 2)), (Names{"elsewhere", "jar"}));

  // Once the half-way piece arrives it is found, last in board order.
  board.piece(board.objects()[2]).x = 2;
  EXPECT_EQ(names(board.getObjects(2, 1)), (Names{"button", "halfway", "gem"}));

  EXPECT_EQ(board.getObjectsOfType(PieceType::jar), std::vector<PieceId>{jar});
  EXPECT_EQ(board.getObjectsOfType(PieceType::button), std::vector<PieceId>{button});
  EXPECT_EQ(names(board.getObjectsOfType(PieceType::nothing)), (Names{"halfway", "elsewhere"}));
  board.removeObject(jar);
  EXPECT_TRUE(board.getObjectsOfType(PieceType::jar).empty());
  EXPECT_TRUE(board.getObjects(1, 2, true).size() == 1);
}

TEST_F(BoardTest, AddObjectWritesLayerOneAndMakesLayerLists) {
  PieceId a = add("a");
  auto p = makePiece("b", &log);
  p->layer = 3;
  PieceId b = board.addObject(std::move(p));
  PieceId c = add("c");
  EXPECT_EQ(board.piece(a).layer, 1);
  EXPECT_EQ(board.piece(a).board, &board);
  EXPECT_EQ(board.objects(), (std::vector<PieceId>{a, b, c}));
  EXPECT_EQ(board.layers().at(1), (std::vector<PieceId>{a, c}));
  EXPECT_EQ(board.layers().at(3), (std::vector<PieceId>{b}));
  EXPECT_EQ(board.layers().count(2), 0u);
  EXPECT_EQ(a, PieceId(0));
  EXPECT_EQ(c, PieceId(2));
}

TEST_F(BoardTest, RemoveObjectClosesGapsRunsItsHookAndKeepsTheArenaEntry) {
  PieceId a = add("a", 1, 1);
  PieceId hero = add("hero", 1, 1, PieceType::character);
  board.characters.push_back(hero);
  auto p = makePiece("b", &log, 1, 1);
  p->layer = 2;
  p->hasRemoveHook = true;
  PieceId b = board.addObject(std::move(p));
  PieceId c = add("c", 1, 1);
  tp(b).block = true;

  board.removeObject(b);
  EXPECT_EQ(board.objects(), (std::vector<PieceId>{a, hero, c}));
  EXPECT_TRUE(board.layers().at(2).empty());
  EXPECT_EQ(log, (Log{"removed b"}));
  EXPECT_FALSE(board.isOnBoard(b));
  EXPECT_TRUE(board.resolves(b));
  EXPECT_EQ(tp(b).name, "b");
  EXPECT_TRUE(board.getColl(1, 1).isFree());
  EXPECT_EQ(names(board.getObjects(1, 1, true)), (Names{"a", "hero", "c"}));

  // Not on the board any more: no list changes, the hook still runs.
  board.removeObject(b);
  EXPECT_EQ(board.objects(), (std::vector<PieceId>{a, hero, c}));
  EXPECT_EQ(log, (Log{"removed b", "removed b"}));

  // A hero leaves the board's lists but stays a character of the stage.
  board.removeObject(hero);
  EXPECT_EQ(board.objects(), (std::vector<PieceId>{a, c}));
  EXPECT_EQ(board.characters, std::vector<PieceId>{hero});

  log.clear();
  board.update(0.1);
  EXPECT_EQ(log, (Log{"a", "c"}));
  EXPECT_EQ(tp(b).updates, 0);

  // A removed piece can come back, at the end of board order.
  board.addObject(b);
  EXPECT_EQ(board.objects(), (std::vector<PieceId>{a, c, b}));
  EXPECT_EQ(board.layers().at(2), std::vector<PieceId>{b});
}

TEST_F(BoardTest, RelayerMovesToTheNewLayerAndLastInBoardOrderWithoutRemovalHook) {
  PieceId a = add("a");
  auto p = makePiece("slime", &log);
  p->hasRemoveHook = true;
  PieceId s = board.addObject(std::move(p));
  PieceId c = add("c");
  board.relayer(s, 5);
  EXPECT_EQ(board.objects(), (std::vector<PieceId>{a, c, s}));
  EXPECT_EQ(board.layers().at(1), (std::vector<PieceId>{a, c}));
  EXPECT_EQ(board.layers().at(5), std::vector<PieceId>{s});
  EXPECT_EQ(board.piece(s).layer, 5);
  EXPECT_TRUE(log.empty());

  // Off the board, relayer adds it as removal and re-adding would.
  board.removeObject(s);
  log.clear();
  board.relayer(s, 6);
  EXPECT_TRUE(board.isOnBoard(s));
  EXPECT_EQ(board.objects(), (std::vector<PieceId>{a, c, s}));
  EXPECT_TRUE(board.layers().at(5).empty());
  EXPECT_EQ(board.layers().at(6), std::vector<PieceId>{s});
  EXPECT_TRUE(log.empty());
}

TEST_F(BoardTest, UpdatePassVisitsTheLiveList) {
  struct Case {
    const char* what;
    Script::Action action;
    int other; // index among A..D
    bool removeBBefore;
    Names order;
  } cases[] = {
      {"removes itself", Script::Action::RemoveSelf, -1, false, {"A", "B", "C", "D"}},
      {"removes A", Script::Action::Remove, 0, false, {"A", "B", "C", "D"}},
      {"removes C", Script::Action::Remove, 2, false, {"A", "B", "D"}},
      {"adds E", Script::Action::AddPiece, -1, false, {"A", "B", "C", "D", "E"}},
      {"relayers itself", Script::Action::RelayerSelf, -1, false, {"A", "B", "C", "D", "B"}},
      {"removed before the pass", Script::Action::None, -1, true, {"A", "C", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log l;
    Board b(std::make_shared<TestMap>(4, 4));
    PieceId ids[4];
    const char* n[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
      ids[i] = b.addObject(makePiece(n[i], &l));
    auto& pb = *b.as<TestPiece>(ids[1]);
    pb.script.action = c.action;
    if (c.other >= 0) pb.script.other = ids[c.other];
    pb.script.addName = "E";
    pb.script.layer = 4;
    if (c.removeBBefore) b.removeObject(ids[1]);
    b.update(0.1);
    EXPECT_EQ(l, c.order);
    // The next pass runs over what the last one left.
    l.clear();
    b.update(0.1);
    Names after;
    for (PieceId id : b.objects())
      after.push_back(b.as<TestPiece>(id)->name);
    EXPECT_EQ(l, after);
  }
}

TEST_F(BoardTest, GetPosIsTheCellsTopLeftPixel) {
  struct Case {
    double x, y;
    int tw, th;
    PixelPos want;
  } cases[] = {
      {3, 2, 16, 16, {48, 32}},    {2.5, 1.25, 16, 16, {40, 20}}, {0, 0, 16, 16, {0, 0}},
      {-0.25, 0, 16, 16, {-4, 0}}, {0.01, 0, 16, 16, {0, 0}},     {3, 2, 8, 8, {20, 12}},
      {1.7, 0.3, 16, 16, {27, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " tiles " << c.tw);
    Board b(std::make_shared<TestMap>(4, 4, c.tw, c.th));
    PieceId id = b.addObject(makePiece("p", nullptr, c.x, c.y));
    EXPECT_EQ(b.getPos(id), c.want);
  }
}

TEST_F(BoardTest, ClipRectangleIsInWindowPixelsAtTheFlooredCamera) {
  struct Case {
    double camX, camY;
    int px, py;
    double lift, w, h, s;
    ClipRect want;
  } cases[] = {
      {0, 0, 0, 0, 7, 16, 20, 1, {0, -7, 16, 20}},
      {0, 0, 32, 48, 7, 16, 20, 5, {160, 205, 80, 100}},
      {-10, 4, 16, 16, 9, 16, 20, 3, {18, 33, 48, 60}},
      {2.75, -3.5, 16, 16, 17, 16, 26, 2, {36, -10, 32, 52}},
      {-0.5, 0.25, 0, 0, 7, 16, 20, 4, {-4, -28, 64, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cam " << c.camX << "," << c.camY << " s " << c.s);
    board.setCam(c.camX, c.camY, 1);
    board.setDrawScale(c.s);
    EXPECT_EQ(board.clipRect(c.px, c.py, c.lift, c.w, c.h), c.want);
  }
}

TEST_F(BoardTest, SetCamReplacesTheCamera) {
  EXPECT_EQ(board.cam.x, 0);
  EXPECT_EQ(board.cam.y, 0);
  EXPECT_EQ(board.cam.k, 1);
  EXPECT_EQ(board.tint, 255);
  board.setCam(-3.5, 7, 2);
  EXPECT_EQ(board.cam.x, -3.5);
  EXPECT_EQ(board.cam.y, 7);
  EXPECT_EQ(board.cam.k, 2);
}

TEST_F(BoardTest, DepthSortOfLayersAboveOne) {
  auto on = [&](const std::string& name, int layer, double y, double offset = 0) {
    auto p = makePiece(name, nullptr, 0, y);
    p->layer = layer;
    p->layerOffset = offset;
    return board.addObject(std::move(p));
  };
  on("ground", 1, 3);
  on("gem", 2, 2, 0.1);
  on("hero", 2, 2);
  PieceId walker = on("walker", 2, 1);
  on("first", 4, 1);
  on("second", 4, 1);
  on("third", 4, 0);

  // Nothing is sorted before the first pass.
  EXPECT_TRUE(board.layerobjs().empty());
  board.update(0);
  ASSERT_EQ(board.layerobjs().size(), 2u);
  EXPECT_EQ(board.layerobjs().count(1), 0u);
  EXPECT_EQ(names(board.layerobjs().at(2)), (Names{"walker", "hero", "gem"}));
  EXPECT_EQ(names(board.layerobjs().at(4)), (Names{"third", "first", "second"}));

  // Walking down past the hero in mid-step.
  board.piece(walker).y = 1.9;
  board.update(0);
  EXPECT_EQ(names(board.layerobjs().at(2)), (Names{"walker", "hero", "gem"}));
  board.piece(walker).y = 2.05;
  board.update(0);
  EXPECT_EQ(names(board.layerobjs().at(2)), (Names{"hero", "walker", "gem"}));
  board.piece(walker).y = 2.5;
  board.update(0);
  EXPECT_EQ(names(board.layerobjs().at(2)), (Names{"hero", "gem", "walker"}));
}

// States and the owner's rest rule.

TEST_F(BoardTest, EndedStateGivesWayToTheRestStateOnlyWhenStillInstalled) {
  auto mover = std::make_unique<Mover>("m", &log, 1, 1);
  auto rester = std::make_unique<Rester>("r", &log, 2, 2);
  auto replacing = std::make_unique<Mover>("x", &log, 3, 3);
  PieceId m = board.addObject(std::move(mover));
  PieceId r = board.addObject(std::move(rester));
  PieceId x = board.addObject(std::move(replacing));
  board.piece(m).state = std::make_shared<DragState>(1, 0, 0.2, std::nullopt);
  board.piece(r).state = std::make_shared<DragState>(0, 1, 0.2, std::nullopt);
  auto drag = std::make_shared<DragState>(-1, 0, 0.2, std::nullopt);
  drag->onDone = SetBareState{x, StateName::waiting};
  board.piece(x).state = drag;

  board.update(0.1);
  EXPECT_EQ(board.piece(m).state->name, StateName::moving);
  EXPECT_EQ(board.piece(m).x, 1.5);
  board.update(0.1);
  EXPECT_EQ(board.piece(m).state->name, StateName::idle);
  EXPECT_FALSE(board.piece(m).state->hasUpdate());
  EXPECT_EQ(board.piece(m).x, 2);
  EXPECT_EQ(board.piece(r).state->name, StateName::lying);
  // The continuation replaced the state: the rest state is not applied.
  EXPECT_EQ(board.piece(x).state->name, StateName::waiting);
  EXPECT_FALSE(board.piece(x).state->ended);
  EXPECT_EQ(board.piece(x).x, 2);
}

TEST_F(BoardTest, StateInstalledByItsOwnEndIsKeptAndTheOldOneStaysAliveMeanwhile) {
  PieceId m = board.addObject(std::make_unique<Mover>("m", &log));
  std::weak_ptr<PieceState> old;
  {
    auto s = std::make_shared<HandOverState>(StateName::waiting);
    old = s;
    board.piece(m).state = s;
  }
  board.update(0.1); // the sanitizer build catches a use after free here
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(board.piece(m).state->name, StateName::waiting);
}

TEST_F(BoardTest, ReplacedStatesCompletionNeverRuns) {
  PieceId m = board.addObject(std::make_unique<Mover>("m", &log));
  PieceId victim = add("victim", 3, 3);
  auto drag = std::make_shared<DragState>(1, 0, 0.2, std::nullopt);
  drag->onDone = Remove{victim};
  board.piece(m).state = drag;
  board.update(0.1);
  board.piece(m).state = bareState(StateName::idle);
  for (int i = 0; i < 5; ++i)
    board.update(0.1);
  EXPECT_TRUE(board.isOnBoard(victim));
  EXPECT_EQ(board.piece(m).x, 0.5);
}

// Continuations.

TEST_F(BoardTest, ContinuationsRunInOrderAgainstTheBoardTheyAreGiven) {
  Log other;
  Board second(std::make_shared<TestMap>(5, 4));
  PieceId a = add("a");
  PieceId b = add("b");
  tp(b).hasRemoveHook = true;
  PieceId a2 = second.addObject(makePiece("a", &other));
  PieceId b2 = second.addObject(makePiece("b", &other));
  static_cast<TestPiece&>(second.piece(b2)).hasRemoveHook = true;
  EXPECT_EQ(a, a2);
  EXPECT_EQ(b, b2);

  // The second step sees what the first did: the state named "done" is
  // replaced by "open".
  Continuation c =
      Seq{{SetBareState{a, StateName::done}, Remove{b}, Seq{{SetBareState{a, StateName::open}}}, Nothing{}}};
  run(c, second);
  EXPECT_EQ(second.piece(a).state->name, StateName::open);
  EXPECT_FALSE(second.isOnBoard(b));
  EXPECT_EQ(other, (Log{"removed b"}));
  // The first board is untouched.
  EXPECT_EQ(board.piece(a).state, nullptr);
  EXPECT_TRUE(board.isOnBoard(b));
  EXPECT_TRUE(log.empty());

  run(Continuation{}, board);
  run(Seq{}, board);
  EXPECT_TRUE(board.isOnBoard(b));

  EXPECT_EQ(dump(c), "Seq{steps=[SetBareState{piece=#0 name=\"done\"}, Remove{piece=#1}, "
                     "Seq{steps=[SetBareState{piece=#0 name=\"open\"}]}, Nothing{}]}");
  std::vector<PieceId> ids;
  collectRefs(c, ids);
  EXPECT_EQ(ids, (std::vector<PieceId>{a, b, a}));
}

TEST_F(BoardTest, ContinuationThatDropsTheStateHoldingItRunsToTheEnd) {
  PieceId m = add("m");
  PieceId y = add("y");
  auto s = bareState(StateName::waitingjar);
  s->onDone = Seq{{SetBareState{m, StateName::waiting}, Remove{y}}};
  board.piece(m).state = s;
  PieceState* holder = s.get();
  s.reset();
  run(holder->onDone, board); // the first step frees the holder
  EXPECT_EQ(board.piece(m).state->name, StateName::waiting);
  EXPECT_FALSE(board.isOnBoard(y));
}

// Hooks and capabilities.

TEST_F(BoardTest, CapabilitiesTellMissingHooksFromAnswers) {
  PieceId a = add("a");
  EXPECT_FALSE(board.piece(a).has(Hook::OnRemoveFromBoard));
  EXPECT_FALSE(board.piece(a).has(Hook::Enter));
  tp(a).hasRemoveHook = true;
  EXPECT_TRUE(board.piece(a).has(Hook::OnRemoveFromBoard));
  EXPECT_FALSE(board.piece(a).has(Hook::Step));
  Hooks set{Hook::Enter, Hook::GetFrame};
  EXPECT_TRUE(set.has(Hook::Enter));
  EXPECT_TRUE(set.has(Hook::GetFrame));
  EXPECT_FALSE(set.has(Hook::Push));
}

#ifndef NDEBUG
TEST(BoardDeathTest, HookOutsideTheKindsSetAsserts) {
  Board b(nullptr);
  PieceId a = b.addObject(makePiece("a", nullptr));
  EXPECT_DEATH(b.piece(a).enter(b, a, {}), "outside the kind's set");
}

TEST(BoardDeathTest, CloneOfAKindWithoutItsOwnCloneAsserts) {
  Board b(nullptr);
  PieceId a = b.addObject(std::make_unique<Forgetful>("f", nullptr));
  EXPECT_DEATH(b.piece(a).clone(), "typeid");
  ForgetfulState s;
  EXPECT_DEATH(s.clone(), "typeid");
}
#endif

TEST(PieceTypes, NamesAreTheGamesTexts) {
  EXPECT_STREQ(typeName(PieceType::character), "character");
  EXPECT_STREQ(typeName(PieceType::walkingfloor), "walkingfloor");
  EXPECT_STREQ(typeName(PieceType::nothing), "nothing");
  EXPECT_STREQ(typeName(PieceType::none), "");
  EXPECT_STREQ(dirName(Dir::left), "left");
}

} // namespace

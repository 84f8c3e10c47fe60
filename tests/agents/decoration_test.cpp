// Standing decorations made by stage construction from "effect" cells, and
// the flux piece with the game's maker, through a teleport.
#include "support/stage_env.h"
#include "support/stagetext.h"

#include "agents/decoration.h"
#include "agents/emitter.h"
#include "agents/flux.h"
#include "boards/gameboard.h"
#include "states/teleportstate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

StageResult buildWith(const PropList& effect) {
  StageText s;
  s.ground = {"#####", "#111#", "#111#", "#####"};
  s.events = {".....", ".S.e.", ".....", "....."};
  s.legend = {{'S', {{"core", "start"}}}, {'e', effect}};
  return buildStage(loadStage(s), tmx::MapPictures(), 1, {}, gameMakers());
}

} // namespace

TEST(Decorations, EachMapEffectStandsOnItsLayerAtItsCell) {
  StageEnv env; // the asset tree and a recorder
  env.stage.randoms.assign(100, 0.5);
  struct Case {
    PropList props;
    int layer;
  };
  const Case cases[] = {
      {{{"effect", "torch"}}, 2},
      {{{"effect", "drool"}}, 1},
      {{{"effect", "eyes"}}, 2},
      {{{"effect", "candles"}}, 2},
      {{{"effect", "potion"}, {"id", "2"}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.props[0].second);
    env.stage.randoms.assign(1000, 0.5);
    StageResult r = buildWith(c.props);
    ASSERT_TRUE(r.board) << r.error->text();
    r.board->setStage(env.stage);
    const auto found = r.board->getObjectsOfType(PieceType::emitter);
    ASSERT_EQ(found.size(), 1u);
    Piece& d = r.board->piece(found[0]);
    EXPECT_EQ(d.x, 3);
    EXPECT_EQ(d.y, 1);
    EXPECT_EQ(d.layer, c.layer);
    EXPECT_FALSE(d.block);
    ASSERT_TRUE(d.emitter);
    // It updates and draws its emitter at its cell.
    for (int i = 0; i < 20; ++i)
      r.board->update(0.05);
    env.g->forget();
    r.board->draw();
    const auto& draws = env.g->draws();
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const auto& d) { return d.bounds().x0 >= 48; }));
  }
}

TEST(Decorations, AnUnknownEffectOrABadPotionIdStopsConstructionNamingTheCell) {
  StageEnv env;
  const PropList bad[] = {
      {{"effect", "smoke"}},
      {{"effect", "dust"}}, // an emitter kind, but not one a map places
      {{"effect", "potion"}},
      {{"effect", "potion"}, {"id", "0"}},
      {{"effect", "potion"}, {"id", "1.5"}},
      {{"effect", "potion"}, {"id", "../x"}},
  };
  for (const PropList& p : bad) {
    StageResult r = buildWith(p);
    ASSERT_FALSE(r.board);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text().rfind("stage.tmx: cell (3, 1): effect: ", 0), 0u) << r.error->text();
  }
}

TEST(Flux, TheGameMakerBlocksOnLayerFiveAndEveryStageBoardHasIt) {
  StageEnv env;
  env.stage.randoms.assign(100, 0.5);
  StageResult r = buildWith({{"effect", "torch"}});
  ASSERT_TRUE(r.board);
  EXPECT_TRUE(std::dynamic_pointer_cast<const GameFluxMaker>(r.board->fluxMaker));

  Board& b = *env.board;
  b.fluxMaker = std::make_shared<GameFluxMaker>();
  PieceId hero = env.hero("tim", 2, 2);
  PieceId id = b.fluxMaker->make(b, hero, 3, 3, false);
  Piece& flux = b.piece(id);
  EXPECT_EQ(flux.type, PieceType::flux);
  EXPECT_EQ(flux.layer, 5);
  EXPECT_FALSE(b.isOnBoard(id));
  b.addObject(id);
  EXPECT_EQ(b.getColl(3, 3).blocker(), std::optional(id));
  auto* vanish = dynamic_cast<Vanish*>(flux.emitter.get());
  ASSERT_TRUE(vanish);
  EXPECT_TRUE(vanish->blinking);
  EXPECT_TRUE(vanish->vanishing);
  EXPECT_FALSE(vanish->particles.empty());

  // Offsets come off the draw position.
  env.stage.randoms.assign(100, 0.5);
  vanish->blinkClock = 0.05;
  env.g->forget();
  flux.draw(48, 48, 1);
  const float x0 = env.g->draws()[0].bounds().x0;
  flux.offX = 2;
  flux.offY = 3;
  env.g->forget();
  flux.draw(48, 48, 1);
  EXPECT_EQ(env.g->draws()[0].bounds().x0, x0 - 2);
}

TEST(Flux, AVanishingFluxEmptiesAndAnAppearingOneBuildsUpAndStays) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  Board& b = *env.board;
  GameFluxMaker maker;
  PieceId hero = env.hero("tim", 2, 2);
  Piece& gone = b.piece(b.addObject(maker.make(b, hero, 2, 2, false)));
  Piece& come = b.piece(b.addObject(maker.make(b, hero, 3, 2, true)));
  auto count = [](Piece& p) { return static_cast<ParticleEmitter&>(*p.emitter).particles.size(); };
  const size_t figure = count(gone);
  ASSERT_GT(figure, 50u);
  EXPECT_EQ(count(come), figure);
  env.frames(8, 1.0 / 64);
  EXPECT_LT(count(gone), figure);
  env.frames(120, 1.0 / 64);
  EXPECT_EQ(count(gone), 0u);
  EXPECT_EQ(count(come), figure);
  EXPECT_FALSE(come.emitter->done());
}

TEST(Flux, ATeleportWithTheGameMakerTakesBothFluxesOffAfterHalfASecond) {
  StageEnv env;
  Board& b = *env.board;
  b.fluxMaker = std::make_shared<GameFluxMaker>();
  Piece& hero = b.piece(env.hero("tim", 1, 1));
  env.stage.randoms.assign(100, 0.5);
  hero.state = std::make_shared<TeleportState>(hero, 4, 3);
  auto st = std::static_pointer_cast<TeleportState>(hero.state.share());
  env.frames(31, 1.0 / 64);
  EXPECT_TRUE(b.isOnBoard(st->vanishing));
  EXPECT_EQ(b.getColl(4, 3).blocker(), std::optional(st->appearing));
  env.frames(2, 1.0 / 64);
  EXPECT_FALSE(b.isOnBoard(st->vanishing));
  EXPECT_FALSE(b.isOnBoard(st->appearing));
  EXPECT_EQ(hero.x, 4);
}

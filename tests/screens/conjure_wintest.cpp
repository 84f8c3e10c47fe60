// Conjuring on real GL: while the pieces appear the stage is drawn in the
// palette the glitch drew, after it in its own world's again, with the
// conjured jar on its cell; the boss arena's hat in its flux and then on
// its cell; screenshots of the conjuring, the hat's flux, the hat and the
// end figure for a person to check.
#include "bossarena_fixture.h"
#include "readback_fixture.h"

#include "agents/monsters/bossfight.h"
#include "game.h"
#include "graphics.h"
#include "screens/gamescreen.h"
#include "states/piecestate.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace platform::gfx;
using support::near;
using support::paletteColour;

constexpr int W = 1280, H = 720;
constexpr double DT = 1.0 / 64;
const std::string SHOTS = QUORVATH_BINARY_DIR "/screenshots/";

class ConjureWindow : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = std::make_unique<support::StageWindow>(STAGE_FIXTURE_TREE, W, H);
    ASSERT_EQ(window->error(), "");
    pipeline = &window->pipeline();
    game.random.setSeed(38);
    // No tutorial panel over the board.
    saved = stage::extras();
    stage::extras().tutorial.reset();
  }
  void TearDown() override {
    if (!window) return;
    stage::extras() = saved;
    window.reset();
  }
  Graphics& g() { return window->host().graphics(); }
  std::shared_ptr<GameScreen> open(const char* address) {
    auto made = GameScreen::create(*StageAddress::parse(address), nullptr);
    if (!made.screen) {
      ADD_FAILURE() << made.error->text();
      return nullptr;
    }
    game.setScreen(made.screen, "nothing");
    for (int i = 0; i < 8; ++i)
      game.update(DT);
    return made.screen;
  }
  Pixels frame(const std::string& shot = "") {
    game.draw();
    Pixels px = g().readPixels({0, 0, W, H});
    if (!shot.empty()) {
      EXPECT_EQ(g().saveScreenshot(SHOTS + shot), "");
    }
    g().endFrame();
    return px;
  }
  std::unique_ptr<support::StageWindow> window;
  stage::Extras saved;
  GraphicsPipeline* pipeline = nullptr;
};

// The world whose palette the pipeline holds; 0 for none.
int drawnWorld(const GraphicsPipeline& pipeline) {
  for (int w = 1; w <= 5; ++w)
    if (game.worlds[w].palette && game.worlds[w].palette == pipeline.palette) return w;
  return 0;
}

TEST_F(ConjureWindow, TheTalksConjuringDrawsInTheGlitchsWorldThenInTheStagesOwn) {
  auto s = open("1-5-1");
  ASSERT_TRUE(s);
  const int S = int(s->drawScale());
  // The right-hand margin, grey 30 through whichever palette is on.
  const int mx = W - 3 * S + S / 2, my = H - 3 * S + S / 2;
  const Pixels before = frame();
  ASSERT_TRUE(near(before.at(mx, my), paletteColour(*game.worlds[1].palette, 30)));

  Piece& hero = s->stageBoard->piece(s->controlled);
  hero.state = bareState(StateName::waitingfornpc); // as the talk holds it
  s->onConversationDone();
  ASSERT_TRUE(s->isConjuring);
  ASSERT_EQ(s->conjured.size(), 2u);
  const PieceId jar = *s->conjured[0].piece;

  // A frame whose glitch drew another world with no glitch zones over it.
  int world = 0;
  for (int i = 0; i < 30 && s->isConjuring; ++i) {
    game.update(DT);
    const int w = drawnWorld(*pipeline);
    if (pipeline->glitch == 0 && w > 1 && s->isConjuring && !s->stageBoard->piece(jar).visible) {
      world = w;
      break;
    }
  }
  ASSERT_NE(world, 0) << "no calm frame in another world";
  ASSERT_TRUE(game.worlds[world].palette);
  const Pixels during = frame("conjuring_during.png");
  EXPECT_TRUE(near(during.at(mx, my), paletteColour(*game.worlds[world].palette, 30))) << "world " << world;

  for (int i = 0; i < 200 && s->isConjuring; ++i)
    game.update(DT);
  ASSERT_FALSE(s->isConjuring);
  for (int i = 0; i < 4; ++i)
    game.update(DT);
  const Pixels after = frame("conjuring_after.png");
  EXPECT_TRUE(near(after.at(mx, my), paletteColour(*game.worlds[1].palette, 30)));
  const Piece& j = s->stageBoard->piece(jar);
  EXPECT_EQ(j.x, 4);
  EXPECT_EQ(j.y, 2);
  EXPECT_GT(changed(before, after, S, s->stageBoard->cam, 4, 2), 20) << "the jar drawn on its cell";
}

// The fight played to its end on the fixture arena, each antagonist met at
// one of his triggers (the talks are empty here, so each ends as it
// begins): the hat comes in its flux and stays drawn on its cell.
TEST_F(ConjureWindow, TheArenasHatAppearsInItsFluxAfterTheLastTalk) {
  auto s = open("5-2-1");
  ASSERT_TRUE(s && s->boss);
  Board& b = *s->stageBoard;
  for (int i = 0; i < 64 * 60 && s->boss->level < bossfight::LAST_LEVEL; ++i) {
    const bool calm = !s->isConjuring && s->heroIdle() && b.getObjectsOfType(PieceType::flux).empty();
    if (calm && s->getNPC()) {
      const std::optional<arena::Approach> a = arena::approach(b, *s->getNPC());
      ASSERT_TRUE(a) << "level " << s->boss->level;
      arena::stand(b, s->controlled, *a);
      s->handleMovement(a->dir);
    }
    game.update(DT);
  }
  ASSERT_EQ(s->boss->level, bossfight::LAST_LEVEL);
  ASSERT_TRUE(s->isConjuring);
  ASSERT_EQ(s->conjured.size(), 1u);
  ASSERT_TRUE(s->conjured[0].piece);
  const PieceId hat = *s->conjured[0].piece;
  Piece& h = b.piece(hat);
  // Halfway through its flux.
  for (int i = 0; i < 24; ++i)
    game.update(DT);
  ASSERT_TRUE(s->conjured[0].flux);
  const PieceId flux = *s->conjured[0].flux;
  EXPECT_TRUE(b.isOnBoard(flux));
  EXPECT_FALSE(h.visible);
  frame("hat_flux.png");
  for (int i = 0; i < 60 && s->isConjuring; ++i)
    game.update(DT);
  ASSERT_FALSE(s->isConjuring);
  EXPECT_TRUE(h.visible);
  EXPECT_FALSE(b.isOnBoard(flux));
  EXPECT_EQ(drawnWorld(*pipeline), 5);
  for (int i = 0; i < 40; ++i) // the last antagonist's vanishing
    game.update(DT);
  const int S = int(s->drawScale());
  const Pixels shown = frame("hat.png");
  // The same frame without the hat: its cell is where it is drawn.
  h.visible = false;
  const Pixels without = frame();
  h.visible = true;
  EXPECT_GT(changed(shown, without, S, b.cam, int(h.x), int(h.y)), 20) << "the hat drawn on its cell";
}

TEST_F(ConjureWindow, TheEndFigureTakesTheHerosPlace) {
  auto s = open("5-2-1");
  ASSERT_TRUE(s);
  const int S = int(s->drawScale());
  const Pixels before = frame();
  const Piece& hero = s->stageBoard->piece(s->controlled);
  const int hx = int(hero.x), hy = int(hero.y);
  const PieceId heroId = s->controlled;
  s->ending();
  for (int i = 0; i < 64; ++i) // 1 s: past the glitch, before the credits
    game.update(DT);
  ASSERT_FALSE(s->controlled == heroId) << "the end figure holds the hero's place";
  EXPECT_FALSE(s->stageBoard->isOnBoard(heroId));
  const Piece& figure = s->stageBoard->piece(s->controlled);
  EXPECT_EQ(int(figure.x), hx);
  EXPECT_EQ(int(figure.y), hy);
  const Pixels after = frame("end_figure.png");
  EXPECT_EQ(drawnWorld(*pipeline), 5) << "the stage's own palette after the glitch";
  EXPECT_GT(changed(before, after, S, s->stageBoard->cam, hx, hy), 20);
}

} // namespace

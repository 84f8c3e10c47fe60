// The emitters and the dust set drawn by the GL back end at scale 3 and
// read back: the five decorations, a hero turned to dust, a flux and a
// screen-space burst. A screenshot goes under the build folder.
#include "agents/character.h"
#include "agents/decoration.h"
#include "agents/emitter.h"
#include "agents/flux.h"
#include "agents/particle.h"
#include "game.h"
#include "support/gl_window.h"
#include "support/stage_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using platform::gfx::Rgba8;

constexpr int S = 3, W = 480, H = 432;
using support::GROUND;

Rgba8 grey(double c) {
  const auto v = uint8_t(std::lround(c));
  return {v, v, v, 255};
}

} // namespace

TEST(ParticlesWindow, DecorationsDustFluxAndABurstShowWhereTheyShould) {
  support::OwnGLWindow window(QUORVATH_SOURCE_DIR, W, H);
  ASSERT_TRUE(window.opened());
  auto& g = window.host().graphics();
  {
    Log log;
    RecStage stage(&log);
    stage.randoms.assign(200000, 0.9); // candles: m = q = 3, so flames 1 and 2 stand still
    Board board(std::make_shared<GridMap>(10, 9));
    board.setStage(stage);
    board.collGrid = CollGrid(10, 9);
    const std::pair<const char*, std::pair<int, int>> decorations[] = {
        {"torch", {1, 1}}, {"drool", {3, 1}}, {"candles", {5, 1}}, {"eyes", {7, 1}}, {"potion", {1, 4}}};
    for (const auto& [kind, cell] : decorations) {
      MakeArgs a{board, cell.first, cell.second};
      a.name = kind;
      a.text = "2";
      ASSERT_TRUE(std::holds_alternative<PieceId>(makeDecoration(a))) << kind;
    }
    Character::Result made = Character::make("tim", 4, 4, board);
    ASSERT_TRUE(made.hero) << made.error;
    Piece& hero = board.piece(board.addObject(std::move(made.hero)));
    hero.applyEmitter(makeEmitter("dust", board), std::nullopt);
    GameFluxMaker flux;
    board.addObject(flux.make(board, hero.id, 6, 4, true));
    for (int f = 0; f < 8; ++f)
      board.update(1.0 / 64);

    game.s = S;
    ParticleSet set(game.random);
    auto burst = set.dig(300, 300, 0, 0);
    for (auto& p : burst->particles) {
      p.c = 200;
      p.vx = p.vy = 0;
    }

    support::clearToGround(g);
    g.push();
    g.scale(S, S);
    board.draw();
    set.draw();
    g.pop();
    auto px = g.readPixels({0, 0, W, H});
    std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
    EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/particles.png"), "");
    auto at = [&](double vx, double vy) { return px.at(int(vx) * S + 1, int(vy) * S + 1); };

    // The torch's stick over its flames: grey 30, then its grey 160 band.
    EXPECT_EQ(at(16 + 7, 16 + 9), grey(30));
    EXPECT_EQ(at(16 + 8, 16 + 10), grey(160));
    // The first candle's flame on its wick, its grey tip above; the middle
    // one a pixel higher.
    EXPECT_EQ(at(80 + 5, 16 + 4), grey(255));
    EXPECT_EQ(at(80 + 5, 16 + 3), grey(160));
    EXPECT_EQ(at(80 + 7, 16 + 3), grey(255));
    // The last of the hero's waiting pixels, where the sprite stood.
    const auto& dust = static_cast<const ParticleEmitter&>(*hero.emitter).particles;
    ASSERT_FALSE(dust.empty());
    const Particle& p = dust.back();
    EXPECT_EQ(at(std::floor(64 + p.x), std::floor(64 + p.y)), grey(p.c));
    // The burst on the virtual pixel grid: window 300 is virtual pixel 100.
    EXPECT_EQ(px.at(301, 301), grey(200));

    // One emitter's particles are one draw call.
    g.endFrame();
    g.push();
    g.scale(S, S);
    hero.draw(64, 64, 1);
    g.pop();
    g.endFrame();
    EXPECT_EQ(g.lastFrameStats().drawCalls, 1);
    EXPECT_EQ(g.lastFrameStats().quads, int(dust.size()));
  }
  game = Game{};
}

// Every boss wave made at once on the fixture arena on real GL at scale 2:
// one screenshot per wave for a person to check the layouts, and one piece
// of each wave read back at its cell.
#include "readback_fixture.h"

#include "agents/monsters/bossfight.h"
#include "game.h"
#include "screens/gamescreen.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace platform::gfx;

// Scale 2, and room for the whole 10 by 11 arena.
constexpr int W = 460, H = 420;
constexpr double DT = 1.0 / 64;

TEST(BossWavesWindow, EachWaveStandsInTheArena) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  support::StageWindow window(STAGE_FIXTURE_TREE, W, H);
  ASSERT_EQ(window.error(), "");
  auto& g = window.graphics();
  // No tutorial panel over the arena.
  const stage::Extras saved = stage::extras();
  stage::extras().tutorial.reset();

  for (int n = 1; n <= bossfight::WAVES; ++n) {
    SCOPED_TRACE("wave " + std::to_string(n));
    auto made = GameScreen::create(*StageAddress::parse("5-2-1"), nullptr);
    ASSERT_TRUE(made.screen) << made.error->text();
    auto s = made.screen;
    game.setScreen(s, "nothing");
    ASSERT_EQ(s->drawScale(), 2);
    Board& b = *s->stageBoard;
    // The hero beside the last antagonist's cell, facing it, so the hat
    // lands in the arena.
    Piece& hero = b.piece(s->controlled);
    hero.x = 4;
    hero.y = 6;
    hero.dir = Dir::up;
    for (int i = 0; i < 8; ++i)
      game.update(DT);
    game.draw();
    const Pixels before = g.readPixels({0, 0, W, H});
    g.endFrame();

    const bossfight::Wave wave = *bossfight::wave(n);
    PieceId last;
    for (const bossfight::Entry& e : wave) {
      const int x = e.cell ? e.cell->x : 0, y = e.cell ? e.cell->y : 0;
      MakeResult r = make(b, std::string(bossfight::kindName(e.kind)), x, y, n + 1);
      ASSERT_FALSE(r.error) << r.error->text();
      // As the conjuring leaves it: the antagonist is made hidden.
      b.piece(r.piece).visible = true;
      last = r.piece;
    }
    for (int i = 0; i < 8; ++i)
      game.update(DT);
    game.draw();
    const Pixels after = g.readPixels({0, 0, W, H});
    EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/boss_wave_" + std::to_string(n) + ".png"),
              "");
    g.endFrame();
    // The wave's last piece shows on its cell.
    const Piece& piece = b.piece(last);
    EXPECT_GT(changed(before, after, 2, b.cam, int(piece.x), int(piece.y)), 20)
        << typeName(piece.type) << " at " << piece.x << ", " << piece.y;
    game.screen.reset();
  }

  stage::extras() = saved;
}

} // namespace

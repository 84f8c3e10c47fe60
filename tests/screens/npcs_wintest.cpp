// The characters on real GL at scale 3, read back: the seven figures at
// their offsets, zonnick's shadow, a pulsing boss trigger's outline and the
// end figure; then jess mid-talk on a stage through the whole pipeline.
// Both are saved as screenshots to look at.
#include "agents/npcs/npc.h"
#include "agents/npcs/ulvarde.h"
#include "agents/trigger.h"
#include "game.h"
#include "locale.h"
#include "screens/gamescreen.h"
#include "support/gl_window.h"
#include "support/stage_env.h"
#include "support/talk_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace {

using platform::gfx::Image;
using platform::gfx::Rgba8;

using support::GROUND;

TEST(NpcWindow, TheSevenFiguresATriggerAndTheEndFigure) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  const int S = 3;
  // Twelve by five cells of 16 virtual pixels, each virtual pixel S by S on the window: 576 by
  // 240.
  const int W = 16 * 12 * S, H = 16 * 5 * S;
  support::OwnGLWindow window(STAGE_FIXTURE_TREE, W, H);
  ASSERT_TRUE(window.opened());
  {
    Log log;
    RecStage stage{&log};
    Board board(std::make_shared<GridMap>(12, 5));
    board.setStage(stage);
    board.collGrid = CollGrid(12, 5);
    board.setDrawScale(S);
    std::vector<Npc*> figures;
    int x = 1;
    for (NpcKind k : {NpcKind::vexlin, NpcKind::jess, NpcKind::hero, NpcKind::kim, NpcKind::brellum,
                      NpcKind::zonnick, NpcKind::todd}) {
      const PieceId id = board.addObject(*Npc::make(k, "hello", x, 2, board));
      Npc& n = *board.as<Npc>(id);
      n.visible = true;
      figures.push_back(&n);
      // Puts the figures at x = 1 to 6 and todd at 8: zonnick moves the next one on by two, which
      // leaves column 7 free beside him.
      x += k == NpcKind::zonnick ? 2 : 1;
    }
    // Index 5 follows the order of the kinds in the loop above; a kind inserted before zonnick
    // would move it.
    Npc& zonnick = *figures[5];
    Trigger& white =
        *board.as<Trigger>(board.addObject(std::make_unique<Trigger>(2, 4, figures[0]->id, true)));
    Trigger& grey =
        *board.as<Trigger>(board.addObject(std::make_unique<Trigger>(4, 4, figures[0]->id, true)));
    // A step of zero leaves this trigger at the full 255 that the readback expects, while the next
    // step brings the other to half.
    white.update(0);
    grey.update(std::numbers::pi / 20); // half way: 127.5
    Ulvarde& ulvarde = *board.as<Ulvarde>(board.addObject(std::make_unique<Ulvarde>(10, 3)));

    auto& g = window.host().graphics();
    // The ground colour marks what nothing was drawn on; the checks below compare with GROUND to
    // tell a drawn pixel from a bare one.
    support::clearToGround(g);
    g.push();
    g.scale(S, S);
    for (Trigger* t : {&white, &grey}) {
      const PixelPos p = board.getPos(*t);
      t->draw(p.x, p.y, 1);
    }
    for (Npc* n : figures) {
      const PixelPos p = board.getPos(*n);
      n->draw(p.x, p.y, 1);
    }
    const PixelPos up = board.getPos(ulvarde);
    ulvarde.draw(up.x, up.y, 1);
    g.pop();
    std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
    EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/npcs_window.png"), "");
    auto px = g.readPixels({0, 0, W, H});
    // The + 1 takes the middle of the 3 by 3 block that one virtual pixel fills: (16, 32) is read
    // at window pixel (49, 97). It fits S = 3 and has to follow a change of scale.
    auto at = [&](double vx, double vy) { return px.at(int(vx * S) + 1, int(vy * S) + 1); };

    // Every opaque pixel of each figure's frame where the kind puts it.
    for (Npc* n : figures) {
      SCOPED_TRACE(n->sprite);
      const PixelPos p = board.getPos(*n);
      const anim::Rect f = n->currentAnimation().currentFrame();
      int checked = 0;
      for (int fy = 0; fy < f.h; ++fy)
        for (int fx = 0; fx < f.w; ++fx) {
          const Rgba8 want = support::overGround(*n->image, f.x + fx, f.y + fy);
          // A texel that leaves the ground as it was would match even if nothing had been drawn,
          // so it is not counted.
          if (want == GROUND) continue;
          ASSERT_EQ(at(p.x + n->offX + fx, p.y - 10 + n->offY + fy), want) << fx << "," << fy;
          ++checked;
        }
      // Keeps an empty or wrong frame from passing with hardly a pixel compared.
      EXPECT_GT(checked, 40);
      // Feet about 8 pixels below the cell's top: the lowest opaque row
      // (zonnick hovers over his shadow instead).
      if (n->kind == NpcKind::zonnick) continue;
      // Rows are walked downwards, so the last opaque one overwrites the others; with offY at 0
      // and row 17 the feet come out at 7, inside 5 to 9.
      int lowest = -1;
      for (int fy = 0; fy < f.h; ++fy)
        for (int fx = 0; fx < f.w; ++fx)
          if (n->image->pixel(f.x + fx, f.y + fy).a) lowest = fy;
      const double feet = -10 + n->offY + lowest;
      EXPECT_GE(feet, 5);
      EXPECT_LE(feet, 9);
    }
    // zonnick's shadow under him: frame 1 of row 7 at (x, y - 6).
    {
      auto shadows = Image::load(window.host().assets(), "assets/sprites/gem_shadows.png");
      ASSERT_TRUE(shadows.ok());
      const PixelPos p = board.getPos(zonnick);
      // Counts matching texels and asks for a handful, since the figure is drawn in the same place
      // and can cover part of the shadow.
      int shadow = 0;
      for (int fy = 0; fy < 16; ++fy)
        for (int fx = 0; fx < 16; ++fx)
          if (shadows.value->pixel(fx, 6 * 16 + fy).a && at(p.x + fx, p.y - 6 + fy) == Rgba8{0, 0, 0, 255})
            ++shadow;
      EXPECT_GT(shadow, 6);
    }
    // The outline covers columns x - 1 and x + 15, rows y - 1 and y + 15.
    for (auto [t, g0] : {std::pair{&white, 255}, std::pair{&grey, 127}}) {
      const PixelPos p = board.getPos(*t);
      for (auto [vx, vy] : {std::pair{p.x - 1, p.y + 7}, std::pair{p.x + 15, p.y + 7},
                            std::pair{p.x + 7, p.y - 1}, std::pair{p.x + 7, p.y + 15}}) {
        const Rgba8 got = at(vx, vy);
        // The tolerance of 1 lets 127.5 come back as 127 or 128.
        EXPECT_NEAR(got.r, g0, 1) << vx << "," << vy;
        EXPECT_EQ(got.r, got.g);
      }
      // The inside stays bare: the trigger is an outline and not a filled square.
      EXPECT_EQ(at(p.x + 7, p.y + 7), GROUND);
    }
    // ulvarde stands 22 pixels above his cell, feet on rows 28 to 30.
    const auto& uimg = *ulvarde.image;
    int lit = 0;
    for (int fy = 0; fy < 32; ++fy)
      for (int fx = 0; fx < 16; ++fx) {
        const Rgba8 want = support::overGround(uimg, fx, fy);
        if (want == GROUND) continue;
        // Rows 28 to 30 less the 22 put his feet 6 to 8 pixels below the cell's top, in the range
        // asked of the other figures.
        ASSERT_EQ(at(up.x + ulvarde.offX + fx, up.y - 22 + fy), want);
        ++lit;
      }
    EXPECT_GT(lit, 100);
  }
}

TEST(NpcWindow, JessMidTalk) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  constexpr int W = 1280, H = 720;
  support::StageWindow window(STAGE_FIXTURE_TREE, W, H);
  ASSERT_EQ(window.error(), "");
  auto& g = window.graphics();
  localization::StringTable en = talk::english(), pt = talk::portuguese();
  // The talk tables are set before the screen is made; the last line puts empty tables back for
  // the tests that follow.
  Locale = LocaleTables(en, pt, en);
  auto made = GameScreen::create(*StageAddress::parse("4-1-6"), nullptr);
  ASSERT_TRUE(made.screen) << made.error->text();
  auto s = made.screen;
  game.setScreen(s, "nothing");
  for (int i = 0; i < 4; ++i)
    game.update(1.0 / 64);
  ASSERT_TRUE(s->handleMovement(Dir::right));
  // Waits for the conversation that the step leads to, for 120 frames or 1.875 seconds at most, so
  // a missing talk fails in the assertion and does not hang.
  for (int i = 0; i < 120 && s->hud->stateName() != "conversation"; ++i)
    game.update(1.0 / 64);
  ASSERT_EQ(s->hud->stateName(), "conversation");
  for (int i = 0; i < 12; ++i) // part of the line revealed
    game.update(1.0 / 64);
  game.draw();
  EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/npcs_jess_talking.png"), "");
  EXPECT_TRUE(s->hud->box->visible);
  EXPECT_FALSE(s->hud->sideBar->visible);
  s.reset();
  Locale = LocaleTables();
}

} // namespace

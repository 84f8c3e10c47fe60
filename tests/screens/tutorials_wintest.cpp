// The tutorial panel on real GL: sliding in over a fixture stage through the
// whole render pipeline, at rest in its place, and a contact sheet of every
// page of the shipped tutorials, desktop and touch, in each language, saved
// to be looked at. The sheet's check: no text leaves its box.
#include "data.h"
#include "elements/image.h"
#include "elements/label.h"
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "locale.h"
#include "screens/gamescreen.h"
#include "screens/gamescreen/tutorialpanels.h"
#include "screens/gamescreen/tutorials.h"
#include "shell_fixture.h"
#include "startup.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace platform::gfx;
using support::near;
using support::paletteColour;

constexpr int W = 1280, H = 720;
constexpr double DT = 1.0 / 64;

std::string text(Rgba8 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class TutorialWindow : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    Data = SaveData();
    Data.allowSaving = false;
    stage::extras() = stage::defaults();
    std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
  }
  void TearDown() override {
    game.screen.reset();
    game.graphics.reset();
    Fonts = {};
    resetShell();
    Data = SaveData();
    Locale.set("en");
    setSystemFlags(computeSystemFlags("Linux", W, H));
  }
};

// The 2-1-3 stage after `updates` frames, with its panel or with the panel
// closed before, drawn and read back.
struct StageShot {
  std::shared_ptr<GameScreen> screen;
  Pixels px;
};

StageShot shoot(Graphics& g, bool panel, int updates, const std::string& name) {
  Data = SaveData();
  Data.allowSaving = false;
  if (!panel) Data.setFlag(saveflag::tutorial(2, 1, 3), true);
  auto made = GameScreen::create(*StageAddress::parse("2-1-3"), nullptr);
  EXPECT_TRUE(made.screen);
  if (!made.screen) return {};
  game.setScreen(made.screen, "nothing");
  for (int i = 0; i < updates; ++i)
    game.update(DT);
  game.draw();
  StageShot shot{made.screen, g.readPixels({0, 0, W, H})};
  EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/" + name + ".png"), "");
  g.endFrame();
  return shot;
}

TEST_F(TutorialWindow, ThePanelSlidesInOverTheStageAndRestsInItsPlace) {
  support::StageWindow window(STAGE_FIXTURE_TREE, W, H);
  ASSERT_EQ(window.error(), "");
  auto& p = window.host();
  auto& g = p.graphics();
  ASSERT_EQ(game.s, 5);
  ASSERT_TRUE(game.worlds[2].palette);
  const platform::gfx::Image& palette = *game.worlds[2].palette;
  auto art = platform::gfx::Image::load(p.assets(), "assets/sprites/tutorials/panel.png");
  ASSERT_TRUE(art.ok()) << art.error;
  const platform::gfx::Image& panelArt = *art.value;
  const int S = 5, left = (W - Tutorials::PANEL_W * S) / 2;

  // At t 0.25 the image's top is at -270: its last row is window row 329.
  int updates = 0;
  {
    Data = SaveData();
    Data.allowSaving = false;
    auto made = GameScreen::create(*StageAddress::parse("2-1-3"), nullptr);
    ASSERT_TRUE(made.screen);
    game.setScreen(made.screen, "nothing");
    auto panel = made.screen->tutorialPanels->tutorial;
    ASSERT_TRUE(panel);
    while (panel->motion && panel->motion->t < 0.25 && updates < 200) {
      game.update(DT);
      ++updates;
    }
    ASSERT_EQ(panel->motion->t, 0.25);
    ASSERT_EQ(panel->image->y, -270);
    game.screen.reset();
  }
  const StageShot sliding = shoot(g, true, updates, "tutorial_sliding_in");
  const StageShot board = shoot(g, false, updates, "tutorial_board_alone");
  ASSERT_TRUE(sliding.screen && board.screen);
  int panelRow = 0, boardRow = 0, columns = 0;
  for (int vx = 0; vx < Tutorials::PANEL_W; ++vx) {
    const Rgba8 texel = panelArt.pixel(vx, Tutorials::PANEL_H - 1);
    if (texel.a < 255) continue;
    // The middle of a virtual pixel, clear of the pixel grid's column.
    const int x = left + vx * S + S / 2;
    ++columns;
    panelRow += near(sliding.px.at(x, 329), paletteColour(palette, texel.r));
    boardRow += near(sliding.px.at(x, 330), board.px.at(x, 330));
  }
  EXPECT_GT(columns, 100);
  EXPECT_EQ(panelRow, columns) << "row 329 reads as the panel's last row";
  EXPECT_EQ(boardRow, columns) << "row 330 reads as the board";

  // At rest: the image's frame, two pixels wide, lies at (280, 60), and the
  // virtual pixels around it are the board's.
  // 48 frames more bring t to 1.
  const StageShot rest = shoot(g, true, updates + 48, "tutorial_at_rest");
  ASSERT_TRUE(rest.screen && rest.screen->tutorialPanels->tutorial);
  ASSERT_TRUE(rest.screen->tutorialPanels->tutorial->waitingInput);
  const StageShot restBoard = shoot(g, false, updates + 48, "tutorial_board_at_rest");
  const int top = (H - Tutorials::PANEL_H * S) / 2;
  ASSERT_EQ(top, 60);
  int frame = 0, frameRight = 0, around = 0, aroundRight = 0;
  for (int vy = -1; vy <= Tutorials::PANEL_H; ++vy)
    for (int vx = -1; vx <= Tutorials::PANEL_W; ++vx) {
      const bool outside = vx < 0 || vy < 0 || vx >= Tutorials::PANEL_W || vy >= Tutorials::PANEL_H;
      const bool ring = vx < 2 || vy < 2 || vx >= Tutorials::PANEL_W - 2 || vy >= Tutorials::PANEL_H - 2;
      if (!outside && !ring) continue;
      const int x = left + vx * S + S / 2, y = top + vy * S + S / 2;
      const Rgba8 got = rest.px.at(x, y);
      if (outside) {
        ++around;
        aroundRight += near(got, restBoard.px.at(x, y));
        continue;
      }
      const Rgba8 texel = panelArt.pixel(vx, vy);
      if (texel.a < 255) continue;
      ++frame;
      const bool ok = near(got, paletteColour(palette, texel.r));
      frameRight += ok;
      if (!ok && frame - frameRight < 4)
        ADD_FAILURE() << "frame texel " << vx << ", " << vy << ": got " << text(got) << ", want "
                      << text(paletteColour(palette, texel.r));
    }
  EXPECT_GT(frame, 1000);
  EXPECT_EQ(frameRight, frame);
  EXPECT_EQ(aroundRight, around);
}

// ---- The contact sheet ----

constexpr int CS = 2;                     // the sheet's scale
constexpr int CELL_W = 148, CELL_H = 136; // a panel, a caption under it
constexpr int STRIP_W = 520;              // the sheet's frames, beside the pages
constexpr int PAGES = 4;

// Virtual-pixel boxes within the panel where text may fall.
struct Box {
  int x0, y0, x1, y1;
  bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
constexpr Box TITLE_BOX{8, 4, 140, 18};   // above the rule under the title
constexpr Box TEXT_BOX{10, 74, 131, 118}; // beside the page marker, inside the frame

TEST_F(TutorialWindow, ContactSheetOfEveryPage) {
  support::OwnGLWindow window(QUORVATH_SOURCE_DIR, 320, 288);
  ASSERT_TRUE(window.opened()) << "no window with GL 3.3 core";
  auto& g = window.host().graphics();
  resetShell();
  ASSERT_EQ(makeFonts(window.host().assets()), "");

  struct Row {
    std::string key;
    bool touch;
    std::string lang;
  };
  std::vector<Row> rows;
  for (const char* key : {"pan", "2-1-3"})
    for (bool touch : {false, true})
      for (const char* lang : {"en", "pt", "qz"})
        rows.push_back({key, touch, lang});

  const int sheetW = PAGES * CELL_W + STRIP_W, sheetH = int(rows.size()) * CELL_H;
  auto made = g.newCanvas(sheetW * CS, sheetH * CS);
  ASSERT_TRUE(made.ok()) << made.error;
  auto sheet = made.value;
  auto scratchMade = g.newCanvas(Tutorials::PANEL_W * CS, Tutorials::PANEL_H * CS);
  ASSERT_TRUE(scratchMade.ok()) << scratchMade.error;
  auto scratch = scratchMade.value;

  // The panel alone, or without its title and page text.
  auto draw = [&](Tutorials& panel, bool withText) {
    panel.title->setVisible(withText);
    panel.label->setVisible(withText);
    panel.draw();
    panel.title->setVisible(true);
    panel.label->setVisible(true);
  };
  auto cellPixels = [&](Tutorials& panel, bool withText) {
    g.pushTarget(scratch);
    g.clear({0, 0, 0, 0});
    draw(panel, withText);
    Pixels px = g.readPixels({0, 0, Tutorials::PANEL_W * CS, Tutorials::PANEL_H * CS});
    g.popTarget();
    return px;
  };

  g.pushTarget(sheet);
  g.clear({128, 128, 128, 255});
  g.popTarget();
  const int savedW = int(game.w), savedH = int(game.h), savedS = game.s;
  int pagesSeen = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    SCOPED_TRACE(row.key + (row.touch ? " touch " : " default ") + row.lang);
    setSystemFlags(computeSystemFlags(row.touch ? "Android" : "Linux", W, H));
    ASSERT_TRUE(Locale.set(row.lang));
    auto panel = row.key == "pan" ? Tutorials::make("pan") : Tutorials::make(2, FloorKey{1}, 3);
    ASSERT_TRUE(panel);
    game.w = Tutorials::PANEL_W * CS;
    game.h = Tutorials::PANEL_H * CS;
    game.s = CS;
    panel->setScale(CS);
    panel->show(std::shared_ptr<StageContext>());
    panel->update(1); // at rest, in the scratch canvas's top-left corner
    ASSERT_TRUE(panel->waitingInput);
    const int pages = int(panel->lines->pages.size());
    ASSERT_LE(pages, PAGES);
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      if (page > 1) {
        ASSERT_FALSE(panel->input());
      }
      // Half a frame in, so a page shows its first frame plainly.
      panel->update(0.05);
      const Pixels full = cellPixels(*panel, true), bare = cellPixels(*panel, false);
      int inTitle = 0, inText = 0, astray = 0;
      for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
          if (full.at(x, y) == bare.at(x, y)) continue;
          const int vx = x / CS, vy = y / CS;
          if (TITLE_BOX.holds(vx, vy))
            ++inTitle;
          else if (TEXT_BOX.holds(vx, vy))
            ++inText;
          else
            ++astray;
        }
      EXPECT_GT(inTitle, 0) << "the title drew";
      EXPECT_GT(inText, 0) << "the page text drew";
      EXPECT_EQ(astray, 0) << "text pixels outside the title and text boxes";

      g.pushTarget(sheet);
      g.push();
      g.translate(float((page - 1) * CELL_W * CS), float(int(r) * CELL_H * CS));
      draw(*panel, true);
      g.pop();
      g.popTarget();
      ++pagesSeen;
    }
    g.pushTarget(sheet);
    // The caption, and the sheet's frames as one strip beside the pages.
    Label caption(row.key + (row.touch ? " touch " : " default ") + row.lang, std::nullopt,
                  ::Color{1, 1, 1, 1});
    caption.setScale(CS);
    caption.setPos(4.0 * CS, double((int(r) * CELL_H + Tutorials::PANEL_H + 2) * CS));
    caption.draw();
    auto strip = platform::gfx::Image::load(window.host().assets(),
                                            "assets/sprites/" + Tutorials::sheetPath(panel->name) + ".png");
    ASSERT_TRUE(strip.ok()) << strip.error;
    g.setColor(255, 255, 255);
    g.draw(*strip.value, float((PAGES * CELL_W + 4) * CS), float((int(r) * CELL_H + 36) * CS), 0, CS, CS);
    g.popTarget();
  }
  game.w = savedW;
  game.h = savedH;
  game.s = savedS;
  EXPECT_GT(pagesSeen, 0);

  g.pushTarget(sheet);
  EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/tutorials_contact_sheet.png"), "");
  g.popTarget();
}

} // namespace

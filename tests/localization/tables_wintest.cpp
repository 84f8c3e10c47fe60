// A contact sheet of the string tables as a player meets them, drawn by the
// GL back end: for each language every intro and credit page as rich text
// and the menu texts and first-floor names as labels. Saved in the build
// folder to be looked at; the checks here read back that every page drew.
#include "content.h"
#include "elements/label.h"
#include "fonts.h"
#include "game.h"
#include "lib/richtext.h"
#include "localization/textlimits.h"
#include "platform/files.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int S = 2;
constexpr int CELL_W = 130, CELL_H = 112, COLUMNS = 9;
constexpr int BLOCK_H = 3 * CELL_H + 150; // pages, then the labels

class TablesWindow : public testing::Test {
protected:
  void SetUp() override {
    window = std::make_unique<support::OwnGLWindow>(QUORVATH_SOURCE_DIR, 320, 288);
    ASSERT_TRUE(window->opened());
    savedScale = game.s;
    game.s = S;
  }
  void TearDown() override {
    Fonts = {};
    game.s = savedScale;
    window.reset();
  }

  platform::gfx::Graphics& g() { return window->host().graphics(); }

  std::unique_ptr<support::OwnGLWindow> window;
  int savedScale = 1;
};

// Ink in a box of virtual pixels: pixels that differ from the background.
int inkIn(const platform::gfx::Pixels& px, int vx, int vy, int vw, int vh, platform::gfx::Rgba8 background) {
  int n = 0;
  for (int y = vy * S; y < (vy + vh) * S; ++y)
    for (int x = vx * S; x < (vx + vw) * S; ++x)
      n += !(px.at(x, y) == background);
  return n;
}

TEST_F(TablesWindow, EveryPageAndMenuTextDrawsInEachLanguage) {
  content::Content c = content::shipped();
  ASSERT_TRUE(c.font);
  const int sheetW = COLUMNS * CELL_W, sheetH = 3 * BLOCK_H;
  auto canvas = g().newCanvas(sheetW * S, sheetH * S);
  ASSERT_TRUE(canvas.ok()) << canvas.error;
  auto sheet = canvas.value;
  g().pushTarget(sheet);
  g().clear({128, 128, 128, 255});

  struct Page {
    int x, y;
    bool dark;
  };
  std::vector<Page> pages;
  int block = 0;
  for (const auto& [lang, table] : c.tables()) {
    const int top = block++ * BLOCK_H;
    // Intro pages as the title screen shows them (white on dark), credits
    // as the credits screen does (dark on light).
    std::vector<std::pair<std::string, bool>> all;
    for (const auto& p : table->intro)
      all.push_back({"#w" + p, true});
    for (const auto& p : table->credits)
      all.push_back({p, false});
    for (size_t i = 0; i < all.size(); ++i) {
      const int x = int(i % COLUMNS) * CELL_W, y = top + int(i / COLUMNS) * CELL_H;
      const bool dark = all[i].second;
      g().setColor(dark ? platform::gfx::Color{0, 0, 0, 255} : platform::gfx::Color{255, 255, 255, 255});
      g().rectangle(platform::gfx::DrawMode::Fill, float((x + 1) * S), float((y + 1) * S),
                    float((CELL_W - 2) * S), float((CELL_H - 2) * S));
      auto text = richtext::newText(all[i].first);
      text->width = dark ? textlimits::INTRO_WRAP : textlimits::CREDITS_WRAP;
      text->spacing.y = dark ? textlimits::INTRO_LINE_ADVANCE : textlimits::CREDITS_LINE_ADVANCE;
      text->arrange();
      text->x = x + 4, text->y = y + 4;
      text->update(0.25); // the pulses part-way
      g().push();
      g().scale(S, S);
      text->draw();
      g().pop();
      pages.push_back({x, y, dark});
    }

    // Labels: the menus, the option entries and the first floor's names.
    std::vector<std::string> labels;
    auto s = [&, &table = table](const std::string& key) { return content::shown(*table, key); };
    for (const char* key : {"Play", "Options", "Quit", "Continue Playing", "Leave to Main Menu",
                            "Twitch Scoreboard", "Yes, erase all game data.", "No!", "Back"})
      labels.push_back(s(key));
    labels.push_back(s("Erase Game Data") + "?");
    labels.push_back(s("Twitch") + " (" + s("ALL GOOD!") + ")");
    for (const auto& option : content::OPTIONS)
      labels.push_back(s(option.name) + ": " + s(option.values.front()));
    labels.push_back("40" + s("% to unlock"));
    labels.push_back(s("VICTORY!"));
    for (int stage = 1; stage <= 8; ++stage)
      labels.push_back(table->stagenames.at("1-1-" + std::to_string(stage)));
    const int labelsTop = top + 3 * CELL_H + 4;
    for (size_t i = 0; i < labels.size(); ++i) {
      Label label(labels[i], std::nullopt, Color{1, 1, 1, 1});
      label.setScale(S);
      label.setPos(double((4 + int(i / 10) * 140) * S), double((labelsTop + int(i % 10) * 14) * S));
      label.draw();
    }
  }
  auto px = g().readPixels({0, 0, sheetW * S, sheetH * S});
  EXPECT_EQ(g().saveScreenshot(std::string(QUORVATH_BINARY_DIR) + "/localization_tables_sheet.png"), "");
  g().popTarget();

  // Every page put ink inside its cell.
  for (const auto& p : pages) {
    const platform::gfx::Rgba8 bg =
        p.dark ? platform::gfx::Rgba8{0, 0, 0, 255} : platform::gfx::Rgba8{255, 255, 255, 255};
    EXPECT_GT(inkIn(px, p.x + 2, p.y + 2, CELL_W - 4, CELL_H - 4, bg), 0) << p.x << "," << p.y;
  }
}

} // namespace

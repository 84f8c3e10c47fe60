// The stage HUD on real GL under the X server: the digits' stencil clip, the
// grey of a stage without the curse and the waving sign, read back from a
// canvas; the conversation box's parts in place; screenshots through the
// palette pipeline.
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "guis/gamegui.h"
#include "locale.h"
#include "platform/files.h"
#include "shell_fixture.h"
#include "support/gl_window.h"
#include "support/quiet_host.h"
#include "support/talk_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace platform::gfx;

constexpr double DT = 1.0 / 64;
constexpr int W = 1280, H = 720, S = 5;
constexpr uint8_t BACK = 60; // the grey behind the HUD

platform::gl::SdlPlatform* thePlatform() {
  return support::sharedGLWindow(W, H, QUORVATH_BINARY_DIR "/hud-test-save");
}

class HudWindow : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(thePlatform(), nullptr) << "no window with GL 3.3 core (run under xvfb-run)";
    resetShell();
    game.s = S;
    pipe = new GraphicsPipeline(g(), thePlatform()->assets(), W, H, S);
    game.graphics.reset(pipe);
    pipe->resize(W, H, S);
    ASSERT_EQ(makeFonts(thePlatform()->assets()), "");
    auto made = g().newCanvas(W, H);
    ASSERT_TRUE(made.ok()) << made.error;
    canvas = made.value;
  }
  void TearDown() override {
    setSystemFlags(computeSystemFlags("Linux", W, H));
    Fonts = {};
    game.graphics.reset();
    resetShell();
  }
  Graphics& g() { return thePlatform()->graphics(); }

  std::shared_ptr<GameGui> build(const GameGuiOptions& options = {}) {
    auto hud = GameGui::make(options, host);
    hud->setScale(S);
    hud->resize(W, H);
    return hud;
  }
  // Grey, then whatever draw does, read back from the canvas.
  Pixels shoot(const std::function<void()>& draw) {
    g().setTarget(canvas);
    g().clear({BACK, BACK, BACK, 255});
    draw();
    Pixels p = g().readPixels({0, 0, W, H});
    g().setTarget(nullptr);
    return p;
  }
  Pixels shoot(GameGui& hud) {
    return shoot([&] { hud.draw(); });
  }

  std::shared_ptr<QuietHost> host = std::make_shared<QuietHost>();
  GraphicsPipeline* pipe = nullptr;
  std::shared_ptr<Canvas> canvas;
};

// Whether the gem's current frame is opaque under a window pixel.
bool gemOpaqueAt(const Sprite& gem, int px, int py) {
  const auto& f = gem.data.animation(*gem.curr)->currentFrame();
  const int tx = int(std::floor((px - gem.x) / gem.s)), ty = int(std::floor((py - gem.y) / gem.s));
  if (tx < 0 || ty < 0 || tx >= f.w || ty >= f.h) return false;
  return gem.data.image->pixel(f.x + tx, f.y + ty).a > 0;
}

TEST_F(HudWindow, SlidingDigitsStayInsideTheGem) {
  struct Case {
    const char* name;
    bool hideGem;
  };
  for (auto c : {Case{"the gem shown", false}, Case{"the gem blinked away", true}}) {
    auto hud = build();
    auto& bar = *hud->sideBar;
    hud->getGem(5);
    for (int i = 0; i < 13; ++i) // shown, and risen past the gem's top
      hud->update(DT);
    ASSERT_TRUE(bar.digit->relVisible);
    if (c.hideGem) bar.gem->setVisible(false);
    const Pixels with = shoot(*hud);
    bar.digit->setVisible(false);
    const Pixels without = shoot(*hud);
    int inside = 0, outside = 0;
    for (int y = 0; y < 80 * S && y < H; ++y)
      for (int x = 0; x < 60 * S; ++x)
        if (!(with.at(x, y) == without.at(x, y))) (gemOpaqueAt(*bar.gem, x, y) ? inside : outside)++;
    EXPECT_GT(inside, 0) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
    // The digit's top reaches above the gem: its clipped rows are missing.
    EXPECT_LT(bar.digit->y, bar.gem->y + 3 * S) << c.name;
  }
}

TEST_F(HudWindow, WithoutTheCurseTheGemIsDimmed) {
  for (bool nocurse : {false, true}) {
    auto hud = build({.nocurse = nocurse});
    auto& gem = *hud->sideBar->gem;
    const Pixels p = shoot(*hud);
    // A body texel of grey 170 left of the digit.
    const auto& f = gem.data.animation("normal")->currentFrame();
    int tx = -1, ty = 12;
    for (int x = 0; x < 6 && tx < 0; ++x)
      if (gem.data.image->pixel(f.x + x, f.y + ty).r == 170) tx = x;
    ASSERT_GE(tx, 0);
    const Rgba8 got = p.at(int(gem.x) + tx * S + 2, int(gem.y) + ty * S + 2);
    EXPECT_NEAR(got.r, nocurse ? 170 * 0.75 : 170, 1) << nocurse;
  }
}

TEST_F(HudWindow, TheSignWavesInAndSettles) {
  auto hud = build();
  hud->setGameOver(true);
  auto& sign = *hud->sign;
  ASSERT_NE(VictorySign::shader(), nullptr);
  const IntRect area{int(sign.x) - 10 * S, int(sign.y), int(sign.w) + 20 * S, int(sign.h)};
  auto region = [&](const Pixels& p) {
    std::vector<uint8_t> v;
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x)
        v.push_back(p.at(x, y).r);
    return v;
  };
  sign.clock = 1;
  const auto plain = region(shoot(*hud));
  sign.clock = 0.1; // t = 0.37
  const auto waved = region(shoot(*hud));
  EXPECT_NE(waved, plain);

  // The canvas the sign went into, through the shader at t = 1, is the sign.
  auto sh = VictorySign::shader();
  const auto settled = region(shoot([&] {
    sh->send("t", 1.f);
    g().setShader(sh);
    g().setBlendMode(BlendMode::Premultiplied);
    g().draw(*sign.canvas, 0, 0);
    g().setShader(nullptr);
    g().setBlendMode(BlendMode::Alpha);
  }));
  EXPECT_EQ(settled, plain);
}

TEST_F(HudWindow, Screenshots) {
  auto palette = Image::load(thePlatform()->assets(), "assets/worlds/1/palette.png");
  ASSERT_TRUE(palette.ok());
  pipe->setPalette(palette.value);
  std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
  struct Shot {
    const char* name;
    bool big;
    double signClock;
  };
  for (auto c : {Shot{"standard", false, 1}, Shot{"standard_waving", false, 0.08}, Shot{"big", true, 1}}) {
    if (c.big) setSystemFlags(computeSystemFlags("Android", W, H));
    auto hud = build({.multicharacters = c.big});
    hud->getGem(5);
    for (int i = 0; i < 7; ++i)
      hud->update(DT);
    hud->setGameOver(true);
    hud->sign->clock = c.signClock;
    pipe->draw(
        [&] {
          g().clear({BACK, BACK, BACK, 255});
          hud->draw();
        },
        [] {});
    g().setTarget(nullptr);
    EXPECT_EQ(g().saveScreenshot(std::string(QUORVATH_BINARY_DIR "/screenshots/hud_") + c.name + ".png"), "");
  }
}

// ---- Conversation box ----

TEST_F(HudWindow, TheConversationBoxDrawsItsPartsInPlace) {
  localization::StringTable en = talk::english(), pt = talk::portuguese();
  Locale = LocaleTables(en, pt, en);
  auto hud = build();
  hud->setConversation(Conversation("four"));
  // About half the line revealed: 34 of its 67 letters at 45 a second.
  for (int i = 0; i < 48; ++i)
    hud->update(DT);
  auto& box = *hud->box;
  ASSERT_NE(box.text, nullptr);
  const auto& L = box.layout;
  const Pixels with = shoot(*hud);
  auto text = box.text;
  box.text.reset();
  const Pixels without = shoot(*hud);
  box.text = text;
  Locale = LocaleTables();

  // Window pixel of a virtual point; the grey there.
  auto at = [&](const Pixels& p, double vx, double vy) { return p.at(int(vx * S), int(vy * S)).r; };
  // White inside the outline, below the text's lines and left of the portrait.
  const double midY = L.y + L.h / 2;
  EXPECT_EQ(at(without, L.outlineX + 4, L.outlineY + L.outlineH - 3), 255);
  EXPECT_EQ(at(without, L.portraitX - 4, midY), 255);
  // Along the box's middle row, edges on the virtual pixel grid: the grey
  // behind, a white rim, the outline's two black pixels centred on its inset
  // edge, then white; and the same from the right.
  auto snap = [](double v) { return std::floor(v / S) * S; };
  const int row = int(midY * S);
  // A rectangle's far edge moves in to the grid from its snapped near edge.
  auto far = [&](const Element& e) { return snap(snap(e.x) + std::floor(e.w)); };
  const double left = snap(box.x), right = far(*box.bg);
  const double outL = snap(box.outline->x), outR = far(*box.outline);
  EXPECT_EQ(outL - left, 2 * S);
  EXPECT_EQ(right - outR, 2 * S);
  const std::pair<double, uint8_t> probes[] = {
      {left - 2, BACK},    {left + 2, 255},   {outL - S + 2, 0}, {outL + S - 2, 0}, {outL + S + 2, 255},
      {outR - S - 2, 255}, {outR - S + 2, 0}, {outR + S - 2, 0}, {right - 2, 255},  {right + 2, BACK}};
  for (auto [px, grey] : probes)
    EXPECT_EQ(without.at(int(px), row).r, grey) << "at window x " << px;
  // The portrait's current frame, texel by texel.
  const auto& sheet = *box.portrait->data.image;
  const auto& f = box.portrait->data.animation(*box.portrait->curr)->currentFrame();
  int opaque = 0;
  for (int ty = 0; ty < f.h; ++ty)
    for (int tx = 0; tx < f.w; ++tx) {
      const auto texel = sheet.pixel(f.x + tx, f.y + ty);
      if (texel.a < 255) continue;
      ++opaque;
      EXPECT_EQ(with.at(int(box.portrait->x) + tx * S + S / 2, int(box.portrait->y) + ty * S + S / 2).r,
                texel.r)
          << tx << "," << ty;
    }
  EXPECT_GT(opaque, 200);
  // The text: drawn, and only within its wrap width inside the outline.
  int drawn = 0, astray = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (!(with.at(x, y) == without.at(x, y))) {
        ++drawn;
        const double vx = double(x) / S, vy = double(y) / S;
        if (vx < L.textX - 1 || vx > L.textX + L.wrap + 1 || vy < L.outlineY || vy > L.outlineY + L.outlineH)
          ++astray;
      }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(astray, 0);

  // Through the palette pipeline, for the eye.
  auto palette = Image::load(thePlatform()->assets(), "assets/worlds/1/palette.png");
  ASSERT_TRUE(palette.ok());
  pipe->setPalette(palette.value);
  std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
  pipe->draw(
      [&] {
        g().clear({BACK, BACK, BACK, 255});
        hud->draw();
      },
      [] {});
  g().setTarget(nullptr);
  EXPECT_EQ(g().saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/hud_conversation.png"), "");
}

} // namespace

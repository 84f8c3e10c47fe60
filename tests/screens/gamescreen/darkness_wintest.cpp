// The dark stage's light on real GL under the X server: a small board drawn
// in the stage screen's order into a canvas with a stencil, read back, and a
// screenshot of the same scene through the palette pipeline.
#include "camera_fixture.h"
#include "drawlayer.h"
#include "game.h"
#include "platform/files.h"
#include "screens/gamescreen/darkness.h"
#include "shell_fixture.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace platform::gfx;
using Color = platform::gfx::Color;

platform::gl::SdlPlatform* thePlatform() {
  return support::sharedGLWindow(1280, 720, QUORVATH_BINARY_DIR "/darkness-test-save");
}

constexpr float MAP_GREY = 170, FILL_GREY = 30, HERO_GREY = 255, HUD_GREY = 200;
const Color CLEAR{7, 77, 7, 255};

// Every cell one grey.
class GreyMap : public GridMap {
public:
  using GridMap::GridMap;
  void draw() const override {
    Graphics& g = platform::get().graphics();
    const Color before = g.color();
    g.setColor(MAP_GREY, MAP_GREY, MAP_GREY);
    g.rectangle(DrawMode::Fill, 0, 0, float(width() * 16), float(height() * 16));
    g.setColor(before);
  }
};

// The hero, a light block inside its cell, drawn in the objects pass.
class Block : public Piece {
public:
  Block(double px, double py) {
    x = px;
    y = py;
    type = PieceType::character;
    layer = 3;
  }
  void update(double) override {}
  void draw(int px, int py, double) override {
    Graphics& g = platform::get().graphics();
    g.setColor(HERO_GREY, HERO_GREY, HERO_GREY);
    g.rectangle(DrawMode::Fill, float(px + 2), float(py + 1), 12, 14);
  }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Block>(*this); }
};

// An 8 by 6 board with the hero on (3, 3), its camera where the real camera
// puts it in the window, drawn as the stage screen draws a frame.
struct DarkScene {
  explicit DarkScene(const CameraView& view) : view(view) {
    board.setStage(stage);
    hero = board.addObject(std::make_unique<Block>(3, 3));
    board.update(0);
    Camera& cam = stage.camera;
    cam.follow(hero);
    cam.instaFocus = true;
    cam.update(1.0 / 64, board, view);
    board.setCam(cam.getX(), cam.getY(), cam.k);
    board.setDrawScale(cam.getS(view));
  }
  DarknessView light() const {
    const Piece& h = board.piece(hero);
    return {h.x, h.y, board.cam.x, board.cam.y, stage.camera.getS(view)};
  }
  void mapPass(Graphics& g) {
    dark.predraw(g, light());
    g.setColor(FILL_GREY, FILL_GREY, FILL_GREY);
    g.rectangle(DrawMode::Fill, 0, 0, float(g.width()), float(g.height()));
    g.setColor(255, 255, 255);
    boardPass(g, DrawLayer::map);
  }
  void objectsPass(Graphics& g) {
    dark.predraw(g, light());
    boardPass(g, DrawLayer::objects);
    dark.draw(g, light());
    g.clearStencilTest();
    // Standing for the HUD: it overlaps ring 4 and the dark beyond.
    const float S = float(light().scale);
    g.setColor(HUD_GREY, HUD_GREY, HUD_GREY);
    g.rectangle(DrawMode::Fill, float(g.width()) - 60 * S, 0, 60 * S, 60 * S);
    g.setColor(255, 255, 255);
  }
  void boardPass(Graphics& g, DrawLayer pass) {
    const float S = float(light().scale);
    g.push();
    g.scale(S, S);
    board.draw(pass);
    g.pop();
  }

  CameraView view;
  CameraStage stage;
  Board board{std::make_shared<GreyMap>(8, 6)};
  PieceId hero;
  Darkness dark;
};

// Source over: what a colour at alpha a (0 to 255) leaves on a grey.
double over(double dst, double src, double a) { return dst * (1 - a / 255) + src * a / 255; }

testing::AssertionResult grey(Rgba8 got, double want, int tolerance = 2) {
  for (uint8_t c : {got.r, got.g, got.b})
    if (std::abs(c - want) > tolerance)
      return testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << "), want grey " << want << " within " << tolerance;
  return testing::AssertionSuccess();
}
testing::AssertionResult colour(Rgba8 got, Color want) {
  if (got.r != want.r || got.g != want.g || got.b != want.b)
    return testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                       << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
  return testing::AssertionSuccess();
}

class DarknessWindow : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(thePlatform(), nullptr) << "no window with GL 3.3 core (run under xvfb-run)";
    resetShell();
    auto made = std::make_unique<GraphicsPipeline>(g(), thePlatform()->assets(), 1280, 720, 5);
    pipe = made.get();
    game.graphics = std::move(made);
  }
  void TearDown() override {
    game.graphics.reset();
    resetShell();
  }
  Graphics& g() { return thePlatform()->graphics(); }

  // The scene drawn into a canvas cleared to CLEAR, read back.
  Pixels drawn(DarkScene& scene, int w, int h) {
    auto canvas = g().newCanvas(w, h).value;
    EXPECT_TRUE(canvas);
    g().pushTarget(canvas);
    g().origin();
    g().clear(CLEAR);
    scene.mapPass(g());
    scene.objectsPass(g());
    Pixels p = g().readPixels({0, 0, w, h});
    g().popTarget();
    return p;
  }

  GraphicsPipeline* pipe = nullptr;
};

TEST_F(DarknessWindow, OnlyTheRingsShowAndTheHudIsUntouched) {
  // 640 by 360 at scale 4: the map does not fit, so the camera follows the
  // hero to (24, 1.5), drawn at (24, 1). Rings 2 to 4 are then centred on
  // virtual pixel (79, 49).
  const int W = 640, H = 360, S = 4;
  struct Case {
    const char* name;
    std::optional<double> flicker; // the scripted number of a first flicker
  };
  for (const Case& c : {Case{"before the first flicker", std::nullopt}, Case{"after one", 0.2}}) {
    SCOPED_TRACE(c.name);
    DarkScene scene({W, H, S, false, false});
    ASSERT_NEAR(scene.board.cam.x, 24, 1e-9);
    ASSERT_NEAR(scene.board.cam.y, 1.5, 1e-9);
    if (c.flicker) {
      scene.stage.randoms = {*c.flicker};
      for (int i = 0; i < 7; ++i)
        scene.dark.update(1.0 / 64, scene.stage);
      ASSERT_LT(scene.dark.c1, 1);
    }
    const double c1 = scene.dark.c1, c2 = scene.dark.c2, c3 = scene.dark.c3;
    const Pixels p = drawn(scene, W, H);
    const auto at = [&](int vx, int vy) { return p.at(vx * S + S / 2, vy * S + S / 2); };

    EXPECT_TRUE(grey(at(79, 41), over(over(MAP_GREY, 10, c1 * 120), 10, c1 * 120))) << "inside ring 2";
    EXPECT_TRUE(grey(at(79, 29), over(MAP_GREY, 5, c2 * 180))) << "between rings 2 and 3";
    EXPECT_TRUE(grey(at(79, 21), over(MAP_GREY, 3, c3 * 230))) << "between rings 3 and 4";
    EXPECT_TRUE(grey(at(83, 55), over(over(HERO_GREY, 10, c1 * 120), 10, c1 * 120))) << "the hero, dimmed";
    EXPECT_TRUE(colour(at(79, 10), CLEAR)) << "the map beyond ring 4";
    EXPECT_TRUE(colour(at(5, 5), CLEAR)) << "the background fill beyond ring 4";
    EXPECT_TRUE(colour(at(48, 18), CLEAR)) << "a corner of ring 4's image, outside its disc";
    int notHud = 0, dark = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool hud = x >= 100 * S && y < 60 * S;
        if (hud && !grey(p.at(x, y), HUD_GREY, 0)) ++notHud;
        if (!hud && (x < 47 * S || x >= 111 * S || y < 17 * S || y >= 81 * S) && !colour(p.at(x, y), CLEAR))
          ++dark;
      }
    EXPECT_EQ(notHud, 0) << "HUD pixels changed by the light";
    EXPECT_EQ(dark, 0) << "pixels drawn beyond ring 4's image";
  }
}

TEST_F(DarknessWindow, WithTheLightOnTheBoardIsUnchanged) {
  const int W = 640, H = 360, S = 4;
  DarkScene scene({W, H, S, false, false});
  scene.dark.light();
  const Pixels p = drawn(scene, W, H);
  const auto at = [&](int vx, int vy) { return p.at(vx * S + S / 2, vy * S + S / 2); };
  for (auto [x, y] : {std::pair(79, 41), {79, 29}, {79, 21}, {79, 10}, {48, 18}, {150, 80}})
    EXPECT_TRUE(grey(at(x, y), MAP_GREY, 0)) << x << "," << y;
  EXPECT_TRUE(grey(at(83, 55), HERO_GREY, 0));
  EXPECT_TRUE(grey(at(5, 5), FILL_GREY, 0));
  EXPECT_TRUE(grey(at(5, 80), FILL_GREY, 0));
  EXPECT_TRUE(grey(at(120, 20), HUD_GREY, 0));
}

TEST_F(DarknessWindow, AScreenshotThroughThePalette) {
  // The whole window at scale 5: the 8 by 6 map fits and is centred.
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  game.screen = screen;
  pipe->resize(1280, 720, 5);
  pipe->setPalette(Image::load(thePlatform()->assets(), "assets/default_palette.png").value);
  DarkScene scene({1280, 720, 5, false, false});
  EXPECT_EQ(scene.board.cam.x, 64);
  EXPECT_EQ(scene.board.cam.y, 24);
  pipe->draw([&] { scene.mapPass(g()); }, [&] { scene.objectsPass(g()); });
  g().setTarget(nullptr);
  std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
  EXPECT_EQ(g().saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/darkness.png"), "");
  g().endFrame();
}

} // namespace

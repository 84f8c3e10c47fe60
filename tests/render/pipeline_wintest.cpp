// The render pipeline on real GL under the X server: the palette lookup, the
// transition pass, the glitch zones, the grid and the mask, read back from
// the window.
#include "graphics.h"
#include "platform/files.h"
#include "random.h"
#include "shell_fixture.h"
#include "support/gl_window.h"
#include "testpalette.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace platform::gfx;

platform::gl::SdlPlatform* thePlatform() {
  return support::sharedGLWindow(1280, 720, QUORVATH_BINARY_DIR "/render-test-save");
}

testing::AssertionResult near(Rgba8 got, Rgba8 want, int tolerance = 0) {
  const auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
    return testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want (" << int(want.r)
           << ", " << int(want.g) << ", " << int(want.b) << ") within " << tolerance;
  }
  return testing::AssertionSuccess();
}

Rgba8 darker(Rgba8 p, int by) {
  const auto d = [by](uint8_t v) { return uint8_t(std::max(0, int(v) - by)); };
  return {d(p.r), d(p.g), d(p.b), p.a};
}

std::shared_ptr<const Image> greyImage(int w, int h, const std::function<uint8_t(int, int)>& grey) {
  std::vector<Rgba8> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = grey(x, y);
      px[size_t(y) * size_t(w) + size_t(x)] = {v, v, v, 255};
    }
  return Image::fromPixels(w, h, std::move(px));
}

Rgba8 mapped(uint8_t grey) { return testRamp(int(std::lround(grey * 127.0 / 255))); }

class RenderScene : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(thePlatform(), nullptr) << "no window with GL 3.3 core (run under xvfb-run)";
    resetShell();
    screen = std::make_shared<Screen>();
    screen->hideGrid = true;
    game.screen = screen;
  }
  void TearDown() override {
    pipe = nullptr;
    game.graphics.reset();
    resetShell();
  }
  Graphics& g() { return thePlatform()->graphics(); }

  void make(int w, int h, int s) {
    pipe = std::make_unique<GraphicsPipeline>(g(), thePlatform()->assets(), w, h, s);
    pipe->resize(w, h, s);
    pipe->setPalette(testPalette());
  }
  // One frame of the pipeline, read back from the window.
  Pixels frame(const std::function<void()>& draw, const std::string& shot = "") {
    pipe->draw(draw, [] {});
    g().setTarget(nullptr);
    if (!shot.empty()) save(shot);
    return g().readPixels({0, 0, pipe->w, pipe->h});
  }
  void save(const std::string& name) {
    std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
    EXPECT_EQ(g().saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/render_" + name + ".png"), "");
  }

  std::shared_ptr<Screen> screen;
  std::unique_ptr<GraphicsPipeline> pipe;
};

TEST_F(RenderScene, GreysTakeTheirPaletteRows) {
  make(640, 360, 2);
  const uint8_t greys[] = {0, 1, 2, 85, 170, 255};
  const int rows[] = {0, 0, 1, 42, 85, 127};
  auto grey170 = greyImage(10, 10, [](int, int) { return 170; });
  const Pixels p = frame(
      [&] {
        auto& gr = g();
        for (int i = 0; i < 6; ++i) {
          gr.setColor(greys[i], greys[i], greys[i]);
          gr.rectangle(DrawMode::Fill, float(i * 20), 0, 10, 10);
        }
        gr.setColor(510, 510, 510); // tint 2
        gr.draw(*grey170, 120, 0);
        gr.setColor(255, 255, 255);
      },
      "palette");
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(near(p.at(i * 20 + 5, 5), testRamp(rows[i]))) << "grey " << int(greys[i]);
  EXPECT_TRUE(near(p.at(125, 5), testRamp(127))) << "170 under tint 2";
  EXPECT_TRUE(near(p.at(300, 200), Rgba8{0, 0, 0, 255})) << "nothing drawn";
}

TEST_F(RenderScene, FullLevelPassesEveryPixelThrough) {
  const auto checker = [](int x, int y) { return uint8_t((x + y) % 2 ? 170 : 85); };
  for (auto [w, h] : {std::pair{640, 360}, {1280, 720}}) {
    make(w, h, GET_S(w, h));
    auto picture = greyImage(w, h, checker);
    const Pixels p = frame([&] { g().draw(*picture, 0, 0); });
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!near(p.at(x, y), mapped(checker(x, y)))) ++wrong;
    EXPECT_EQ(wrong, 0) << w << "x" << h;
  }

  // Wider than 2048: the pass alone, between two canvases.
  make(640, 360, 2);
  constexpr int W = 2560, H = 1440;
  std::vector<Rgba8> px(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t grey = checker(x, y);
      px[size_t(y) * W + size_t(x)] = {grey, grey, grey, 255};
    }
  auto big = Image::fromPixels(W, H, px);
  auto source = g().newCanvas(W, H).value, target = g().newCanvas(W, H).value;
  ASSERT_TRUE(source && target);
  g().setTarget(source);
  g().clear();
  g().setBlendMode(BlendMode::Replace);
  g().draw(*big, 0, 0);
  g().setBlendMode(BlendMode::Alpha);
  pipe->drawToCanvas(target, *source, pipe->screenshader);
  g().setShader(nullptr);
  g().setBlendMode(BlendMode::Alpha);
  const Pixels out = g().readPixels({0, 0, W, H});
  g().setTarget(nullptr);
  int wrong = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    const Rgba8 want = mapped(px[i].r);
    if (!(out.data[i].r == want.r && out.data[i].g == want.g && out.data[i].b == want.b)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(RenderScene, LevelFourPixelatesIntoBlocksOfTheirCentre) {
  make(640, 360, 2);
  auto picture = greyImage(640, 360, [](int x, int y) { return uint8_t((x / 3 + y / 2) % 256); });
  const auto draw = [&] { g().draw(*picture, 0, 0); };
  const Pixels plain = frame(draw);
  pipe->setDownsampleLevel(4);
  const Pixels blocks = frame(draw, "downsample4");
  int wrong = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const int cx = x / 160 * 160 + 80, cy = std::min(359, y / 160 * 160 + 80);
      if (!near(blocks.at(x, y), plain.at(cx, cy))) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  // The cut-off last row takes the picture's bottom row.
  EXPECT_TRUE(near(blocks.at(10, 350), plain.at(80, 359)));
}

TEST_F(RenderScene, BloomWashesToWhiteAndNoneLeavesThePicture) {
  make(640, 360, 2);
  auto picture = greyImage(640, 360, [](int x, int y) { return uint8_t((x * 7 + y * 3) % 256); });
  const auto draw = [&] { g().draw(*picture, 0, 0); };
  const Pixels plain = frame(draw);
  pipe->setBloom(1);
  const Pixels white = frame(draw, "bloom1");
  pipe->setBloom(0.5);
  const Pixels half = frame(draw, "bloom05");
  pipe->setBloom(0);
  const Pixels back = frame(draw);
  int notWhite = 0, changed = 0, brighter = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      if (!near(white.at(x, y), {255, 255, 255, 255})) ++notWhite;
      if (!near(back.at(x, y), plain.at(x, y))) ++changed;
      // Half way to white at least.
      if (half.at(x, y).r >= 127 && half.at(x, y).g >= 127 && half.at(x, y).b >= 127) ++brighter;
    }
  EXPECT_EQ(notWhite, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(brighter, 640 * 360);
}

TEST_F(RenderScene, GlitchMixesHalfwayInsideTheZonesOnly) {
  make(640, 360, 2);
  auto picture = greyImage(640, 360, [](int, int) { return 170; });
  const auto draw = [&] { g().draw(*picture, 0, 0); };
  pipe->setGlitch(0.5);
  game.random.setSeed(2024);
  pipe->update(1.0 / 60);
  Random again(2024);
  const GlitchZones zones = makeGlitchZones(again, *pipe->palette, 640, 360);
  const Pixels p = frame(draw, "glitch");
  const auto inside = [](const GlitchRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  };
  const Rgba8 base = mapped(170);
  int checkedIn = 0, checkedOut = 0;
  for (int y = 0; y < 360; y += 3)
    for (int x = 0; x < 640; x += 3) {
      // The last rectangle drawn over a pixel gives its zone colour.
      const GlitchRect* top = nullptr;
      for (const auto& r : zones.rects)
        if (inside(r, x, y)) top = &r;
      if (!top) {
        ++checkedOut;
        ASSERT_TRUE(near(p.at(x, y), base)) << x << "," << y;
        continue;
      }
      ++checkedIn;
      const auto half = [](uint8_t a, float b) { return uint8_t(std::lround((a + std::lround(b)) / 2.0)); };
      const Rgba8 want{half(base.r, top->color.r), half(base.g, top->color.g), half(base.b, top->color.b),
                       255};
      ASSERT_TRUE(near(p.at(x, y), want, 1)) << x << "," << y;
    }
  EXPECT_GT(checkedIn, 0);
  EXPECT_GT(checkedOut, 0);
  // Back at 0 the zones are not read.
  pipe->setGlitch(0);
  const Pixels calm = frame(draw);
  EXPECT_TRUE(near(calm.at(zones.rects[2].x, zones.rects[2].y), base));
}

TEST_F(RenderScene, TheGridDarkensTheTopAndLeftOfEveryVirtualPixel) {
  screen->hideGrid = false;
  make(640, 360, 4);
  auto picture = greyImage(640, 360, [](int, int) { return 170; });
  const auto draw = [&] { g().draw(*picture, 0, 0); };
  const Rgba8 base = mapped(170);
  const auto check = [&](const Pixels& p, int s, int by) {
    int wrong = 0;
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool line = x % s == 0 || y % s == 0;
        if (!near(p.at(x, y), line ? darker(base, by) : base, 1)) ++wrong;
      }
    return wrong;
  };
  EXPECT_EQ(check(frame(draw, "grid"), 4, 51), 0);

  game.transition =
      std::make_shared<Transition>(Transition::Kind::downsample, Transition::Mode::on, nullptr, nullptr);
  game.transition->t = 0.5; // A 127
  EXPECT_EQ(check(frame(draw), 4, 25), 0);
  game.transition.reset();

  screen->hideGrid = true;
  EXPECT_EQ(check(frame(draw), 4, 0), 0);

  screen->hideGrid = false;
  pipe->resize(640, 360, 1);
  EXPECT_EQ(check(frame(draw), 1, 51), 0);
}

TEST_F(RenderScene, TheMaskWritesWhiteWhereverAlphaIsAboveZero) {
  make(640, 360, 2);
  auto texels = Image::fromPixels(3, 1, {{90, 20, 30, 0}, {90, 20, 30, 1}, {90, 20, 30, 255}});
  auto c = g().newCanvas(3, 1).value;
  ASSERT_TRUE(c);
  g().setTarget(c);
  g().clear();
  g().setShader(pipe->maskEffect);
  g().setColor(10, 200, 30, 255);
  g().draw(*texels, 0, 0);
  g().setShader(nullptr);
  g().setColor(255, 255, 255);
  Pixels p = g().readPixels({0, 0, 3, 1});
  EXPECT_EQ(p.data[0], (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(p.data[1], (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(p.data[2], (Rgba8{255, 255, 255, 255}));

  // As a stencil: a later fill under "greater than 0" paints only there.
  g().clear();
  g().writeStencil([&] {
    g().setShader(pipe->maskEffect);
    g().draw(*texels, 0, 0);
    g().setShader(nullptr);
  });
  g().setStencilTest(StencilCompare::Greater, 0);
  g().setColor(200, 0, 0);
  g().rectangle(DrawMode::Fill, 0, 0, 3, 1);
  g().clearStencilTest();
  g().setColor(255, 255, 255);
  p = g().readPixels({0, 0, 3, 1});
  g().setTarget(nullptr);
  EXPECT_EQ(p.data[0].a, 0);
  EXPECT_EQ(p.data[1], (Rgba8{200, 0, 0, 255}));
  EXPECT_EQ(p.data[2], (Rgba8{200, 0, 0, 255}));
}

TEST_F(RenderScene, AScreenshotThroughTheDefaultPalette) {
  make(1280, 720, 5);
  screen->hideGrid = false;
  pipe->setPalette(Image::load(thePlatform()->assets(), "assets/default_palette.png").value);
  auto sprite = Image::load(thePlatform()->assets(), "assets/sprites/particle.png").value;
  const std::vector<std::string> sheets = thePlatform()->assets().list("assets/sprites");
  std::shared_ptr<const Image> hero;
  for (const auto& name : sheets)
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png" && name != "particle.png") {
      hero = Image::load(thePlatform()->assets(), "assets/sprites/" + name).value;
      break;
    }
  ASSERT_NE(hero, nullptr);
  const Pixels p = frame(
      [&] {
        auto& gr = g();
        const uint8_t bands[] = {0, 85, 170, 255};
        for (int i = 0; i < 4; ++i) {
          gr.setColor(bands[i], bands[i], bands[i]);
          gr.rectangle(DrawMode::Fill, 0, float(i * 180), 1280, 180);
        }
        gr.setColor(255, 255, 255);
        gr.draw(*hero, 560, 280, 0, 5, 5);
      },
      "default_palette");
  // Four bands of four different colours.
  EXPECT_FALSE(near(p.at(2, 2 + 0 * 180), p.at(2, 2 + 1 * 180), 2));
  EXPECT_FALSE(near(p.at(2, 2 + 1 * 180), p.at(2, 2 + 2 * 180), 2));
  EXPECT_FALSE(near(p.at(2, 2 + 2 * 180), p.at(2, 2 + 3 * 180), 2));
}

// Every pass at once against pictures of the frame saved as fixtures: a
// change to how the passes run must leave each pixel as it was.
TEST_F(RenderScene, EachEffectDrawsItsFixturePixelForPixel) {
  struct Case {
    const char* name;
    double level = 2048, bloom = 0, glitch = 0;
    int grid = -1; // the grid's alpha, or hidden
  };
  const Case cases[] = {
      {"plain"},
      {"downsample4", 4},
      {"bloom05", 2048, 0.5},
      {"glitch05", 2048, 0, 0.5},
      {"grid255", 2048, 0, 0, 255},
      {"grid128", 2048, 0, 0, 128},
      {"bloom05glitch05", 2048, 0.5, 0.5},
      {"downsample4glitch05", 4, 0, 0.5},
  };
  // Flat bands, a ramp through every grey, a half-transparent square and a
  // corner left empty: enough for the blocks, the blur and the zones to show.
  auto picture = greyImage(640, 300, [](int x, int y) {
    if (y < 60) return uint8_t(x * 255 / 639);
    if (y < 180) return uint8_t((x / 40 + y / 40) % 4 * 85);
    return uint8_t((x * 3 + y * 5) % 256);
  });
  const auto draw = [&] {
    g().draw(*picture, 0, 0);
    g().setColor(255, 255, 255, 128);
    g().rectangle(DrawMode::Fill, 100, 120, 200, 120);
    g().setColor(0, 0, 0, 255);
    g().rectangle(DrawMode::Fill, 420, 200, 60, 40);
    g().setColor(255, 255, 255, 255);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make(640, 360, 4);
    pipe->setDownsampleLevel(c.level);
    pipe->setBloom(c.bloom);
    pipe->setGlitch(c.glitch);
    game.random.setSeed(77);
    pipe->update(1.0 / 60);
    screen->hideGrid = c.grid < 0;
    if (c.grid >= 0 && c.grid < 255) {
      game.transition =
          std::make_shared<Transition>(Transition::Kind::downsample, Transition::Mode::on, nullptr, nullptr);
      game.transition->t = (c.grid + 0.5) / 255;
      ASSERT_EQ(gridAlpha(game.transition.get()), c.grid);
    }
    const Pixels got = frame(draw);
    game.transition.reset();
    std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
    const std::string shot =
        QUORVATH_BINARY_DIR "/screenshots/render_fixture_" + std::string(c.name) + ".png";
    stbi_write_png(shot.c_str(), got.width, got.height, 4, got.data.data(), got.width * 4);
    const std::string path = std::string("tests/render/fixtures/") + c.name + ".png";
    auto want = Image::load(platform::AssetTree(QUORVATH_SOURCE_DIR), path);
    if (!want.ok() || want.value->width() != got.width || want.value->height() != got.height) {
      ADD_FAILURE() << path << ": missing or of another size (" << want.error << "); this frame is " << shot;
      continue;
    }
    int wrong = 0;
    std::string first;
    for (int y = 0; y < got.height; ++y)
      for (int x = 0; x < got.width; ++x) {
        const Rgba8 w = want.value->pixel(x, y), p = got.at(x, y);
        if (w.r == p.r && w.g == p.g && w.b == p.b) continue;
        if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y) + " " + near(p, w).message();
      }
    EXPECT_EQ(wrong, 0) << "first at " << first;
  }
}

TEST(GameStart, ABrokenShaderStopsStartUpNamingTheFile) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
  namespace fs = std::filesystem;
  const fs::path root = fs::path(QUORVATH_BINARY_DIR) / "broken-shader-tree";
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path source(QUORVATH_SOURCE_DIR);
  fs::copy(source / "assets", root / "assets", fs::copy_options::recursive);
  fs::copy(source / "icons", root / "icons", fs::copy_options::recursive);
  {
    std::ofstream broken(root / "assets/shaders/screen.shader", std::ios::trunc);
    broken << "uniform float DS_LEVEL;\nvec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {\n"
              "  return texture(tex, uv) * colour;\n}\n";
  }
  fs::create_directories(root / "save");
  const fs::path err = root / "stderr.txt";
  const std::string command = "QUORVATH_BASE='" + root.string() + "' XDG_DATA_HOME='" +
                              (root / "save").string() + "' timeout 30 '" + QUORVATH_BINARY_DIR +
                              "/quorvath' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, 124) << "the game kept running";
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("assets/shaders/screen.shader"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("colour"), std::string::npos) << "the compiler's error line: " << text.str();
  fs::remove_all(root);
}

} // namespace

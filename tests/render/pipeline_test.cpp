// The render pipeline on the recording back end: the frame's passes, the
// grid and its fade, the glitch zones and resizing.
#include "game.h"
#include "graphics.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "platform/temp_dir.h"
#include "random.h"
#include "shell_fixture.h"
#include "testpalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stb_image_write.h>

namespace {

using namespace platform::gfx;
using platform::headless::DrawRecord;
using platform::headless::RecordingGraphics;
using platform::headless::RecordingShader;

struct PipelineTest : ::testing::Test {
  platform::headless::HeadlessPlatform headless{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                platform::SaveFolder("")};
  std::shared_ptr<RecordingGraphics> rec = std::make_shared<RecordingGraphics>(1280, 720);
  GraphicsPipeline* pipeline = nullptr;

  void SetUp() override {
    resetShell();
    platform::set(&headless);
    headless.installGraphics(rec);
    auto made = std::make_unique<GraphicsPipeline>(*rec, headless.assets(), 1280, 720, 5);
    pipeline = made.get();
    game.graphics = std::move(made);
    game.resize(1280, 720);
    rec->forget();
  }
  void TearDown() override {
    resetShell();
    platform::set(nullptr);
  }

  const DrawRecord* gridDraw() const {
    for (const auto& d : rec->draws())
      if (d.texture == pipeline->grid.get()) return &d;
    return nullptr;
  }
  // The grid's alpha in the last frame, or -1 when no grid was drawn.
  int frameGridAlpha() {
    rec->forget();
    game.draw();
    const DrawRecord* d = gridDraw();
    return d ? int(d->color.a) : -1;
  }
  const Texture* lastSent(const Shader& shader, const std::string& uniform) {
    const auto& sent = static_cast<const RecordingShader&>(shader).sent();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->uniform == uniform) return std::get<const Texture*>(it->value);
    return nullptr;
  }
};

// What the pass draws is checked pixel by pixel on GL; here, what the frame
// costs the driver and leaves behind: the screen draws off the window, the
// frame switches render targets only into its canvas and back, and the grid
// is the last thing drawn.
TEST_F(PipelineTest, OneFrameDrawsTheScreenInACanvasThenTheWindow) {
  struct Drawing : RecordingScreen {
    using RecordingScreen::RecordingScreen;
    void draw(DrawLayer layer) override {
      RecordingScreen::draw(layer);
      platform::get().graphics().rectangle(DrawMode::Fill, 0, 0, 10, 10);
    }
  };
  ShellLog log;
  auto screen = std::make_shared<Drawing>(&log, "s");
  game.screen = screen;
  rec->setColor(10, 20, 30, 40);
  rec->translate(7, 9);
  rec->setBlendMode(BlendMode::Subtractive);
  game.draw();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"s.draw map", "s.draw objects"}));

  std::vector<const Canvas*> targets;
  for (const auto& d : rec->draws())
    if (targets.empty() || targets.back() != d.state.target) targets.push_back(d.state.target);
  ASSERT_EQ(targets.size(), 2u);
  ASSERT_NE(targets[0], nullptr);
  EXPECT_EQ(targets[0]->width(), 1280);
  EXPECT_EQ(targets[0]->height(), 720);
  EXPECT_EQ(targets[1], nullptr);
  // The screen's canvas starts each frame transparent.
  ASSERT_FALSE(rec->clears().empty());
  EXPECT_EQ(rec->clears()[0].target, targets[0]);
  EXPECT_EQ(rec->clears()[0].color, (platform::gfx::Color{0, 0, 0, 0}));

  const DrawRecord* grid = gridDraw();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(&rec->last(), grid);
  EXPECT_EQ(grid->state.shader, nullptr);
  EXPECT_EQ(grid->state.blend, BlendMode::Subtractive);
  EXPECT_EQ(grid->bounds(), (platform::headless::Bounds{0, 0, 1280, 720}));
  EXPECT_EQ(grid->quad, (Quad{0, 0, 1280, 720}));
  EXPECT_EQ(pipeline->grid->wrap(), Wrap::Repeat);
  // Whatever the screen left, drawing after the frame blends as usual.
  EXPECT_EQ(rec->blendMode(), BlendMode::Alpha);
  EXPECT_EQ(rec->shader(), nullptr);
  EXPECT_EQ(rec->currentFrameStats().drawCalls, 3) << "the screen, the pass, the grid";
}

// Counts the canvases the pipeline asks for.
class CountingGraphics : public RecordingGraphics {
public:
  using RecordingGraphics::RecordingGraphics;
  int canvases = 0;

protected:
  platform::gfx::Result<Canvas> makeCanvas(int w, int h, Wrap wrap, const std::string& name) override {
    ++canvases;
    return RecordingGraphics::makeCanvas(w, h, wrap, name);
  }
};

TEST_F(PipelineTest, ConstructionSendsTheRestingValuesAndTheGridWaitsForResize) {
  CountingGraphics counting(1280, 720);
  GraphicsPipeline fresh(counting, headless.assets(), 640, 360, 2);
  EXPECT_EQ(fresh.grid, nullptr);
  const auto& sent = fresh.screenshader->values();
  EXPECT_EQ(std::get<float>(sent.at("GLITCH")), 0.f);
  EXPECT_EQ(std::get<std::shared_ptr<const Texture>>(sent.at("GLITCHZONES")).get(), fresh.glitchCanvas.get());
  EXPECT_EQ(std::get<std::shared_ptr<const Texture>>(sent.at("COLOR_PALETTE")).get(), fresh.palette.get());
  EXPECT_EQ(fresh.palette->name(), "assets/shaders/palette.png");
  EXPECT_EQ(std::get<float>(sent.at("DS_LEVEL")), 2048.f);
  EXPECT_EQ(std::get<float>(sent.at("BLOOM")), 0.f);
  EXPECT_EQ(fresh.downsampleLevel, 2048);
  EXPECT_EQ(fresh.canvas->width(), 640);
  EXPECT_EQ(fresh.canvas->height(), 360);
  ASSERT_NE(fresh.maskEffect, nullptr);
  // A draw before any resize draws no grid.
  counting.forget();
  fresh.draw([] {}, [] {});
  for (const auto& d : counting.draws())
    EXPECT_NE(d.state.blend, BlendMode::Subtractive);

  // The screen's canvas and the zones', made once: the first resize to the
  // same size, or a new scale alone, keeps them.
  EXPECT_EQ(counting.canvases, 2);
  const auto canvas = fresh.canvas;
  fresh.resize(640, 360, 2);
  fresh.resize(640, 360, 3);
  EXPECT_EQ(counting.canvases, 2);
  EXPECT_EQ(fresh.canvas, canvas);
  EXPECT_EQ(fresh.grid->width(), 3);
}

TEST_F(PipelineTest, GridAlphaFollowsTheTransition) {
  struct Case {
    std::optional<Transition::Mode> mode;
    double t;
    int alpha;
  };
  const Case cases[] = {
      {std::nullopt, 0, 255},         {Transition::Mode::on, 0, 0},     {Transition::Mode::on, 0.5, 127},
      {Transition::Mode::on, 1, 255}, {Transition::Mode::off, 0, 255},  {Transition::Mode::off, 0.5, 127},
      {Transition::Mode::off, 1, 0},  {Transition::Mode::on, 1.3, 255}, {Transition::Mode::off, -0.2, 255},
  };
  for (const auto& c : cases) {
    if (c.mode) {
      game.transition = std::make_shared<Transition>(Transition::Kind::downsample, *c.mode, nullptr, nullptr);
      game.transition->t = c.t;
    } else {
      game.transition.reset();
    }
    EXPECT_EQ(frameGridAlpha(), c.alpha) << "t " << c.t;
  }
}

TEST_F(PipelineTest, ADownsampleSwitchFadesTheGridOutThenIn) {
  ShellLog log;
  auto first = std::make_shared<RecordingScreen>(&log, "first");
  auto second = std::make_shared<RecordingScreen>(&log, "second");
  game.screen = first;
  game.setScreen(second);
  std::vector<int> hiding, showing;
  for (int frame = 0; frame < 200 && (game.transition || game.screen != second); ++frame) {
    game.update(1.0 / 64);
    const bool hidingNow = game.screen == first;
    const int a = frameGridAlpha();
    if (game.transition) (hidingNow ? hiding : showing).push_back(a);
  }
  ASSERT_EQ(game.screen, second);
  ASSERT_GT(hiding.size(), 10u);
  ASSERT_GT(showing.size(), 10u);
  EXPECT_GT(hiding.front(), 240);
  EXPECT_LT(hiding.back(), 16);
  EXPECT_LT(showing.front(), 16);
  EXPECT_GT(showing.back(), 240);
  EXPECT_TRUE(std::is_sorted(hiding.rbegin(), hiding.rend()));
  EXPECT_TRUE(std::is_sorted(showing.begin(), showing.end()));
  EXPECT_EQ(frameGridAlpha(), 255);

  second->hideGrid = true;
  EXPECT_EQ(frameGridAlpha(), -1);
}

TEST(GridCell, TopRowAndLeftColumnAreFaintWhite) {
  const Rgba8 line{255, 255, 255, 51}, clear{0, 0, 0, 0};
  for (int s : {1, 2, 5}) {
    const auto pixels = gridCellPixels(s);
    ASSERT_EQ(pixels.size(), size_t(s * s));
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x)
        EXPECT_EQ(pixels[size_t(y * s + x)], (x == 0 || y == 0) ? line : clear) << s << ": " << x << "," << y;
  }
}

TEST_F(PipelineTest, ResizeRebuildsTheTargetsAndResendsTheZones) {
  auto oldZones = pipeline->glitchCanvas;
  game.resize(640, 360);
  EXPECT_EQ(pipeline->canvas->width(), 640);
  EXPECT_EQ(pipeline->canvas->height(), 360);
  EXPECT_EQ(pipeline->glitchCanvas->width(), 640);
  EXPECT_NE(pipeline->glitchCanvas, oldZones);
  EXPECT_EQ(lastSent(*pipeline->screenshader, "GLITCHZONES"), pipeline->glitchCanvas.get());
  EXPECT_EQ(pipeline->grid->width(), 2);
  EXPECT_EQ(pipeline->gridQuad, (Quad{0, 0, 640, 360}));

  // A minimised window: nothing changes.
  auto canvas = pipeline->canvas, zones = pipeline->glitchCanvas;
  auto grid = pipeline->grid;
  for (auto [w, h] : {std::pair{0, 360}, {640, 0}, {-5, -5}}) {
    pipeline->resize(w, h, 1);
    EXPECT_EQ(pipeline->canvas, canvas);
    EXPECT_EQ(pipeline->glitchCanvas, zones);
    EXPECT_EQ(pipeline->grid, grid);
    EXPECT_EQ(pipeline->w, 640);
    EXPECT_EQ(pipeline->h, 360);
  }
  rec->forget();
  pipeline->setGlitch(0.5);
  pipeline->update(1.0 / 60);
  game.draw();
  EXPECT_FALSE(rec->draws().empty());
}

TEST_F(PipelineTest, ZonesAreRedrawnOnlyWhileGlitchingAndFillTheWindow) {
  pipeline->setPalette(testPalette());
  pipeline->update(1.0 / 60);
  EXPECT_TRUE(rec->draws().empty());
  EXPECT_TRUE(rec->clears().empty());

  game.resize(640, 360);
  pipeline->setGlitch(0.5);
  rec->forget();
  pipeline->update(1.0 / 60);
  auto rects = rec->drawsOf(DrawKind::Rectangle);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0]->state.target, pipeline->glitchCanvas.get());
  EXPECT_EQ(rects[0]->bounds(), (platform::headless::Bounds{0, 0, 640, 360}));
  EXPECT_EQ(rects[0]->color, (platform::gfx::Color{0, 0, 0, 255}));
  EXPECT_EQ(rec->target(), nullptr);
  EXPECT_EQ(lastSent(*pipeline->screenshader, "GLITCHZONES"), pipeline->glitchCanvas.get());

  // The drawn rectangles are the plain function's for the same seed.
  game.random.setSeed(99);
  rec->forget();
  pipeline->update(1.0 / 60);
  Random again(99);
  const GlitchZones zones = makeGlitchZones(again, *pipeline->palette, 640, 360);
  rects = rec->drawsOf(DrawKind::Rectangle);
  ASSERT_EQ(rects.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    const auto& r = zones.rects[i];
    EXPECT_EQ(rects[i + 1]->bounds(),
              (platform::headless::Bounds{float(r.x), float(r.y), float(r.x + r.w), float(r.y + r.h)}));
    EXPECT_EQ(rects[i + 1]->color, r.color);
  }

  pipeline->setGlitch(0);
  rec->forget();
  pipeline->update(1.0 / 60);
  EXPECT_TRUE(rec->draws().empty());
}

TEST(GlitchZones, SeededZonesStayInTheirRangesWithJitteredPaletteColours) {
  const auto palette = testPalette();
  for (auto [w, h] : {std::pair{1280, 720}, {640, 360}, {1, 1}, {1, 200}, {3, 2}}) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      Random random(seed);
      const GlitchZones z = makeGlitchZones(random, *palette, w, h);
      EXPECT_EQ(z.ground, (platform::gfx::Color{0, 0, 0, 255}));
      const int xHi = std::max(1, int(std::floor(w - w / 4.0))),
                yHi = std::max(1, int(std::floor(h - h / 4.0)));
      for (const auto& r : z.rects) {
        ASSERT_GE(r.x, 1);
        ASSERT_LE(r.x, xHi);
        ASSERT_GE(r.y, 1);
        ASSERT_LE(r.y, yHi);
        ASSERT_GE(r.w, 1);
        ASSERT_LE(r.w, w);
        ASSERT_GE(r.h, 1);
        ASSERT_LE(r.h, h);
        EXPECT_EQ(r.color.a, 255);
        // Some row of column 32, each channel scaled by one factor in 0.8..1.2, clamped.
        bool found = false;
        for (int row = 0; row < 128 && !found; ++row) {
          const Rgba8 p = testGlitchColour(row);
          for (double f = 0.8; f <= 1.2 && !found; f += 1.0 / 4096) {
            const auto ch = [f](uint8_t v) { return std::min(255.0, v * f); };
            found = std::abs(ch(p.r) - r.color.r) < 0.2 && std::abs(ch(p.g) - r.color.g) < 0.2 &&
                    std::abs(ch(p.b) - r.color.b) < 0.2;
          }
        }
        EXPECT_TRUE(found) << r.color.r << " " << r.color.g << " " << r.color.b;
      }
    }
  }
  // The same seed gives the same frame.
  Random a(7), b(7);
  const auto z1 = makeGlitchZones(a, *palette, 640, 360), z2 = makeGlitchZones(b, *palette, 640, 360);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(z1.rects[i].x, z2.rects[i].x);
    EXPECT_EQ(z1.rects[i].color, z2.rects[i].color);
  }
}

TEST(PipelineStart, AMissingShaderFileIsNamed) {
  const auto root = std::filesystem::temp_directory_path() / "quorvath-missing-shader";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "assets/shaders");
  std::filesystem::copy_file(std::string(QUORVATH_SOURCE_DIR) + "/assets/shaders/palette.png",
                             root / "assets/shaders/palette.png");
  RecordingGraphics rec;
  const platform::AssetTree tree(root.string());
  try {
    GraphicsPipeline p(rec, tree, 1280, 720, 5);
    ADD_FAILURE() << "made without its shader";
  } catch (const platform::EssentialFileError& e) {
    EXPECT_NE(std::string(e.what()).find("assets/shaders/screen.shader"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(root);
}

} // namespace

namespace {

// A hiding transition replaced by one of another kind leaves no effect behind.
TEST(ReplacedTransition, PutsItsEffectBackAtRest) {
  struct Case {
    std::string first, second;
  };
  for (const Case& c : {Case{"downsample", "bloom"}, Case{"downsample", "nothing"},
                        Case{"bloom", "downsample"}, Case{"glitch", "nothing"}}) {
    resetShell();
    ShellLog log;
    auto pipe = std::make_unique<RecordingPipeline>(&log);
    auto* rec = pipe.get();
    game.graphics = std::move(pipe);
    game.screen = std::make_shared<RecordingScreen>(&log, "a");
    game.setScreen(std::make_shared<RecordingScreen>(&log, "b"), c.first);
    for (int i = 0; i < 5; ++i)
      game.update(1.0 / 64);
    auto last = std::make_shared<RecordingScreen>(&log, "c");
    game.setScreen(last, c.second);
    for (int i = 0; i < 200 && (game.transition || game.screen != last); ++i)
      game.update(1.0 / 64);
    ASSERT_EQ(game.screen, last) << c.first << " then " << c.second;
    const std::string what = c.first + " then " + c.second;
    if (!rec->levels.empty()) {
      EXPECT_EQ(rec->levels.back(), 2048) << what;
    }
    if (!rec->blooms.empty()) {
      EXPECT_EQ(rec->blooms.back(), 0) << what;
    }
    if (!rec->glitches.empty()) {
      EXPECT_EQ(rec->glitches.back(), 0) << what;
    }
  }
  resetShell();
}

} // namespace

namespace {

// A palette the start-up cannot draw with stops it, naming the file.
TEST(PipelineStart, ABrokenPaletteIsNamedWithItsFault) {
  TempDir dir;
  std::filesystem::create_directories(dir / "assets/shaders");
  const auto writePng = [&](int w, int h) {
    const std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 128);
    ASSERT_TRUE(stbi_write_png((dir / "assets/shaders/palette.png").c_str(), w, h, 4, rgba.data(), w * 4));
  };
  const auto writeBytes = [&](const std::string& bytes) {
    std::ofstream(dir / "assets/shaders/palette.png", std::ios::binary) << bytes;
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string error;
  };
  const Case cases[] = {
      {"missing", [] {}, "assets/shaders/palette.png: image not found"},
      {"random bytes", [&] { writeBytes("\x89PNG but then nothing that decodes"); },
       "assets/shaders/palette.png: not an image that can be decoded"},
      {"one pixel", [&] { writePng(1, 1); },
       "assets/shaders/palette.png: is 1 x 1, a palette needs at least 33 x 128"},
      {"too few rows", [&] { writePng(33, 10); },
       "assets/shaders/palette.png: is 33 x 10, a palette needs at least 33 x 128"},
  };
  const platform::AssetTree tree(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "assets/shaders/palette.png");
    c.make();
    try {
      loadPalette(tree, "assets/shaders/palette.png");
      ADD_FAILURE() << "accepted";
    } catch (const platform::EssentialFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  writePng(33, 128);
  EXPECT_EQ(loadPalette(tree, "assets/shaders/palette.png")->height(), 128);
}

} // namespace

// The dark stage's light on the drawing recorder: the flicker, the spell of
// light, the order of the stencil masks and rings, and where they land.
#include "camera_fixture.h"
#include "game.h"
#include "screens/gamescreen/darkness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::gfx;
using platform::headless::DrawRecord;

constexpr double DT = 1.0 / 64;

struct DarknessTest : ::testing::Test {
  DrawingEnv env;
  CameraStage stage;
  Darkness dark;
  const DarknessView view{3, 4, 0, 0, 5};

  void updates(int n) {
    for (int i = 0; i < n; ++i)
      dark.update(DT, stage);
  }
  // The draws and stencil writes of one predraw and one draw.
  std::pair<size_t, int> drawnWork() {
    env.rec->forget();
    dark.predraw(*env.rec, view);
    dark.draw(*env.rec, view);
    return {env.rec->draws().size(), env.rec->stencilWrites()};
  }
};

TEST_F(DarknessTest, FlickerRedrawsTheFactorsEveryTenthOfASecond) {
  struct Case {
    double u, c1, c2, c3;
  };
  const Case cases[] = {
      {0, 0.35, 0.385, 0.5005}, {0.5, 0.675, 0.7425, 0.96525},
      {0.6, 0.74, 0.814, 1}, // c3 clamped: 1.3 * 0.814 > 1
      {0.9, 0.935, 1, 1},    // c2 clamped: 1.1 * 0.935 > 1
      {0.999, 0.99935, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    Darkness d;
    stage.randomsTaken = 0;
    stage.randoms = {c.u, 0.25};
    // Before the first flicker the factors are at the top.
    for (int i = 0; i < 6; ++i)
      d.update(DT, stage);
    EXPECT_EQ(stage.randomsTaken, 0);
    EXPECT_EQ(d.c1, 1);
    EXPECT_EQ(d.c2, 1);
    EXPECT_EQ(d.c3, 1);
    EXPECT_EQ(d.darkT, 6 * 10 * DT);
    // The seventh update passes 1.
    d.update(DT, stage);
    EXPECT_EQ(stage.randomsTaken, 1);
    EXPECT_EQ(d.darkT, 0);
    EXPECT_NEAR(d.c1, c.c1, 1e-12);
    EXPECT_NEAR(d.c2, c.c2, 1e-12);
    EXPECT_NEAR(d.c3, c.c3, 1e-12);
    // And again seven updates later.
    for (int i = 0; i < 6; ++i)
      d.update(DT, stage);
    EXPECT_EQ(stage.randomsTaken, 1);
    d.update(DT, stage);
    EXPECT_EQ(stage.randomsTaken, 2);
    EXPECT_NEAR(d.c1, 0.35 + 0.65 * 0.25, 1e-12);
  }
}

TEST_F(DarknessTest, LightFreezesTheFlickerForSixAndAHalfSeconds) {
  stage.randoms = {0.5};
  updates(10); // one flicker, then darkT at 3 tenths of a tick
  const double darkT = dark.darkT, c1 = dark.c1, c2 = dark.c2, c3 = dark.c3;
  ASSERT_EQ(darkT, 3 * 10 * DT);
  ASSERT_NE(c1, 1);

  dark.light();
  // 6.5 s is 416 updates of a sixty-fourth; the last brings it to 0.
  for (int i = 0; i < 415; ++i) {
    dark.update(DT, stage);
    ASSERT_TRUE(dark.lit()) << i;
  }
  EXPECT_EQ(dark.darkT, darkT);
  EXPECT_EQ(dark.c1, c1);
  EXPECT_EQ(dark.c2, c2);
  EXPECT_EQ(dark.c3, c3);
  EXPECT_EQ(stage.randomsTaken, 1);
  EXPECT_EQ(drawnWork(), std::pair(size_t(0), 0));
  EXPECT_FALSE(env.rec->stencilTest().has_value());

  dark.update(DT, stage);
  EXPECT_FALSE(dark.lit()) << "at 0 the light is gone";
  EXPECT_EQ(dark.darkT, darkT);
  dark.update(DT, stage);
  EXPECT_EQ(dark.darkT, darkT + 10 * DT) << "the flicker resumes";
  EXPECT_EQ(drawnWork(), std::pair(size_t(7), 3));

  // Past 0 too; and a second light restarts the time.
  dark.lightT = 0.01;
  dark.update(DT, stage);
  EXPECT_FALSE(dark.lit());
  dark.light();
  updates(100);
  dark.light();
  EXPECT_EQ(dark.lightT, 6.5);
}

// One recorded draw: the ring it shows, mask or picture, and for pictures
// the colour and the test in force.
struct Drawn {
  int ring;
  bool mask;
  Color color;
  std::optional<StencilTest> test;
};

TEST_F(DarknessTest, PredrawAndDrawMaskAndShadeInOrder) {
  dark.c1 = 0.5;
  dark.c2 = 0.75;
  dark.c3 = 0.875;
  env.rec->setColor(1, 2, 3, 4);
  dark.predraw(*env.rec, view);
  EXPECT_EQ(env.rec->stencilTest(), (StencilTest{StencilCompare::Greater, 0}));
  dark.draw(*env.rec, view);
  EXPECT_EQ(env.rec->stencilTest(), (StencilTest{StencilCompare::Equal, 0}));
  EXPECT_EQ(env.rec->stencilWrites(), 3);
  env.rec->endFrame();
  EXPECT_EQ(env.rec->lastFrameStats().stencilWrites, 3) << "the frame counts its stencil writes";

  const auto ringOf = [&](const DrawRecord& d) {
    for (int n = 2; n <= 4; ++n)
      if (d.texture == dark.circles[size_t(n - 2)].get()) return n;
    return 0;
  };
  const StencilTest greater{StencilCompare::Greater, 0}, equal{StencilCompare::Equal, 0};
  const std::vector<Drawn> want = {
      {4, true, {}, {}},
      {2, false, {10, 10, 10, 60}, greater},
      {2, false, {10, 10, 10, 60}, greater},
      {2, true, {}, {}},
      {3, false, {5, 5, 5, 135}, equal},
      {3, true, {}, {}},
      {4, false, {3, 3, 3, 201.25}, equal},
  };
  const auto& draws = env.rec->draws();
  ASSERT_EQ(draws.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const DrawRecord& d = draws[i];
    EXPECT_EQ(ringOf(d), want[i].ring);
    EXPECT_EQ(d.state.writingStencil, want[i].mask);
    if (want[i].mask) {
      EXPECT_EQ(d.state.shader, env.pipeline->maskEffect.get());
    } else {
      EXPECT_EQ(d.state.shader, nullptr);
      EXPECT_EQ(d.color, want[i].color);
      EXPECT_EQ(d.state.stencilTest, want[i].test);
    }
  }
  // The caller's colour, transform and shader are left as they were.
  EXPECT_EQ(env.rec->color(), (Color{1, 2, 3, 4}));
  EXPECT_EQ(env.rec->transform().a, 1);
  EXPECT_EQ(env.rec->transform().tx, 0);
  EXPECT_EQ(env.rec->shader(), nullptr);
}

TEST_F(DarknessTest, RingsSitOnTheHerosHeadAtTheFlooredCamera) {
  struct Case {
    const char* name;
    DarknessView view;
    int ring;
    int x, y; // top-left, virtual pixels
  };
  const Case cases[] = {
      {"ring 2 on a whole cell", {3, 4, 0, 0, 5}, 2, 39, 48},
      {"ring 3 on a whole cell", {3, 4, 0, 0, 5}, 3, 31, 40},
      {"ring 4 on a whole cell", {3, 4, 0, 0, 5}, 4, 23, 32},
      {"a hero between cells", {3.5, 4.25, 0, 0, 5}, 2, 47, 52},
      // Unfloored, the camera would give (29, 51).
      {"a gliding camera", {3, 4.046875, -10.5, 2.5, 5}, 2, 28, 50},
      {"a zoomed board", {6.25, 2, -20.75, 3.5, 3}, 4, 54, 3},
      {"past the top-left corner", {0, 0, 0, 0, 2}, 3, -17, -24},
      {"both fractional at scale 3", {3.75, 4, -0.25, -0.5, 3}, 3, 42, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool mask : {false, true}) {
      env.rec->forget();
      dark.drawCircle(c.ring, mask, *env.rec, c.view);
      ASSERT_EQ(env.rec->draws().size(), 1u);
      const auto b = env.rec->last().bounds();
      const float s = float(c.view.scale), size = float(16 * c.ring);
      EXPECT_EQ(b, (platform::headless::Bounds{c.x * s, c.y * s, (c.x + size) * s, (c.y + size) * s}));
    }
  }
}

// A pipeline with no mask shader, as a stand-in is.
struct StandInPipeline : RenderPipeline {
  void update(double) override {}
  void draw(const std::function<void()>& background, const std::function<void()>& foreground) override {
    background();
    foreground();
  }
  void resize(int, int, int) override {}
  void setPalette(std::shared_ptr<const Image>) override {}
  void setDownsampleLevel(double) override {}
  void setBloom(double) override {}
  void setGlitch(double) override {}
};

TEST_F(DarknessTest, MasksUseThePipelinesShaderOrTheImagesRectangle) {
  ASSERT_NE(env.pipeline->maskEffect, nullptr);
  EXPECT_EQ(game.graphics->maskShader(), env.pipeline->maskEffect);

  game.graphics = std::make_unique<StandInPipeline>();
  EXPECT_EQ(game.graphics->maskShader(), nullptr);
  env.rec->forget();
  dark.predraw(*env.rec, view);
  dark.draw(*env.rec, view);
  ASSERT_EQ(env.rec->draws().size(), 7u);
  EXPECT_EQ(env.rec->stencilWrites(), 3);
  for (size_t i : {0u, 3u, 5u}) {
    EXPECT_TRUE(env.rec->draws()[i].state.writingStencil) << i;
    EXPECT_EQ(env.rec->draws()[i].state.shader, nullptr) << i;
  }
}

TEST_F(DarknessTest, RingImagesAreTheShippedDiscs) {
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const Image& img = *dark.circles[size_t(n - 2)];
    ASSERT_EQ(img.width(), 16 * n);
    ASSERT_EQ(img.height(), 16 * n);
    // Filled and hard edged: the centre and the edges' middles opaque
    // white, the corners clear, nothing in between.
    const int m = 8 * n;
    for (auto [x, y] : {std::pair(m, m), {0, m}, {m, 0}, {16 * n - 1, m}, {m, 16 * n - 1}})
      EXPECT_EQ(img.pixel(x, y), (Rgba8{255, 255, 255, 255})) << x << "," << y;
    EXPECT_EQ(img.pixel(0, 0).a, 0);
    for (const Rgba8& p : img.pixels())
      EXPECT_TRUE(p.a == 0 || p == (Rgba8{255, 255, 255, 255}));
  }
}

} // namespace

// The screen-space dust set: its advance, its compaction, its drawing on the
// virtual pixel grid, and its place in the shell's frame.
#include "agents/particle.h"

#include "game.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "platform/platform.h"
#include "random.h"

#include <gtest/gtest.h>

namespace {

struct SetFixture : ::testing::Test {
  platform::headless::HeadlessPlatform host{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder("")};
  std::shared_ptr<platform::headless::RecordingGraphics> g =
      std::make_shared<platform::headless::RecordingGraphics>();
  Random random{11};
  SetFixture() {
    host.installGraphics(g);
    platform::set(&host);
    game.s = 1;
  }
  ~SetFixture() override {
    game.s = 1;
    platform::set(nullptr);
  }
  std::vector<const platform::headless::DrawRecord*> dots() const {
    std::vector<const platform::headless::DrawRecord*> out;
    for (const auto& d : g->draws())
      if (d.texture == particleImage().get()) out.push_back(&d);
    return out;
  }
};

} // namespace

TEST_F(SetFixture, OneAdvanceMovesClockGreyPositionThenSpeed) {
  ParticleSet set(random);
  auto burst = set.dig(100, 50, 0, 4);
  ASSERT_EQ(burst->particles.size(), 2u);
  for (const DustParticle& p : burst->particles) {
    EXPECT_EQ(p.x, 100); // dX 0: both on the same column
    EXPECT_GE(p.y, 46);
    EXPECT_LE(p.y, 54);
    EXPECT_GE(p.life, 10);
    EXPECT_LE(p.life, 20);
    EXPECT_EQ(p.c, 0);
  }
  const DustParticle before = burst->particles[0];
  const double dt = 1.0 / 64;
  set.update(dt);
  const DustParticle& p = burst->particles[0];
  EXPECT_DOUBLE_EQ(p.t, 40 * dt);
  EXPECT_DOUBLE_EQ(p.c, 80 + 160 * (40 * dt) / p.life);
  EXPECT_DOUBLE_EQ(p.x, before.x + before.vx * dt);
  EXPECT_DOUBLE_EQ(p.y, before.y + before.vy * dt); // moved before gravity
  EXPECT_DOUBLE_EQ(p.vy, before.vy + 100 * dt);
}

TEST_F(SetFixture, FinishedParticlesAndEffectsGoExactlyAndTheRestKeepOrder) {
  ParticleSet set(random);
  auto a = set.dig(0, 0, 10, 10);
  auto b = set.dig(50, 0, 10, 10);
  auto c = set.dig(90, 0, 10, 10);
  for (auto* p : {&a->particles[0], &a->particles[1], &c->particles[0], &c->particles[1]})
    p->life = 1;
  b->particles[0].life = 1; // one of b's goes; b stays
  b->particles[1].life = 15;
  set.update(0.03); // t 1.2
  ASSERT_EQ(set.set.size(), 1u);
  EXPECT_EQ(set.set[0], b);
  EXPECT_EQ(b->particles.size(), 1u);
  EXPECT_EQ(b->particles[0].life, 15);
  EXPECT_TRUE(a->particles.empty()); // the handle outlives the list's compaction
}

TEST_F(SetFixture, NoParticleIsEverDrawnPastGrey240) {
  ParticleSet set(random);
  for (int i = 0; i < 20; ++i)
    set.dig(30, 30, 5, 5);
  for (int f = 0; f < 64; ++f) {
    set.update(1.0 / 64);
    g->forget();
    set.draw();
    for (const auto* d : dots())
      EXPECT_LE(d->color.r, 240);
  }
  EXPECT_TRUE(set.set.empty());
}

TEST_F(SetFixture, DrawnOnTheVirtualPixelGridInGreyThenWhite) {
  ParticleSet set(random);
  auto burst = set.dig(0, 0, 0, 0);
  burst->particles[0].x = 13.7;
  burst->particles[0].y = -0.5;
  burst->particles[0].c = 99;
  burst->particles[1].x = -3;
  game.s = 5;
  g->push();
  g->scale(5, 5);
  set.draw();
  g->pop();
  const auto d = dots();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]->bounds().x0, 10); // window pixel 10
  EXPECT_EQ(d[0]->bounds().y0, -5); // floored below 0 too
  EXPECT_EQ(d[0]->bounds().x1, 15); // one virtual pixel
  EXPECT_EQ(d[0]->color, (platform::gfx::Color{99, 99, 99, 255}));
  EXPECT_EQ(d[1]->bounds().x0, -5);
  EXPECT_EQ(g->color(), platform::gfx::Color{});
}

// A dig made during a frame's update draws once, black, before its first
// advance: the set advances before the screen's update makes it.
TEST_F(SetFixture, ADigMadeAfterTheAdvanceShowsBlackForOneFrame) {
  ParticleSet set(random);
  set.update(1.0 / 64);
  set.dig(20, 20, 2, 2);
  set.draw();
  const auto d = dots();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]->color.r, 0);
  g->forget();
  set.update(1.0 / 64);
  set.draw();
  EXPECT_GE(dots()[0]->color.r, 80);
}

// The landed heroes drive a real camera through their stage: knocked out,
// they hold it on a fixed point and shake it; teleporting, it follows the
// flux at speed 18, then the hero at 4.
#include "agents/character.h"
#include "screens/gamescreen/camera.h"
#include "states/teleportstate.h"
#include "support/stage_env.h"

#include <gtest/gtest.h>

namespace {

// The recording stage, forwarding the camera calls to a camera as the stage
// screen does; s0 is k times the window scale.
struct FollowingStage : RecStage {
  using RecStage::RecStage;
  Camera camera;
  double s0 = 5;
  void cameraFollow(PieceId id) override {
    RecStage::cameraFollow(id);
    camera.follow(id);
  }
  void cameraLookAt(double x, double y) override {
    RecStage::cameraLookAt(x, y);
    camera.lookAt(x, y);
  }
  void cameraShake(double m) override {
    RecStage::cameraShake(m);
    camera.shake(s0, m);
  }
};

const CameraView VIEW{1280, 720, 5, false, false};

struct HeroCamera : ::testing::Test {
  StageEnv env{20, 9};
  FollowingStage stage{&env.log};
  Camera& cam = stage.camera;
  void SetUp() override { env.board->setStage(stage); }
};

TEST_F(HeroCamera, HeroIntoHeroLooksAtTheAttackerAndShakes) {
  const PieceId tim = env.hero("tim", 2, 2);
  const PieceId jess = env.hero("jess", 3, 2);
  cam.follow(jess);
  cam.x = 40;
  env.board->piece(tim).attack(jess, std::nullopt);

  const auto* point = std::get_if<Camera::FixedPoint>(&cam.target);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->x, 2);
  EXPECT_EQ(point->y, 2);
  ASSERT_TRUE(cam.offset.has_value());
  const auto& shake = std::get<Camera::Shake>(*cam.offset);
  EXPECT_EQ(shake.s0, 5);
  EXPECT_EQ(shake.multiplier, 1);
  EXPECT_EQ(cam.getSpeed(*env.board), 18);

  // It glides to the point, then shakes about it.
  stage.randoms.assign(8, 0.5);
  stage.randoms[3] = 0;
  cam.update(1.0 / 16, *env.board, VIEW);
  EXPECT_NEAR(cam.getX(), -32 + 0.45 * 1280 / 5, 1e-9);
  cam.update(1.0 / 16, *env.board, VIEW);
  EXPECT_NEAR(cam.getY(), -32 + 0.55 * 720 / 5 - 0.5 * 2.5, 1e-9);
  EXPECT_EQ(stage.randomsTaken, 8);
}

TEST_F(HeroCamera, ATeleportFollowsTheFluxThenTheHero) {
  const PieceId hero = env.hero("tim", 1, 1);
  cam.follow(hero);
  stage.randoms.assign(20, 0.5);
  Piece& h = env.board->piece(hero);
  h.state = std::make_shared<TeleportState>(h, 5, 4, Nothing{});
  const PieceId appearing = std::static_pointer_cast<TeleportState>(h.state.share())->appearing;

  EXPECT_EQ(std::get<PieceId>(cam.target), appearing);
  EXPECT_EQ(env.board->piece(appearing).type, PieceType::flux);
  EXPECT_EQ(cam.getSpeed(*env.board), 18);
  cam.update(1.0 / 16, *env.board, VIEW);
  EXPECT_NEAR(cam.getX(), -5 * 16 + 0.45 * 1280 / 5, 1e-9) << "the flux stands where the hero arrives";

  env.frames(2, 0.3);
  EXPECT_EQ(std::get<PieceId>(cam.target), hero);
  EXPECT_EQ(cam.getSpeed(*env.board), 4);
  EXPECT_EQ(h.x, 5);
}

} // namespace

// The checkpoint copies the camera and the darkness by value with a cloned
// board: the copies play on alike, apart from their originals, and the
// copy's camera follows the copy's own hero.
#include "camera_fixture.h"
#include "screens/gamescreen/darkness.h"

#include <gtest/gtest.h>

namespace {

constexpr double DT = 1.0 / 64;

TEST(StageCopy, CameraAndDarknessPlayOnAloneAndAlike) {
  DrawingEnv env;
  CameraBoard b(20, 9);
  const PieceId hero = b.add(3, 4);
  Camera& cam = b.stage.camera;
  for (int i = 0; i < 64; ++i)
    b.stage.randoms.push_back((i * 7 % 13) / 13.0);
  cam.follow(hero);
  cam.update(DT, *b.board, desktopView());
  cam.shake(5, 2);
  cam.update(DT, *b.board, desktopView());
  cam.update(DT, *b.board, desktopView());
  Darkness dark;
  dark.light();
  for (int i = 0; i < 10; ++i)
    dark.update(DT, b.stage);

  // The copy: the stage with its camera and chance, the board cloned onto
  // it, the darkness copied.
  CameraStage copyStage = b.stage;
  std::unique_ptr<Board> copyBoard = b.board->clone(copyStage);
  Darkness copyDark = dark;
  Camera& copyCam = copyStage.camera;
  EXPECT_EQ(copyCam.dump(), cam.dump());
  EXPECT_EQ(copyDark.dump(), dark.dump());
  EXPECT_EQ(copyDark.circles, dark.circles) << "the images are shared";

  const auto advance = [](Camera& c, Darkness& d, Board& board, CameraStage& stage) {
    for (int i = 0; i < 5; ++i) {
      c.update(DT, board, desktopView());
      d.update(DT, stage);
    }
  };
  advance(cam, dark, *b.board, b.stage);
  advance(copyCam, copyDark, *copyBoard, copyStage);
  EXPECT_EQ(copyCam.dump(), cam.dump());
  EXPECT_EQ(copyDark.dump(), dark.dump());
  ASSERT_TRUE(copyCam.offset.has_value()) << "still mid-shake";

  // Changing the original leaves the copy alone.
  const std::string camBefore = copyCam.dump(), darkBefore = copyDark.dump();
  b.at(hero).x = 9;
  cam.hit(5, *b.board);
  cam.update(0.25, *b.board, desktopView());
  dark.lightT.reset();
  dark.update(DT, b.stage);
  EXPECT_EQ(copyCam.dump(), camBefore);
  EXPECT_EQ(copyDark.dump(), darkBefore);

  // The copy's target is the copy's hero: it moves the copy's camera only.
  const PieceId target = std::get<PieceId>(copyCam.target);
  EXPECT_EQ(target, hero);
  EXPECT_NE(&copyBoard->piece(target), &b.board->piece(hero));
  copyBoard->piece(target).x = 1;
  copyCam.clearOffset();
  copyCam.update(0.25, *copyBoard, desktopView());
  EXPECT_NEAR(copyCam.getX(), -16 + 0.45 * 1280 / 5, 1e-9);
  EXPECT_NEAR(cam.getX(), -9 * 16 + 0.45 * 1280 / 5, 1e-9);
}

} // namespace

/*
 * Supplies the camera tests with small boards whose chance comes from a script, and installs a
 * recording renderer as the game's own for as long as a DrawingEnv lives.
 */
#include "camera_fixture.h"

#include "game.h"
#include "platform/files.h"
#include "random.h"

#include <gtest/gtest.h>

// One source shared by all the stages, built on first use and so ready before the base constructor
// takes it.
Random& CameraStage::unused() {
  static Random r;
  return r;
}

double CameraStage::random() {
  ++randomsTaken;
  if (randoms.empty()) {
    ADD_FAILURE() << "a random number nobody scripted";
    return 0;
  }
  const double r = randoms.front();
  randoms.pop_front();
  return r;
}

CameraBoard::CameraBoard(int w, int h, bool withMap)
    : board(std::make_unique<Board>(withMap ? std::make_shared<GridMap>(w, h) : nullptr)) {
  board->setStage(stage);
}

PieceId CameraBoard::add(double x, double y, PieceType type) {
  return board->addObject(std::make_unique<Marker>(x, y, type));
}

DrawingEnv::DrawingEnv()
    : host(platform::AssetTree(QUORVATH_SOURCE_DIR), platform::SaveFolder("")),
      rec(std::make_shared<platform::headless::RecordingGraphics>(1280, 720)) {
  platform::set(&host);
  host.installGraphics(rec);
  auto made = std::make_unique<GraphicsPipeline>(*rec, host.assets(), 1280, 720, 5);
  pipeline = made.get();
  game.graphics = std::move(made);
  rec->forget();
}

DrawingEnv::~DrawingEnv() {
  // The pipeline was built on the recorder and the host's assets, so it goes first, while the
  // platform is still set.
  game.graphics.reset();
  platform::set(nullptr);
}

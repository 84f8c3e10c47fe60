// Small boards for the camera and the light: the stage world's plain map,
// marker pieces of any kind, and a stage that deals scripted chance and
// forwards the pieces' camera calls to a real camera; the drawing recorder
// with the real asset tree and render pipeline for the light.
#pragma once

#include "boards/board.h"
#include "boards/boardmap.h"
#include "boards/nullstage.h"
#include "boards/piece.h"
#include "graphics.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "screens/gamescreen/camera.h"
#include "support/stage_env.h"

#include <deque>
#include <memory>

// A piece that only stands somewhere.
class Marker : public Piece {
public:
  Marker(double px, double py, PieceType t) {
    x = px;
    y = py;
    type = t;
  }
  void update(double) override {}
  void draw(int, int, double) override {}

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Marker>(*this); }
};

struct CameraStage : NullStage {
  // Its numbers are scripted; the base's source is never drawn from.
  CameraStage() : NullStage(unused()) {}
  static Random& unused();

  Camera camera;
  // k times the window scale, as the stage screen passes it.
  double s0 = 5;
  std::deque<double> randoms;
  int randomsTaken = 0;

  void cameraFollow(PieceId id) override { camera.follow(id); }
  void cameraLookAt(double x, double y) override { camera.lookAt(x, y); }
  void cameraShake(double multiplier) override { camera.shake(s0, multiplier); }
  // The next scripted number; a test fails when none is left.
  double random() override;
};

// A board of w by h cells on its own scripted stage.
struct CameraBoard {
  explicit CameraBoard(int w = 12, int h = 9, bool withMap = true);
  PieceId add(double x, double y, PieceType type = PieceType::character);
  Piece& at(PieceId id) { return board->piece(id); }

  CameraStage stage;
  std::unique_ptr<Board> board;
};

// The usual window: 1280 by 720 at scale 5, desktop, no Twitch link.
inline CameraView desktopView(double scale = 5) { return {1280, 720, scale, false, false}; }

// The headless platform with the real asset tree and a drawing recorder,
// and the render pipeline over it as the game's, so masks use its shader.
struct DrawingEnv {
  DrawingEnv();
  ~DrawingEnv();
  platform::headless::HeadlessPlatform host;
  std::shared_ptr<platform::headless::RecordingGraphics> rec;
  GraphicsPipeline* pipeline = nullptr;
};

// Zoom in whole steps and the pan point that the right stick and a drag move.
#include "screens/gamescreen.h"

#include "game.h"

#include <algorithm>

void GameScreen::setBoardScaleOffset(int offset) {
  boardScaleOffset = offset;
  camera.instaFocus = true;
  hideGrid = offset != 0;
}

void GameScreen::zoom(int step) {
  // The board scale stays between 1 and the window scale.
  const int next = step > 0 ? std::min(0, boardScaleOffset + 1) : std::max(-game.s + 1, boardScaleOffset - 1);
  if (extras.input) extras.input->setBoardScaleOffset(*this, next);
}

void GameScreen::clampZoom() {
  const int lowest = -std::max(1, game.s) + 1;
  if (boardScaleOffset < lowest && extras.input) extras.input->setBoardScaleOffset(*this, lowest);
}

void GameScreen::panBy(double dx, double dy) {
  if (auto* point = std::get_if<Camera::PanPoint>(&camera.target)) {
    point->x += dx;
    point->y += dy;
  }
}

void GameScreen::startPan(double cellX, double cellY) {
  camera.panTo(cellX, cellY);
  pan = true;
}

void GameScreen::endPan() {
  pan = false;
  if (game.controller) game.controller->clearPan();
}

void GameScreen::panWithStick(double dt) {
  if (!game.controller) return;
  const std::optional<PanVector> dir = game.controller->panDirection();
  if (!dir) return;
  if (!pan) {
    const Piece& hero = stageBoard->piece(controlled);
    startPan(hero.x, hero.y);
  }
  // On the frame's time: the same cells a second at any frame rate.
  panBy(PAN_CELLS_PER_SECOND * dt * dir->x, PAN_CELLS_PER_SECOND * dt * dir->y);
}

void GameScreen::clampPan() {
  if (!pan || !stageBoard->map) return;
  if (auto* point = std::get_if<Camera::PanPoint>(&camera.target)) {
    point->x = std::clamp(point->x, 0.0, double(stageBoard->map->width()));
    point->y = std::clamp(point->y, 0.0, double(stageBoard->map->height()));
  }
}

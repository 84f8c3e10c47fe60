// Pointer input on the board: a tap on a hero switches to it, a long press
// plants the flag, a press on empty board drags the view.
#include "screens/gamescreen.h"

#include <cmath>

namespace {

bool onCell(const Piece& p, int x, int y) { return p.x == x && p.y == y; }

} // namespace

void GameScreen::touchBoard(PointerEvent event, const TouchRecord& info) {
  const double S = drawScale();
  const int cx = int(std::floor((info.x + 4 - stageBoard->cam.x * S) / (16 * S)));
  const int cy = int(std::floor((info.y + 4 - stageBoard->cam.y * S) / (16 * S)));

  if (pan) {
    // The view follows the finger.
    if (event == PointerEvent::Drag) panBy(-info.dx / (16 * S), -info.dy / (16 * S));
    if (event == PointerEvent::Release) endPan();
    return;
  }
  switch (event) {
  case PointerEvent::Press: {
    pressedCharacter.reset();
    for (PieceId id : stageBoard->characters)
      if (onCell(stageBoard->piece(id), cx, cy)) {
        pressedCharacter = PressedCharacter{id, cx, cy, 0};
        return;
      }
    // Only a camera at rest gives the finger the view.
    if (camera.speedX + camera.speedY < PAN_START_SPEED && heroState() != StateName::waitingfornpc)
      if (auto at = camera.targetCell(*stageBoard)) startPan(at->first, at->second);
    return;
  }
  case PointerEvent::Drag:
    if (pressedCharacter && (cx != pressedCharacter->x || cy != pressedCharacter->y))
      pressedCharacter.reset();
    return;
  case PointerEvent::Release: {
    // Every release ends the press, so none turns into a long press later.
    const auto press = pressedCharacter;
    pressedCharacter.reset();
    if (press && cx == press->x && cy == press->y && press->t < LONG_PRESS && heroesMaySwitch())
      changeCharacter();
    return;
  }
  }
}

void GameScreen::advanceLongPress(double dt) {
  if (!pressedCharacter) return;
  pressedCharacter->t += dt;
  if (pressedCharacter->t < LONG_PRESS) return;
  const PieceId hero = pressedCharacter->hero;
  pressedCharacter.reset();
  if (hero != controlled) changeCharacter();
  if (extras.checkpoint) extras.checkpoint->plantFlag(*this);
}

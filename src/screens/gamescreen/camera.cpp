/*
 * Works out where the board should sit and moves it there. An update turns the target into a cell,
 * reads the current offset as a displacement, picks a centred or a following goal, subtracts the
 * displacement and then glides or jumps. Shake, hit and focus just store an offset, which takes
 * effect in later updates. Goals are in virtual pixels, so window pixels are divided by the camera
 * scale S.
 */
#include "screens/gamescreen/camera.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "game.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

CameraView CameraView::ofGame(double zoomOffset) {
  return {game.w, game.h, game.s + zoomOffset, IS_MOBILE, game.twitch != nullptr};
}

std::optional<std::pair<double, double>> Camera::targetCell(const Board& board) const {
  using Cell = std::optional<std::pair<double, double>>;
  return std::visit(
      [&](const auto& t) -> Cell {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<T, PieceId>) {
          // A removed piece still resolves: the camera rests where it was.
          if (!board.resolves(t)) return std::nullopt;
          const Piece& p = board.piece(t);
          return std::pair(p.x, p.y);
        } else {
          return std::pair(t.x, t.y);
        }
      },
      target);
}

double Camera::getSpeed(const Board& board) const {
  // The piece is read only once its id resolves; a point, no target or an unknown id gets the fast
  // speed.
  if (const PieceId* id = std::get_if<PieceId>(&target); id && board.resolves(*id)) {
    const PieceType type = board.piece(*id).type;
    if (type == PieceType::character || type == PieceType::npc) return SLOW_SPEED;
  }
  return FAST_SPEED;
}

bool Camera::fits(double mapW, double mapH, double screenW, double screenH, bool phone, bool twitchLink) {
  // A 1280 by 720 window leaves 1024 pixels of width, or 640 on a phone; a map of exactly the
  // usable size still fits.
  const double usableW = screenW * (phone ? 0.5 : 0.8);
  const double usableH = twitchLink ? screenH * 0.8 : screenH;
  return mapW <= usableW && mapH <= usableH;
}

bool Camera::fits(const Board& board, const CameraView& view) const {
  if (!board.map) return false;
  const BoardMap& map = *board.map;
  const double S = getS(view);
  return fits(map.tileWidth() * map.width() * S, map.tileHeight() * map.height() * S, view.screenW,
              view.screenH, view.phone, view.twitchLink);
}

void Camera::update(double dt, const Board& board, const CameraView& view) {
  if (!board.map) return;
  const auto cell = targetCell(board);
  // Without a target the offset does not age, and a pending instaFocus stays set for a later
  // update.
  if (!cell) return;
  const BoardMap& map = *board.map;
  const double S = getS(view);

  // The displacement is the offset as it stood before this update, so a
  // shake or a hit shows one update after its values are computed.
  double dispX = 0, dispY = 0;
  bool override = false;
  if (offset) {
    bool expired = false;
    std::visit(
        [&](auto& o) {
          using T = std::decay_t<decltype(o)>;
          dispX = o.x / S;
          dispY = o.y / S;
          if constexpr (std::is_same_v<T, Focus>) {
            override = o.override;
          } else {
            o.t += dt;
            const double p = o.t / T::TOTAL;
            if constexpr (std::is_same_v<T, Shake>) {
              // Named draws fix the order in which the numbers are taken, which operands of one
              // expression would not.
              const double r1 = board.stage().random(), r2 = board.stage().random();
              const double r3 = board.stage().random(), r4 = board.stage().random();
              const double size = o.s0 * 0.5 * o.multiplier * view.scale;
              o.x = (r1 - r2) * size;
              o.y = (r3 - r4) * size;
            } else {
              // The kick fades linearly: at t = 0.05 of 0.1, half is left. Past the end the factor
              // turns negative, but the offset is dropped before that value is shown.
              o.x = o.dx * (1 - p) * view.scale;
              o.y = o.dy * (1 - p) * view.scale;
            }
            expired = o.t > T::TOTAL;
          }
        },
        *offset);
    // Reset after the visit, whose lambda still works on a reference into the offset.
    if (expired) offset.reset();
  }

  const double tw = map.tileWidth(), th = map.tileHeight();
  const double mapW = tw * map.width() * S, mapH = th * map.height() * S;
  double goalX, goalY;
  if (!override && fits(mapW, mapH, view.screenW, view.screenH, view.phone, view.twitchLink)) {
    // With S = 2, a 1000-pixel window and a 600-pixel map give 100 virtual pixels, a margin of 200
    // window pixels on each side.
    goalX = (view.screenW - mapW) / (2 * S);
    goalY = (view.screenH - mapH) / (2 * S);
  } else {
    // At k = 1 the target lands at 45% of the window's width and 55% of its height.
    goalX = -cell->first * tw + (0.55 - 0.1 * k) * view.screenW / S;
    goalY = -cell->second * th + 0.55 * view.screenH / S;
  }
  goalX -= dispX;
  goalY -= dispY;

  if (instaFocus) {
    instaFocus = false;
    x = goalX;
    y = goalY;
    return;
  }
  // At 1/60 s a fast glide covers 0.3 of the remaining distance; the cap keeps a long frame, such
  // as 0.1 s at speed 18, from overshooting.
  const double f = std::min(1.0, dt * getSpeed(board));
  const double nx = x + (goalX - x) * f, ny = y + (goalY - y) * f;
  speedX = std::abs(nx - x);
  speedY = std::abs(ny - y);
  x = nx;
  y = ny;
}

// There is one offset at a time, so a shake also ends a running hit or a focus with its override.
void Camera::shake(double s0, double multiplier) { offset = Shake{0, 0, 0, s0, multiplier}; }

void Camera::hit(double s0, const Board& board) {
  const double a = 10 * board.stage().random();
  offset = Hit{0, 0, 0, std::cos(a) * s0, std::sin(a) * s0};
}

void Camera::setFocus(double fx, double fy, bool override) { offset = Focus{fx, fy, override}; }

// Target and offset kinds get their own labels, so a fixed point and a pan point on the same cell
// dump differently.
std::string Camera::dump() const {
  Dump d;
  d.field("x", x).field("y", y).field("k", k);
  std::visit(
      [&](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          d.raw("target", "none");
        else if constexpr (std::is_same_v<T, PieceId>)
          d.field("target", t);
        else
          d.raw("target", std::string(std::is_same_v<T, FixedPoint> ? "fixed(" : "pan(") + Dump::number(t.x) +
                              "," + Dump::number(t.y) + ")");
      },
      target);
  d.field("speedX", speedX).field("speedY", speedY);
  if (!offset) {
    d.raw("offset", "none");
  } else {
    Dump o;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Shake>)
            o.field("shake.t", v.t).field("s0", v.s0).field("multiplier", v.multiplier);
          else if constexpr (std::is_same_v<T, Hit>)
            o.field("hit.t", v.t).field("dx", v.dx).field("dy", v.dy);
          else
            o.field("focus.override", v.override);
          o.field("x", v.x).field("y", v.y);
        },
        *offset);
    d.raw("offset", "{" + o.text() + "}");
  }
  d.field("instaFocus", instaFocus);
  return d.text();
}

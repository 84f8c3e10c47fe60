// Where the stage's board is drawn: a map that fits the window is shown whole
// and centred, a larger one glides after a target, and pieces may shake the
// view, kick it, or hold it on a character.
//
// A plain value, copied with the stage: it keeps no pointer to its board.
// The stage screen passes the board to every call that reads map sizes, the
// target or chance, so a copied camera works on the copy's board, and a
// piece target (an id) names the copy's own piece.
#pragma once

#include "boards/pieceid.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

class Board;

// What the camera measures the window by.
struct CameraView {
  int screenW = 0, screenH = 0; // window pixels
  double scale = 1;             // the board scale: the window scale plus the zoom offset
  bool phone = false;           // only half the width is free of the side bar
  bool twitchLink = false;      // the overlay's ticker takes a fifth of the height

  // The running game's window, flags and scale, with the stage's zoom offset.
  static CameraView ofGame(double zoomOffset);
};

class Camera {
public:
  // Targets, in cells.
  struct FixedPoint {
    double x = 0, y = 0;
  };
  // Moved by the pan; it stays the target after the pan ends.
  struct PanPoint {
    double x = 0, y = 0;
  };
  using Target = std::variant<std::monostate, PieceId, FixedPoint, PanPoint>;

  // Offsets; x, y in window pixels.
  struct Shake {
    static constexpr double TOTAL = 0.4;
    double t = 0, x = 0, y = 0;
    double s0 = 1, multiplier = 1;
  };
  struct Hit {
    static constexpr double TOTAL = 0.1;
    double t = 0, x = 0, y = 0;
    double dx = 0, dy = 0;
  };
  // Stays until removed; with `override` the camera follows its target even
  // on a map that fits.
  struct Focus {
    double x = 0, y = 0;
    bool override = false;
  };
  using Offset = std::variant<Shake, Hit, Focus>;

  static constexpr double SLOW_SPEED = 4;  // characters
  static constexpr double FAST_SPEED = 18; // anything else

  double x = 0, y = 0; // the board's translation, virtual pixels
  double k = 1;        // zoom factor; nothing changes it
  Target target;
  double speedX = 0, speedY = 0; // how far x and y moved in the last glide
  std::optional<Offset> offset;
  bool instaFocus = false; // jump to the goal at the next update

  void update(double dt, const Board& board, const CameraView& view);

  // Whether a map of mapW by mapH window pixels fits the window's usable
  // part: the side bar takes a fifth of the width (half on phones), the
  // Twitch ticker a fifth of the height.
  static bool fits(double mapW, double mapH, double screenW, double screenH, bool phone, bool twitchLink);
  // The board's map at the camera scale, in the view's window.
  bool fits(const Board& board, const CameraView& view) const;

  // s0: k times the window scale at the call.
  void shake(double s0, double multiplier = 1);
  void hit(double s0, const Board& board);
  void setFocus(double fx, double fy, bool override);
  void clearOffset() { offset.reset(); }

  void follow(PieceId id) { target = id; }
  void lookAt(double cellX, double cellY) { target = FixedPoint{cellX, cellY}; }
  void panTo(double cellX, double cellY) { target = PanPoint{cellX, cellY}; }

  double getS(const CameraView& view) const { return k * view.scale; }
  double getSpeed(const Board& board) const;
  double getX() const { return x; }
  double getY() const { return y; }

  std::string dump() const;

  // The target's position in cells, or none (no target, an id the board
  // does not hold).
  std::optional<std::pair<double, double>> targetCell(const Board& board) const;
};

#include "agents/hat.h"

#include "boards/board.h"
#include "boards/stagecontext.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

// A hop where it came off, 0.5 s, turning twice; it lands 7 or 8 pixels in.
class HatFlying : public PieceState {
public:
  HatFlying() : PieceState(StateName::flying) { totalTime = 0.5; }
  bool hasUpdate() const override { return true; }
  void update(Piece& hat, double dt) override {
    time += dt;
    const double t = time;
    if (t > totalTime) {
      hat.offY = -1;
      hat.offX = hat.board->stage().random() < 0.5 ? 7 : 8;
      hat.r = 0;
      done = true;
      return;
    }
    hat.r = 4 * PI * t;
    hat.offX = 7;
    hat.offY = std::floor(304 * t * (t - 0.5) - 1);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<HatFlying>(*this); }
};

// Dropped from 96 pixels above, turning once over 0.5 s.
class HatFalling : public PieceState {
public:
  HatFalling() : PieceState(StateName::falling) { totalTime = 0.5; }
  bool hasUpdate() const override { return true; }
  void update(Piece& hat, double dt) override {
    time += dt;
    const double u = std::min(1.0, 2 * time);
    hat.offX = 8;
    hat.r = 2 * PI * u;
    hat.offY = -96 * (1 - u) + 8;
    if (u == 1) done = true;
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<HatFalling>(*this); }
};

} // namespace

Hat::Hat(int cx, int cy, std::optional<StateName> s) {
  type = PieceType::hat;
  x = cx;
  y = cy;
  layer = 4;
  layerOffset = 0.1;
  offX = 6;
  offY = -2;
  r = 0;
  image = platform::gfx::cachedImage("assets/sprites/hat.png").value;
  if (s) setState(*s);
}

void Hat::setState(StateName name) {
  if (name == StateName::flying)
    state = std::make_shared<HatFlying>();
  else if (name == StateName::falling)
    state = std::make_shared<HatFalling>();
}

void Hat::update(double dt) {
  StatePtr running = state.share();
  if (!running) return;
  if (running->hasUpdate()) running->update(*this, dt);
  if (state && state->done) state = nullptr;
}

void Hat::draw(int px, int py, double) {
  if (!image) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  g.draw(*image, float(px + offX), float(py + offY), float(r), 1, 1, 4, 3);
}

std::optional<std::pair<int, int>> getHatPos(Board& board) {
  const int w = board.map ? board.map->width() : board.collGrid.width();
  const int h = board.map ? board.map->height() : board.collGrid.height();
  std::vector<std::pair<int, int>> free;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (board.getColl(x, y).isFree() && board.getObjects(x, y).empty()) free.emplace_back(x, y);
  if (free.empty()) return std::nullopt;
  const double r = board.stage().random();
  return free[std::min(free.size() - 1, size_t(std::floor(r * double(free.size()))))];
}

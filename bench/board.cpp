// One frame of a busy board: the update pass with its depth sort and both
// draw passes into the headless recorder. Budget: under 0.2 ms of CPU a frame
// (300 pieces on a 30 x 30 board over layers 1-6, a third of them moving),
// and no allocation in a steady frame.
#include "boards/board.h"
#include "alloc_count.h"
#include "boards/boardmap.h"
#include "boards/piece.h"
#include "platform/gfx.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "platform/platform.h"
#include "states/piecestate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The map's own tiles are measured with the map reader; here they cost
// nothing.
class StubMap : public BoardMap {
public:
  int width() const override { return 30; }
  int height() const override { return 30; }
  int tileWidth() const override { return 16; }
  int tileHeight() const override { return 16; }
  void draw() const override {}
};

// Walks up and down its column for ever, so the depth order keeps changing.
class Pacing : public PieceState {
public:
  Pacing() : PieceState(StateName::moving) { totalTime = 1.3; }
  double baseY = -1;
  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double dt) override {
    if (baseY < 0) baseY = owner.y;
    time = std::fmod(time + dt, totalTime);
    owner.y = baseY + 3 * std::sin(time / totalTime * 6.283185307179586);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<Pacing>(*this); }
};

class BenchPiece : public Piece {
public:
  void update(double dt) override { updateState(dt); }
  void draw(int x, int y, double) override {
    platform::get().graphics().rectangle(platform::gfx::DrawMode::Fill, float(x), float(y), 16, 16);
  }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<BenchPiece>(*this); }
};

std::unique_ptr<Board> busyBoard() {
  auto board = std::make_unique<Board>(std::make_shared<StubMap>());
  board->collGrid = CollGrid(30, 30);
  for (int i = 0; i < 300; ++i) {
    auto p = std::make_unique<BenchPiece>();
    p->x = (i * 7) % 30;
    p->y = (i * 13) % 30;
    p->layer = 1 + i % 6;
    p->layerOffset = i % 5 == 0 ? 0.1 : 0;
    if (i % 3 == 0) p->state = std::make_shared<Pacing>();
    board->addObject(std::move(p));
  }
  return board;
}

void BM_BoardUpdate(benchmark::State& state) {
  auto board = busyBoard();
  for (auto _ : state) {
    board->update(1.0 / 60);
    benchmark::DoNotOptimize(board->layerobjs());
  }
  state.SetLabel("budget 0.2 ms CPU");
}
BENCHMARK(BM_BoardUpdate);

void BM_BoardFrame(benchmark::State& state) {
  platform::headless::HeadlessPlatform host;
  auto g = std::make_shared<platform::headless::RecordingGraphics>();
  host.installGraphics(g);
  platform::set(&host);
  auto board = busyBoard();
  board->setCam(-40.5, 12.25, 1);
  const auto frame = [&] {
    g->forget();
    board->update(1.0 / 60);
    board->draw(DrawLayer::map);
    board->draw(DrawLayer::objects);
    benchmark::DoNotOptimize(g->draws().data());
  };
  for (auto _ : state)
    frame();
  alloccount::count(state, frame);
  state.SetLabel("budget 0.2 ms CPU, 0 allocations");
  platform::set(nullptr);
}
BENCHMARK(BM_BoardFrame);

} // namespace

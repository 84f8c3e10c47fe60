#include "agents/flux.h"

#include "agents/emitter.h"
#include "boards/board.h"

Flux::Flux(int cx, int cy) {
  x = cx;
  y = cy;
  type = PieceType::flux;
  layer = 5;
  block = true;
}

void Flux::update(double dt) {
  if (emitter && board) emitter->update(*board, dt);
}

void Flux::draw(int px, int py, double tint) {
  if (emitter) emitter->draw(px - offX, py - offY, tint);
}

PieceId GameFluxMaker::make(Board& board, PieceId shown, int x, int y, bool appearing, int w, int h) const {
  auto vanish = std::make_shared<Vanish>(!appearing, std::nullopt);
  vanish->blinking = true;
  FeedOptions options;
  options.order = scattered(w, h);
  vanish->feed(board, frameSourceOf(board.piece(shown)), options);
  auto flux = std::make_unique<Flux>(x, y);
  flux->emitter = std::shared_ptr<Emitter>(vanish);
  return board.adopt(std::move(flux));
}

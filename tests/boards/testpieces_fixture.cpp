#include "testpieces.h"

#include "platform/gfx.h"
#include "platform/platform.h"

#include <algorithm>

namespace {
platform::gfx::Graphics* graphics() {
  if (!platform::isSet() || !platform::get().hasGraphics()) return nullptr;
  return &platform::get().graphics();
}
} // namespace

void TestMap::draw() const {
  if (log) log->push_back("map");
  if (auto* g = graphics())
    g->rectangle(platform::gfx::DrawMode::Fill, 0, 0, float(w_ * tw_), float(h_ * th_));
}

TestPiece::TestPiece(std::string n, Log* l, double px, double py, PieceType t) : name(std::move(n)), log(l) {
  x = px;
  y = py;
  type = t;
}

void TestPiece::update(double) {
  ++updates;
  if (log) log->push_back(name);
  Script s = script;
  script = {};
  switch (s.action) {
  case Script::Action::None:
    break;
  case Script::Action::RemoveSelf:
    board->removeObject(id);
    break;
  case Script::Action::Remove:
    board->removeObject(s.other);
    break;
  case Script::Action::AddPiece:
    board->addObject(makePiece(s.addName, log));
    break;
  case Script::Action::RelayerSelf:
    board->relayer(id, s.layer);
    break;
  }
}

void TestPiece::draw(int px, int py, double tint) {
  if (log)
    log->push_back("draw " + name + " " + std::to_string(px) + "," + std::to_string(py) + " " +
                   Dump::number(tint));
  if (auto* g = graphics()) g->rectangle(platform::gfx::DrawMode::Fill, float(px), float(py), 16, 16);
}

Hooks TestPiece::hooks() const {
  if (hasRemoveHook && hasEventHook) return {Hook::OnRemoveFromBoard, Hook::OnEvent};
  if (hasRemoveHook) return {Hook::OnRemoveFromBoard};
  if (hasEventHook) return {Hook::OnEvent};
  return {};
}

void TestPiece::doOnEvent(Board& b, const PieceEvent& e) {
  std::string line = "event " + name + " " + e.event;
  if (e.other) line += " other=" + static_cast<const TestPiece&>(b.piece(*e.other)).name;
  if (e.number) line += " n=" + Dump::number(*e.number);
  if (&b != board) line += " on another board";
  if (log) log->push_back(line);
  if (e.event == "finish") e.runThen(b);
}

void TestPiece::dumpOwn(Dump& d) const {
  d.field("name", name).field("hasRemoveHook", hasRemoveHook).field("hasEventHook", hasEventHook);
  d.field("updates", updates);
  d.field("script", int(script.action)).field("other", script.other);
}

void TestPiece::ownRefs(std::vector<PieceId>& out) const {
  if (!script.other.isNone()) out.push_back(script.other);
}

void TestPiece::doOnRemoveFromBoard(Board& b) {
  if (log) log->push_back("removed " + name + (&b == board ? "" : " from another board"));
}

DragState::DragState(double ddx, double ddy, double total, std::optional<PieceId> d)
    : PieceState(StateName::moving), dx(ddx), dy(ddy), dragged(d) {
  totalTime = total;
}

void DragState::update(Piece& owner, double dt) {
  Board& board = *owner.board;
  if (!started) {
    started = true;
    fromX = owner.x;
    fromY = owner.y;
    if (dragged) {
      draggedFromX = board.piece(*dragged).x;
      draggedFromY = board.piece(*dragged).y;
    }
  }
  time = std::min(time + dt, totalTime);
  const double f = time / totalTime;
  owner.x = fromX + dx * f;
  owner.y = fromY + dy * f;
  if (dragged) {
    Piece& p = board.piece(*dragged);
    p.x = draggedFromX + dx * f;
    p.y = draggedFromY + dy * f;
  }
  if (time >= totalTime) {
    owner.x = fromX + dx;
    owner.y = fromY + dy;
    ended = true;
    run(onDone, board);
  }
}

void DragState::dumpOwn(Dump& d) const {
  d.field("fromX", fromX).field("fromY", fromY).field("dx", dx).field("dy", dy).field("started", started);
  d.field("dragged", dragged).field("draggedFromX", draggedFromX).field("draggedFromY", draggedFromY);
}

void DragState::ownRefs(std::vector<PieceId>& out) const {
  if (dragged) out.push_back(*dragged);
}

void HandOverState::update(Piece& owner, double) {
  owner.state = bareState(next);
  // Still in use after the owner let go of it.
  ended = true;
  name = StateName::closing;
}

void Mover::update(double dt) {
  TestPiece::update(dt);
  updateState(dt);
}

std::unique_ptr<TestPiece> makePiece(const std::string& name, Log* log, double x, double y, PieceType t) {
  return std::make_unique<TestPiece>(name, log, x, y, t);
}

std::vector<PieceId> allRefs(const Board& board) {
  std::vector<PieceId> ids;
  board.refs(ids);
  return ids;
}

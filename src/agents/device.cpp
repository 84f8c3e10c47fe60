/*
 * Finds the devices that share an index and switches them, and runs the gate that sinks and rises
 * in answer. A switch reaches the gate through `operateDevices`; `doOperate` starts or reverses a
 * GateMoving state, `update` advances it until the gate rests again, and `draw` clips the fence
 * while it moves. At rest, `block` alone tells an open gate from a closed one.
 */
#include "agents/device.h"

#include "agents/emitter.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "sfx.h"

#include <charconv>
#include <cmath>

namespace {
constexpr double FENCE_LIFT = 17, FENCE_W = 16, FENCE_H = 26;
constexpr double JITTER_EVERY = 0.03; // on the doubled clock: every 0.015 s
} // namespace

void SwitchedDevice::dumpOwn(Dump& d) const { d.field("deviceIndex", deviceIndex); }

std::vector<PieceId> devicesOf(const Board& board, int index) {
  std::vector<PieceId> out;
  for (PieceId id : board.getObjectsOfType(PieceType::device)) {
    // The piece type is not enough: a device that is no SwitchedDevice has no index and is passed
    // over.
    const auto* d = dynamic_cast<const SwitchedDevice*>(&board.piece(id));
    if (d && d->deviceIndex == index) out.push_back(id);
  }
  return out;
}

void operateDevices(Board& board, int index, bool on) {
  for (PieceId id : devicesOf(board, index)) {
    Piece& p = board.piece(id);
    if (p.has(Hook::Operate)) p.operate(on);
  }
}

void GateMoving::dumpOwn(Dump& d) const {
  d.field("t", t).field("t1", t1).field("offX", offX).field("offY", offY).field("goingUp", goingUp);
}

Gate::Gate(int cx, int cy, int index, Board& b) {
  x = cx;
  y = cy;
  type = PieceType::device;
  layer = 3;
  offY = -FENCE_LIFT;
  block = true;
  deviceIndex = index;
  state = bareState(StateName::idle);
  image = platform::gfx::cachedImage("assets/sprites/movingFence.png").value;
  EmitterArgs dust;
  dust.dX = 16;
  emitter = makeEmitter("dig", b, dust);
}

void Gate::doOperate(bool on) {
  auto* moving = dynamic_cast<GateMoving*>(state.get());
  // A call the way the gate already rests or moves changes nothing: with two
  // switches on one index the fence would pop back and sink again.
  if (moving ? moving->goingUp == !on : block == !on) return;
  SFX.play("porticullis");
  // Reversing keeps the height: at t 0.5 a sinking fence is 5 down, and a rise begun at 2 - 0.5 =
  // 1.5 gives 20 - 15 = 5 as well. From rest, t starts at 0.
  state = std::make_shared<GateMoving>(!on, moving ? 2 - moving->t : 0);
  // Passage changes at once, not when the fence arrives.
  block = !on;
}

void Gate::update(double dt) {
  if (emitter && board) emitter->update(*board, dt);
  auto* m = dynamic_cast<GateMoving*>(state.get());
  if (!m) return;
  m->t += 2 * dt;
  if (m->t > 2) {
    m->t = 2;
    m->done = true;
  }
  m->t1 += 2 * dt;
  if (m->t1 > JITTER_EVERY) {
    m->t1 = 0;
    m->offX = std::floor(board->stage().random() * 2 - 1);
    if (auto* dig = dynamic_cast<Dig*>(emitter.get())) dig->add(*board);
  }
  m->offY = m->goingUp ? std::floor(20 - 10 * m->t) : std::floor(10 * m->t);
  // Must stay last, because replacing the state may free what m points to.
  if (m->done) state = bareState(StateName::idle);
}

void Gate::draw(int px, int py, double tint) {
  if (emitter) emitter->draw(px, py + 8, tint);
  if (!image) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  const auto* m = dynamic_cast<const GateMoving*>(state.get());
  if (!m) {
    if (block) g.draw(*image, float(px + offX), float(py + offY));
    return;
  }
  // Starting 17 above the cell and 26 tall, the clip ends 9 pixels below the cell's top; what
  // sinks past that is hidden.
  const ClipRect c = board->clipRect(int(px + offX), py, FENCE_LIFT, FENCE_W, FENCE_H);
  g.setScissor(int(std::lround(c.x)), int(std::lround(c.y)), int(std::lround(c.w)), int(std::lround(c.h)));
  g.draw(*image, float(px + offX + m->offX), float(py + offY + m->offY));
  g.clearScissor();
}

std::optional<int> wholeIndex(const MakeArgs& a) {
  const std::string& t = a.name;
  int v = 0;
  auto [end, err] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be consumed: "-2" is an index, while "3a", "+3", " 3" and a number too
  // large for int are not.
  if (t.empty() || err != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  return v;
}

Made makeGate(const MakeArgs& a) {
  auto index = wholeIndex(a);
  if (!index) return MakeError{"the gate index \"" + a.name + "\" is not a whole number"};
  return a.board.addObject(std::make_unique<Gate>(a.x, a.y, *index, a.board));
}

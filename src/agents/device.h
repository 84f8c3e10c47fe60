// Devices: what buttons and levers drive, by a shared index. The gate sinks
// into the floor to open and rises to close; the trapdoor (agents/hatch)
// closes over its hole.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"

#include <vector>

class SwitchedDevice : public Piece {
public:
  int deviceIndex = 0;

protected:
  SwitchedDevice() = default;
  SwitchedDevice(const SwitchedDevice&) = default;
  void dumpOwn(Dump& d) const override;
};

// The devices of an index in board order, asked afresh at each call.
std::vector<PieceId> devicesOf(const Board& board, int index);
// `operate(on)` on each of them.
void operateDevices(Board& board, int index, bool on);

class Gate : public SwitchedDevice {
public:
  Gate(int x, int y, int deviceIndex, Board& board);

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Operate}; }

protected:
  Gate(const Gate&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Gate(*this)); }
  void doOperate(bool on) override;
};

// The gate's movement ("operating"): t runs from 0 to 2 over a second.
class GateMoving : public PieceState {
public:
  explicit GateMoving(bool goingUp, double t) : PieceState(StateName::operating), t(t), goingUp(goingUp) {}
  double t = 0, t1 = 0;
  double offX = 0, offY = 0; // jitter; how far the fence has sunk
  bool goingUp = false;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<GateMoving>(*this); }
  void dumpOwn(Dump& d) const override;
};

// The stage map's index of a switch or device: a whole number, or an error.
std::optional<int> wholeIndex(const MakeArgs& args);

Made makeGate(const MakeArgs& args);

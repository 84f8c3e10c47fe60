// The trapdoor: a hole that starts open, closes when operated and opens
// again. Whatever ends a move on an open one falls through; opening under
// a piece drops it a moment later.
#pragma once

#include "agents/device.h"
#include "sprite.h"

class Hatch : public SwitchedDevice {
public:
  Hatch(int x, int y, int deviceIndex);

  SpriteSheet sheet;

  // Which picture shows now: the state's name and its frame, from 1.
  StateName picture() const;
  int frame() const;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Operate, Hook::Step, Hook::Monsterblock, Hook::OnEvent}; }

protected:
  Hatch(const Hatch&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Hatch(*this)); }
  void doOperate(bool on) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  bool doMonsterblock(PieceId monster) override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

// "open", "closed" (t 0.4) or "opening", "closing" (t from 0 to 0.4).
class HatchState : public PieceState {
public:
  HatchState(StateName name, double t) : PieceState(name), t(t) {}
  double t;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<HatchState>(*this); }
  void dumpOwn(Dump& d) const override;
};

Made makeHatch(const MakeArgs& args);

// Small pieces and states for the board tests.
#pragma once

#include "boards/board.h"
#include "boards/boardmap.h"
#include "boards/dump.h"
#include "boards/nullstage.h"
#include "boards/piece.h"
#include "random.h"
#include "states/piecestate.h"

#include <memory>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

class TestMap : public BoardMap {
public:
  TestMap(int w, int h, int tw = 16, int th = 16) : w_(w), h_(h), tw_(tw), th_(th) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  int tileWidth() const override { return tw_; }
  int tileHeight() const override { return th_; }
  void draw() const override;
  // Where the map records its drawing, if anywhere.
  Log* log = nullptr;

private:
  int w_, h_, tw_, th_;
};

// A stage that is only a name; its chance comes from one seeded source the
// board tests share.
struct FakeStage : NullStage {
  explicit FakeStage(std::string n = "stage") : NullStage(chance()), name(std::move(n)) {}
  std::string name;
  static Random& chance() {
    static Random r(11);
    return r;
  }
};

// What a scripted piece does in its next update, once.
struct Script {
  enum class Action { None, RemoveSelf, Remove, AddPiece, RelayerSelf } action = Action::None;
  PieceId other;
  std::string addName; // AddPiece: the new piece's name
  int layer = 1;       // RelayerSelf
};

// A plain piece that logs its updates and draws and, when asked, its
// removal hook; its update may run a scripted action.
class TestPiece : public Piece {
public:
  TestPiece(std::string name, Log* log, double x = 0, double y = 0, PieceType t = PieceType::nothing);

  std::string name;
  Log* log;
  bool hasRemoveHook = false;
  // With it, onEvent logs the event; "finish" then runs the event's `then`.
  bool hasEventHook = false;
  Script script;
  int updates = 0;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override;

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<TestPiece>(*this); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
  void doOnRemoveFromBoard(Board& board) override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

// Moves its owner from one cell to the next over `totalTime`, dragging a
// second piece along by the same offset, then ends and runs onDone.
class DragState : public PieceState {
public:
  DragState(double dx, double dy, double totalTime, std::optional<PieceId> dragged);

  double fromX = 0, fromY = 0, dx, dy;
  bool started = false;
  std::optional<PieceId> dragged;
  double draggedFromX = 0, draggedFromY = 0;

  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<DragState>(*this); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
};

// A state whose end installs another state on its owner, then keeps using
// itself: only safe while the owner holds it.
class HandOverState : public PieceState {
public:
  explicit HandOverState(StateName next) : PieceState(StateName::operating), next(next) {}
  StateName next;
  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<HandOverState>(*this); }
};

// A mover: its update runs its state.
class Mover : public TestPiece {
public:
  using TestPiece::TestPiece;
  void update(double dt) override;

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Mover>(*this); }
};

// A piece whose rest state is its own, to show which one an ended state
// gives way to.
class Rester : public Mover {
public:
  using Mover::Mover;
  StatePtr restState() override { return bareState(StateName::lying); }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Rester>(*this); }
};

// A kind that forgot its own cloneImpl.
class Forgetful : public TestPiece {
public:
  using TestPiece::TestPiece;
};

class ForgetfulState : public HandOverState {
public:
  ForgetfulState() : HandOverState(StateName::idle) {}
};

std::unique_ptr<TestPiece> makePiece(const std::string& name, Log* log, double x = 0, double y = 0,
                                     PieceType t = PieceType::nothing);

// Every id reached through the board's lists, its pieces, their states and
// continuations.
std::vector<PieceId> allRefs(const Board& board);

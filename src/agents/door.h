// The exits: the door a hero walks up into and, in agents/passage, the
// passage a hero walks down through. Both run the one exit sequence here,
// which ends in the stage's win.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

#include <memory>
#include <optional>

// What the two exits share: the lock the key pass puts on every exit, and
// the exit sequence's vanish, which comes back to the exit as an event.
class Exit : public Piece {
public:
  bool locked = false;

protected:
  Exit() = default;
  Exit(const Exit&) = default;
  void dumpOwn(Dump& d) const override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

// The exit sequence: the exit opens over 0.4 s, the hero walks to 0.45 of a
// cell below the exit's cell and vanishes, and the vanish ends in Win.
void openExit(Board& board, PieceId exit, PieceId hero);

// The exit's opening: 0.4 s, then the hero's walk into it.
class ExitOpening : public PieceState {
public:
  static constexpr double TIME = 0.4;
  explicit ExitOpening(PieceId hero) : PieceState(StateName::opening), hero(hero) { totalTime = TIME; }
  PieceId hero;
  bool hasUpdate() const override { return true; }
  void update(Piece& exit, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<ExitOpening>(*this); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(hero); }
};

class Door : public Exit {
public:
  static constexpr double SHAKE_TIME = 0.3;
  static constexpr double JITTER_TIME = 0.2, UNLOCK_TIME = 0.6;

  // "door" for worlds 1 to 3, "doorfancy" for 4 and 5.
  Door(int x, int y, int world);
  SpriteSheet sheet, lockSheet;

  // The lock's offset while it breaks; (0, 0) otherwise.
  int jitterX = 0, jitterY = 0;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Enter, Hook::OnEvent}; }
  // "open" after the opening, "closed" after anything else.
  StatePtr restState() override;

  // The door's frame and the lock's, from the state and its time.
  int doorFrame() const;
  int lockFrame() const;

  void shake(PieceId mover);
  void onUnlock(PieceId mover);

protected:
  Door(const Door&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Door(*this)); }
  void dumpOwn(Dump& d) const override;
  MoveOutcome doEnter(Board& board, PieceId mover, Continuation onDone) override;
};

// Makers: the door (number: the world), and the lock on an exit (other).
Made makeExitDoor(const MakeArgs& args);
Made makeLockExit(const MakeArgs& args);

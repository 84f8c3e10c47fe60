// The teleporter: a portal beside its pad. The stage's teleporters form one
// ring in board order; a hero or a jar on a pad goes through to the next
// pad when the ring allows it. Its light shows whether it can send or
// receive now.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

#include <optional>

class Teleporter : public Piece {
public:
  static constexpr double FLICKER_TIME = 0.5;

  Teleporter(int x, int y);

  // Its pad, once set up; `dir` is the pad's side ("up" until then).
  PieceId base;
  // Whether it can send or receive now; none before the first check.
  std::optional<bool> on;
  // From a push until the teleport it started has ended.
  bool isTeleporting = false;
  // The teleport under way: the mover and the teleporter it goes to (taken
  // when the push began).
  PieceId rider, next;
  // The light's flicker after each change of `on`: its clock, and which way
  // it went.
  double flicker = 0;
  bool switchedOn = false;
  SpriteSheet sheet;

  // The side on which `piece` stands next to this teleporter, or none when
  // it is not on one of the four neighbours.
  std::optional<Dir> getBaseDir(const Piece& piece) const;
  // The way of a move from the pad into the portal.
  Dir getEntryDir() const;
  // The ring, computed from the board: the teleporter after this one in
  // board order, the last one's next being the first; and the one before.
  PieceId getNext() const;
  PieceId getPrevious() const;
  // Whether it will take `mover` now: on, not busy, and the mover on its pad.
  bool canTake(const Piece& mover) const;
  // The light's alpha for the flicker clock t.
  static double light(double t, bool switchedOn);
  // The check's answer: a change starts the light's flicker.
  void setOn(bool now);

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Setup, Hook::Push, Hook::OnEvent}; }

protected:
  Teleporter(const Teleporter&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Teleporter(*this)); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
  void doSetup(const Neighbours&) override;
  // Never counts as a move: Refused, also when it sends the mover.
  MoveOutcome doPush(Board& board, PieceId mover, Continuation onDone) override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

namespace teleporter {
// Recounts the ring: each teleporter is on when its own pad is occupied and
// the next one's free, or its own is free and the previous one's occupied.
// Fades the loop sound in when the first lights and out when the last goes
// dark.
void check(Board& board);
// None is on any more; the loop sound stops at once.
void stop();
} // namespace teleporter

Made makeTeleporter(const MakeArgs& args);

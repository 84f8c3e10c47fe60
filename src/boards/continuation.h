// What happens when a movement, a push, a ride or a piece's sequence is over,
// kept as data so that a copied stage carries its pending completions with
// it. A continuation runs against the board it is given and, through that
// board, its stage; it never holds a pointer.
//
// The set is closed and every visit is exhaustive. A piece kind's own
// completions (a jar that ends its fall, a gate that ends its opening) are
// events of PieceEvent, handled in the kind's own file; boards/ names no kind.
#pragma once

#include "boards/pieceid.h"
#include "boards/stagecontext.h"
#include "states/statename.h"

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class Board;
class Dump;
struct Continuation;

// Does nothing: the completion of a move nobody waits for.
struct Nothing {
  void run(Board&) const {}
  void dump(Dump&) const {}
  void refs(std::vector<PieceId>&) const {}
};

// Runs its steps in order.
struct Seq {
  std::vector<Continuation> steps;
  void run(Board& board) const;
  void dump(Dump& d) const;
  void refs(std::vector<PieceId>& out) const;
};

// Installs a bare state of that name (no update, a label) on the piece.
struct SetBareState {
  PieceId piece;
  StateName name;
  void run(Board& board) const;
  void dump(Dump& d) const;
  void refs(std::vector<PieceId>& out) const { out.push_back(piece); }
};

// Takes the piece off the board.
struct Remove {
  PieceId piece;
  void run(Board& board) const;
  void dump(Dump& d) const;
  void refs(std::vector<PieceId>& out) const { out.push_back(piece); }
};

// Tells the stage that the hero has died this way.
struct ReportDeath {
  DeathMode mode;
  void run(Board& board) const;
  void dump(Dump& d) const;
  void refs(std::vector<PieceId>&) const {}
};

// Calls the piece's onEvent hook with what happened, a name its kind
// defines, and what the kind asked to be told: another piece, a number, and
// a completion to run when the kind sees fit (held as Seq holds its steps).
// A piece without the hook passes over it.
struct PieceEvent {
  PieceId piece;
  std::string event;
  std::optional<PieceId> other;
  std::optional<double> number;
  std::vector<Continuation> then; // none or one
  void run(Board& board) const;
  void dump(Dump& d) const;
  void refs(std::vector<PieceId>& out) const;
  // Runs `then`, if any.
  void runThen(Board& board) const;
};

// Tells the stage that the hero's move is over: the life it costs, the
// arrival cell's hooks, the monsters' turn.
struct StageMoveDone {
  void run(Board& board) const;
  void dump(Dump&) const {}
  void refs(std::vector<PieceId>&) const {}
};

// Calls the piece's own onMovementDone hook; a piece without it passes.
struct PieceMovementDone {
  PieceId piece;
  void run(Board& board) const;
  void dump(Dump& d) const;
  void refs(std::vector<PieceId>& out) const { out.push_back(piece); }
};

// Goes on with the stage HUD's conversation after an action line's hop.
// Its run lives beside the HUD, so the board names no HUD.
struct ResumeConversation {
  void run(Board& board) const;
  void dump(Dump&) const {}
  void refs(std::vector<PieceId>&) const {}
};

// The stage is won: the end of the exit sequence's vanish.
struct Win {
  void run(Board& board) const;
  void dump(Dump&) const {}
  void refs(std::vector<PieceId>&) const {}
};

// A step of one of the stage's own timed sequences (the conjuring, the
// flag's sound, the ending): `step` is a number the stage screen defines,
// `entry` which piece of the sequence it concerns, so boards/ names no screen.
struct StageStep {
  int step = 0;
  int entry = 0;
  void run(Board& board) const;
  void dump(Dump& d) const;
  void refs(std::vector<PieceId>&) const {}
};

struct Continuation {
  using Alt = std::variant<Nothing, Seq, SetBareState, Remove, ReportDeath, PieceEvent, StageMoveDone,
                           PieceMovementDone, ResumeConversation, Win, StageStep>;
  Alt alt;

  Continuation() = default;
  template <class T>
  requires(!std::same_as<std::remove_cvref_t<T>, Continuation> && std::constructible_from<Alt, T>)
      Continuation(T&& t)
      : alt(std::forward<T>(t)) {}

  bool empty() const { return std::holds_alternative<Nothing>(alt); }
};

// Runs a copy of `c`: a step may drop the state that holds `c`.
void run(const Continuation& c, Board& board);
std::string dump(const Continuation& c);
void collectRefs(const Continuation& c, std::vector<PieceId>& out);

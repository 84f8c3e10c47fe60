#include "boards/continuation.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "boards/piece.h"
#include "boards/stagecontext.h"
#include "states/piecestate.h"

void Seq::run(Board& board) const {
  for (const Continuation& step : steps)
    ::run(step, board);
}

void Seq::dump(Dump& d) const {
  std::string list = "[";
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i) list += ", ";
    list += ::dump(steps[i]);
  }
  list += "]";
  d.raw("steps", list);
}

void Seq::refs(std::vector<PieceId>& out) const {
  for (const Continuation& step : steps)
    collectRefs(step, out);
}

void SetBareState::run(Board& board) const { board.piece(piece).state = std::make_shared<PieceState>(name); }

void SetBareState::dump(Dump& d) const { d.field("piece", piece).field("name", stateText(name)); }

void Remove::run(Board& board) const { board.removeObject(piece); }

void Remove::dump(Dump& d) const { d.field("piece", piece); }

void ReportDeath::run(Board& board) const { board.stage().onDeath(mode); }

void ReportDeath::dump(Dump& d) const { d.field("mode", deathModeText(mode)); }

void StageMoveDone::run(Board& board) const { board.stage().onMovementDone(); }

void Win::run(Board& board) const { board.stage().win(); }

void StageStep::run(Board& board) const { board.stage().runStageStep(step, entry); }

void StageStep::dump(Dump& d) const { d.field("step", step).field("entry", entry); }

void PieceMovementDone::run(Board& board) const {
  Piece& p = board.piece(piece);
  if (p.has(Hook::OnMovementDone)) p.onMovementDone();
}

void PieceMovementDone::dump(Dump& d) const { d.field("piece", piece); }

void PieceEvent::run(Board& board) const {
  Piece& p = board.piece(piece);
  if (p.has(Hook::OnEvent)) p.onEvent(board, *this);
}

void PieceEvent::runThen(Board& board) const {
  for (const Continuation& step : then)
    ::run(step, board);
}

void PieceEvent::dump(Dump& d) const {
  d.field("piece", piece).field("event", event);
  if (other) d.field("other", *other);
  if (number) d.field("number", *number);
  if (!then.empty()) d.raw("then", ::dump(then.front()));
}

void PieceEvent::refs(std::vector<PieceId>& out) const {
  out.push_back(piece);
  if (other) out.push_back(*other);
  for (const Continuation& step : then)
    collectRefs(step, out);
}

namespace {
const char* altName(const Continuation::Alt& alt) {
  struct Names {
    const char* operator()(const Nothing&) const { return "Nothing"; }
    const char* operator()(const Seq&) const { return "Seq"; }
    const char* operator()(const SetBareState&) const { return "SetBareState"; }
    const char* operator()(const Remove&) const { return "Remove"; }
    const char* operator()(const ReportDeath&) const { return "ReportDeath"; }
    const char* operator()(const PieceEvent&) const { return "PieceEvent"; }
    const char* operator()(const StageMoveDone&) const { return "StageMoveDone"; }
    const char* operator()(const PieceMovementDone&) const { return "PieceMovementDone"; }
    const char* operator()(const ResumeConversation&) const { return "ResumeConversation"; }
    const char* operator()(const Win&) const { return "Win"; }
    const char* operator()(const StageStep&) const { return "StageStep"; }
  };
  return std::visit(Names{}, alt);
}
} // namespace

void run(const Continuation& c, Board& board) {
  const Continuation keep = c;
  std::visit([&](const auto& a) { a.run(board); }, keep.alt);
}

std::string dump(const Continuation& c) {
  Dump d;
  std::visit([&](const auto& a) { a.dump(d); }, c.alt);
  return std::string(altName(c.alt)) + "{" + d.text() + "}";
}

void collectRefs(const Continuation& c, std::vector<PieceId>& out) {
  std::visit([&](const auto& a) { a.refs(out); }, c.alt);
}

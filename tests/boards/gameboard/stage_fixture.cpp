#include "stagefixture.h"

#include "boards/board.h"
#include "lib/tmx/reader.h"
#include "wall.h"

#include <gtest/gtest.h>

#include <sstream>

std::vector<std::string> makeLog;

RecordedPiece::RecordedPiece(std::string l, PieceType t, int cx, int cy, bool blocks, bool setup)
    : label(std::move(l)), hasSetup(setup) {
  type = t;
  x = cx;
  y = cy;
  block = blocks;
}

void RecordedPiece::doSetup(const Neighbours& n) {
  setupCalled = true;
  got = n;
  auto name = [&](std::optional<PieceId> id) {
    return id ? static_cast<const RecordedPiece&>(board->piece(*id)).label : std::string("-");
  };
  makeLog.push_back("setup " + label + " above=" + name(n.above) + " below=" + name(n.below) +
                    " left=" + name(n.left) + " right=" + name(n.right));
}

namespace {

struct SlotKind {
  PieceType type;
  bool blocks;
  bool setup;
};

SlotKind kindOf(Slot s) {
  switch (s) {
  case Slot::hero:
    return {PieceType::character, true, false};
  case Slot::exit:
  case Slot::exitDoor:
    return {PieceType::end, false, false};
  case Slot::exitArrow:
    return {PieceType::goal, false, false};
  case Slot::pickup:
    return {PieceType::collectable, false, false};
  case Slot::npc:
  case Slot::boss:
    return {PieceType::npc, true, false};
  case Slot::trigger:
    return {PieceType::trigger, false, false};
  case Slot::monster:
    return {PieceType::monster, true, false};
  case Slot::jar:
    return {PieceType::jar, true, false};
  case Slot::emitter:
    return {PieceType::emitter, false, false};
  case Slot::belt:
    return {PieceType::walkingfloor, false, true};
  case Slot::lever:
    return {PieceType::lever, true, false};
  case Slot::gate:
  case Slot::hatch:
    return {PieceType::device, true, false};
  case Slot::button:
    return {PieceType::button, false, false};
  case Slot::base:
    return {PieceType::base, false, false};
  case Slot::teleporter:
    return {PieceType::teleporter, true, true};
  default:
    return {PieceType::nothing, false, false};
  }
}

template <Slot S> Made record(const MakeArgs& a) {
  std::ostringstream line;
  line << slotName(S) << ' ' << a.x << ',' << a.y;
  if (!a.name.empty()) line << " name=" << a.name;
  if (!a.text.empty()) line << " text=" << a.text;
  if (a.number != 0) line << " n=" << a.number;
  if (!a.other.isNone()) line << " other=" << static_cast<const RecordedPiece&>(a.board.piece(a.other)).label;
  if (a.flag) line << " flag";
  if (S == Slot::exitArrow) line << " dir=" << dirName(a.dir);
  makeLog.push_back(line.str());
  if (S == Slot::lockExit) return Declined{};
  if (S == Slot::npc && a.name == "met") return Declined{};
  SlotKind k = kindOf(S);
  std::string label = std::string(slotName(S)) + "@" + std::to_string(a.x) + "," + std::to_string(a.y);
  auto piece = std::make_unique<RecordedPiece>(label, k.type, a.x, a.y, k.blocks, k.setup);
  PieceId id = a.board.addObject(std::move(piece));
  if (S == Slot::belt && a.name == "twice")
    a.board.addObject(std::make_unique<RecordedPiece>(label + "#2", k.type, a.x, a.y, k.blocks, k.setup));
  return id;
}

Made recordWall(const MakeArgs& a) {
  makeLog.push_back("wall " + std::to_string(a.x) + "," + std::to_string(a.y));
  return gameMakers()[Slot::wall](a);
}

template <size_t... I> Makers fill(std::index_sequence<I...>) {
  Makers m;
  ((m.slots[I] = &record<Slot(I)>), ...);
  m[Slot::wall] = recordWall;
  return m;
}

} // namespace

const Makers& recordingMakers() {
  static const Makers table = fill(std::make_index_sequence<SLOT_COUNT>());
  return table;
}

StageResult build(const StageText& s, const StageOptions& options, const Makers& makers) {
  makeLog.clear();
  return buildStage(loadStage(s), tmx::MapPictures(), 1, options, makers);
}

std::vector<std::string> boardLabels(const Board& board) {
  std::vector<std::string> out;
  for (PieceId id : board.objects()) {
    if (auto* r = dynamic_cast<const RecordedPiece*>(&board.piece(id)))
      out.push_back(r->label);
    else
      out.push_back(std::string(typeName(board.piece(id).type)) + "@" +
                    std::to_string(int(board.piece(id).x)) + "," + std::to_string(int(board.piece(id).y)));
  }
  return out;
}

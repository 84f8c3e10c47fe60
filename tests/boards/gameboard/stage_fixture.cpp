#include "stagefixture.h"

#include "boards/board.h"
#include "lib/tmx/reader.h"
#include "wall.h"

#include <gtest/gtest.h>

#include <sstream>

std::vector<std::string> makeLog;

namespace {

uint32_t groundId(char c) {
  if (c == '#') return 20;
  if (c == 'D') return 10;
  if (c == 'o') return 11;
  if (c >= '1' && c <= '9') return uint32_t(c - '0');
  return 0;
}

constexpr uint32_t EVENTS_FIRST = 101;

std::string csv(const std::vector<uint32_t>& cells, int w) {
  std::ostringstream out;
  for (size_t i = 0; i < cells.size(); ++i) {
    out << cells[i];
    if (i + 1 < cells.size()) out << ',';
    if ((i + 1) % size_t(w) == 0) out << '\n';
  }
  return out.str();
}

} // namespace

std::string stageTmx(const StageText& s) {
  const int h = int(s.ground.empty() ? s.events.size() : s.ground.size());
  const int w = int(s.ground.empty() ? s.events[0].size() : s.ground[0].size());
  std::vector<char> keys;
  for (const auto& [c, props] : s.legend)
    keys.push_back(c);
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << w
    << "\" height=\"" << h << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
    << " <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"24\" "
       "columns=\"8\">\n  <image source=\"terrain.png\" width=\"128\" height=\"48\"/>\n </tileset>\n"
    << " <tileset firstgid=\"" << EVENTS_FIRST
    << "\" name=\"events\" tilewidth=\"16\" tileheight=\"16\" tilecount=\""
    << std::max<size_t>(1, keys.size()) << "\" columns=\"8\">\n  <image source=\"events.png\" width=\"128\" "
    << "height=\"16\"/>\n";
  for (size_t i = 0; i < keys.size(); ++i) {
    x << "  <tile id=\"" << i << "\"><properties>\n";
    for (const auto& [name, value] : s.legend.at(keys[i]))
      x << "   <property name=\"" << name << "\" value=\"" << value << "\"/>\n";
    x << "  </properties></tile>\n";
  }
  x << " </tileset>\n";
  if (s.withMap) {
    std::vector<uint32_t> cells;
    for (const auto& row : s.ground)
      for (char c : row)
        cells.push_back(groundId(c));
    x << " <layer id=\"1\" name=\"Map\" width=\"" << w << "\" height=\"" << h
      << "\">\n  <data encoding=\"csv\">\n"
      << csv(cells, w) << "</data>\n </layer>\n";
  }
  if (s.withEvents) {
    std::vector<uint32_t> cells;
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < w; ++c) {
        char ch = y < int(s.events.size()) ? s.events[size_t(y)][size_t(c)] : '.';
        uint32_t id = 0;
        for (size_t i = 0; i < keys.size(); ++i)
          if (keys[i] == ch) id = EVENTS_FIRST + uint32_t(i);
        cells.push_back(id);
      }
    x << " <layer id=\"2\" name=\"Events\" width=\"" << w << "\" height=\"" << h << "\">\n";
    if (!s.eventsProperties.empty()) {
      x << "  <properties>\n";
      for (const auto& [name, value] : s.eventsProperties)
        x << "   <property name=\"" << name << "\" value=\"" << value << "\"/>\n";
      x << "  </properties>\n";
    }
    x << "  <data encoding=\"csv\">\n" << csv(cells, w) << "</data>\n </layer>\n";
  }
  x << "</map>\n";
  return x.str();
}

std::shared_ptr<tmx::Map> loadStage(const StageText& s) {
  tmx::MemorySource src;
  src.files["stage.tmx"] = stageTmx(s);
  tmx::LoadResult r = tmx::load(src, "stage.tmx");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.map;
}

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
  if (S == Slot::lockExit) return {PieceId(), false, ""};
  if (S == Slot::npc && a.name == "met") return {PieceId(), true, ""};
  SlotKind k = kindOf(S);
  std::string label = std::string(slotName(S)) + "@" + std::to_string(a.x) + "," + std::to_string(a.y);
  auto piece = std::make_unique<RecordedPiece>(label, k.type, a.x, a.y, k.blocks, k.setup);
  PieceId id = a.board.addObject(std::move(piece));
  if (S == Slot::belt && a.name == "twice")
    a.board.addObject(std::make_unique<RecordedPiece>(label + "#2", k.type, a.x, a.y, k.blocks, k.setup));
  return {id, false, ""};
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

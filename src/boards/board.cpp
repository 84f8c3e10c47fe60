#include "boards/board.h"

#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "game.h"
#include "platform/gfx.h"
#include "platform/platform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

std::optional<int> CollGrid::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  return cells_[size_t(y) * width_ + x];
}

void CollGrid::set(int x, int y, std::optional<int> value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cells_[size_t(y) * width_ + x] = value;
}

Board::Board(std::shared_ptr<const BoardMap> m) : Board(std::move(m), game.random) {}

Board::Board(std::shared_ptr<const BoardMap> m, Random& random) : nullStage_(random) { map = std::move(m); }

Board::~Board() = default;

Piece& Board::piece(PieceId id) {
  assert(resolves(id));
  return *arena_[id.index].piece;
}

const Piece& Board::piece(PieceId id) const {
  assert(resolves(id));
  return *arena_[id.index].piece;
}

PieceId Board::adopt(std::unique_ptr<Piece> p) {
  PieceId id(uint32_t(arena_.size()));
  p->id = id;
  p->board = this;
  arena_.push_back({std::move(p), false});
  return id;
}

PieceId Board::addObject(std::unique_ptr<Piece> p) { return addObject(adopt(std::move(p))); }

PieceId Board::addObject(PieceId id) {
  assert(resolves(id) && !arena_[id.index].onBoard && "piece already on the board");
  putOn(id);
  return id;
}

void Board::putOn(PieceId id) {
  Piece& p = piece(id);
  if (!p.layer) p.layer = 1;
  p.board = this;
  objects_.push_back(id);
  layers_[*p.layer].push_back(id);
  arena_[id.index].onBoard = true;
}

void Board::takeOut(PieceId id) {
  auto it = std::find(objects_.begin(), objects_.end(), id);
  if (it != objects_.end()) {
    size_t at = size_t(it - objects_.begin());
    objects_.erase(it);
    // Keep the running pass on the piece that came after the removed one.
    if (cursor_ && at < *cursor_) --*cursor_;
  }
  const Piece& p = piece(id);
  if (p.layer) {
    auto list = layers_.find(*p.layer);
    if (list != layers_.end()) {
      auto jt = std::find(list->second.begin(), list->second.end(), id);
      if (jt != list->second.end()) list->second.erase(jt);
    }
  }
  arena_[id.index].onBoard = false;
}

void Board::removeObject(PieceId id) {
  takeOut(id);
  Piece& p = piece(id);
  if (p.has(Hook::OnRemoveFromBoard)) p.onRemoveFromBoard(*this);
}

void Board::relayer(PieceId id, int layer) {
  if (isOnBoard(id)) takeOut(id);
  piece(id).layer = layer;
  putOn(id);
}

std::vector<PieceId> Board::getObjects(double x, double y, bool getcharacters) const {
  std::vector<PieceId> found;
  for (PieceId id : objects_) {
    const Piece& p = piece(id);
    if (p.x == x && p.y == y && (getcharacters || p.type != PieceType::character)) found.push_back(id);
  }
  return found;
}

std::vector<PieceId> Board::getObjectsOfType(PieceType type) const {
  std::vector<PieceId> found;
  for (PieceId id : objects_)
    if (piece(id).type == type) found.push_back(id);
  return found;
}

Collision Board::getColl(double x, double y) const {
  if (x != std::floor(x) || y != std::floor(y) || std::abs(x) > 1e9 || std::abs(y) > 1e9)
    return {Collision::Kind::OutOfBounds, 0, {}};
  std::optional<int> cell = collGrid.at(int(x), int(y));
  if (!cell) return {Collision::Kind::OutOfBounds, 0, {}};
  if (*cell != 0) return {Collision::Kind::Obstacle, *cell, {}};
  for (PieceId id : objects_) {
    const Piece& p = piece(id);
    if (p.block && p.x == x && p.y == y) return {Collision::Kind::Piece, 0, id};
  }
  return {Collision::Kind::Free, 0, {}};
}

bool Board::collIs(const Collision& c, PieceType type) const {
  return c.kind == Collision::Kind::Piece && piece(c.piece).type == type;
}

PixelPos Board::getPos(const Piece& p) const {
  const double tw = map ? map->tileWidth() : 16;
  const double th = map ? map->tileHeight() : 16;
  return {int(std::floor(tw * (p.x + 0.5) - 8)), int(std::floor(th * (p.y + 0.5) - 8))};
}

ClipRect Board::clipRect(int px, int py, double lift, double w, double h) const {
  // The drawing is translated by the floored camera; clip to the same place.
  const double s = drawScale_;
  return {(std::floor(cam.x) + px) * s, (std::floor(cam.y) + py - lift) * s, w * s, h * s};
}

void Board::update(double dt) {
  // The live list: a removal before the cursor moves it back, and added or
  // relayered pieces are appended, so they are visited later in this pass.
  cursor_ = 0;
  while (*cursor_ < objects_.size()) {
    PieceId id = objects_[*cursor_];
    ++*cursor_;
    piece(id).update(dt);
  }
  cursor_.reset();

  // The lists and the sort's scratch are kept from pass to pass, so a
  // steady frame allocates nothing.
  std::erase_if(layerobjs_,
                [this](const auto& entry) { return entry.first <= 1 || !layers_.count(entry.first); });
  for (const auto& [layer, list] : layers_) {
    if (layer <= 1) continue;
    depthScratch_.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      const Piece& p = piece(list[i]);
      const double depth = p.y + p.layerOffset;
      depthScratch_.push_back({std::isnan(depth) ? HUGE_VAL : depth, i, list[i]});
    }
    // Equal depths keep board order, so a clone draws alike.
    std::sort(depthScratch_.begin(), depthScratch_.end(), [](const DepthKey& a, const DepthKey& b) {
      return a.depth < b.depth || (a.depth == b.depth && a.order < b.order);
    });
    std::vector<PieceId>& sorted = layerobjs_[layer];
    sorted.resize(depthScratch_.size());
    for (size_t i = 0; i < depthScratch_.size(); ++i)
      sorted[i] = depthScratch_[i].id;
  }
}

void Board::drawPiece(Piece& p) {
  PixelPos pos = getPos(p);
  p.draw(pos.x, pos.y, tint / 255);
}

void Board::draw(std::optional<DrawLayer> pass) {
  platform::gfx::Graphics& g = platform::get().graphics();
  const float cx = float(std::floor(cam.x));
  const float cy = float(std::floor(cam.y));
  g.translate(cx, cy);
  if (pass != DrawLayer::objects) {
    if (map) {
      g.setColor(float(tint), float(tint), float(tint), float(tint));
      map->draw();
    }
    auto ground = layers_.find(1);
    if (ground != layers_.end())
      for (PieceId id : ground->second)
        drawPiece(piece(id));
  }
  if (pass != DrawLayer::map) {
    for (const auto& [n, sorted] : layerobjs_) {
      for (PieceId id : sorted) {
        // The sort is the last pass's; a piece taken off since is not drawn.
        if (!isOnBoard(id)) continue;
        Piece& p = piece(id);
        if (p.type == PieceType::character || p.type == PieceType::monster)
          g.setColor(255, 255, 255, 255);
        else
          g.setColor(float(tint), float(tint), float(tint), float(tint));
        drawPiece(p);
      }
    }
  }
  g.translate(-cx, -cy);
}

std::optional<bool> Board::StepNote::answer(PieceId piece) const {
  for (const auto& [id, said] : stepped)
    if (id == piece) return said;
  return std::nullopt;
}

void Board::StepNote::note(PieceId piece, bool said) {
  for (auto& [id, was] : stepped)
    if (id == piece) {
      was = said;
      return;
    }
  stepped.emplace_back(piece, said);
}

std::vector<bool> Board::reached(const std::vector<PieceId>& held) const {
  std::vector<bool> seen(arena_.size());
  std::vector<PieceId> todo = held;
  listRefs(todo);
  while (!todo.empty()) {
    const PieceId id = todo.back();
    todo.pop_back();
    if (!resolves(id) || seen[id.index]) continue;
    seen[id.index] = true;
    arena_[id.index].piece->refs(todo);
  }
  return seen;
}

std::unique_ptr<Board> Board::clone(StageContext& owner, const std::vector<PieceId>* held) const {
  auto copy = std::make_unique<Board>(map, nullStage_.source());
  static_cast<BoardValues&>(*copy) = *this;
  copy->stage_ = &owner;
  const std::vector<bool> kept = held ? reached(*held) : std::vector<bool>(arena_.size(), true);
  copy->arena_.reserve(arena_.size());
  for (size_t i = 0; i < arena_.size(); ++i) {
    const Entry& e = arena_[i];
    if (!e.piece || !kept[i]) {
      copy->arena_.push_back({nullptr, false});
      continue;
    }
    std::unique_ptr<Piece> p = e.piece->clone();
    p->board = copy.get();
    copy->arena_.push_back({std::move(p), e.onBoard});
  }
  return copy;
}

namespace {
std::string idList(const std::vector<PieceId>& ids) {
  std::string s = "[";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) s += ' ';
    s += Dump::id(ids[i]);
  }
  return s + "]";
}

std::string layerLists(const std::map<int, std::vector<PieceId>>& lists) {
  std::string s = "{";
  for (const auto& [layer, ids] : lists) {
    if (s.size() > 1) s += ' ';
    s += std::to_string(layer) + ":" + idList(ids);
  }
  return s + "}";
}
} // namespace

std::string Board::dump(const std::unordered_set<PieceId>* kept) const {
  Dump d;
  d.field("cam.x", cam.x).field("cam.y", cam.y).field("cam.k", cam.k).field("tint", tint);
  d.field("drawScale", drawScale_);
  d.raw("objects", idList(objects_)).raw("characters", idList(characters));
  d.raw("layers", layerLists(layers_)).raw("layerobjs", layerLists(layerobjs_));
  std::string grid = "[";
  for (int y = 0; y < collGrid.height(); ++y) {
    if (y) grid += '/';
    for (int x = 0; x < collGrid.width(); ++x) {
      if (x) grid += ',';
      auto v = collGrid.at(x, y);
      grid += v ? std::to_string(*v) : "_";
    }
  }
  d.raw("collGrid", grid + "]");
  const StageFields& f = stageFields;
  d.field("dark", f.dark).field("nocurse", f.nocurse).field("bossfight", f.bossfight);
  d.field("character", f.character).field("map", f.mapPath);
  std::string conj = "[";
  for (const Conjuration& c : f.conjurations)
    conj += (conj.size() > 1 ? " " : "") + std::to_string(c.x) + "," + std::to_string(c.y) + ":" + c.type;
  d.raw("conjurations", conj + "]");
  std::string out = "board " + d.text() + "\n";
  for (size_t i = 0; i < arena_.size(); ++i) {
    if (!arena_[i].piece) continue;
    if (!arena_[i].onBoard && kept && !kept->count(PieceId(uint32_t(i)))) continue;
    out += Dump::id(PieceId(uint32_t(i)));
    out += arena_[i].onBoard ? " on " : " off ";
    out += arena_[i].piece->dump();
    out += '\n';
  }
  return out;
}

void Board::listRefs(std::vector<PieceId>& out) const {
  out.insert(out.end(), objects_.begin(), objects_.end());
  out.insert(out.end(), characters.begin(), characters.end());
  if (!stageFields.character.isNone()) out.push_back(stageFields.character);
  for (const auto& lists : {&layers_, &layerobjs_})
    for (const auto& [layer, ids] : *lists)
      out.insert(out.end(), ids.begin(), ids.end());
}

void Board::refs(std::vector<PieceId>& out) const {
  listRefs(out);
  for (const Entry& e : arena_)
    if (e.piece) e.piece->refs(out);
}

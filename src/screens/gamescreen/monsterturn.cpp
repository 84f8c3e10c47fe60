// The monsters' turn: every monster reacts and claims its next cell, an
// attack replaces its target's own move, and the moves start in order of
// initiative, staggered, while the hero waits.
#include "screens/gamescreen.h"

#include "agents/monsters/monster.h"
#include "states/abouttomovestate.h"
#include "timer.h"

#include <algorithm>

namespace {

int initiativeOf(Board& board, PieceId id) {
  const Monster* m = board.as<Monster>(id);
  return m ? m->initiative : 0;
}

bool isDead(Board& board, PieceId id) {
  const Monster* m = board.as<Monster>(id);
  return m && m->isDead;
}

} // namespace

bool GameScreen::turnRunning() const { return monstersmoving && !monstersmoving->empty(); }

void GameScreen::monstersReact() {
  monstersmoving.emplace();
  // By piece, in the order first stored; a later reaction replaces in place.
  std::vector<std::pair<PieceId, MonsterReaction>> stored;
  auto storedUnder = [&](PieceId key) {
    return std::find_if(stored.begin(), stored.end(), [&](const auto& s) { return s.first == key; });
  };
  for (PieceId id : stageBoard->getObjectsOfType(PieceType::monster)) {
    Piece& p = stageBoard->piece(id);
    if (!p.has(Hook::React)) continue;
    const std::optional<MonsterReaction> r = p.react();
    if (!r) continue;
    // Claimed at once, so later monsters route around it, even when this
    // reaction is dropped below.
    if (Monster* m = stageBoard->as<Monster>(r->monster))
      m->walkblock = monster::block(*stageBoard, int(m->x) + r->offsetX, int(m->y) + r->offsetY);
    if (r->attack) {
      if (!r->target) continue;
      auto at = storedUnder(*r->target);
      if (at != stored.end())
        at->second = *r;
      else
        stored.emplace_back(*r->target, *r);
    } else {
      auto at = storedUnder(r->monster);
      if (at == stored.end())
        stored.emplace_back(r->monster, *r);
      else if (!at->second.attack)
        at->second = *r;
    }
  }
  std::vector<MonsterReaction> sorted;
  for (auto& s : stored)
    sorted.push_back(s.second);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const MonsterReaction& a, const MonsterReaction& b) {
    return initiativeOf(*stageBoard, a.monster) < initiativeOf(*stageBoard, b.monster);
  });
  if (sorted.empty()) return;
  // Until the monsters have started, the hero must not take another move.
  reactionsWaiting = true;
  moveMonsters(sorted);
}

void GameScreen::moveMonsters(const std::vector<MonsterReaction>& reactions, int counter) {
  const StateName hero = heroState();
  if (hero != StateName::idle && hero != StateName::waiting) {
    auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
    // Weak: a screen dropped while its hero is held never moves again.
    Timer.add(
        "moving monsters " + std::to_string(counter), 0.01,
        bindWeak(self, [reactions, counter](GameScreen& s) { s.moveMonsters(reactions, counter + 1); }));
    return;
  }
  reactionsWaiting = false;
  if (!monstersmoving) monstersmoving.emplace();
  int i = 0;
  for (const MonsterReaction& r : reactions) {
    if (isDead(*stageBoard, r.monster)) continue;
    ++i;
    monstersmoving->push_back(r.monster);
    stageBoard->piece(r.monster).state = std::make_shared<AboutToMoveState>(r, 0.1 * (i - 1), 0.2 * (i - 1));
  }
  if (!monstersmoving->empty())
    stageBoard->piece(controlled).state = bareState(StateName::waiting);
  else
    endMonstersTurn();
}

void GameScreen::dropDeadMovers() {
  if (!turnRunning() || heroState() != StateName::waiting) return;
  std::erase_if(*monstersmoving, [&](PieceId id) { return isDead(*stageBoard, id); });
  if (monstersmoving->empty()) endMonstersTurn();
}

void GameScreen::dropRestingMovers() {
  if (!turnRunning()) return;
  std::erase_if(*monstersmoving, [&](PieceId id) {
    const Piece& p = stageBoard->piece(id);
    return !p.state || p.state->name == StateName::idle;
  });
  if (monstersmoving->empty()) endMonstersTurn();
}

void GameScreen::endMonstersTurn() {
  Piece& hero = stageBoard->piece(controlled);
  if (heroState() == StateName::waiting) hero.state = hero.restState();
  for (PieceId id : stageBoard->getObjectsOfType(PieceType::monster)) {
    Monster* m = stageBoard->as<Monster>(id);
    if (!m || !m->walkblock) continue;
    const PieceId claim = *m->walkblock;
    m->walkblock.reset();
    stageBoard->removeObject(claim);
  }
  monstersmoving.reset();
  // A monster may have pushed a jar onto a pad in its turn.
  if (extras.teleporter) extras.teleporter->check(*stageBoard);
}

#include "bossarena_fixture.h"

#include "agents/trigger.h"

namespace arena {

std::pair<int, int> next(int x, int y, Dir dir, int steps) {
  switch (dir) {
  case Dir::up:
    return {x, y - steps};
  case Dir::down:
    return {x, y + steps};
  case Dir::left:
    return {x - steps, y};
  default:
    return {x + steps, y};
  }
}

void stand(Board& b, PieceId hero, const Approach& a) {
  if (a.monster) b.removeObject(*a.monster);
  Piece& h = b.piece(hero);
  h.x = a.x;
  h.y = a.y;
}

std::string key(Dir dir) {
  switch (dir) {
  case Dir::up:
    return "w";
  case Dir::down:
    return "s";
  case Dir::left:
    return "a";
  default:
    return "d";
  }
}

std::optional<Approach> approach(const Board& b, PieceId antagonist, std::optional<Dir> onto) {
  std::optional<Approach> first, lured;
  for (PieceId id : b.getObjectsOfType(PieceType::trigger)) {
    const auto* t = dynamic_cast<const Trigger*>(&b.piece(id));
    if (!t || !b.isOnBoard(id) || t->npc != antagonist) continue;
    // A trigger under a jar cannot be stepped on; one under a monster can
    // once the monster is lured away.
    const Collision on = b.getColl(t->x, t->y);
    std::optional<PieceId> monster;
    if (on.kind == Collision::Kind::Piece && b.piece(on.piece).type == PieceType::monster)
      monster = on.piece;
    else if (on.kind != Collision::Kind::Free)
      continue;
    for (Dir d : {Dir::up, Dir::down, Dir::left, Dir::right}) {
      // The hero stands one step back from the trigger.
      const auto [fx, fy] = next(int(t->x), int(t->y), d, -1);
      if (b.getColl(fx, fy).kind != Collision::Kind::Free) continue;
      bool onTrigger = false;
      for (PieceId other : b.getObjectsOfType(PieceType::trigger))
        onTrigger |= b.isOnBoard(other) && b.piece(other).x == fx && b.piece(other).y == fy;
      if (onTrigger) continue;
      const Approach a{fx, fy, d, monster};
      if (monster) {
        if (!lured) lured = a;
        continue;
      }
      // Walking `onto` straight at him: the hero then faces that way.
      const Piece& him = b.piece(antagonist);
      if (!onto || (d == *onto && next(int(t->x), int(t->y), d) == std::pair(int(him.x), int(him.y))))
        return a;
      if (!first) first = a;
    }
  }
  return first ? first : lured;
}

} // namespace arena

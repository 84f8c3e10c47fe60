// One hero move: from a held direction to the pieces that carry it out, the
// record of moves, and what the arrival costs and gives.
#include "screens/gamescreen.h"

#include "agents/collectable.h"
#include "agents/monsters/monster.h"
#include "game.h"
#include "sfx.h"
#include "states/walkstate.h"

namespace {

Move moveOf(Dir dir) {
  switch (dir) {
  case Dir::up:
    return Move::up;
  case Dir::down:
    return Move::down;
  case Dir::left:
    return Move::left;
  case Dir::right:
    return Move::right;
  }
  return Move::right;
}

} // namespace

std::optional<Dir> dirOf(Move move) {
  switch (move) {
  case Move::up:
    return Dir::up;
  case Move::down:
    return Dir::down;
  case Move::left:
    return Dir::left;
  case Move::right:
    return Dir::right;
  case Move::change:
    return std::nullopt;
  }
  return std::nullopt;
}

bool GameScreen::heroIdle() const { return heroState() == StateName::idle && !reactionsWaiting; }

std::optional<MoveOutcome> GameScreen::handleMovement(Dir dir) {
  if (stopControls || !heroIdle()) return std::nullopt;
  ++movesAsked;
  Piece& hero = stageBoard->piece(controlled);
  hero.dir = dir;
  const double tx = hero.x + (dir == Dir::left ? -1 : dir == Dir::right ? 1 : 0);
  const double ty = hero.y + (dir == Dir::up ? -1 : dir == Dir::down ? 1 : 0);

  const std::vector<PieceId> leaving = stageBoard->getObjects(hero.x, hero.y);
  for (PieceId id : leaving) {
    Piece& p = stageBoard->piece(id);
    if (p.has(Hook::TryLeave) && p.tryLeave(*stageBoard, controlled, dir)) {
      onCouldMove(moveOf(dir), leaving);
      break;
    }
  }

  MoveOutcome outcome = MoveOutcome::Refused;
  const Collision coll = stageBoard->getColl(tx, ty);
  if (coll.isFree()) {
    std::optional<PieceId> entered;
    for (PieceId id : stageBoard->getObjects(tx, ty))
      if (stageBoard->piece(id).has(Hook::Enter)) {
        entered = id;
        break;
      }
    if (entered) {
      outcome = stageBoard->piece(*entered).enter(*stageBoard, controlled, StageMoveDone{});
    } else {
      hero.state =
          std::make_shared<WalkState>(hero, tx, ty, Seq{{PieceMovementDone{controlled}, StageMoveDone{}}});
      outcome = MoveOutcome::Started;
    }
  } else {
    bool eye = false;
    for (PieceId id : stageBoard->getObjects(tx, ty))
      if (const Monster* m = stageBoard->as<Monster>(id); m && m->race == "fleye") eye = true;
    const std::optional<PieceId> blocker = coll.blocker();
    if (!eye && blocker && stageBoard->piece(*blocker).has(Hook::Push))
      outcome = stageBoard->piece(*blocker).push(*stageBoard, controlled, StageMoveDone{});
  }

  if (outcome != MoveOutcome::Refused) onCouldMove(moveOf(dir), leaving, outcome);
  lastMove = outcome;
  return outcome;
}

void GameScreen::onCouldMove(Move move, const std::vector<PieceId>& objs, MoveOutcome mode) {
  if (mode != MoveOutcome::InPlace)
    for (PieceId id : objs) {
      Piece& p = stageBoard->piece(id);
      if (p.has(Hook::Leave)) p.leave(*stageBoard, controlled, dirOf(move));
    }
  // Switching heroes twice in a row is no switch at all.
  if (move == Move::change && !effectiveSolution.empty() && effectiveSolution.back() == Move::change)
    effectiveSolution.pop_back();
  else
    effectiveSolution.push_back(move);
  if (game.controller) game.controller->clearPan();
}

void GameScreen::onMovementDone() {
  // A death below may replace this screen; it stays alive to the end.
  auto self = shared_from_this();
  // Never below 0: a death on the way here (a ride into acid) has set it.
  if (!nocurse && life > 0) --life;
  const Piece& hero = stageBoard->piece(controlled);
  // Run from inside a ride's arrival on this cell: what it stepped is not
  // stepped again, and what this visit steps the arrival passes over.
  Board::StepNote* note = stageBoard->stepNote;
  if (note && note->mover != controlled) note = nullptr;
  bool alive = true;
  for (PieceId id : stageBoard->getObjects(hero.x, hero.y)) {
    Piece& p = stageBoard->piece(id);
    const std::optional<bool> noted = note ? note->answer(id) : std::nullopt;
    if (p.type == PieceType::collectable) {
      onCollect(id);
    } else if (p.type == PieceType::monster) {
      if (!noted && p.has(Hook::Attack)) p.attack(controlled, std::nullopt);
      onDeath(DeathMode::eaten);
      return;
    } else if (noted) {
      alive = *noted;
    } else if (p.has(Hook::Step)) {
      if (note) note->note(id, true);
      alive = p.step(*stageBoard, controlled, std::nullopt);
      if (note) note->note(id, alive);
    }
  }
  // The piece that answered false has taken the hero over.
  if (!alive) return;
  if (life == 0) {
    cameraShake(0.5);
    onDeath(std::nullopt);
  } else {
    monstersReact();
  }
  hud->setLife(life);
  if (extras.teleporter) extras.teleporter->check(*stageBoard);
}

void GameScreen::onCollect(PieceId collectable) {
  Piece& p = stageBoard->piece(collectable);
  if (p.has(Hook::OnCollect)) p.onCollect(*stageBoard);
  stageBoard->removeObject(collectable);
  const Collectable* c = stageBoard->as<Collectable>(collectable);
  switch (c ? c->shape : 0) {
  case 1:
    life = 3;
    SFX.play("gem3");
    hud->getGem(3);
    break;
  case 2:
    life = 5;
    hud->getGem(5);
    SFX.play("gem5");
    break;
  case 6:
    keyCollected = true;
    SFX.play("key");
    break;
  case 7:
    if (bossfight) ending();
    break;
  default:
    break;
  }
  hud->setLife(life);
}

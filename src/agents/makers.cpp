// The game's maker table: the one place that names every kind of piece.
#include "boards/makers.h"

#include "agents/base.h"
#include "agents/button.h"
#include "agents/character.h"
#include "agents/collectable.h"
#include "agents/decoration.h"
#include "agents/device.h"
#include "agents/door.h"
#include "agents/flux.h"
#include "agents/goal.h"
#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/lever.h"
#include "agents/monsters/fleye.h"
#include "agents/monsters/gemeater.h"
#include "agents/monsters/slime.h"
#include "agents/monsters/zombie.h"
#include "agents/npcs/npc.h"
#include "agents/passage.h"
#include "agents/teleporter.h"
#include "agents/trigger.h"
#include "agents/walkingfloor.h"
#include "boards/board.h"
#include "game.h"
#include "wall.h"

namespace {

Made makeWall(const MakeArgs& a) {
  return a.board.addObject(std::make_unique<Wall>(a.x, a.y, *a.neighbourhood, a.board.stageFields.wallAtlas));
}

// Each race is set up alike: its initiative and the phase of its
// animations from it, then on the board.
template <class Race> PieceId addMonster(const MakeArgs& a) {
  auto m = std::make_unique<Race>(a.x, a.y, a.board, a.name);
  m->initiative = int(a.number);
  m->setAnimOffset();
  return a.board.addObject(std::move(m));
}

// The maker awards, so every creation counts (construction, a retry, a
// conjuring) and a board's copy does not; through `game`, since during
// construction the board's stage is still its own NullStage.
Made makeMonster(const MakeArgs& a) {
  if (a.name == "zombie") {
    const PieceId id = addMonster<Zombie>(a);
    game.award("MET_ZOMBIE");
    return id;
  }
  if (a.name == "slime") {
    const PieceId id = addMonster<Slime>(a);
    game.award("MET_SLIME");
    return id;
  }
  if (a.name == "fleye") {
    const PieceId id = addMonster<Fleye>(a);
    game.award("MET_FLEYE");
    return id;
  }
  if (a.name == "gemeater") return addMonster<GemEater>(a);
  return MakeError{"no monster of this race"};
}

Makers buildGameMakers() {
  Makers m;
  m[Slot::hero] = makeHero;
  m[Slot::exit] = makeExit;
  m[Slot::exitDoor] = makeExitDoor;
  m[Slot::exitArrow] = makeExitArrow;
  m[Slot::lockExit] = makeLockExit;
  m[Slot::pickup] = makePickup;
  m[Slot::wall] = makeWall;
  m[Slot::emitter] = makeDecoration;
  m[Slot::jar] = makeJar;
  m[Slot::lever] = makeLever;
  m[Slot::gate] = makeGate;
  m[Slot::hatch] = makeHatch;
  m[Slot::button] = makeButton;
  m[Slot::monster] = makeMonster;
  m[Slot::npc] = makeNpc;
  m[Slot::trigger] = makeTrigger;
  m[Slot::boss] = makeBoss;
  m[Slot::belt] = makeBelt;
  m[Slot::base] = makeBase;
  m[Slot::teleporter] = makeTeleporter;
  m.flux = std::make_shared<GameFluxMaker>();
  return m;
}

} // namespace

const Makers& gameMakers() {
  static const Makers table = buildGameMakers();
  return table;
}

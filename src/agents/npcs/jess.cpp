/*
 * Swaps a talking character for a playable hero once the talk is over. The approach starts a hop,
 * the landing event opens the conversation, and the end of that conversation runs the ending.
 */
#include "agents/npcs/jess.h"

#include "agents/character.h"
#include "boards/board.h"
#include "guis/gamegui.h"
#include "sfx.h"

namespace {

void approach(Npc& n, bool) {
  n.focus();
  n.hop("landed");
}

void onEvent(Npc& n, const PieceEvent& e) {
  if (e.event != "landed") return;
  npcsteps::faceHero(n);
  n.startConversation();
  // Only the achievement is given. No save flag is set here, and that flag is what makes Npc::make
  // decline a character.
  n.meet(false);
}

void ending(Npc& n) {
  Board& b = *n.board;
  StageContext& stage = b.stage();
  n.onDone();
  n.destroyAllTriggers();
  b.removeObject(n.id);
  Character::Result made = Character::make("jess", int(n.x), int(n.y), b);
  if (made.hero) {
    made.hero->jumpSound = "jumpjessica";
    b.characters.push_back(b.addObject(std::move(made.hero)));
  }
  GameGuiOptions options;
  options.multicharacters = true;
  options.author = "jess";
  options.nocurse = b.stageFields.nocurse;
  stage.replaceGui(options);
  const PieceId hero = stage.character();
  // The id is checked first because it may no longer name a piece on this board.
  if (b.resolves(hero)) b.piece(hero).state = b.piece(hero).restState();
}

} // namespace

const NpcKindInfo& jessKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k;
    k.kind = NpcKind::jess;
    k.sprite = "jess";
    k.perDirection = true;
    k.offY = 3;
    k.idle = {1, "1", 1};
    k.talking = {1, "1-4", 0.08};
    k.jumpSound = "jumpjessica";
    k.achievement = "MET_JESS";
    k.approach = approach;
    k.ending = ending;
    k.onEvent = onEvent;
    return k;
  }();
  return kind;
}

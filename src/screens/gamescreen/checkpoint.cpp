// The checkpoint flag: a planted flag keeps a whole copy of the stage
// screen in game.slot, and a retry plays on from a new copy of it.
#include "screens/gamescreen.h"

#include "agents/flag.h"
#include "agents/npcs/npc.h"
#include "data.h"
#include "game.h"
#include "seams.h"
#include "sfx.h"
#include "states/jumpstate.h"
#include "timer.h"

std::shared_ptr<GameScreen> GameScreen::copy() {
  auto c = std::make_shared<GameScreen>();
  c->address = address;
  c->life = life;
  c->options = options;
  c->makers = makers;
  c->extras = extras;
  // The turns' spent claims, which nothing reaches, stay behind.
  std::vector<PieceId> held;
  heldIds([&](std::string_view, PieceId id) { held.push_back(id); });
  c->stageBoard = stageBoard->clone(*c, &held);
  c->controlled = controlled;
  c->camera = camera;
  c->boardScaleOffset = boardScaleOffset;
  c->dark = dark;
  c->darkness = darkness;
  c->nocurse = nocurse;
  c->bossfight = bossfight;
  c->npc = npc;
  c->keyCollected = keyCollected;
  c->stopControls = stopControls;
  c->npcHasTalked = npcHasTalked;
  c->isGlitching = isGlitching;
  c->isConjuring = isConjuring;
  c->boss = boss;
  c->conjured = conjured;
  c->outcome = outcome;
  c->flag = flag;
  c->movesAsked = movesAsked;
  c->lastMove = lastMove;
  c->handedOver = handedOver;
  c->listeningToTwitch = listeningToTwitch;
  c->hideGrid = hideGrid;
  c->dontUseAliases = dontUseAliases;
  c->eraseTwitchSolutions = eraseTwitchSolutions;
  c->pan = pan;
  c->returnHeard = returnHeard;
  // The record of moves and a press go with the copy (a restore starts them
  // afresh), but no replay does: a retry does not replay.
  c->effectiveSolution = effectiveSolution;
  c->pressedCharacter = pressedCharacter;
  // The stage timers still pending, with their time left; "retry",
  // "victory" and the monsters' chain are the screen's own and stay behind.
  c->carriedTimers = carriedTimers;
  for (const StageTimer& t : stageTimers)
    if (std::optional<double> left = Timer.left(t.record))
      c->carriedTimers.push_back({t.name, *left, t.then});
  // The screen's own size and scale first: its children take the scale
  // as they are added.
  copyBaseFields(*c, *this);
  c->hud = hud->cloneFor(std::weak_ptr<GameGuiHost>(c));
  // The panels still held, as they stand: a closed one is gone, and a
  // hidden one keeps its clocks.
  if (c->extras.tutorial)
    for (auto& panel : c->extras.tutorial->clonePanels(*this, *c))
      c->add(panel);
  c->add(c->hud);
  return c;
}

void GameScreen::heldIds(const std::function<void(std::string_view by, PieceId)>& each) const {
  each("controlled", controlled);
  if (npc) each("npc", *npc);
  if (flag) each("flag", *flag);
  for (const Conjured& c : conjured) {
    if (c.piece) each("conjured.piece", *c.piece);
    if (c.flux) each("conjured.flux", *c.flux);
  }
  if (pressedCharacter) each("pressedCharacter", pressedCharacter->hero);
  if (monstersmoving)
    for (PieceId id : *monstersmoving)
      each("monstersmoving", id);
  if (const auto* target = std::get_if<PieceId>(&camera.target)) each("camera.target", *target);
  if (hud)
    if (const auto* talk = std::get_if<gamegui::InConversation>(&hud->state))
      if (!talk->cursor.npc.isNone()) each("hud.cursor", talk->cursor.npc);
  std::vector<PieceId> ids;
  auto timer = [&](const std::string& by, const Continuation& then) {
    ids.clear();
    collectRefs(then, ids);
    for (PieceId id : ids)
      each(by, id);
  };
  for (const CarriedTimer& t : carriedTimers)
    timer("carried timer " + t.name, t.then);
  for (const StageTimer& t : stageTimers)
    if (Timer.left(t.record)) timer("timer " + t.name, t.then);
}

void GameScreen::onFlagPlanted() {
  if (game.twitch) game.twitch->discardSolutions();
}

void GameScreen::plantFlag() {
  const auto* taught = Data.getFlag(saveflag::tutorial(2, 1, 3));
  if (!taught || taught->isFalse()) return;
  // A waiting or running turn would leave claims in the copy.
  if (reactionsWaiting || turnRunning()) return;
  bool allowed = true;
  if (std::optional<PieceId> first = getNPC()) {
    const Npc* n = stageBoard->as<Npc>(*first);
    if (n && (n->sprite == "jess" || n->sprite == "vexlin")) allowed = npcHasTalked;
  }
  if (bossfight || !allowed) {
    SFX.play("doorlocked");
    return;
  }
  Piece& hero = stageBoard->piece(controlled);
  JumpOptions hop;
  hop.springing = true;
  if (flag && stageBoard->isOnBoard(*flag)) {
    const Piece& old = stageBoard->piece(*flag);
    const bool here = old.x == hero.x && old.y == hero.y;
    stageBoard->removeObject(*flag);
    if (here) {
      flag.reset();
      game.slot.reset();
      hero.state = std::make_shared<JumpState>(hero, hero.x, hero.y, Continuation{}, hop);
      onFlagPlanted();
      return;
    }
  }
  flag = stageBoard->addObject(std::make_unique<Flag>(int(hero.x), int(hero.y)));
  hero.state = std::make_shared<JumpState>(hero, hero.x, hero.y, StageStep{FLAG_SOUND, 0}, hop);
  // After the hop has started, so every restore replays it and its sound.
  game.slot = copy();
  onFlagPlanted();
}

std::pair<std::shared_ptr<Screen>, std::string>
GameScreen::restoreCheckpoint(const std::shared_ptr<StageOptions>& opts) {
  auto slot = std::dynamic_pointer_cast<GameScreen>(game.slot);
  if (!slot) return {nullptr, ""};
  std::shared_ptr<GameScreen> c = slot->copy();
  c->effectiveSolution.clear();
  c->pressedCharacter.reset();
  if (c->bossfight) opts->callConversationDone = true;
  c->options = opts;
  if (c->bossfight && c->boss) c->boss->level = std::max(1, c->boss->level - 1);
  if (c->extras.tutorial) c->extras.tutorial->start(*c);
  return {c, c->bossfight ? "" : "bloom"};
}

void GameScreen::restoreWave() {
  if (game.musicDeck)
    if (auto track = game.musicDeck->current())
      game.musicDeck->fade(track, game.musicDeck->currmusicvolume() * game.musicDeck->bossfightmultiplier(),
                           1);
  // The copy was taken while the last antagonist was still vanishing.
  for (PieceType type : {PieceType::flux, PieceType::npc})
    for (PieceId id : stageBoard->getObjectsOfType(type))
      if (stageBoard->isOnBoard(id)) stageBoard->removeObject(id);
  onConversationDone();
  options->callConversationDone = false;
}

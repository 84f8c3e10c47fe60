// The boss fight: it starts at the stage's first update with the map's
// antagonist talking, and every end of his talk brings the next wave, with
// its music, on a board cleared of the last one.
#include "screens/gamescreen.h"

#include "agents/npcs/npc.h"
#include "game.h"
#include "seams.h"

void GameScreen::startBossFight() {
  boss = bossfight::Level{};
  if (std::optional<PieceId> first = getNPC()) {
    Piece& antagonist = stageBoard->piece(*first);
    if (Npc* n = stageBoard->as<Npc>(*first)) n->boss = true;
    if (antagonist.has(Hook::Interact)) antagonist.interact(false);
  }
  stageBoard->piece(controlled).dir = Dir::up;
}

std::vector<GameScreen::ConjureEntry> GameScreen::nextWave() {
  const std::optional<bossfight::Wave> wave = bossfight::wave(boss->level);
  boss->level = std::min(boss->level + 1, bossfight::LAST_LEVEL);
  const int level = boss->level;
  if (level == 2) game.playMusic("bossfight");
  if (level == 13 && game.musicDeck)
    if (auto track = game.musicDeck->current()) game.musicDeck->fade(track, 0, 1);
  if (level == bossfight::LAST_LEVEL) hud->setVisible(false);
  bossfight::onNextLevel(*stageBoard);
  // A death in this wave comes back to this moment.
  game.slot = copy();
  std::vector<ConjureEntry> entries;
  if (!wave) return entries;
  for (const bossfight::Entry& e : *wave) {
    ConjureEntry c{std::string(bossfight::kindName(e.kind)), e.cell ? e.cell->x : 0, e.cell ? e.cell->y : 0,
                   std::nullopt};
    // The wave's antagonist holds the talk of the level it brings.
    if (entries.empty()) c.index = level;
    entries.push_back(std::move(c));
  }
  return entries;
}

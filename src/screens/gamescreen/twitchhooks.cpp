// What the stage screen does for Twitch: announce a viewer's list, pick one
// and replay it on a fresh screen of the stage.
#include "screens/gamescreen.h"

#include "game.h"
#include "guis/gamegui/twitchoverlay.h"
#include "lib/richtext.h"
#include "locale.h"
#include "seams.h"
#include "sfx.h"

// From the last wave on the fight only ends; after the glitch the hero is
// off the board and ulvarde stands in.
bool GameScreen::endingBegun() const { return repliesLocked() || heroState() == StateName::thegameisover; }

TwitchOverlay* GameScreen::overlay() const { return dynamic_cast<TwitchOverlay*>(hud->twitchGUI.get()); }

void GameScreen::onSolutionReceived(const MoveList&, const std::string& nickname, bool correction) {
  if (TwitchOverlay* shown = overlay())
    shown->receiveMessage(STR(correction ? "Correction from" : "New solution from") + " #j" +
                              richtext::literal(nickname),
                          "urgent");
}

void GameScreen::pickSolution() {
  if (!game.twitch) return;
  // Accepting the list may switch screens.
  auto self = shared_from_this();
  std::optional<ViewerSolution> picked = game.twitch->popSolution();
  if (!picked || !picked->moves) {
    SFX.play("doorlocked");
    return;
  }
  SFX.play("blip");
  onSolutionAccepted(*picked);
}

bool GameScreen::onSolutionAccepted(const ViewerSolution& list) {
  // Not over a death's or a victory's countdown, a list already coming, or
  // the ending: its switch would race theirs.
  if (!list.moves || timer || hud->stateName() == "receivingSolution" || endingBegun()) return false;
  auto self = shared_from_this();
  options->solution = list.moves;
  options->solutionUsername = list.username;
  options->solutionNickname = list.nickname;
  options->boardScaleOffset = boardScaleOffset;
  const gamegui::State before = hud->state;
  hud->state = gamegui::ReceivingSolution{};
  auto next = getNextScreen(options);
  if (!next) {
    options->solution.reset();
    hud->state = before;
    return false;
  }
  if (TwitchOverlay* shown = overlay())
    shown->show(list.nickname, next->first, next->second);
  else
    game.setScreen(next->first);
  return true;
}

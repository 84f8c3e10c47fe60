// Switching heroes: the control, the camera and the HUD's button go to the
// other hero, who hops on the spot.
#include "screens/gamescreen.h"

#include "agents/character.h"
#include "game.h"
#include "sfx.h"
#include "states/jumpstate.h"

void GameScreen::switchHeroes() {
  const auto& heroes = stageBoard->characters;
  for (PieceId id : heroes)
    if (id != controlled) {
      controlled = id;
      break;
    }
  const Character* hero = stageBoard->as<Character>(controlled);
  SFX.play(hero && hero->isGirl ? "changejessica" : "changetim");
  endPan();
  camera.follow(controlled);
  Piece& p = stageBoard->piece(controlled);
  p.state = std::make_shared<JumpState>(p, p.x, p.y, Continuation{}, JumpOptions{.silent = true});
  hud->changeCharacter();
  // With one hero the hop is all: nothing to record.
  if (heroes.size() > 1) onCouldMove(Move::change, {});
}

bool GameScreen::heroesMaySwitch() const {
  return heroState() == StateName::idle && hud->stateName() == "idle" &&
         !(extras.tutorial && extras.tutorial->started(*this));
}

void GameScreen::aButton() {
  // The same press's "return" already reached the keys: it switched, or it
  // ended a talk, and must not switch again.
  if (returnHeard) {
    returnHeard = false;
    return;
  }
  if (heroesMaySwitch()) changeCharacter();
}

// The ending: the magic hat taken on the boss stage wins the game; the
// hero glitches away, the end figure stands in its place, then the credits.
#include "screens/gamescreen.h"

#include "agents/npcs/ulvarde.h"
#include "data.h"
#include "game.h"
#include "screens/floorscreen.h"
#include "screens/startscreen.h"

namespace {

constexpr double GLITCH_TIME = 0.5, CREDITS_TIME = 3;

} // namespace

void GameScreen::ending() {
  game.award("BEAT_THE_GAME");
  Data.write(address.world, address.floorText(), address.stage);
  if (auto floor = floorScreen()) {
    floor->onStageCompleted(address.stage, true);
    floor->checkCompletion();
  }
  Piece& hero = stageBoard->piece(controlled);
  hero.state = bareState(StateName::thegameisover);
  hero.dir = Dir::down;
  isGlitching = true;
  startTimer("glitch", GLITCH_TIME, StageStep{ENDING_GLITCH, 0});
  startTimer("thegameisover", CREDITS_TIME, StageStep{ENDING_CREDITS, 0});
}

void GameScreen::endingStep(int step) {
  if (step == ENDING_GLITCH) {
    isGlitching = false;
    endGlitch();
    const Piece& hero = stageBoard->piece(controlled);
    const PieceId figure = stageBoard->addObject(std::make_unique<Ulvarde>(int(hero.x), int(hero.y)));
    stageBoard->removeObject(controlled);
    // Its "gameover" keeps the input gate shut until the credits.
    controlled = figure;
    return;
  }
  // The credits screen is not built yet: the title card stands in.
  game.setScreen(StartScreen::make());
}

// The replay of a move list: after a short delay, one word per open frame,
// taken off the shared list, so a screen shown again goes on where it was.
#include "screens/gamescreen.h"

#include "game.h"
#include "guis/gamegui/twitchoverlay.h"
#include "lib/richtext.h"
#include "locale.h"

namespace {

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

} // namespace

void GameScreen::startReplay() {
  TwitchOverlay* shown = overlay();
  if (options->solution) {
    solution = options->solution;
    solutionDelay = 0;
    solutionUsername = options->solutionUsername;
    solutionNickname = options->solutionNickname;
    if (shown) {
      std::string text = STR("solution_statusbar_text");
      replaceAll(text, "XYZ", richtext::literal(solutionNickname.value_or("")));
      shown->receiveMessage(text, "normal");
    }
    return;
  }
  if (!shown) return;
  const size_t world = size_t(address.world);
  const std::string worldName =
      world >= 1 && world <= game.worldNames.size() ? game.worldNames[world - 1] : "";
  auto letter = game.worldLetters.find(address.floor);
  shown->receiveMessage(STR(worldName) + " " + (letter == game.worldLetters.end() ? "" : letter->second) +
                            "-" + std::to_string(address.stage) + ": _" +
                            Locale.getStageName(address.world, address.floor, address.stage),
                        "normal");
}

void GameScreen::advanceReplayDelay(double dt) {
  if (!solutionDelay) return;
  *solutionDelay += dt;
  if (*solutionDelay > REPLAY_DELAY) solutionDelay.reset();
}

bool GameScreen::takeReplayedMove() {
  if (!solution) return false;
  if (solution->empty()) {
    // Cleared on the record too: a later show announces no replay.
    solution.reset();
    options->solution.reset();
    return true;
  }
  const Move word = solution->front();
  solution->erase(solution->begin());
  if (const std::optional<Dir> dir = dirOf(word))
    handleMovement(*dir);
  else
    changeCharacter();
  return true;
}

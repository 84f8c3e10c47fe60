// Conjuring: the pieces a conversation brings are made at once, hidden, and
// shown one after another in an appearing flux, while the palettes glitch
// and the hero waits for the last.
#include "screens/gamescreen.h"

#include "agents/flux.h"
#include "agents/monsters/monster.h"
#include "game.h"
#include "graphics.h"
#include "platform/audio.h"
#include "sfx.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds between an entry's two steps: its flux runs this long before the piece itself shows.
constexpr double SHOWING = 0.5;

} // namespace

// Nothing may be marked as conjuring for an empty list: the step that clears isConjuring and frees
// the hero belongs to the last entry, and here there is none.
void GameScreen::conjure(const std::vector<ConjureEntry>& entries) {
  if (entries.empty()) return;
  isConjuring = true;
  Piece& hero = stageBoard->piece(controlled);
  if (!hero.state || hero.state->name != StateName::waitingfornpc)
    hero.state = bareState(StateName::waitingfornpc);
  // The entries start 0.1 s apart up to six of them; longer lists are squeezed so that the last
  // still starts at 0.6 s. Twelve entries start 0.05 s apart.
  const double d = std::min(0.1, 0.6 / double(entries.size()));
  conjured.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ConjureEntry& e = entries[i];
    // A failed entry makes nothing but keeps its place in the timing.
    MakeResult made = make(*stageBoard, e.type, e.x, e.y, e.index);
    Conjured c;
    if (!made.error && !made.piece.isNone()) {
      c.piece = made.piece;
      stageBoard->piece(made.piece).visible = false;
    }
    conjured.push_back(c);
    const int n = int(i) + 1;
    // Entries count from 1 in the timer's name and in its step, and conjureStep subtracts the 1
    // again.
    startTimer("pre-conjuration-" + std::to_string(n), d * n, StageStep{PRE_CONJURATION, n});
  }
}

// Runs twice for each entry: the first step puts the flux on the board and starts the second,
// which shows the piece and removes the flux. An entry outside the current list is ignored.
void GameScreen::conjureStep(int step, int entry) {
  if (entry < 1 || size_t(entry) > conjured.size()) return;
  Conjured& c = conjured[size_t(entry) - 1];
  if (step == PRE_CONJURATION) {
    if (c.piece && stageBoard->fluxMaker) {
      const Piece& p = stageBoard->piece(*c.piece);
      const bool jar = p.type == PieceType::jar, pickup = p.type == PieceType::collectable;
      const int w = jar ? 16 : pickup ? 15 : 16, h = jar ? 16 : pickup ? 15 : 18;
      const PieceId flux = stageBoard->fluxMaker->make(*stageBoard, *c.piece, int(p.x), int(p.y), true, w, h);
      if (pickup) {
        stageBoard->piece(flux).offX = -1;
        stageBoard->piece(flux).offY = 3;
      }
      stageBoard->addObject(flux);
      c.flux = flux;
      SFX.play("teleport");
    }
    // Started for a failed entry too. If the last entry had failed and its chain stopped here, the
    // conjuring would never end.
    startTimer("conjuration-" + std::to_string(entry), SHOWING, StageStep{CONJURATION, entry});
    return;
  }
  if (c.piece) stageBoard->piece(*c.piece).visible = true;
  if (c.flux) stageBoard->removeObject(*c.flux);
  // Forgotten once removed, or heldIds would go on reporting it.
  c.flux.reset();
  // The last entry also finishes last, as all wait the same time after staggered starts: three
  // entries show at about 0.6, 0.7 and 0.8 s, and the hero is freed with the third.
  if (size_t(entry) != conjured.size()) return;
  isConjuring = false;
  endGlitch();
  Piece& hero = stageBoard->piece(controlled);
  hero.state = hero.restState();
  // Conjured monsters count their three hero moves from now.
  for (const Conjured& done : conjured)
    if (done.piece)
      if (Monster* m = stageBoard->as<Monster>(*done.piece)) m->reaction = 3;
}

void GameScreen::glitchEffect() {
  const int world = 1 + int(std::floor(5 * random()));
  game.setPalette(world);
  // For a draw from 0 up to 1, about seven calls in ten leave the picture and the pitch plain; the
  // others raise the pitch by up to half.
  const double amount = random() < 0.7 ? 0 : random();
  if (game.graphics) game.graphics->setGlitch(amount);
  if (game.musicDeck)
    if (auto track = game.musicDeck->current()) track->setPitch(1 + 0.5 * amount);
}

void GameScreen::glitchOff() {
  if (game.graphics) game.graphics->setGlitch(0);
  if (game.musicDeck)
    if (auto track = game.musicDeck->current()) track->setPitch(1);
}

void GameScreen::endGlitch() {
  glitchOff();
  game.setPalette(address.world);
}

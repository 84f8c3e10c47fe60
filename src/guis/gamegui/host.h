// What the stage HUD is built with and what it asks of its stage screen.
#pragma once

#include "boards/piece.h"
#include "gesture.h"
#include "states/statename.h"

#include <optional>
#include <string>

class Board;

struct GameGuiOptions {
  bool multicharacters = false; // two heroes: the hero button shows both
  std::optional<std::string> author = {};
  bool nocurse = false; // moves cost no life: the gem shows no count
};

// The HUD's stage screen. The HUD holds it weakly and never looks it up
// through game.screen: a copy of the stage keeps its own HUD and screen.
class GameGuiHost {
public:
  virtual ~GameGuiHost() = default;
  virtual void guiReply(Reply reply) = 0;
  // Starts one hero move; none when the hero cannot take one now.
  virtual std::optional<MoveOutcome> handleMovement(Dir dir) = 0;
  // The state of the hero in control.
  virtual StateName heroState() const = 0;
  virtual void changeCharacter() = 0;
  // The stage's board and the hero in control, for a conversation's actions.
  virtual Board& board() = 0;
  virtual PieceId character() const = 0;
  // The stage's own end of a conversation, run after the HUD's when the
  // screen has one.
  virtual bool hasOnConversationDone() const = 0;
  virtual void onConversationDone() = 0;
};

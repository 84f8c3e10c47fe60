// A stage screen for a HUD that asks nothing of it: no replies, no moves,
// an empty board and no hero.
#pragma once

#include "boards/board.h"
#include "guis/gamegui/host.h"

#include <memory>

struct QuietHost : GameGuiHost {
  std::unique_ptr<Board> stageBoard = std::make_unique<Board>(nullptr);
  void guiReply(Reply) override {}
  std::optional<MoveOutcome> handleMovement(Dir) override { return std::nullopt; }
  StateName heroState() const override { return StateName::idle; }
  void changeCharacter() override {}
  Board& board() override { return *stageBoard; }
  PieceId character() const override { return {}; }
  bool hasOnConversationDone() const override { return false; }
  void onConversationDone() override {}
};

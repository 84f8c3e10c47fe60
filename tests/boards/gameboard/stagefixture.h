// Small stage maps written as character grids, read through the real map
// reader, and recording makers that log every piece the construction asks
// for.
#pragma once

#include "boards/gameboard.h"
#include "boards/piece.h"
#include "support/stagetext.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Every call the recording makers saw, in order: "slot x,y" and details.
extern std::vector<std::string> makeLog;

// A piece the recording makers make: it logs its setup.
class RecordedPiece : public Piece {
public:
  RecordedPiece(std::string label, PieceType t, int x, int y, bool blocks, bool hasSetup);
  std::string label;
  bool hasSetup;
  Neighbours got; // what setup was given
  bool setupCalled = false;
  void update(double) override {}
  void draw(int, int, double) override {}
  Hooks hooks() const override { return hasSetup ? Hooks{Hook::Setup} : Hooks{}; }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<RecordedPiece>(*this); }
  void doSetup(const Neighbours& n) override;
};

// Every slot filled with a recorder (the wall keeps the game's own piece).
// An npc whose conversation id is "met" declines.
const Makers& recordingMakers();

StageResult build(const StageText& s, const StageOptions& options = {},
                  const Makers& makers = recordingMakers());

// The labels of the pieces on the board, in board order.
std::vector<std::string> boardLabels(const Board& board);

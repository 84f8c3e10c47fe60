#include "agents/monsters/bossfight.h"

#include "boards/board.h"

namespace bossfight {

void onNextLevel(Board& board) {
  for (PieceType type : {PieceType::monster, PieceType::acid, PieceType::jar}) {
    // A removal hook changes the board, so the list is taken first; a piece
    // an earlier hook already took off is not removed twice.
    for (PieceId id : board.getObjectsOfType(type))
      if (board.isOnBoard(id)) board.removeObject(id);
  }
}

} // namespace bossfight

// The cursor a character talks through: its list of lines from the current
// string table and the line it is on. A value copied with the stage; the
// list is the table's own and lives for the run, so copies share it.
#pragma once

#include "boards/piece.h"
#include "boards/pieceid.h"
#include "localization/stringtable.h"

#include <optional>
#include <string>

class Conversation {
public:
  // The lines of `id`, or of its level `index` (from 1) for a levelled one
  // such as "bossfight", in the current language.
  explicit Conversation(std::string id, std::optional<int> index = std::nullopt);

  std::string id;
  std::optional<int> index;
  const localization::ConversationLines* lines = nullptr; // none for a missing id or index
  int line = 1;                                           // from 1
  PieceId npc;                                            // the character that owns it

  // The id or index is missing, or its list is empty: there is nothing to say.
  bool empty() const { return !lines || lines->empty(); }
  // The current line, or none when empty.
  const localization::ConversationLine* getText() const;
  // True on the last line, where the cursor stays; else moves on.
  bool increaseLine();
  std::string dump() const;
};

// What the stage HUD asks of the character it talks for. A piece kind that
// talks implements it; the HUD finds it with board.as<ConversationPartner>.
class ConversationPartner {
public:
  virtual ~ConversationPartner() = default;
  // The sound that ends the talk; none: the HUD's own.
  virtual std::optional<std::string> conversationDoneSFX() const = 0;
  // The kind's ending. It may restart the stage or replace the HUD.
  virtual void onConversationDone() = 0;
  // The way `piece` must face to look at this character.
  virtual Dir getFacingDir(const Piece& piece) const = 0;
};

// getFacingDir for a character on cell (x, y): in its column, up when the
// piece is below it, else down; in another column, left when the piece is
// to its right, else right.
Dir facingDirToward(double x, double y, const Piece& piece);

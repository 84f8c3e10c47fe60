/*
 * Looks up a conversation's lines once, when the cursor is built, and then steps through them by a
 * line number that counts from 1. The list may be null, so each method that reads it asks empty()
 * first.
 */
#include "screens/gamescreen/conversation.h"

#include "boards/dump.h"
#include "boards/piece.h"
#include "locale.h"

Conversation::Conversation(std::string i, std::optional<int> level) : id(std::move(i)), index(level) {
  lines = index ? Locale.getConversation(id, *index) : Locale.getConversation(id);
}

const localization::ConversationLine* Conversation::getText() const {
  if (empty() || line < 1 || size_t(line) > lines->size()) return nullptr;
  return &(*lines)[size_t(line - 1)];
}

bool Conversation::increaseLine() {
  if (empty() || size_t(line) >= lines->size()) return true;
  ++line;
  return false;
}

std::string Conversation::dump() const {
  Dump d;
  d.field("id", id);
  if (index) d.field("index", *index);
  d.field("lines", empty() ? 0 : int(lines->size())).field("line", line).field("npc", npc);
  return d.text();
}

Dir facingDirToward(double x, double y, const Piece& piece) {
  // The column is compared first, so a piece on the very same cell faces down.
  if (piece.x == x) return piece.y > y ? Dir::up : Dir::down;
  return piece.x > x ? Dir::left : Dir::right;
}

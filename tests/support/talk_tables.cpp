#include "support/talk_tables.h"

namespace talk {

using localization::ConversationAction;
using localization::ConversationLines;

localization::StringTable english() {
  localization::StringTable t;
  t.conversations["three"] = ConversationLines{"Hello, traveller.", ConversationAction::facenpc, "Farewell."};
  ConversationLines fourteen;
  for (int i = 1; i <= 14; ++i)
    fourteen.push_back("Line " + std::to_string(i) + ".");
  t.conversations["hero14"] = fourteen;
  t.conversations["hopnpc"] = ConversationLines{"Watch me.", ConversationAction::jumpnpc, "Did you see?"};
  t.conversations["hophero"] = ConversationLines{"Jump!", ConversationAction::jump, "Well done."};
  t.conversations["lastjumpnpc"] = ConversationLines{"Watch.", ConversationAction::jumpnpc};
  t.conversations["lastfacenpc"] = ConversationLines{"Look.", ConversationAction::facenpc};
  t.conversations["lastjump"] = ConversationLines{"Hop!", ConversationAction::jump};
  t.conversations["bossfight"] =
      std::vector<ConversationLines>{{"Level one."}, {"Level two.", "Level two again."}};
  t.conversations["empty"] = ConversationLines{};
  t.conversations["four"] = ConversationLines{FOUR_LINES};
  t.conversations["hello"] = ConversationLines{"Hello there.", "Farewell."};
  return t;
}

localization::StringTable portuguese() {
  localization::StringTable t;
  t.texts = {{"Play", "Jogar"}};
  return t;
}

} // namespace talk

#include "states/statename.h"

#include <array>

namespace {

constexpr std::array<std::string_view, STATE_NAME_COUNT> TEXTS = {
    "idle",        "moving",      "sliding",   "jumping",    "springing",     "pushing",
    "teleporting", "expelling",   "waiting",   "waitingjar", "waitingforjar", "waiting for npc",
    "done",        "falling",     "carried",   "lying",      "talking",       "thegameisover",
    "gameover",    "abouttomove", "attacking", "carrying",   "eating",        "goingdown",
    "goingup",     "dead",        "operating", "open",       "closed",        "opening",
    "closing",     "shaking",     "unlocking", "starting",   "flying",
};

} // namespace

std::string_view stateText(StateName n) { return TEXTS[size_t(n)]; }

std::optional<StateName> stateFromText(std::string_view text) {
  for (size_t i = 0; i < TEXTS.size(); ++i)
    if (TEXTS[i] == text) return StateName(i);
  return std::nullopt;
}

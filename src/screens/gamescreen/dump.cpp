// The stage screen as text, and the walk of every id it holds: what the
// checkpoint's tests compare between a screen and its copies.
#include "screens/gamescreen.h"

#include "boards/dump.h"
#include "screens/gamescreen/tutorialpanels.h"
#include "timer.h"

#include <deque>
#include <unordered_set>

namespace {

// An id together with the name of its holder, so that a fault can say who holds it.
struct Held {
  std::string by;
  PieceId id;
};

void holdAll(std::vector<Held>& out, const std::string& by, const std::vector<PieceId>& ids) {
  for (PieceId id : ids)
    out.push_back({by, id});
}

// The ids held outside the arena's pieces: the screen's fields, the camera,
// the HUD's talk, the timers and the board's lists.
std::vector<Held> rootIds(const GameScreen& s) {
  std::vector<Held> out;
  // The name is copied into a string because heldIds may pass a view of a temporary, as it does
  // for timers.
  s.heldIds([&](std::string_view by, PieceId id) { out.push_back({std::string(by), id}); });
  if (!s.stageBoard) return out;
  const Board& b = *s.stageBoard;
  holdAll(out, "board.objects", b.objects());
  holdAll(out, "board.characters", b.characters);
  for (const auto& [layer, ids] : b.layers())
    holdAll(out, "board.layers", ids);
  for (const auto& [layer, ids] : b.layerobjs())
    holdAll(out, "board.layerobjs", ids);
  // None means that the board has no such character, not that a reference is broken, so it is left
  // out.
  if (!b.stageFields.character.isNone()) out.push_back({"board.character", b.stageFields.character});
  return out;
}

// Every piece reached from the roots through the pieces' own ids, and the
// ids met on the way that the arena does not resolve.
struct Reach {
  std::unordered_set<PieceId> pieces;
  std::vector<Held> unresolved;
};

// Walks breadth first from the roots. A piece is expanded only the first time it is met, so pieces
// that refer to each other in a circle still end the walk. Ids that do not resolve are not merged:
// two holders of the same one give two entries, each with its own name.
Reach reach(const GameScreen& s) {
  Reach r;
  std::deque<Held> todo;
  for (Held& h : rootIds(s))
    todo.push_back(std::move(h));
  while (!todo.empty()) {
    Held h = std::move(todo.front());
    todo.pop_front();
    // Must come before the piece is looked up below, and keeps unresolved ids out of the set of
    // pieces.
    if (!s.stageBoard || !s.stageBoard->resolves(h.id)) {
      r.unresolved.push_back(std::move(h));
      continue;
    }
    if (!r.pieces.insert(h.id).second) continue;
    std::vector<PieceId> ids;
    s.stageBoard->piece(h.id).refs(ids);
    for (PieceId id : ids)
      todo.push_back({"piece " + Dump::id(h.id), id});
  }
  return r;
}

// An empty list gives "[]", which stays distinct from the "-" that dump writes for a missing
// solution.
std::string moves(const MoveList& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i)
    out += (i ? " " : "") + std::string(moveText(list[i]));
  return out + "]";
}

std::string panelName(const std::shared_ptr<Tutorials>& p) { return p ? p->name : "-"; }

} // namespace

// Writes the state in a fixed order, so that two screens can be compared as text. Objects held by
// pointer, such as the timer, the effect and the seams, appear only as set or not set: their
// addresses would differ between equal screens.
std::string GameScreen::dump() const {
  Dump d;
  d.field("address", address.text()).field("life", life).field("controlled", controlled);
  d.field("boardScaleOffset", boardScaleOffset).field("dark", dark).field("nocurse", nocurse);
  d.field("bossfight", bossfight).field("npc", npc).field("timer", timer != nullptr);
  d.field("keyCollected", keyCollected)
      .field("stopControls", stopControls)
      .field("npcHasTalked", npcHasTalked);
  d.field("isGlitching", isGlitching).field("isConjuring", isConjuring).field("solutionWon", solutionWon);
  d.field("boss", boss ? std::optional(boss->level) : std::nullopt).field("flag", flag);
  std::string conj = "[";
  // The text already holds "[", so a size above 1 means that an entry came before and a space is
  // due. Each entry reads piece/flux: a failed one is "-/-", and one already shown has an id and
  // then "-".
  for (const Conjured& c : conjured)
    conj += (conj.size() > 1 ? " " : "") + (c.piece ? Dump::id(*c.piece) : "-") + "/" +
            (c.flux ? Dump::id(*c.flux) : "-");
  d.raw("conjured", conj + "]");
  d.field("outcome", int(outcome.kind))
      .field("outcome.mode", outcome.mode ? deathModeText(*outcome.mode) : "-");
  // An empty list is no turn, as turnRunning reads it.
  if (turnRunning()) {
    std::string list = "[";
    for (PieceId id : *monstersmoving)
      list += (list.size() > 1 ? " " : "") + Dump::id(id);
    d.raw("monstersmoving", list + "]");
  } else {
    d.raw("monstersmoving", "-");
  }
  d.field("reactionsWaiting", reactionsWaiting).field("movesAsked", int(movesAsked));
  d.field("lastMove", lastMove ? std::optional(int(*lastMove)) : std::nullopt)
      .field("handedOver", handedOver);
  d.field("pan", pan).field("returnHeard", returnHeard).field("listeningToTwitch", listeningToTwitch);
  d.field("hideGrid", hideGrid).field("dontUseAliases", dontUseAliases);
  d.field("eraseTwitchSolutions", eraseTwitchSolutions).field("effect", effect != nullptr);
  // Three cases: nothing, a name written out, or any other alternative as the bare word "record".
  // Two different records therefore look the same here.
  d.field("state", std::holds_alternative<std::monostate>(state) ? "-"
                   : std::holds_alternative<std::string>(state)  ? std::get<std::string>(state)
                                                                 : "record");
  d.field("makers", makers != nullptr);
  for (auto [name, set] : {std::pair{"tutorial", extras.tutorial != nullptr},
                           {"input", extras.input != nullptr},
                           {"checkpoint", extras.checkpoint != nullptr},
                           {"teleporter", extras.teleporter != nullptr},
                           {"emitters", extras.emitters != nullptr}})
    d.field(std::string("extras.") + name, set);
  d.raw("solution", solution ? moves(*solution) : "-").field("solutionDelay", solutionDelay);
  d.field("solutionUsername", solutionUsername).field("solutionNickname", solutionNickname);

  std::string out = "screen " + d.text() + "\n";
  // The two fields a restore starts afresh, each on its own line.
  out += "effectiveSolution " + moves(effectiveSolution) + "\n";
  Dump press;
  if (pressedCharacter)
    press.field("hero", pressedCharacter->hero)
        .field("x", pressedCharacter->x)
        .field("y", pressedCharacter->y)
        .field("t", pressedCharacter->t);
  out += "pressedCharacter " + (pressedCharacter ? press.text() : "-") + "\n";

  // Those carried by a copy not shown yet, then those started since: a
  // screen and its copy list them alike.
  for (const CarriedTimer& t : carriedTimers)
    out += "timer \"" + t.name + "\" left=" + Dump::number(t.left) + " then=" + ::dump(t.then) + "\n";
  // A timer that has no time left to report is skipped, just as copy() skips it when it turns
  // running timers into carried ones.
  for (const StageTimer& t : stageTimers)
    if (std::optional<double> left = Timer.left(t.record))
      out += "timer \"" + t.name + "\" left=" + Dump::number(*left) + " then=" + ::dump(t.then) + "\n";

  if (options) {
    const StageOptions& o = *options;
    Dump od;
    od.field("played", o.played).field("conversationDone", o.conversationDone).field("attempts", o.attempts);
    od.field("boardScaleOffset", o.boardScaleOffset).raw("solution", o.solution ? moves(*o.solution) : "-");
    od.field("solutionUsername", o.solutionUsername).field("solutionNickname", o.solutionNickname);
    od.field("callConversationDone", o.callConversationDone)
        .field("interactionSuppressed", o.interactionSuppressed);
    out += "options " + od.text() + "\n";
  } else {
    out += "options -\n";
  }
  out += "camera " + camera.dump() + "\n";
  out += "darkness " + (darkness ? darkness->dump() : "-") + "\n";
  if (tutorialPanels) {
    const TutorialPanels& p = *tutorialPanels;
    std::string due = "[";
    // Panels are listed by name in the order they are due, with "-" for an empty entry.
    for (const auto& panel : p.due)
      due += (due.size() > 1 ? " " : "") + panelName(panel);
    out += "panels stage=" + panelName(p.stagePanel) + " pan=" + panelName(p.panPanel) +
           " started=" + panelName(p.tutorial) + " due=" + due + "]\n";
  } else {
    out += "panels -\n";
  }
  if (stageBoard) {
    // A copy leaves behind pieces that nothing reaches, so the board gets the set of reached ones
    // to go with its dump. Without it, such leftovers could make a screen and its copy differ.
    const Reach r = reach(*this);
    out += stageBoard->dump(&r.pieces);
  }
  out += dumpTree(*this);
  return out;
}

// Checks that everything the screen holds points back to this screen and its own board, which is
// what a copy can get wrong. Each fault is one sentence, and an empty result means that none of
// these checks failed.
std::vector<std::string> GameScreen::referenceFaults() const {
  std::vector<std::string> faults;
  // The checks below read the board, so its absence is the only fault reported.
  if (!stageBoard) return {"no board"};
  const Board& b = *stageBoard;
  // The cast matters: the StageContext part of a screen need not lie at the screen's own address,
  // so both sides are compared as that base. A cloned board still tied to its source screen shows
  // up here.
  if (&b.stage() != static_cast<const StageContext*>(this))
    faults.push_back("the board answers to another stage");
  const Reach r = reach(*this);
  for (const Held& h : r.unresolved)
    faults.push_back(h.by + " holds " + Dump::id(h.id) + ", which does not resolve");
  // Goes by arena index rather than through the set, whose order is not fixed, so the faults come
  // out in a steady order.
  for (size_t i = 0; i < b.arenaSize(); ++i) {
    const PieceId id(static_cast<uint32_t>(i));
    // Pieces that nothing reaches are not checked.
    if (!r.pieces.count(id)) continue;
    const Piece& p = b.piece(id);
    // Catches a cloned piece that still points at the board it was copied from.
    if (p.board != &b) faults.push_back("piece " + Dump::id(id) + " names another board");
    if (p.id != id) faults.push_back("piece " + Dump::id(id) + " calls itself " + Dump::id(p.id));
  }
  if (hud && !hud->hostedBy(*this)) faults.push_back("the HUD answers to another screen");
  // The host and the parent are separate links, and either can be wrong while the other is right,
  // so each has its own check.
  if (hud && hud->parent != this) faults.push_back("the HUD is not this screen's child");
  if (tutorialPanels) {
    std::vector<std::shared_ptr<Tutorials>> held = {tutorialPanels->stagePanel, tutorialPanels->panPanel,
                                                    tutorialPanels->tutorial};
    // The same panel may be held in more than one of these places; its faults are then listed once
    // for each.
    held.insert(held.end(), tutorialPanels->due.begin(), tutorialPanels->due.end());
    for (const auto& panel : held) {
      // An empty place is no fault.
      if (!panel) continue;
      if (panel->parent != this) faults.push_back("panel " + panel->name + " is not this screen's child");
      if (!panel->ownedBy(*this)) faults.push_back("panel " + panel->name + " answers to another screen");
    }
  }
  return faults;
}

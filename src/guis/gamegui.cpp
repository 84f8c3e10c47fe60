/*
 * Runs the stage HUD as a state machine: one variant says whether it is idle, in a talk, past the
 * stage's end or receiving a solution, and keys, touches and updates branch on it. A talk loops
 * through conversationPress and updateConversation, which hands text to the box and actions to
 * runAction. The box calls back through its two slots, a hop through ResumeConversation, and
 * endConversation returns the state to idle. The host is held weakly and locked when needed.
 */
#include "guis/gamegui.h"

#include "boards/dump.h"

#include "boards/board.h"
#include "game.h"
#include "locale.h"
#include "sfx.h"
#include "states/jumpstate.h"

#include <cmath>
#include <initializer_list>

namespace gamegui {

// The visitor has one overload for each alternative, so one added to State without a name here
// stops the build.
std::string_view stateName(const State& state) {
  struct Names {
    std::string_view operator()(const Idle&) const { return "idle"; }
    std::string_view operator()(const InConversation&) const { return "conversation"; }
    std::string_view operator()(const GameOver&) const { return "gameOver"; }
    std::string_view operator()(const ReceivingSolution&) const { return "receivingSolution"; }
  };
  return std::visit(Names{}, state);
}

} // namespace gamegui

std::function<ElementPtr()> GameGui::makeTwitchOverlay;

std::string GameGui::folder() { return IS_BIG_HUD ? "hud/big/" : "hud/standard/"; }

std::shared_ptr<GameGui> GameGui::make(const GameGuiOptions& options, std::weak_ptr<GameGuiHost> host) {
  return std::make_shared<GameGui>(options, std::move(host), game.twitch != nullptr);
}

GameGui::GameGui(const GameGuiOptions& o, std::weak_ptr<GameGuiHost> h, bool withOverlay)
    : options(o), host(std::move(h)) {
  if (withOverlay && makeTwitchOverlay) twitchGUI = makeTwitchOverlay();
  if (twitchGUI) add(twitchGUI);
  sideBar = std::make_shared<SideBar>(options, folder(), host);
  add(sideBar);
  if (IS_MOBILE) makeDpad();
  sign = std::make_shared<VictorySign>();
  sign->setVisible(false);
  add(sign);
  box = std::make_shared<ConversationBox>(author());
  box->setVisible(false);
  // The slots capture nothing and find the HUD through the box's parent, so the box holds no
  // reference back to its owner.
  box->blipSlot = [](ConversationBox& b) {
    if (auto* gui = dynamic_cast<GameGui*>(b.parent)) gui->blip();
  };
  box->revealDoneSlot = [](ConversationBox& b) {
    if (auto* gui = dynamic_cast<GameGui*>(b.parent)) gui->revealDone();
  };
  add(box);
}

void GameGui::makeDpad() {
  const bool big = IS_BIG_HUD;
  spriteBt = std::make_shared<Sprite>(folder() + "dpad", big ? 78 : 59, big ? 81 : 61);
  const char* names[] = {"idle", "up", "left", "down", "right"};
  for (int i = 0; i < 5; ++i)
    spriteBt->add(names[i], 1, i + 1);
  spriteBt->play("idle");
  // It shows "idle" unless an arrow held this frame says otherwise: the
  // image updates before the arrows.
  spriteBt->updateSlot = [](Element& e, double dt) {
    auto& image = static_cast<Sprite&>(e);
    image.play("idle");
    image.baseUpdate(dt);
  };
  // Touches between the arrows stop here instead of reaching the board.
  spriteArea = std::make_shared<TouchArea>(spriteBt->_w + 1, spriteBt->_h);

  // The callback outlives makeDpad, so it captures copies. The host and the image are weak: an
  // arrow keeps neither alive and skips the one that is gone.
  auto arrow = [&](Dir dir, const char* name, double aw, double ah) {
    return std::make_shared<TouchArea>(
        aw, ah, [host = host, image = std::weak_ptr<Sprite>(spriteBt), dir, name](TouchArea&) {
          if (auto i = image.lock()) i->play(name);
          if (auto h = host.lock()) h->handleMovement(dir);
        });
  };
  const double along = big ? 32 : 26, across = big ? 22 : 17;
  upBt = arrow(Dir::up, "up", along, across);
  downBt = arrow(Dir::down, "down", along, across);
  leftBt = arrow(Dir::left, "left", across, along);
  rightBt = arrow(Dir::right, "right", across, along);
  for (const ElementPtr& e :
       std::initializer_list<ElementPtr>{spriteArea, spriteBt, upBt, downBt, leftBt, rightBt})
    add(e);
}

// Overlay presence is taken from this HUD, not from game.twitch, so a link gained or lost since
// does not change how the clone is built.
std::shared_ptr<GameGui> GameGui::cloneFor(std::weak_ptr<GameGuiHost> newHost) const {
  auto copy = std::make_shared<GameGui>(options, std::move(newHost), twitchGUI != nullptr);
  copy->setScale(s);
  copy->resize(w, h);
  copyTreeState(*copy, *this);
  return copy;
}

void GameGui::setGameOver(bool victory) {
  state = gamegui::GameOver{victory, 0};
  if (!victory) return;
  sign->setText(STR("VICTORY!"));
  sign->setVisible(true);
}

void GameGui::setControlsVisible(bool v) {
  sideBar->setVisible(v);
  if (spriteBt) spriteBt->setVisible(v);
  if (twitchGUI) twitchGUI->setVisible(v);
}

Reply GameGui::gameOverReply() const {
  return std::get<gamegui::GameOver>(state).victory ? Reply::Victory : Reply::Retry;
}

// The end-of-stage keys work at once, without the grace time that touches wait out. During a talk
// escape does nothing.
Reply GameGui::keypressed(const std::string& key, bool) {
  if (std::holds_alternative<gamegui::GameOver>(state) && (key == "return" || key == "escape"))
    return gameOverReply();
  if (std::holds_alternative<gamegui::InConversation>(state) && key == "return") conversationPress();
  return Reply::None;
}

void GameGui::baseResize(double nw, double nh) {
  Element::baseResize(nw, nh);
  sideBar->resize(nw, nh);
  sign->resize(nw, nh);
  if (spriteBt) {
    spriteBt->setPos(nw - 2 * s - spriteBt->w, nh - 2 * s - spriteBt->h);
    const double ix = spriteBt->relX, iy = spriteBt->relY;
    spriteArea->setPos(ix, iy);
    // The arrows form a cross around an open middle. With the big sizes unscaled, left is 22 wide
    // and up is 32 by 22, so up starts at ix + 22, right at ix + 22 + 32 = ix + 54 and down at iy
    // + 22 + 32 = iy + 54.
    upBt->setPos(ix + leftBt->w, iy);
    leftBt->setPos(ix, iy + upBt->h);
    downBt->setPos(ix + leftBt->w, iy + upBt->h + leftBt->h);
    rightBt->setPos(ix + leftBt->w + upBt->w, iy + upBt->h);
  }
  if (twitchGUI) twitchGUI->resize(nw, nh);
  box->resize(nw, nh);
}

void GameGui::baseUpdate(double dt) {
  // The base update may drop the last holder, and the state is read after it. On a HUD no
  // shared_ptr owns, lock() gives null where shared_from_this() would throw.
  auto keep = weak_from_this().lock();
  Element::baseUpdate(dt);
  if (auto* over = std::get_if<gamegui::GameOver>(&state)) over->t += dt;
}

Reply GameGui::baseTouch(PointerEvent event, const TouchRecord& info) {
  // A button may drop this HUD (a retry rebuilds the stage).
  auto keep = weak_from_this().lock();
  // Only the clock matters here, not the kind of event: after one update of 0.25 seconds a touch
  // still gets None, after a second t is 0.5 and it gets the reply.
  if (auto* over = std::get_if<gamegui::GameOver>(&state))
    return over->t > GAME_OVER_GRACE ? gameOverReply() : Reply::None;
  if (std::holds_alternative<gamegui::InConversation>(state)) {
    // Only the release counts, or one tap would press twice: once to show the line whole and again
    // to leave it.
    if (event == PointerEvent::Release) conversationPress();
    return Reply::None;
  }
  if (!std::holds_alternative<gamegui::Idle>(state)) return Reply::None;
  // A hidden control answers nothing: a tap on an empty corner while the
  // controls are away must not give up the stage.
  std::vector<ElementPtr> asked = {sideBar->exitBt, sideBar->retryBt, sideBar->heroBt};
  // setControlsVisible hides the image, not the touch areas, so the image's flag speaks for the
  // whole pad. The arrows are asked before the area beneath them, as the first reply other than
  // None ends the search.
  if (spriteBt && spriteBt->visible) asked.insert(asked.end(), {upBt, downBt, leftBt, rightBt, spriteArea});
  if (twitchGUI) asked.push_back(twitchGUI);
  for (auto& c : asked) {
    if (!c->visible) continue;
    if (Reply r = c->touch(event, info); r != Reply::None) return r;
  }
  return Reply::None;
}

void GameGui::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const GameGui&>(other);
  state = o.state;
}

// ---- Conversation ----

void ResumeConversation::run(Board& board) const {
  // The HUD is looked up when the hop lands, so the continuation stores no pointer and reaches
  // whichever HUD the stage has by then.
  if (auto gui = board.stage().gui()) gui->resumeConversation();
}

Piece* GameGui::npcOf(const Conversation& cursor) const {
  auto h = host.lock();
  if (!h || !h->board().resolves(cursor.npc)) return nullptr;
  return &h->board().piece(cursor.npc);
}

ConversationPartner* GameGui::partnerOf(const Conversation& cursor) const {
  auto h = host.lock();
  if (!h || !h->board().resolves(cursor.npc)) return nullptr;
  return h->board().as<ConversationPartner>(cursor.npc);
}

bool GameGui::chordLine() const {
  const auto* talk = std::get_if<gamegui::InConversation>(&state);
  return talk && author() == "hero" && talk->cursor.line >= 6 && talk->cursor.line <= 13;
}

void GameGui::setConversation(const Conversation& cursor) {
  if (cursor.empty()) {
    endConversation(cursor);
    return;
  }
  state = gamegui::InConversation{cursor};
  updateConversation(true);
}

void GameGui::updateConversation(bool animate) {
  auto* talk = std::get_if<gamegui::InConversation>(&state);
  if (!talk) return;
  auto keep = shared_from_this();
  talk->conversationShowing = animate;
  box->setVisible(true);
  const localization::ConversationLine* line = talk->cursor.getText();
  if (!line) return;
  if (const auto* action = std::get_if<localization::ConversationAction>(line)) {
    runAction(*talk, *action);
    return;
  }
  box->showLine(std::get<std::string>(*line));
  box->portrait->play("talking");
  if (Piece* npc = npcOf(talk->cursor)) npc->state = bareState(StateName::talking);
  if (animate && chordLine()) SFX.play("hero_chord");
  // A line shown whole is a fresh text without the reveal effect, so no hook will come and
  // revealDone is called by hand to rest the npc and the portrait.
  if (animate)
    box->reveal();
  else
    revealDone();
}

void GameGui::runAction(gamegui::InConversation& talk, localization::ConversationAction action) {
  using localization::ConversationAction;
  // Nothing reveals while an action runs, so a press cannot show a line
  // under a hop.
  talk.conversationShowing = false;
  auto h = host.lock();
  Board* board = h ? &h->board() : nullptr;
  Piece* npc = npcOf(talk.cursor);
  Piece* hero = board && board->resolves(h->character()) ? &board->piece(h->character()) : nullptr;
  switch (action) {
  case ConversationAction::jumpnpc:
    if (npc) {
      talk.waiting = true;
      npc->state = std::make_shared<JumpState>(*npc, npc->x, npc->y, ResumeConversation{});
    }
    break;
  case ConversationAction::facenpc:
    if (auto* partner = partnerOf(talk.cursor); partner && hero) hero->dir = partner->getFacingDir(*hero);
    break;
  case ConversationAction::jump:
    if (hero) {
      talk.waiting = true;
      // The landing would give the hero its rest state and let it walk while
      // the talk goes on: a hero held for the character is held again.
      Continuation then = ResumeConversation{};
      // The hold comes before the resume, because resuming may start another jump at once, which
      // tests for this very state and then replaces it.
      if (hero->state && hero->state->name == StateName::waitingfornpc)
        then = Seq{{SetBareState{hero->id, StateName::waitingfornpc}, ResumeConversation{}}};
      hero->state = std::make_shared<JumpState>(*hero, hero->x, hero->y, std::move(then));
    }
    break;
  }
  // An action on the last line runs once; the next press ends the talk.
  talk.actionWasLast = talk.cursor.increaseLine();
  // The cursor has already moved on, so a hop only delays the next line until resumeConversation
  // shows it. After facenpc the next line or action runs from here at once.
  if (!talk.waiting && !talk.actionWasLast) updateConversation(true);
}

void GameGui::resumeConversation() {
  auto* talk = std::get_if<gamegui::InConversation>(&state);
  if (!talk || !talk->waiting) return;
  // Cleared before the update, which may start another hop and set it again.
  talk->waiting = false;
  if (!talk->actionWasLast) updateConversation(true);
}

void GameGui::blip() {
  if (!chordLine()) SFX.play(author() + "_talk");
}

void GameGui::revealDone() {
  auto* talk = std::get_if<gamegui::InConversation>(&state);
  if (!talk) return;
  if (Piece* npc = npcOf(talk->cursor)) npc->state = bareState(StateName::idle);
  box->portrait->play("idle");
  talk->conversationShowing = false;
}

void GameGui::conversationPress() {
  auto* talk = std::get_if<gamegui::InConversation>(&state);
  if (!talk || talk->waiting) return;
  // In a talk of two text lines, the first press shows line one whole, the second starts line two,
  // the third shows it whole and the fourth ends the talk. A reveal that has run out by itself
  // saves its press.
  if (talk->conversationShowing) {
    updateConversation(false);
    return;
  }
  if (talk->cursor.increaseLine()) {
    endConversation(talk->cursor);
    return;
  }
  updateConversation(true);
}

void GameGui::endConversation(const Conversation& ending) {
  // The character's ending may restart the stage or replace this HUD: the
  // rest happens on this one, and nothing of the old board is touched after.
  auto keep = shared_from_this();
  auto h = host.lock();
  // The argument may refer to the cursor inside state, which is destroyed when state turns Idle,
  // so a copy is taken first.
  const Conversation cursor = ending;
  ConversationPartner* partner = partnerOf(cursor);
  // The sound is asked for before onConversationDone, after which the partner may no longer exist
  // and is not used.
  SFX.play(partner ? partner->conversationDoneSFX().value_or("godspeed") : "godspeed");
  if (partner) partner->onConversationDone();
  state = gamegui::Idle{};
  box->clear();
  box->setVisible(false);
  setControlsVisible(true);
  // The host's hook comes last, so a talk it starts is not wiped by the reset above.
  if (h && h->hasOnConversationDone()) h->onConversationDone();
}

void GameGui::dumpState(Dump& out) const {
  out.field("state", stateName());
  if (const auto* talk = std::get_if<gamegui::InConversation>(&state)) {
    out.raw("cursor", "{" + talk->cursor.dump() + "}").field("line", talk->line);
    out.field("conversationShowing", talk->conversationShowing).field("waiting", talk->waiting);
    out.field("actionWasLast", talk->actionWasLast);
  } else if (const auto* over = std::get_if<gamegui::GameOver>(&state)) {
    out.field("victory", over->victory).field("t", over->t);
  }
  out.field("multicharacters", options.multicharacters).field("author", author());
  out.field("nocurse", options.nocurse).field("twitchGUI", twitchGUI != nullptr);
  out.field("host", !host.expired());
}

// The stage screen's HUD: the side bar with the life gem and the buttons, the
// phone d-pad, the victory sign, and the Twitch overlay when a link exists.
// Its state gates the stage's input, and it turns pointer and key input into
// the stage's replies.
#pragma once

#include "element.h"
#include "elements/sprite.h"
#include "elements/toucharea.h"
#include "guis/gamegui/conversationbox.h"
#include "guis/gamegui/host.h"
#include "guis/gamegui/sidebar.h"
#include "guis/gamegui/victorysign.h"
#include "screens/gamescreen/conversation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace gamegui {

struct Idle {};
// A character talking through its cursor.
struct InConversation {
  Conversation cursor;
  int line = 1;
  // A line is being revealed: a press shows it whole.
  bool conversationShowing = false;
  // An action line's hop is under way: a press waits for its landing.
  bool waiting = false;
  // The action ran on the last line; its landing only ends the wait.
  bool actionWasLast = false;
};
struct GameOver {
  bool victory = false;
  double t = 0; // seconds since the stage ended
};
// A viewer's move list is being played.
struct ReceivingSolution {};

using State = std::variant<Idle, InConversation, GameOver, ReceivingSolution>;

// "idle", "conversation", "gameOver", "receivingSolution".
std::string_view stateName(const State& state);

} // namespace gamegui

class GameGui : public Element {
public:
  // Pointer events in the first moments of a game over go to the board.
  static constexpr double GAME_OVER_GRACE = 0.3;

  // Makes the Twitch overlay; tests install their own.
  static std::function<ElementPtr()> makeTwitchOverlay;

  // The overlay is made when game.twitch is set now.
  static std::shared_ptr<GameGui> make(const GameGuiOptions& options, std::weak_ptr<GameGuiHost> host);
  // A new HUD for another screen, built alike (same options, same overlay
  // presence) and holding this one's state.
  std::shared_ptr<GameGui> cloneFor(std::weak_ptr<GameGuiHost> host) const;

  const GameGuiOptions options;
  gamegui::State state;

  ElementPtr twitchGUI; // none without a Twitch link at creation
  std::shared_ptr<SideBar> sideBar;
  // Phones only.
  std::shared_ptr<TouchArea> spriteArea;
  std::shared_ptr<Sprite> spriteBt;
  std::shared_ptr<TouchArea> upBt, downBt, leftBt, rightBt;
  std::shared_ptr<VictorySign> sign;
  std::shared_ptr<ConversationBox> box; // the last child

  std::string_view stateName() const { return gamegui::stateName(state); }
  // "hud/big/" or "hud/standard/", under the sprites folder.
  static std::string folder();

  void setLife(int n) { sideBar->setLife(n); }
  // The life and the gem standing for `gem` (3 normal, else super) shown at
  // once, without the slide; nothing without the curse.
  void showLife(int life, int gem) { sideBar->showLife(life, gem); }
  void getGem(int n) { sideBar->getGem(n); }
  void changeCharacter() { sideBar->changeCharacter(); }
  void setGameOver(bool victory);
  void setControlsVisible(bool v);

  // The portrait and voice of every talk: the options', else "vexlin".
  std::string author() const { return options.author.value_or("vexlin"); }
  // Opens the box on the cursor's first line; an empty cursor ends the
  // talk at once.
  void setConversation(const Conversation& cursor);
  // Shows the cursor's line, revealed when animate, or runs its action.
  void updateConversation(bool animate);
  // "return" or a tap's release while talking.
  void conversationPress();
  // An action's hop has landed.
  void resumeConversation();

  Reply keypressed(const std::string& key, bool isrepeat);

  void baseResize(double w, double h) override;
  void baseUpdate(double dt) override;
  Reply baseTouch(PointerEvent event, const TouchRecord& info) override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
  // Whether the HUD answers to that screen.
  bool hostedBy(const GameGuiHost& h) const { return host.lock().get() == &h; }

  GameGui(const GameGuiOptions& options, std::weak_ptr<GameGuiHost> host, bool withOverlay);

private:
  std::weak_ptr<GameGuiHost> host;
  void makeDpad();
  Reply gameOverReply() const;
  Piece* npcOf(const Conversation& cursor) const;
  ConversationPartner* partnerOf(const Conversation& cursor) const;
  bool chordLine() const;
  void runAction(gamegui::InConversation& talk, localization::ConversationAction action);
  void blip();
  void revealDone();
  void endConversation(const Conversation& cursor);
};

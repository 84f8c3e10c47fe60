// The stage screen's HUD: the side bar with the life gem and the buttons, the
// phone d-pad, the victory sign, and the Twitch overlay when a link exists.
// Its state gates the stage's input, and it turns pointer and key input into
// the stage's replies.
#pragma once

#include "element.h"
#include "elements/sprite.h"
#include "elements/toucharea.h"
#include "guis/gamegui/host.h"
#include "guis/gamegui/sidebar.h"
#include "guis/gamegui/victorysign.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace gamegui {

struct Idle {};
// A character talking: the conversation box's.
struct InConversation {};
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

  std::string_view stateName() const { return gamegui::stateName(state); }
  // "hud/big/" or "hud/standard/", under the sprites folder.
  static std::string folder();

  void setLife(int n) { sideBar->setLife(n); }
  void getGem(int n) { sideBar->getGem(n); }
  void changeCharacter() { sideBar->changeCharacter(); }
  void setGameOver(bool victory);
  void setControlsVisible(bool v);

  Reply keypressed(const std::string& key, bool isrepeat);

  void baseResize(double w, double h) override;
  void baseUpdate(double dt) override;
  Reply baseTouch(PointerEvent event, const TouchRecord& info) override;
  void copyStateFrom(const Element& other) override;

  GameGui(const GameGuiOptions& options, std::weak_ptr<GameGuiHost> host, bool withOverlay);

private:
  std::weak_ptr<GameGuiHost> host;
  void makeDpad();
  Reply gameOverReply() const;
};

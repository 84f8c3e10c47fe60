// The stage HUD's side bar: the life gem with its digit, the digit that
// replaces it when a gem is taken, and the exit, retry and hero buttons.
#pragma once

#include "elements/button.h"
#include "elements/sprite.h"
#include "guis/gamegui/host.h"
#include "lib/anim.h"

#include <memory>
#include <optional>
#include <string>

class SideBar : public Element {
public:
  // The slide of a gem being taken, in seconds.
  static constexpr double REPLACING_TIME = 0.235;
  // The hero button stays blocked this long after a switch.
  static constexpr double CLICK_TIME = 0.15;

  // folder: the HUD folder under the sprites path, "hud/standard/" or "hud/big/".
  SideBar(const GameGuiOptions& options, const std::string& folder, std::weak_ptr<GameGuiHost> host);

  std::shared_ptr<Sprite> gem, digit, replacement;
  std::shared_ptr<Button> exitBt, retryBt, heroBt;

  bool multicharacters = false, nocurse = false;
  bool isTim = true;
  int life = 3;
  int n = 3; // the value the gem stands for

  // A gem being taken: the clock and the value it brings.
  struct Replacing {
    double t = 0;
    int n = 3;
  };
  std::optional<Replacing> replacing;
  // The hero button's click state: its clock.
  std::optional<double> click;

  void setLife(int n);
  void showLife(int life, int gem);
  void getGem(int n);
  // Shows which hero is in control: idle frame 1 when isOn, else frame 2.
  void flip(bool isOn, bool dontAnimate = false);
  void changeCharacter();

  // Where the digit rests on the gem, relative to the bar.
  double digitHomeX() const;
  double digitHomeY() const;

  void baseResize(double w, double h) override;
  void baseUpdate(double dt) override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;

private:
  std::weak_ptr<GameGuiHost> host;
  anim::Animation heroFrame1, heroFrame2;
  void layout();
  void finishReplacing();
};

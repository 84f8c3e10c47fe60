// The Twitch overlay of the stage HUD, as the stage screen speaks to it: a
// message for its ticker, and the announcement of a viewer's list that ends
// by switching to the screen that replays it. The Twitch HUD fills these
// in; until then each does nothing.
#pragma once

#include "element.h"

#include <memory>
#include <string>

class Screen;

class TwitchOverlay : public Element {
public:
  // mode: "normal" or "urgent".
  virtual void receiveMessage(const std::string& /*text*/, const std::string& /*mode*/) {}
  using Element::show;
  // Announces the viewer, then makes `next` current with its transition.
  virtual void show(const std::string& /*nickname*/, std::shared_ptr<Screen> /*next*/,
                    const std::string& /*transition*/) {}
};

// The stage screen's side of its tutorial panels: which are due at the
// start, which one takes the input, and what closing one does. One panel
// shows at a time; the others wait their turn.
#pragma once

#include "gesture.h"
#include "screens/gamescreen/tutorials.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class StageContext;

class TutorialPanels : public std::enable_shared_from_this<TutorialPanels> {
public:
  // The stage's panel, and the panning one when the map does not fit the
  // window and it was never closed. The screen adds them, in this order,
  // as children before its HUD, then calls start.
  std::vector<std::shared_ptr<Tutorials>> make(int world, FloorKey floor, int stage, bool mapFits);
  // The panels for a copy of the screen: each held panel rebuilt with its
  // state and its completion set again, the same ones due and started.
  // `made` gets the panels for `on` to hold as children, in their order.
  std::shared_ptr<TutorialPanels> cloneFor(const std::shared_ptr<Element>& on,
                                           const std::shared_ptr<StageContext>& ctx,
                                           std::vector<std::shared_ptr<Tutorials>>& made) const;
  // Shows the first panel due, over the screen that holds the panels.
  void start(std::shared_ptr<Element> screen, std::shared_ptr<StageContext> context);

  // A key (no event) or a pointer event. True while a panel is started,
  // whatever the event: nothing else may see it.
  bool handle(std::optional<PointerEvent> event);
  bool started() const { return tutorial && tutorial->started; }
  // After the stage's character has talked: its panel shows, after the one
  // showing if any. No save flag is asked, so each new screen shows it.
  void showActivated();

  std::shared_ptr<Tutorials> stagePanel, panPanel;
  std::shared_ptr<Tutorials> tutorial; // the panel that is started
  std::deque<std::shared_ptr<Tutorials>> due;

private:
  std::weak_ptr<Element> screen;
  std::weak_ptr<StageContext> context;
  void watch(Tutorials& panel);
  void closed(const std::shared_ptr<Tutorials>& panel);
  void showNext();
};

/*
 * Decides which tutorial panel is up, queues the rest and takes the input meant for it. make
 * builds the panels and fills the queue, and start, once the screen holds them as children, shows
 * the first. handle passes keys and releases to the panel until it hides; the end of its slide
 * calls closed through onHidden, which saves the flag, drops the panel and shows the next. The
 * screen is held weakly, as it owns this object.
 */
#include "screens/gamescreen/tutorialpanels.h"

#include "screens/gamescreen.h"

#include "boards/stagecontext.h"
#include "data.h"
#include "game.h"
#include "guis/gamegui.h"

#include <algorithm>

std::vector<std::shared_ptr<Tutorials>> TutorialPanels::make(int world, FloorKey floor, int stage,
                                                             bool mapFits) {
  std::vector<std::shared_ptr<Tutorials>> made;
  stagePanel = Tutorials::make(world, floor, stage);
  if (stagePanel) {
    watch(*stagePanel);
    made.push_back(stagePanel);
    // A panel with onstart false is made and held all the same, but enters the queue only through
    // showActivated.
    if (stagePanel->onstart && !Data.isSet(stagePanel->name)) due.push_back(stagePanel);
  }
  if (!mapFits && !Data.isSet(saveflag::TUTORIAL_PAN)) {
    panPanel = Tutorials::make("pan");
    if (panPanel) {
      watch(*panPanel);
      made.push_back(panPanel);
      due.push_back(panPanel);
    }
  }
  return made;
}

// Both captures are weak: the panel stores this callback, so a strong one would make it keep
// itself alive. Locking gives closed a reference that lasts while it lets go of the panel.
void TutorialPanels::watch(Tutorials& panel) {
  panel.onHidden =
      [self = weak_from_this(),
       which = std::weak_ptr<Tutorials>(std::static_pointer_cast<Tutorials>(panel.shared_from_this()))] {
        auto s = self.lock();
        auto p = which.lock();
        if (s && p) s->closed(p);
      };
}

std::shared_ptr<TutorialPanels>
TutorialPanels::cloneFor(const std::shared_ptr<Element>& on, const std::shared_ptr<StageContext>& ctx,
                         std::vector<std::shared_ptr<Tutorials>>& made) const {
  auto copy = std::make_shared<TutorialPanels>();
  copy->screen = on;
  copy->context = ctx;
  // Matches by identity, so a panel whose copy could not be built is left out of the queue and of
  // tutorial.
  auto twin = [&](const std::shared_ptr<Tutorials>& panel) -> std::shared_ptr<Tutorials> {
    if (!panel) return nullptr;
    if (panel == stagePanel && copy->stagePanel) return copy->stagePanel;
    if (panel == panPanel && copy->panPanel) return copy->panPanel;
    return nullptr;
  };
  for (auto [mine, theirs] : {std::pair{&stagePanel, &copy->stagePanel}, {&panPanel, &copy->panPanel}}) {
    if (!*mine) continue;
    *theirs = (*mine)->cloneFor(ctx);
    if (!*theirs) continue;
    copy->watch(**theirs);
    made.push_back(*theirs);
  }
  for (const auto& panel : due)
    if (auto t = twin(panel)) copy->due.push_back(t);
  copy->tutorial = twin(tutorial);
  return copy;
}

void TutorialPanels::start(std::shared_ptr<Element> on, std::shared_ptr<StageContext> ctx) {
  screen = on;
  context = ctx;
  if (!tutorial) showNext();
}

void TutorialPanels::showNext() {
  auto on = screen.lock();
  while (!due.empty()) {
    auto next = due.front();
    due.pop_front();
    // A queued panel the screen does not hold as a child is skipped, and its flag stays unset.
    if (!on || next->parent != on.get()) continue;
    tutorial = next;
    next->show(context.lock());
    return;
  }
}

bool TutorialPanels::handle(std::optional<PointerEvent> event) {
  if (!started()) return false;
  auto keep = tutorial;
  // A press or a drag is swallowed without effect, and so is any input while the panel slides,
  // since waitingInput is false then.
  if (keep->waitingInput && (!event || *event == PointerEvent::Release))
    if (keep->input()) keep->hide();
  return true;
}

void TutorialPanels::closed(const std::shared_ptr<Tutorials>& panel) {
  Data.setFlag(panel->name, true);
  if (panel->achievement) game.award(*panel->achievement);
  // Cleared before showNext, which sets it anew; the panel argument keeps the object alive through
  // these resets.
  if (tutorial == panel) tutorial.reset();
  if (panel == stagePanel) stagePanel.reset();
  if (panel == panPanel) panPanel.reset();
  if (auto on = screen.lock()) on->remove(panel.get());
  showNext();
}

void TutorialPanels::showActivated() {
  auto p = stagePanel;
  // Nothing to do for a panel that starts by itself, is showing or is queued already; a closed one
  // is null here, so a second talk on the same screen shows nothing.
  if (!p || p->onstart || p->started || std::find(due.begin(), due.end(), p) != due.end()) return;
  // The panel's hide makes the HUD visible again.
  if (auto ctx = context.lock())
    if (auto hud = ctx->gui()) hud->setVisible(false);
  due.push_back(p);
  if (!tutorial) showNext();
}

namespace stage {
namespace {

// Keeps each screen's panels on the screen itself: the seam is shared by
// every stage screen.
struct PanelSeam : TutorialSeam {
  std::vector<ElementPtr> makePanels(GameScreen& s) override {
    s.tutorialPanels = std::make_shared<TutorialPanels>();
    // At zoom 0: the stored zoom is applied after the panels are made.
    const bool fits = s.camera.fits(*s.stageBoard, CameraView::ofGame(0));
    auto made = s.tutorialPanels->make(s.address.world, s.address.floor, s.address.stage, fits);
    return {made.begin(), made.end()};
  }
  void start(GameScreen& s) override {
    if (!s.tutorialPanels) return;
    auto self = std::static_pointer_cast<GameScreen>(s.shared_from_this());
    // The screen serves as both the parent element and the context.
    s.tutorialPanels->start(self, self);
  }
  std::vector<ElementPtr> clonePanels(const GameScreen& from, GameScreen& to) override {
    if (!from.tutorialPanels) return makePanels(to);
    auto self = std::static_pointer_cast<GameScreen>(to.shared_from_this());
    std::vector<std::shared_ptr<Tutorials>> made;
    to.tutorialPanels = from.tutorialPanels->cloneFor(self, self, made);
    return {made.begin(), made.end()};
  }
  bool started(const GameScreen& s) const override { return s.tutorialPanels && s.tutorialPanels->started(); }
  void keypressed(GameScreen& s, const std::string&, bool) override {
    if (s.tutorialPanels) s.tutorialPanels->handle(std::nullopt);
  }
  bool touch(GameScreen& s, PointerEvent event) override {
    return s.tutorialPanels && s.tutorialPanels->handle(event);
  }
  void showActivated(GameScreen& s) override {
    if (s.tutorialPanels) s.tutorialPanels->showActivated();
  }
  void resize(GameScreen& s, double w, double h) override {
    if (!s.tutorialPanels) return;
    for (auto* p : {&s.tutorialPanels->stagePanel, &s.tutorialPanels->panPanel})
      if (*p) (*p)->resize(w, h);
  }
};

} // namespace

std::shared_ptr<TutorialSeam> tutorialPanels() { return std::make_shared<PanelSeam>(); }

} // namespace stage

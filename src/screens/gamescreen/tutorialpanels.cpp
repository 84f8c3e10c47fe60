#include "screens/gamescreen/tutorialpanels.h"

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

void TutorialPanels::watch(Tutorials& panel) {
  panel.onHidden =
      [self = weak_from_this(),
       which = std::weak_ptr<Tutorials>(std::static_pointer_cast<Tutorials>(panel.shared_from_this()))] {
        auto s = self.lock();
        auto p = which.lock();
        if (s && p) s->closed(p);
      };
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
    if (!on || next->parent != on.get()) continue;
    tutorial = next;
    next->show(context.lock());
    return;
  }
}

bool TutorialPanels::handle(std::optional<PointerEvent> event) {
  if (!started()) return false;
  auto keep = tutorial;
  if (keep->waitingInput && (!event || *event == PointerEvent::Release))
    if (keep->input()) keep->hide();
  return true;
}

void TutorialPanels::closed(const std::shared_ptr<Tutorials>& panel) {
  Data.setFlag(panel->name, true);
  if (panel->achievement) game.award(*panel->achievement);
  if (tutorial == panel) tutorial.reset();
  if (panel == stagePanel) stagePanel.reset();
  if (panel == panPanel) panPanel.reset();
  if (auto on = screen.lock()) on->remove(panel.get());
  showNext();
}

void TutorialPanels::showActivated() {
  auto p = stagePanel;
  if (!p || p->onstart || p->started || std::find(due.begin(), due.end(), p) != due.end()) return;
  if (auto ctx = context.lock())
    if (auto hud = ctx->gui()) hud->setVisible(false);
  due.push_back(p);
  if (!tutorial) showNext();
}

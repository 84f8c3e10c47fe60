#include "element.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An element that writes each operation it receives into a shared log.
class Probe : public Element {
public:
  Probe(std::string name, Log& log) : name(std::move(name)), log(log) {}
  std::string name;
  Log& log;

  void setPos(double x, double y) override {
    log.push_back(name + ":setPos");
    Element::setPos(x, y);
  }
  void setVisible(bool v) override {
    log.push_back(name + ":setVisible");
    Element::setVisible(v);
  }
  void setTint(const ColorChange& c) override {
    log.push_back(name + ":setTint");
    Element::setTint(c);
  }
  void setScale(int s) override {
    log.push_back(name + ":setScale");
    Element::setScale(s);
  }
  void onParentPosChange() override {
    log.push_back(name + ":onParentPosChange");
    Element::onParentPosChange();
  }
  void onParentVisibleChange() override {
    log.push_back(name + ":onParentVisibleChange");
    Element::onParentVisibleChange();
  }
  void onParentTintChange() override {
    log.push_back(name + ":onParentTintChange");
    Element::onParentTintChange();
  }
  void baseUpdate(double dt) override {
    log.push_back(name + ":update");
    Element::baseUpdate(dt);
  }
  void baseDraw() override {
    if (visible) log.push_back(name + ":draw");
    Element::baseDraw();
  }
};

Log only(const Log& log, const std::string& op) {
  Log out;
  for (const auto& l : log)
    if (l.size() > op.size() && l.compare(l.size() - op.size(), op.size(), op) == 0) out.push_back(l);
  return out;
}

// root ─ a ─ a1
//       │   └ a2
//       └ b ─ b1
struct Tree {
  Log log;
  std::shared_ptr<Probe> root, a, a1, a2, b, b1;
  Tree() {
    root = std::make_shared<Probe>("root", log);
    a = std::make_shared<Probe>("a", log);
    a1 = std::make_shared<Probe>("a1", log);
    a2 = std::make_shared<Probe>("a2", log);
    b = std::make_shared<Probe>("b", log);
    b1 = std::make_shared<Probe>("b1", log);
    root->add(a);
    a->add(a1);
    a->add(a2);
    root->add(b);
    b->add(b1);
    log.clear();
  }
};

TEST(ElementDerivation, ChildOfHiddenParentStaysHiddenUntilParentShows) {
  Tree t;
  t.root->setVisible(false);
  auto c = std::make_shared<Probe>("c", t.log);
  t.a->add(c);
  EXPECT_FALSE(c->visible);
  c->setVisible(true);
  EXPECT_FALSE(c->visible);
  EXPECT_TRUE(c->relVisible);
  t.log.clear();
  t.root->draw();
  EXPECT_TRUE(t.log.empty());

  t.root->setVisible(true);
  EXPECT_TRUE(c->visible);
  t.log.clear();
  t.root->draw();
  EXPECT_EQ(t.log, (Log{"root:draw", "a:draw", "a1:draw", "a2:draw", "c:draw", "b:draw", "b1:draw"}));
}

TEST(ElementDerivation, ShowingParentRestoresEachChildsOwnVisibility) {
  Tree t;
  t.a1->setVisible(false);
  t.a->setVisible(false);
  EXPECT_FALSE(t.a2->visible);
  t.a->setVisible(true);
  EXPECT_FALSE(t.a1->visible);
  EXPECT_TRUE(t.a2->visible);
  EXPECT_FALSE(t.a1->relVisible);
  EXPECT_TRUE(t.a2->relVisible);
}

TEST(ElementDerivation, MovingParentMovesDescendantsKeepingRelativePositions) {
  Tree t;
  t.a->setPos(10, 20);
  t.a1->setPos(3, 4);
  t.b1->setPos(-1, -2);
  t.root->setPos(100, 200);
  EXPECT_DOUBLE_EQ(t.a->x, 110);
  EXPECT_DOUBLE_EQ(t.a->y, 220);
  EXPECT_DOUBLE_EQ(t.a1->x, 113);
  EXPECT_DOUBLE_EQ(t.a1->y, 224);
  EXPECT_DOUBLE_EQ(t.b1->x, 99);
  EXPECT_DOUBLE_EQ(t.b1->y, 198);
  EXPECT_DOUBLE_EQ(t.a1->relX, 3);
  EXPECT_DOUBLE_EQ(t.a1->relY, 4);
  EXPECT_DOUBLE_EQ(t.a->relX, 10);
}

TEST(ElementDerivation, PartialTintKeepsOwnChannelsAndMultipliesIntoChildren) {
  Tree t;
  t.a->setTint(Color{0.5, 0.25, 0.75, 0.5});
  t.a1->setTint(Color{0.5, 0.5, 0.5, 0.5});
  t.a->setTint({.r = 2.0});
  EXPECT_EQ(t.a->relTint, (Color{2.0, 0.25, 0.75, 0.5}));
  EXPECT_EQ(t.a->tint, (Color{2.0, 0.25, 0.75, 0.5}));
  EXPECT_EQ(t.a1->tint, (Color{1.0, 0.125, 0.375, 0.25}));
  EXPECT_EQ(t.a1->relTint, (Color{0.5, 0.5, 0.5, 0.5}));
  EXPECT_EQ(t.a2->tint, (Color{2.0, 0.25, 0.75, 0.5}));
}

TEST(ElementDerivation, TintIsNeverClamped) {
  Tree t;
  t.root->setTint(Color{6.5, 6.5, 6.5, 1});
  t.a->setTint({.g = 2.0});
  EXPECT_EQ(t.a1->tint, (Color{6.5, 13.0, 6.5, 1}));
}

TEST(ElementDerivation, RemoveKeepsOrderAndIgnoresStrangers) {
  Tree t;
  auto c = std::make_shared<Probe>("c", t.log);
  t.root->add(c);
  auto stranger = std::make_shared<Probe>("s", t.log);
  t.root->remove(stranger.get());
  t.root->remove(t.a1.get()); // a grandchild is not a child
  ASSERT_EQ(t.root->elements.size(), 3u);
  EXPECT_EQ(t.a1->parent, t.a.get());

  t.root->remove(t.b.get());
  ASSERT_EQ(t.root->elements.size(), 2u);
  EXPECT_EQ(t.root->elements[0], t.a);
  EXPECT_EQ(t.root->elements[1], c);
  EXPECT_EQ(t.b->parent, nullptr);
  // A removed element no longer follows its old parent.
  t.root->setPos(50, 50);
  EXPECT_DOUBLE_EQ(t.b->x, 0);
}

TEST(ElementDerivation, AddPlacesShowsAndScalesInOrderButLeavesTint) {
  Log log;
  auto parent = std::make_shared<Probe>("p", log);
  parent->setPos(7, 8);
  parent->setScale(4);
  parent->setTint(Color{0.5, 0.5, 0.5, 1});
  parent->setVisible(false);
  auto child = std::make_shared<Probe>("c", log);
  child->setPos(1, 2);
  log.clear();
  parent->add(child);
  EXPECT_EQ(
      log, (Log{"c:onParentPosChange", "c:setPos", "c:onParentVisibleChange", "c:setVisible", "c:setScale"}));
  EXPECT_EQ(child->parent, parent.get());
  EXPECT_DOUBLE_EQ(child->x, 8);
  EXPECT_DOUBLE_EQ(child->y, 10);
  EXPECT_FALSE(child->visible);
  EXPECT_EQ(child->s, 4);
  EXPECT_EQ(child->tint, Color{});
  // The tint arrives with the next derivation.
  parent->setTint({});
  EXPECT_EQ(child->tint, (Color{0.5, 0.5, 0.5, 1}));
}

TEST(ElementDerivation, DirectlyAssignedTintIsNotPassedOn) {
  Tree t;
  t.a->tint = Color{0.5, 0.5, 0.5, 1};
  EXPECT_EQ(t.a1->tint, Color{});
  EXPECT_EQ(t.a2->tint, Color{});
  // A child that derives later reads the parent's tint as it stands.
  t.a1->setTint({.r = 1.0});
  EXPECT_EQ(t.a1->tint, (Color{0.5, 0.5, 0.5, 1}));
  EXPECT_EQ(t.a2->tint, Color{});
  // It stays until something derives it again.
  t.root->setTint({});
  EXPECT_EQ(t.a->tint, Color{});
  EXPECT_EQ(t.a1->tint, Color{});
}

TEST(ElementDerivation, DirectAssignmentsStayUntilNextDerivation) {
  Tree t;
  t.a1->visible = false;
  t.a1->w = 30;
  t.root->setPos(5, 5);
  EXPECT_FALSE(t.a1->visible);
  EXPECT_DOUBLE_EQ(t.a1->w, 30);
  t.a->setVisible(true);
  EXPECT_TRUE(t.a1->visible);
}

struct WalkCase {
  const char* name;
  std::function<void(Tree&)> run;
  std::string op;
};

class ElementWalkOrder : public testing::TestWithParam<WalkCase> {};

TEST_P(ElementWalkOrder, IsDepthFirstInChildOrder) {
  Tree t;
  GetParam().run(t);
  Log got = only(t.log, GetParam().op);
  Log want;
  for (const char* n : {"root", "a", "a1", "a2", "b", "b1"})
    want.push_back(std::string(n) + GetParam().op);
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, ElementWalkOrder,
    testing::Values(WalkCase{"setPos", [](Tree& t) { t.root->setPos(1, 1); }, ":setPos"},
                    WalkCase{"setVisible", [](Tree& t) { t.root->setVisible(false); }, ":setVisible"},
                    WalkCase{"setTint", [](Tree& t) { t.root->setTint({.r = 0.5}); }, ":setTint"},
                    WalkCase{"setScale", [](Tree& t) { t.root->setScale(3); }, ":setScale"},
                    WalkCase{"update", [](Tree& t) { t.root->update(0.1); }, ":update"},
                    WalkCase{"draw", [](Tree& t) { t.root->draw(); }, ":draw"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElementWalk, ChildRemovedDuringUpdateGetsNoFurtherCallAndAddedOneWaits) {
  Tree t;
  auto late = std::make_shared<Probe>("late", t.log);
  // a removes b (its sibling, still ahead in the walk) and adds a new child.
  t.a->updateSlot = [&](Element& self, double dt) {
    if (!late->parent) {
      t.root->remove(t.b.get());
      t.root->add(late);
    }
    self.baseUpdate(dt);
  };
  t.root->update(0.1);
  EXPECT_EQ(only(t.log, ":update"), (Log{"root:update", "a:update", "a1:update", "a2:update"}));
  t.log.clear();
  t.root->update(0.1);
  EXPECT_EQ(only(t.log, ":update"),
            (Log{"root:update", "a:update", "a1:update", "a2:update", "late:update"}));
}

TEST(ElementWalk, ElementRemovingItselfDuringUpdateSurvivesTheWalk) {
  Tree t;
  // The stage HUD is replaced from inside its own update.
  t.b->updateSlot = [&](Element& self, double) { t.root->remove(&self); };
  std::weak_ptr<Probe> weak = t.b;
  t.b.reset();
  t.root->update(0.1);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(t.root->elements.size(), 1u);
}

TEST(ElementSlots, SlotRunsInPlaceOfTheKindsOperationAndCanCallIt) {
  Tree t;
  int resized = 0;
  t.a->resizeSlot = [&](Element& self, double w, double h) {
    ++resized;
    self.baseResize(w * 2, h * 2);
  };
  t.a->resize(10, 20);
  EXPECT_EQ(resized, 1);
  EXPECT_DOUBLE_EQ(t.a->w, 20);
  EXPECT_DOUBLE_EQ(t.a->h, 40);

  t.a->drawSlot = [](Element&) {}; // draws neither itself nor its children
  t.root->draw();
  EXPECT_EQ(only(t.log, ":draw"), (Log{"root:draw", "b:draw", "b1:draw"}));

  TouchRecord rec{1, 5, 5, 5, 5, 0, 0};
  EXPECT_EQ(t.a->touch(PointerEvent::Press, rec), Reply::None);
  t.a->touchSlot = [](Element&, PointerEvent e, const TouchRecord& r) {
    return e == PointerEvent::Release && r.id == 1 ? Reply::Pressed : Reply::None;
  };
  EXPECT_EQ(t.a->touch(PointerEvent::Release, rec), Reply::Pressed);
}

TEST(ElementLifecycle, ShowAndHideCallOnDoneAtOnce) {
  Element e;
  int calls = 0;
  e.show([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  e.hide([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  e.show();
  e.hide();
}

TEST(ElementLifecycle, ParentDestructorClearsTheLink) {
  auto child = std::make_shared<Element>();
  {
    auto parent = std::make_shared<Element>();
    parent->add(child);
    EXPECT_EQ(child->parent, parent.get());
  }
  EXPECT_EQ(child->parent, nullptr);
  auto other = std::make_shared<Element>();
  other->add(child); // free to join another parent
  EXPECT_EQ(child->parent, other.get());
}

TEST(ElementLifecycle, NewKeepsAbsolutePositionUntilAdded) {
  auto e = std::make_shared<Element>(Element::Fields{.x = 30, .y = 40, .w = 5, .h = 6});
  EXPECT_DOUBLE_EQ(e->x, 30);
  EXPECT_DOUBLE_EQ(e->relX, 0);
  auto parent = std::make_shared<Element>();
  parent->setPos(2, 3);
  parent->add(e);
  EXPECT_DOUBLE_EQ(e->x, 2);
  EXPECT_DOUBLE_EQ(e->y, 3);
  EXPECT_DOUBLE_EQ(e->w, 5);
}

TEST(ElementStateCopy, CopiesBaseFieldsVerbatimAndRefusesOtherShapes) {
  Tree from, to;
  from.a->setPos(4, 5);
  from.a1->tint = Color{0.25, 0.5, 0.75, 1}; // direct, survives the copy
  from.b->setVisible(false);
  from.root->setScale(3);
  from.b1->w = 12;
  ASSERT_TRUE(copyTreeState(*to.root, *from.root));
  EXPECT_DOUBLE_EQ(to.a1->x, 4);
  EXPECT_DOUBLE_EQ(to.a->relY, 5);
  EXPECT_EQ(to.a1->tint, (Color{0.25, 0.5, 0.75, 1}));
  EXPECT_FALSE(to.b1->visible);
  EXPECT_TRUE(to.b1->relVisible);
  EXPECT_EQ(to.b1->s, 3);
  EXPECT_DOUBLE_EQ(to.b1->w, 12);

  Tree other;
  other.b->add(std::make_shared<Probe>("extra", other.log));
  other.root->setPos(9, 9);
  EXPECT_FALSE(copyTreeState(*other.root, *from.root));
  EXPECT_DOUBLE_EQ(other.root->x, 9); // nothing changed
  auto plain = std::make_shared<Element>();
  EXPECT_FALSE(copyTreeState(*plain, *from.b1)); // kinds differ
}

} // namespace

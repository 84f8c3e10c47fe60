#include "elements/button.h"
#include "elements/image.h"
#include "elements/label.h"
#include "elements/line.h"
#include "elements/marqueelabel.h"
#include "elements/pattern.h"
#include "elements/rectangle.h"
#include "elements/sprite.h"
#include "elements/toucharea.h"
#include "widget_fixture.h"

namespace {

using platform::headless::DrawRecord;

// What a HUD rebuild must reproduce: every draw's kind, texture, quad,
// colour, corners, text and shader.
struct Seen {
  platform::gfx::DrawKind kind;
  std::string texture, text;
  std::optional<platform::gfx::Quad> quad;
  platform::gfx::Color color;
  std::vector<float> corners;
  bool shaded;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const std::vector<DrawRecord>& draws) {
  std::vector<Seen> out;
  for (const auto& d : draws) {
    Seen s{d.kind, d.textureName, d.text, d.quad, d.color, {}, d.state.shader != nullptr};
    for (const auto& q : d.quads)
      for (const auto& c : q.corner)
        s.corners.insert(s.corners.end(), {c.x, c.y, c.u, c.v});
    out.push_back(std::move(s));
  }
  return out;
}

struct Hud {
  ElementPtr root, panel, hidden;
  std::shared_ptr<Label> lives;
  std::shared_ptr<MarqueeLabel> name;
  std::shared_ptr<Pattern> clouds;
  std::shared_ptr<Sprite> gem;
  std::shared_ptr<Image> icon;
  std::shared_ptr<Rectangle> bar;
  std::shared_ptr<Line> rule;

  // The same code builds the original and the copy.
  Hud() {
    root = std::make_shared<Element>();
    clouds = std::make_shared<Pattern>("assets/sprites/stripe.png", 5);
    root->add(clouds);
    panel = std::make_shared<Element>();
    root->add(panel);
    panel->setPos(8, 4);
    lives = std::make_shared<Label>(3);
    panel->add(lives);
    name = std::make_shared<MarqueeLabel>("a viewer with a long name", 12.0);
    panel->add(name);
    name->setPos(0, 16);
    gem = std::make_shared<Sprite>("marks");
    gem->add("spin", 1, "1-4", 0.125);
    gem->add("shine", 2, "4-1", 0.25);
    panel->add(gem);
    gem->setPos(40, 0);
    hidden = std::make_shared<Element>();
    root->add(hidden);
    icon = std::make_shared<Image>("assets/sprites/grey85.png");
    hidden->add(icon);
    bar = std::make_shared<Rectangle>(20, 4, Color{0.5, 0.5, 0.5, 1});
    root->add(bar);
    rule = std::make_shared<Line>(30, 0);
    root->add(rule);
    root->setScale(4);
  }

  // Play for a while and change what a player would see change.
  void advance() {
    gem->play("shine");
    for (int i = 0; i < 7; ++i)
      root->update(0.0625);
    gem->animation("shine")->flipH();
    lives->setText(2);
    lives->color = Color{1, 0.5, 0.5, 1};
    lives->offset = {.x = 4, .y = 0};
    hidden->setVisible(false);
    panel->setTint(Color{0.5, 0.75, 1, 1});
    bar->tint = Color{2, 2, 2, 1}; // direct: must survive as it is
    bar->w = 28;
    icon->sfx = 2;
    rule->dX = 12;
    clouds->resize(160, 8); // the quad follows the size
    root->setPos(4, 8);
  }
};

TEST_F(WidgetTest, CopiedHudDrawsExactlyAsTheOriginal) {
  Hud original;
  original.advance();
  Hud copy;
  ASSERT_TRUE(copyTreeState(*copy.root, *original.root));

  original.root->draw();
  auto want = seen(gfx->draws());
  gfx->forget();
  copy.root->draw();
  auto got = seen(gfx->draws());
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(got, want);
  EXPECT_EQ(copy.bar->tint, (Color{2, 2, 2, 1}));
  EXPECT_EQ(copy.gem->curr, std::optional<std::string>("shine"));

  // Both go on alike, and the copy is its own.
  original.root->update(0.25);
  copy.root->update(0.25);
  gfx->forget();
  original.root->draw();
  want = seen(gfx->draws());
  gfx->forget();
  copy.root->draw();
  EXPECT_EQ(seen(gfx->draws()), want);

  original.root->update(1.0);
  original.lives->setText("changed");
  original.gem->animation("shine")->flipV();
  original.root->setPos(50, 50);
  gfx->forget();
  copy.root->draw();
  EXPECT_EQ(seen(gfx->draws()), want);
}

TEST_F(WidgetTest, CopyBetweenDifferentShapesIsRefused) {
  Hud original;
  Hud extra;
  extra.panel->add(std::make_shared<Label>("one more"));
  EXPECT_FALSE(copyTreeState(*extra.root, *original.root));

  // Same count, another kind in one place.
  auto a = std::make_shared<Element>();
  a->add(std::make_shared<Label>("x"));
  auto b = std::make_shared<Element>();
  b->add(std::make_shared<MarqueeLabel>("x"));
  b->setPos(3, 3);
  EXPECT_FALSE(copyTreeState(*b, *a));
  EXPECT_DOUBLE_EQ(b->x, 3);
}

// The stage HUD's controls: a character button whose frames show the hero,
// a pause button and a d-pad arrow. Callbacks are set by the building code,
// never copied.
struct Controls {
  ElementPtr root = std::make_shared<Element>();
  std::shared_ptr<Button> hero, pause;
  std::shared_ptr<TouchArea> up;

  Controls(const std::string& name, std::vector<std::string>* log) {
    auto note = [=](const std::string& what) { log->push_back(name + " " + what); };
    hero = std::make_shared<Button>("assets/sprites/button.png", std::nullopt, std::nullopt,
                                    [=](Button&) { note("hero"); });
    root->add(hero);
    pause = std::make_shared<Button>("assets/sprites/button.png", std::nullopt, std::nullopt,
                                     [=](Button&) { note("pause"); });
    root->add(pause);
    pause->setPos(40, 0);
    up = std::make_shared<TouchArea>(10, 10, [=](TouchArea&) { note("up"); });
    root->add(up);
    up->setPos(0, 40);
    root->setScale(4);
  }
};

TEST_F(WidgetTest, CopiedControlsDrawAndAnswerAsTheOriginal) {
  std::vector<std::string> log;
  Controls original("original", &log);
  auto tracker = std::make_shared<GestureTracker>([&](PointerEvent e, const std::shared_ptr<TouchRecord>& r) {
    original.root->elements[2]->touch(e, *r);
  });
  game.gesture = tracker;
  std::swap(original.hero->idle, original.hero->pressed);
  original.hero->blocked = true;
  original.pause->touch(PointerEvent::Press, TouchRecord{2, 50, 10, 50, 10, 0, 0});
  tracker->touch(1, 10, 50); // the arrow is held
  ASSERT_TRUE(original.up->touched);

  Controls copy("copy", &log);
  ASSERT_TRUE(copyTreeState(*copy.root, *original.root));
  original.root->draw();
  auto want = seen(gfx->draws());
  gfx->forget();
  copy.root->draw();
  EXPECT_EQ(seen(gfx->draws()), want);
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(want[0].quad->x, 8); // the hero button shows its swapped frame
  EXPECT_EQ(want[1].quad->x, 8); // the pause button is pressed

  // The same answers, each through its own callbacks.
  for (auto* c : {&original, &copy}) {
    EXPECT_EQ(c->hero->touch(PointerEvent::Press, TouchRecord{2, 10, 10, 10, 10, 0, 0}), Reply::None);
    EXPECT_EQ(c->pause->touch(PointerEvent::Release, TouchRecord{2, 50, 10, 50, 10, 0, 0}), Reply::Released);
    c->root->update(0.1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"original pause", "original up", "copy pause", "copy up"}));

  // The copy holds the same touch: its release, seen by the original only,
  // ends both holds.
  log.clear();
  tracker->touchreleased(1, 10, 50);
  original.root->update(0.1);
  copy.root->update(0.1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(copy.up->touched);
  game.gesture.reset();
}

} // namespace

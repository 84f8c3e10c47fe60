#include "guis/gamegui/sidebar.h"

#include "boards/dump.h"

#include "conf.h"
#include "elements/drawing.h"
#include "game.h"
#include "seams.h"
#include "sfx.h"

#include <cmath>

namespace {

std::shared_ptr<Sprite> digitSprite(const std::string& shows) {
  auto d = std::make_shared<Sprite>("gem_numbers", 16, 16);
  for (int i = 0; i <= 6; ++i)
    d->add(std::to_string(i), 1, i + 1);
  d->play(shows);
  return d;
}

void clipToGem(const Sprite& gem) {
  auto& g = elements::gfx();
  std::shared_ptr<platform::gfx::Shader> mask = game.graphics ? game.graphics->maskShader() : nullptr;
  g.writeStencil([&] {
    auto before = g.shader();
    g.setShader(mask);
    g.push();
    g.scale(float(gem.s), float(gem.s));
    auto [px, py] = SNAPXY(std::floor(gem.x), std::floor(gem.y));
    if (gem.curr) gem.data.draw(*gem.curr, px / gem.s, py / gem.s);
    g.pop();
    g.setShader(before);
  });
  g.setStencilTest(platform::gfx::StencilCompare::Greater, 0);
}

} // namespace

SideBar::SideBar(const GameGuiOptions& options, const std::string& folder, std::weak_ptr<GameGuiHost> h)
    : multicharacters(options.multicharacters), nocurse(options.nocurse), host(std::move(h)) {
  const int gemSize = IS_BIG_HUD ? 35 : 29;
  gem = std::make_shared<Sprite>(folder + "gems_hud", gemSize, gemSize);
  gem->add("normal", 1, 1);
  gem->add("super", 1, 2);
  gem->play("normal");
  digit = digitSprite(nocurse ? "6" : "3");
  replacement = digitSprite("3");
  replacement->setVisible(false);

  const std::string buttons = std::string(CONF.SPRITES_PATH) + folder;
  auto reply = [host = host](Reply r) {
    return [host, r](Button&) {
      if (auto h = host.lock()) h->guiReply(r);
    };
  };
  exitBt =
      std::make_shared<Button>(buttons + "button_exit.png", std::nullopt, std::nullopt, reply(Reply::Giveup));
  retryBt =
      std::make_shared<Button>(buttons + "button_retry.png", std::nullopt, std::nullopt, reply(Reply::Retry));
  heroBt = std::make_shared<Button>(buttons + (multicharacters ? "button_characters.png" : "button_tim.png"),
                                    std::nullopt, std::nullopt, [host = host](Button&) {
                                      auto h = host.lock();
                                      if (!h) return;
                                      if (h->heroState() == StateName::idle)
                                        h->changeCharacter();
                                      else
                                        SFX.play("doorlocked");
                                    });
  heroFrame1 = heroBt->idle;
  heroFrame2 = heroBt->pressed;

  for (const ElementPtr& e :
       std::initializer_list<ElementPtr>{gem, digit, replacement, exitBt, retryBt, heroBt})
    add(e);
  if (nocurse)
    for (auto* e : {gem.get(), digit.get(), replacement.get()})
      e->setTint(Color{0.75, 0.75, 0.75, 1});

  // Both digits show only where the gem's current frame is opaque, so a
  // rising digit vanishes past the gem's top, also while the gem blinks.
  for (auto* d : {digit.get(), replacement.get()}) {
    d->predraw = [g = std::weak_ptr<const Sprite>(gem)] {
      if (auto shape = g.lock()) clipToGem(*shape);
    };
    d->postdraw = [] { elements::gfx().clearStencilTest(); };
  }
  flip(true, true);
}

double SideBar::digitHomeX() const { return gem->relX + gem->w / 2 - 8 * s; }
double SideBar::digitHomeY() const { return gem->relY + gem->h / 2 - 7 * s; }

void SideBar::layout() {
  gem->setPos(4 * s, 4 * s);
  heroBt->setPos(gem->relX + (gem->w - heroBt->w) / 2, gem->relY + gem->h + 4 * s);
  if (!replacing) digit->setPos(digitHomeX(), digitHomeY());
  exitBt->setPos(6 * s, h - 4 * s - exitBt->h);
  retryBt->setPos(6 * s, exitBt->relY - 4 * s - retryBt->h);
}

void SideBar::baseResize(double nw, double nh) {
  Element::baseResize(nw, nh);
  layout();
}

void SideBar::setLife(int value) {
  if (nocurse) return;
  if (value < life) digit->play(std::to_string(value));
  life = value;
}

void SideBar::showLife(int value, int gemValue) {
  if (nocurse) return;
  life = value;
  n = gemValue;
  gem->play(gemValue == 3 ? "normal" : "super");
  digit->play(std::to_string(value));
}

void SideBar::getGem(int value) {
  // A gem taken during a slide starts it again from the resting place.
  digit->setPos(digitHomeX(), digitHomeY());
  digit->setVisible(true);
  gem->setVisible(true);
  replacement->play(std::to_string(value));
  replacement->setPos(digit->relX, digit->relY + 6 * s);
  replacement->setVisible(true);
  replacing = Replacing{0, value};
}

void SideBar::finishReplacing() {
  const int value = replacing->n;
  replacing.reset();
  gem->setVisible(true);
  n = value;
  gem->play(value == 3 ? "normal" : "super");
  digit->play(std::to_string(value));
  digit->setPos(digitHomeX(), digitHomeY());
  digit->setVisible(true);
  replacement->setVisible(false);
}

void SideBar::flip(bool isOn, bool dontAnimate) {
  heroBt->idle = isOn ? heroFrame1 : heroFrame2;
  heroBt->pressed = isOn ? heroFrame2 : heroFrame1;
  if (!dontAnimate) click = 0;
}

void SideBar::changeCharacter() {
  heroBt->blocked = true;
  if (multicharacters) isTim = !isTim;
  flip(isTim);
  SFX.play(isTim ? "changetim" : "changejessica");
}

void SideBar::baseUpdate(double dt) {
  Element::baseUpdate(dt);
  if (replacing) {
    replacing->t += dt;
    const double t = replacing->t;
    if (t > REPLACING_TIME) {
      finishReplacing();
    } else {
      // It speeds up as it goes: about 14 virtual pixels in all.
      digit->setPos(digit->relX, digit->relY - t / REPLACING_TIME * 120.4 * s * dt);
      replacement->setPos(digit->relX, std::floor(digit->relY + 10 * s));
      const bool on = int(std::floor(10 * t / REPLACING_TIME)) % 2 == 0;
      digit->setVisible(on);
      if (n != replacing->n) gem->setVisible(on);
    }
  }
  if (click) {
    *click += dt;
    if (*click >= CLICK_TIME) {
      click.reset();
      heroBt->blocked = false;
    }
  }
}

void SideBar::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const SideBar&>(other);
  isTim = o.isTim;
  life = o.life;
  n = o.n;
  replacing = o.replacing;
  click = o.click;
}

void SideBar::dumpState(Dump& out) const {
  out.field("multicharacters", multicharacters).field("nocurse", nocurse).field("isTim", isTim);
  out.field("life", life).field("n", n);
  if (replacing)
    out.field("replacing.t", replacing->t).field("replacing.n", replacing->n);
  else
    out.raw("replacing", "-");
  out.field("click", click).field("heroFrame1", heroFrame1).field("heroFrame2", heroFrame2);
}

/*
 * Builds a tutorial panel from its text record and sprite sheet, and runs it from sliding in to
 * sliding out. make and cloneFor both go through build, which gives null when the sheet or a
 * usable record is lacking. show starts the first slide; when baseUpdate ends it, waitingInput
 * opens the panel to input, which turns pages until it answers true and the caller calls hide. The
 * end of the second slide hides the panel and runs onHidden, then the completion given to hide.
 */
#include "screens/gamescreen/tutorials.h"

#include "boards/dump.h"

#include "boards/stagecontext.h"
#include "conf.h"
#include "data.h"
#include "elements/drawing.h"
#include "elements/image.h"
#include "elements/label.h"
#include "elements/sprite.h"
#include "guis/gamegui.h"
#include "locale.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sfx.h"

#include <cmath>
#include <variant>

namespace {

// A single number or a list is passed on as it is; neither means the fallback.
anim::Durations durations(const localization::FrameSeconds& seconds, double fallback) {
  if (const auto* each = std::get_if<double>(&seconds)) return *each;
  if (const auto* list = std::get_if<std::vector<double>>(&seconds)) return *list;
  return fallback;
}

} // namespace

std::string Tutorials::sheetPath(const std::string& name) {
  return std::string(IS_MOBILE ? "tutorials/touch/" : "tutorials/default/") + name;
}

std::shared_ptr<Tutorials> Tutorials::make(int world, FloorKey floor, int stage) {
  return build({.key = {}, .world = world, .floor = floor, .stage = stage});
}

std::shared_ptr<Tutorials> Tutorials::make(const std::string& key) {
  return build({.key = key, .world = 0, .floor = {}, .stage = 0});
}

std::shared_ptr<Tutorials> Tutorials::build(const Source& source) {
  const std::string name = source.key ? std::string(saveflag::TUTORIAL_PREFIX) + *source.key
                                      : saveflag::tutorial(source.world, source.floor, source.stage);
  // Ask the tree: a missing file would otherwise load as the placeholder.
  const std::string sheet = sheetPath(name);
  const std::string file = CONF.SPRITES_PATH + sheet + ".png";
  if (!platform::get().assets().exists(file)) return nullptr;
  const auto* lines = source.key ? Locale.getTutorialLines(*source.key)
                                 : Locale.getTutorialLines(source.world, source.floor, source.stage);
  if (!lines || lines->pages.empty() || lines->frames < 1) return nullptr;
  auto img = elements::loadImage(file);
  // The frames lie in one row: a sheet 100 wide with 4 frames gives 25 each, and more frames than
  // pixels gives 0, refused next.
  const int frameW = img->width() / lines->frames, frameH = img->height();
  if (frameW < 1 || frameH < 1) return nullptr;
  try {
    auto panel = std::make_shared<Tutorials>(name, sheet, *lines, frameW, frameH);
    panel->source = source;
    return panel;
  } catch (const std::invalid_argument&) {
    return nullptr; // frames outside the sheet: the content checks keep shipped records clear of this
  }
}

// Only a pointer to the record is kept, so the record must outlive the panel. The first page is
// read unasked: build has refused a record without pages.
Tutorials::Tutorials(std::string n, std::string sheet, const localization::Tutorial& l, int frameW,
                     int frameH)
    : name(std::move(n)), lines(&l), onstart(!l.activated), achievement(l.achievement),
      isStatic(l.staticFrames.has_value()) {
  image = std::make_shared<Image>(CONF.SPRITES_PATH + std::string("tutorials/panel.png"));
  spr = std::make_shared<Sprite>(sheet, frameW, frameH);
  for (size_t i = 0; i < l.pages.size(); ++i) {
    const std::string anim = "anim" + std::to_string(i + 1);
    // Static frames are the same under each page's name, so input need not switch the animation.
    if (l.staticFrames)
      spr->add(anim, 1, l.staticFrames->frames, durations(l.staticFrames->seconds, NO_STATIC_SECONDS));
    else
      spr->add(anim, 1, l.pages[i].frames, durations(l.pages[i].seconds, PAGE_SECONDS));
  }
  spr->play("anim1");
  title = std::make_shared<Label>(l.title, TITLE_WIDTH);
  label = std::make_shared<Label>(l.pages[0].text, TEXT_WIDTH);
  nextPageSpr = std::make_shared<Sprite>("tutorials/pagination", 9, 10);
  nextPageSpr->add("blink", 1, "1-2", PAGE_SECONDS);
  nextPageSpr->play("blink");
  Element::add(image);
  Element::add(spr);
  Element::add(title);
  Element::add(label);
  Element::add(nextPageSpr);
  setVisible(false);
}

// Rebuilt from source rather than copied, so it is null if the sheet can no longer be found.
// onHidden is not carried over; TutorialPanels sets it with watch.
std::shared_ptr<Tutorials> Tutorials::cloneFor(std::weak_ptr<StageContext> owner) const {
  auto copy = build(source);
  if (!copy) return nullptr;
  copy->setScale(s);
  copyTreeState(*copy, *this);
  copy->screen = std::move(owner);
  return copy;
}

void Tutorials::show(std::shared_ptr<StageContext> on) {
  screen = on;
  Element::resize(game.w, game.h);
  setVisible(true);
  started = true;
  if (on)
    if (auto hud = on->gui()) hud->setControlsVisible(false);
  motion = Motion{"showing", 0, {}};
  arrange();
}

bool Tutorials::input() {
  SFX.play("guibutton");
  ++page;
  // page counts from 1: with two pages the first call shows page 2 and answers false, the second
  // makes it 3 and answers true.
  if (page > int(lines->pages.size())) return true;
  label->setText(lines->pages[page - 1].text);
  if (!isStatic) spr->play("anim" + std::to_string(page));
  return false;
}

void Tutorials::hide(std::function<void()> then) {
  // Read the HUD again: a character's ending may have replaced it.
  if (auto on = screen.lock())
    if (auto hud = on->gui()) {
      hud->setVisible(true);
      hud->setControlsVisible(true);
    }
  // Closed at once, so input during the slide cannot lead to a second hide that restarts it.
  waitingInput = false;
  motion = Motion{"hiding", 0, std::move(then)};
  arrange();
}

double Tutorials::imageTop() const {
  const double H = PANEL_H * s, c = (h - H) / 2;
  // At rest: centred while it waits, parked below once it has slid away.
  if (!motion) return waitingInput ? c : started ? h : image->relY;
  // With h 400 and H 200, c is 100. Showing starts at -200, just above the window, is at -50 when
  // t is 0.25 and slows towards 100. Hiding speeds up from 100, is at 250 when t is 0.5 and passes
  // the lower edge before t reaches 1.
  const double t = motion->t;
  if (motion->name == "showing") return t >= 1 ? c : -H + std::sqrt(t) * (H + c);
  return t >= 1 ? h : c + t * t * (1.75 * h - c);
}

void Tutorials::arrange() {
  const double W = PANEL_W * s;
  image->relX = std::floor((w - W) / 2);
  image->relY = imageTop();
  const double ix = image->relX, iy = image->relY;
  auto place = [&](Element& e, double vx, double vy) { e.setPos(ix + vx * s, iy + vy * s); };
  image->setPos(ix, iy);
  const double fw = spr->_w, fh = spr->_h;
  // A frame taller than BOX_H counts as BOX_H, so its top stays at 22 instead of moving up.
  place(*spr, std::floor((PANEL_W - fw) / 2), 22 + std::floor((BOX_H - std::min<double>(fh, BOX_H)) / 2));
  place(*title, 8, 6);
  place(*label, 10, 74);
  place(*nextPageSpr, 131, 107);
}

void Tutorials::baseResize(double nw, double nh) {
  w = nw;
  h = nh;
  arrange();
}

void Tutorials::baseUpdate(double dt) {
  if (motion) {
    motion->t += dt;
    const bool over = motion->t >= 1;
    const bool hiding = motion->name == "hiding";
    // Runs while motion is still set, so imageTop gives the exact end position once t is 1 or
    // more.
    arrange();
    if (over) {
      auto then = std::move(motion->then);
      // Emptied before the callbacks, so a slide one of them starts is not wiped; the completion
      // was moved out first, as it lives in motion.
      motion.reset();
      if (hiding) {
        setVisible(false);
        image->setPos(image->relX, h);
        // The completion may drop this panel from its screen.
        auto keep = shared_from_this();
        if (onHidden) onHidden();
        if (then) then();
        return;
      }
      waitingInput = true;
    }
  }
  updateChildren(dt);
}

void Tutorials::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Tutorials&>(other);
  page = o.page;
  started = o.started;
  waitingInput = o.waitingInput;
  // Not the original's `then`: it would reach the original's owner.
  motion.reset();
  // A copy made in mid-slide goes on from the same t.
  if (o.motion) motion = Motion{o.motion->name, o.motion->t, {}};
}

void Tutorials::dumpState(Dump& out) const {
  out.field("name", name).field("page", page).field("onstart", onstart).field("achievement", achievement);
  out.field("isStatic", isStatic).field("started", started).field("waitingInput", waitingInput);
  if (motion)
    out.field("motion", motion->name).field("motion.t", motion->t);
  else
    out.raw("motion", "-");
  out.field("onHidden", bool(onHidden));
}

#include "elements/menu.h"

#include "elements/image.h"
#include "elements/label.h"
#include "elements/panel.h"
#include "elements/rectangle.h"
#include "fonts.h"
#include "game.h"
#include "platform/gfx.h"
#include "sfx.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr Color BLACK{0, 0, 0, 1};
constexpr Color BAR_GREY{0.6, 0.6, 0.6, 1};
constexpr Color PRESSED_GREY{0.3, 0.3, 0.3, 1};
constexpr Color WHITE_TEXT{1, 1, 1, 1};

} // namespace

Menu::Menu(std::vector<Entry> list, double mw, double mh, std::optional<double> entryHeight)
    : records(std::move(list)), big(IS_MOBILE), entryHeight_(entryHeight) {
  if (records.empty()) throw std::invalid_argument("a menu needs at least one entry");
  const double S = game.s;
  const double eh = entryHeight.value_or(big ? 28 : 16);
  entryBGH = entryHeight ? *entryHeight / 2 - 2 : (big ? 13 : 6);

  double widest = 0;
  for (const auto& r : records)
    if (Fonts.regular) widest = std::max(widest, double(Fonts.regular->width(r.text)));
  size.w = widest + (big ? 50 : 25);
  size.h = double(records.size()) * eh;

  bg = std::make_shared<Rectangle>(mw, mh, BLACK);
  add(bg);
  arrowBG = std::make_shared<Rectangle>(size.w * S, eh * S, BAR_GREY);
  add(arrowBG);
  panel = std::make_shared<Panel>(0, 0, mw, mh);
  add(panel);
  for (const auto& r : records) {
    auto label = std::make_shared<Label>(r.text);
    entries.push_back(label);
    panel->add(label);
  }
  arrow = std::make_shared<Image>("assets/sprites/intro/envelope.png");
  panel->add(arrow);
  if (big)
    for (size_t i = 1; i < records.size(); ++i) {
      auto line = std::make_shared<Image>("assets/sprites/panel_separator.png");
      line->setTint(BAR_GREY);
      separators.push_back(line);
      add(line);
    }
  setVisible(false);
  updateEntriesColor();
}

std::shared_ptr<Label> Menu::entryLabel(const std::string& id) const {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].id == id) return entries[i];
  return nullptr;
}

void Menu::baseUpdate(double dt) {
  updateChildren(dt);
  if (!state) return;
  const double S = game.s;
  state->clock += dt;
  double k = std::pow(state->clock / MOTION_SECONDS, 2);
  if (!state->opening) k = 1 - k;
  _resize(size.w * S, k * state->height * S);
  setVisible(h > 10 * s);
  if (state->clock >= MOTION_SECONDS) {
    // The last step would overshoot: it ends at the exact size instead.
    if (state->opening) {
      _resize(size.w * S, size.h * S);
      setVisible(h > 10 * s);
    } else {
      _resize(size.w * S, 0);
      setVisible(false);
    }
    state.reset();
  }
}

void Menu::setIndex(int i) {
  if (i < 1 || i > int(entries.size())) return;
  index = i;
  updateArrowPos();
  pressed = i;
  updateEntriesColor();
}

Reply Menu::keypressed(const std::string& key) {
  const int n = int(entries.size());
  if (key == "return") {
    const auto& r = records[size_t(index - 1)];
    SFX.play(r.sfx.value_or("confirm"));
    // The callback may drop the menu or its owner; nothing of it is touched
    // after the call.
    auto keep = weak_from_this().lock();
    auto label = entries[size_t(index - 1)];
    auto run = r.callback;
    return run ? run(*label, index) : Reply::None;
  }
  if (key == "up" || key == "down") {
    index += key == "down" ? 1 : -1;
    if (index < 1) index = n;
    if (index > n) index = 1;
    SFX.play("blip");
    if (auto run = records[size_t(index - 1)].onselect) {
      auto keep = weak_from_this().lock();
      auto label = entries[size_t(index - 1)];
      run(*label, index);
    }
  }
  // Any key clears a highlight left by a touch.
  updateArrowPos();
  pressed = index;
  updateEntriesColor();
  return Reply::None;
}

Reply Menu::baseTouch(PointerEvent event, const TouchRecord& info) {
  const double S = game.s;
  pressed = 0;
  for (int i = 1; i <= int(entries.size()); ++i) {
    auto label = entries[size_t(i - 1)];
    if (!ISINSIDE({info.x, info.y}, {label->x - 20 * S, label->y, w, label->h})) continue;
    if (event == PointerEvent::Release && i == index) {
      // A second tap confirms, always with "confirm".
      SFX.play("confirm");
      auto keep = weak_from_this().lock();
      auto run = records[size_t(i - 1)].callback;
      return run ? run(*label, i) : Reply::None;
    }
    if (event == PointerEvent::Release) {
      SFX.play("blip");
      index = i;
      if (auto run = records[size_t(i - 1)].onselect) {
        auto keep = weak_from_this().lock();
        run(*label, i);
      }
      updateArrowPos();
    } else {
      pressed = i;
    }
  }
  updateEntriesColor();
  return Reply::None;
}

void Menu::updateEntriesColor() {
  for (int i = 1; i <= int(entries.size()); ++i) {
    auto& label = *entries[size_t(i - 1)];
    label.color = i == index ? BLACK : i == pressed ? PRESSED_GREY : WHITE_TEXT;
  }
}

void Menu::_resize(double nw, double nh) {
  const double S = game.s;
  const double n = double(entries.size());
  w = nw;
  h = nh;
  bg->resize(nw, nh + 4 * s);
  panel->setPos(0, -2 * s);
  panel->resize(nw, nh + (big ? 8 : 7) * s);
  const double space = (nh + 4 * s) / n;
  arrowBG->resize(nw - 4 * S, space);
  for (size_t i = 0; i < entries.size(); ++i) {
    auto& label = *entries[i];
    double ey = double(i) * space + space / 2 - label.h / 2 + (big ? 3 : 2) * S;
    ey = std::floor(ey / s) * s;
    label.setPos(20 * s + (big ? 8 * s : 0), ey);
  }
  for (size_t i = 0; i < separators.size(); ++i) {
    auto& line = *separators[i];
    line.sfx = nw / S - 4;
    line.setScale(line.s);
    line.setPos(2 * S, double(i + 1) * space);
  }
  updateArrowPos();
}

void Menu::resize() {
  const double S = game.s;
  _resize(size.w * S, size.h * S);
}

void Menu::baseResize(double, double) { resize(); }

void Menu::show(bool opening) {
  state = Motion{.clock = 0, .opening = opening, .height = size.h};
  if (opening) _resize(size.w * game.s, 0);
}

void Menu::updateArrowPos() {
  const double S = game.s;
  const auto& sel = *entries[size_t(index - 1)];
  arrow->setPos(sel.relX - arrow->w - (big ? 7 : 4) * s, sel.relY + (14 * S - arrow->h) / 2);
  arrowBG->setPos(2 * S, arrow->relY - entryBGH * S * (h / (size.h * S)));
}

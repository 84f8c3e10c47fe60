#include "elements/textfield.h"

#include "elements/image.h"
#include "util_utf8.h"

#include <cmath>

TextField::TextField(std::string t) : Label(std::move(t), std::nullopt, Color{0, 0, 0, 1}) {
  cursor = std::make_shared<Image>("assets/sprites/textfield_cursor.png");
  add(cursor);
  updateCursorPosition();
}

void TextField::baseUpdate(double dt) {
  Label::baseUpdate(dt);
  T += 10 * dt;
  cursor->setVisible(std::cos(T) > 0);
}

void TextField::baseDraw() {
  if (visible) drawChildren();
  Label::baseDraw();
}

void TextField::setScale(int ns) {
  Element::setScale(ns);
  Label::setScale(ns);
  updateCursorPosition();
}

void TextField::setText(std::string t) {
  Label::setText(std::move(t));
  updateCursorPosition();
}

void TextField::textinput(const std::string& t) {
  if (maxChars && util::utf8Length(text) >= *maxChars) return;
  setText(text + t);
}

void TextField::backspace() {
  if (text.empty()) return;
  setText(std::string(util::utf8Sub(text, 0, util::utf8Length(text) - 1)));
}

void TextField::updateCursorPosition() { cursor->setPos(w, 2 * s); }

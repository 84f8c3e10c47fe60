#include "element.h"

#include "boards/dump.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

// The children as a frame's update or draw pass begins, in storage handed
// from pass to pass, so a steady frame allocates nothing.
class Element::Snapshot {
public:
  explicit Snapshot(const Element& of) {
    // Most elements have no children: nothing to hold.
    if (of.elements.empty()) return;
    pooled_ = true;
    auto& spare = spares();
    if (!spare.empty()) {
      list_ = std::move(spare.back());
      spare.pop_back();
    }
    list_.assign(of.elements.begin(), of.elements.end());
  }
  ~Snapshot() {
    if (!pooled_) return;
    list_.clear();
    spares().push_back(std::move(list_));
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  auto begin() { return list_.begin(); }
  auto end() { return list_.end(); }

private:
  static std::vector<std::vector<std::shared_ptr<Element>>>& spares() {
    thread_local std::vector<std::vector<std::shared_ptr<Element>>> lists;
    return lists;
  }
  std::vector<std::shared_ptr<Element>> list_;
  bool pooled_ = false;
};

Element::Element(const Fields& f) : x(f.x), y(f.y), w(f.w), h(f.h), relX(f.relX), relY(f.relY) {}

Element::~Element() {
  for (auto& c : elements)
    if (c->parent == this) c->parent = nullptr;
}

void Element::add(std::shared_ptr<Element> child) {
  assert(child && !child->parent && "an element belongs to at most one parent");
  elements.push_back(child);
  child->parent = this;
  child->onParentPosChange();
  child->onParentVisibleChange();
  child->setScale(s);
}

void Element::remove(const Element* child) {
  auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.get() == child; });
  if (it == elements.end()) return;
  (*it)->parent = nullptr;
  elements.erase(it);
}

void Element::setPos(double nx, double ny) {
  relX = nx;
  relY = ny;
  x = parent ? parent->x + nx : nx;
  y = parent ? parent->y + ny : ny;
  for (auto& c : snapshot())
    if (stillChild(*c)) c->onParentPosChange();
}

void Element::setVisible(bool v) {
  relVisible = v;
  visible = parent ? v && parent->visible : v;
  for (auto& c : snapshot())
    if (stillChild(*c)) c->onParentVisibleChange();
}

void Element::setTint(const ColorChange& c) {
  relTint = {c.r.value_or(relTint.r), c.g.value_or(relTint.g), c.b.value_or(relTint.b),
             c.a.value_or(relTint.a)};
  if (parent) {
    const Color& p = parent->tint;
    tint = {p.r * relTint.r, p.g * relTint.g, p.b * relTint.b, p.a * relTint.a};
  } else {
    tint = relTint;
  }
  for (auto& e : snapshot())
    if (stillChild(*e)) e->onParentTintChange();
}

void Element::resize(double nw, double nh) {
  if (resizeSlot)
    resizeSlot(*this, nw, nh);
  else
    baseResize(nw, nh);
}

void Element::baseResize(double nw, double nh) {
  w = nw;
  h = nh;
}

void Element::setScale(int ns) {
  s = ns;
  for (auto& c : snapshot())
    if (stillChild(*c)) c->setScale(ns);
}

void Element::onParentPosChange() { setPos(relX, relY); }
void Element::onParentTintChange() { setTint(relTint); }
void Element::onParentVisibleChange() { setVisible(relVisible); }

void Element::show(std::function<void()> onDone) {
  if (onDone) onDone();
}

void Element::hide(std::function<void()> onDone) {
  if (onDone) onDone();
}

void Element::update(double dt) {
  if (updateSlot)
    updateSlot(*this, dt);
  else
    baseUpdate(dt);
}

void Element::baseUpdate(double dt) { updateChildren(dt); }

void Element::updateChildren(double dt) {
  for (auto& c : Snapshot(*this))
    if (stillChild(*c)) c->update(dt);
}

void Element::draw() {
  if (drawSlot)
    drawSlot(*this);
  else
    baseDraw();
}

void Element::baseDraw() {
  if (visible) drawChildren();
}

void Element::drawChildren() {
  for (auto& c : Snapshot(*this))
    if (stillChild(*c)) c->draw();
}

Reply Element::touch(PointerEvent event, const TouchRecord& info) {
  return touchSlot ? touchSlot(*this, event, info) : baseTouch(event, info);
}

Reply Element::baseTouch(PointerEvent, const TouchRecord&) { return Reply::None; }

void Element::copyStateFrom(const Element&) {}

void Element::dumpState(Dump&) const {}

void copyBaseFields(Element& to, const Element& from) {
  to.x = from.x;
  to.y = from.y;
  to.w = from.w;
  to.h = from.h;
  to.relX = from.relX;
  to.relY = from.relY;
  to.s = from.s;
  to.visible = from.visible;
  to.relVisible = from.relVisible;
  to.tint = from.tint;
  to.relTint = from.relTint;
}

namespace {

bool sameShape(const Element& a, const Element& b) {
  if (typeid(a) != typeid(b) || a.elements.size() != b.elements.size()) return false;
  for (size_t i = 0; i < a.elements.size(); ++i)
    if (!sameShape(*a.elements[i], *b.elements[i])) return false;
  return true;
}

void copyState(Element& to, const Element& from) {
  copyBaseFields(to, from);
  to.copyStateFrom(from);
  for (size_t i = 0; i < to.elements.size(); ++i)
    copyState(*to.elements[i], *from.elements[i]);
}

} // namespace

bool copyTreeState(Element& to, const Element& from) {
  if (!sameShape(to, from)) return false;
  copyState(to, from);
  return true;
}

std::string colorText(const Color& c) {
  return Dump::number(c.r) + "," + Dump::number(c.g) + "," + Dump::number(c.b) + "," + Dump::number(c.a);
}

namespace {

void dumpElement(const Element& e, int depth, std::string& out) {
  Dump d;
  d.field("kind", typeid(e).name());
  d.field("x", e.x).field("y", e.y).field("w", e.w).field("h", e.h);
  d.field("relX", e.relX).field("relY", e.relY).field("s", e.s);
  d.field("visible", e.visible).field("relVisible", e.relVisible);
  d.raw("tint", colorText(e.tint)).raw("relTint", colorText(e.relTint));
  e.dumpState(d);
  out.append(size_t(2 * depth), ' ');
  out += d.text();
  out += '\n';
  for (const auto& c : e.elements)
    dumpElement(*c, depth + 1, out);
}

} // namespace

std::string dumpTree(const Element& root) {
  std::string out;
  dumpElement(root, 0, out);
  return out;
}

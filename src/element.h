// The UI node every screen, HUD, panel and widget is built from. Positions and
// sizes are window pixels; visibility and tint are inherited from the parent;
// the whole-number scale is pushed down from the root.
#pragma once

#include "gesture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Dump;

// A colour with some channels left out; `setTint` takes the missing ones from
// the element's own tint: `setTint({.r = 0.5})`.
struct ColorChange {
  std::optional<double> r = {}, g = {}, b = {}, a = {};
};

// Channels from 0 to 1. Tints are never clamped: a flash may go far above 1.
struct Color {
  double r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  operator ColorChange() const { return {r, g, b, a}; }
};

class Element : public std::enable_shared_from_this<Element> {
public:
  // Initial fields of a new element; an absolute `x`, `y` holds until the
  // element is added to a parent.
  struct Fields {
    double x = 0, y = 0, w = 0, h = 0, relX = 0, relY = 0;
  };

  Element() = default;
  explicit Element(const Fields& f);
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  double x = 0, y = 0; // absolute top-left corner
  double w = 0, h = 0;
  double relX = 0, relY = 0; // relative to the parent's absolute position
  int s = 1;                 // scale received from the parent
  bool visible = true;       // effective
  bool relVisible = true;    // own
  Color tint;                // effective
  Color relTint;             // own
  std::vector<std::shared_ptr<Element>> elements;
  Element* parent = nullptr; // does not own; cleared by remove and by the parent's destructor

  // Per-instance operations. A set slot runs in place of the kind's own, which
  // it may call (baseResize, baseUpdate, baseDraw, baseTouch).
  std::function<void(Element& self, double w, double h)> resizeSlot;
  std::function<void(Element& self, double dt)> updateSlot;
  std::function<void(Element& self)> drawSlot;
  std::function<Reply(Element& self, PointerEvent event, const TouchRecord& info)> touchSlot;

  // The operations, in their order. Adding an element that has a parent is a
  // programming error.
  virtual void add(std::shared_ptr<Element> child);
  virtual void remove(const Element* child);
  virtual void setPos(double x, double y);
  virtual void setVisible(bool v);
  virtual void setTint(const ColorChange& c);
  void resize(double w, double h);
  virtual void setScale(int s);
  virtual void onParentPosChange();
  virtual void onParentTintChange();
  virtual void onParentVisibleChange();
  virtual void show(std::function<void()> onDone = {});
  virtual void hide(std::function<void()> onDone = {});
  void update(double dt);
  void draw();
  Reply touch(PointerEvent event, const TouchRecord& info);

  // The kind's own versions of the slotted operations.
  virtual void baseResize(double w, double h);
  virtual void baseUpdate(double dt);
  virtual void baseDraw();
  virtual Reply baseTouch(PointerEvent event, const TouchRecord& info);

  // A widget that acts while a finger is kept on it lets go: its screen is
  // leaving. Nothing for most kinds.
  virtual void onReleaseHolds() {}

  // Copies the kind's own state (not the base fields, not slots or hooks)
  // from an element of the same kind; see copyTreeState.
  virtual void copyStateFrom(const Element& other);
  // Canonical text of the kind's own state: what copyStateFrom copies and
  // whatever else changes as it plays; see dumpTree.
  virtual void dumpState(Dump& out) const;

protected:
  // The children as they are now, held strongly, so a walk survives children
  // being added or removed under it. Removed ones are skipped by `stillChild`.
  std::vector<std::shared_ptr<Element>> snapshot() const { return elements; }
  class Snapshot;
  bool stillChild(const Element& e) const { return e.parent == this; }
  void updateChildren(double dt);
  void drawChildren();
};

using ElementPtr = std::shared_ptr<Element>;

// Copies the state of `from` into `to`, two trees built by the same code: the
// base fields verbatim (no derivation, so direct assignments survive) and each
// widget's own state, in child order. Answers false, and changes nothing, when
// the shapes or kinds differ.
bool copyTreeState(Element& to, const Element& from);
// The base fields alone, verbatim: position, size, scale, visibility, tint.
void copyBaseFields(Element& to, const Element& from);

// Canonical text of a tree, one line per element in child order, indented
// by depth: its kind, the base fields copyTreeState copies and the kind's
// own state, never an address. Two trees that play on alike dump alike.
std::string dumpTree(const Element& root);
// "r,g,b,a" in full precision, for dumps.
std::string colorText(const Color& c);

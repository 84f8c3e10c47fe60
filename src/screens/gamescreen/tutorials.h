// A tutorial panel: a short picture book that slides in over a stage, shows
// an animation and a line of text per page, turns a page at each input and
// slides away. Its name ("tutorial-" and the stage address, or the key) is
// also the save flag that marks it as seen.
#pragma once

#include "element.h"
#include "game.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Image;
class Label;
class Sprite;
class StageContext;

namespace localization {
struct Tutorial;
}

class Tutorials : public Element {
public:
  // Panel image and layout, in virtual pixels.
  static constexpr int PANEL_W = 144, PANEL_H = 120;
  static constexpr int BOX_W = 64, BOX_H = 48; // room for an animation frame
  static constexpr double TITLE_WIDTH = 130, TEXT_WIDTH = 120;
  static constexpr double NO_STATIC_SECONDS = 0.1, PAGE_SECONDS = 0.5;

  // None when the sheet for the stage (or the key) is not in the asset
  // tree, or the locale has no record for it.
  static std::shared_ptr<Tutorials> make(int world, FloorKey floor, int stage);
  static std::shared_ptr<Tutorials> make(const std::string& key);
  // "tutorials/touch/" on phones, else "tutorials/default/", under the
  // sprites folder, with the name and no extension.
  static std::string sheetPath(const std::string& name);

  // A panel for another screen: rebuilt from its name, holding this one's
  // state, its screen the owner. The owner sets the completion again.
  std::shared_ptr<Tutorials> cloneFor(std::weak_ptr<StageContext> owner) const;

  std::string name;
  const localization::Tutorial* lines = nullptr; // the locale's record, which outlives the panel
  int page = 1;
  bool onstart = true;
  std::optional<std::string> achievement;
  bool isStatic = false;
  bool started = false; // set by show, never cleared: the screen drops the panel
  bool waitingInput = false;

  // The slide: "showing" or "hiding" with its elapsed seconds; none at rest.
  struct Motion {
    std::string name;
    double t = 0;
    std::function<void()> then = {};
  };
  std::optional<Motion> motion;

  std::shared_ptr<Image> image;
  std::shared_ptr<Sprite> spr;
  std::shared_ptr<Label> title, label;
  std::shared_ptr<Sprite> nextPageSpr;

  // Runs when the panel has slid away, from inside its update. The owning
  // screen sets it when it builds the panel.
  std::function<void()> onHidden;

  // Slides in over the screen, whose HUD hides its controls.
  using Element::show;
  void show(std::shared_ptr<StageContext> screen);
  // Turns the page; true once the last page has been passed.
  bool input();
  // Slides out; the screen's HUD comes back first. After the completion
  // slot, `then` runs, when given.
  void hide(std::function<void()> then = {}) override;

  void arrange();
  void baseResize(double w, double h) override;
  void baseUpdate(double dt) override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
  // Whether the panel was shown over, or made for, nothing but `s`.
  bool ownedBy(const StageContext& s) const {
    auto on = screen.lock();
    return !on || on.get() == &s;
  }

  Tutorials(std::string name, std::string sheet, const localization::Tutorial& lines, int frameW, int frameH);

private:
  std::weak_ptr<StageContext> screen;
  // What make was given, so a copy is built alike.
  struct Source {
    std::optional<std::string> key;
    int world = 0;
    FloorKey floor;
    int stage = 0;
  } source;
  static std::shared_ptr<Tutorials> build(const Source& source);
  // The image's top in window pixels for the motion at its time.
  double imageTop() const;
};

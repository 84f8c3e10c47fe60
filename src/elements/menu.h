// A vertical list of entries on a black ground, with a grey bar and an
// envelope beside the selected one. It unfolds and folds, and answers keys
// and touches; the owner decides when it receives them.
#pragma once

#include "element.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Image;
class Label;
class Panel;
class Rectangle;

class Menu : public Element {
public:
  // One entry, in display order. The callback's reply becomes the menu's.
  struct Entry {
    std::string text = {}; // already translated
    std::function<Reply(Label& label, int index)> callback = {};
    std::function<void(Label& label, int index)> onselect = {};
    std::optional<std::string> sfx = {}; // played when the return key confirms; "confirm" when absent
    std::optional<std::string> id = {};  // how owners find the entry's label again
  };

  // The unfolding or folding that runs.
  struct Motion {
    double clock = 0;
    bool opening = true;
    double height = 0; // `size.h` when it started
  };
  static constexpr double MOTION_SECONDS = 0.3;

  // Throws std::invalid_argument for an empty list: the layout divides by
  // the number of entries.
  explicit Menu(std::vector<Entry> entries, double w = 0, double h = 0,
                std::optional<double> entryHeight = {});

  std::vector<std::shared_ptr<Label>> entries; // one per record, in order
  std::vector<Entry> records;
  bool big = false;
  std::shared_ptr<Rectangle> bg, arrowBG;
  std::shared_ptr<Panel> panel;
  struct Size {
    double w = 0, h = 0; // virtual pixels
  } size;
  double entryBGH = 0; // the bar's lift, virtual pixels
  std::vector<std::shared_ptr<Image>> separators;
  std::shared_ptr<Image> arrow;
  int index = 1;   // selected entry, from 1
  int pressed = 1; // entry under a finger; 0 for none
  std::optional<Motion> state;

  // The label of the entry with this id, or none.
  std::shared_ptr<Label> entryLabel(const std::string& id) const;

  void baseUpdate(double dt) override;
  void setIndex(int i);
  Reply keypressed(const std::string& key);
  Reply baseTouch(PointerEvent event, const TouchRecord& info) override;
  void updateEntriesColor();
  void _resize(double w, double h);
  // Lays the menu out at its natural size; owners call it after widening
  // `size.w` or changing an entry's text.
  void resize();
  using Element::resize;
  // The element's resize lays out the natural size too: the menu sizes itself.
  void baseResize(double w, double h) override;
  void show(bool opening);
  using Element::show;
  void updateArrowPos();

private:
  std::optional<double> entryHeight_;
};

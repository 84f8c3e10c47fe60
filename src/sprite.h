// Sprite sheets: an image of the sprite folder cut into a grid of frames,
// with named animations. Several names may share one animation. The sheet
// never advances its animations; its users do, or set frames by time.
// A plain copy keeps the sharing and shares nothing that changes.
#pragma once

#include "lib/anim.h"

#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {
class Image;
}

class SpriteSheet {
public:
  // One name, or a list of names for one shared animation.
  struct Names {
    Names(const char* name) : list{name} {}
    Names(std::string name) : list{std::move(name)} {}
    Names(std::initializer_list<std::string> names) : list(names) {}
    Names(std::vector<std::string> names) : list(std::move(names)) {}
    std::vector<std::string> list;
  };

  // The image CONF.SPRITES_PATH + name + ".png", frames of w by h texels.
  explicit SpriteSheet(const std::string& name, int w = 16, int h = 16);

  std::shared_ptr<const platform::gfx::Image> image; // read-only, shared
  int w, h;
  anim::Grid grid;

  // Frames of row `row` (from 1) and the columns `range`, each shown `speed`
  // seconds (or one duration per frame). Throws on a spec outside the grid.
  anim::Animation& add(const Names& names, int row, const anim::Columns& range,
                       const anim::Durations& speed = 0.1);
  // None for a name never added.
  anim::Animation* animation(const std::string& name);
  const anim::Animation* animation(const std::string& name) const;
  // The named animation's current frame with its top-left corner at x, y in
  // the current transform; nothing for an unknown name.
  void draw(const std::string& name, double x, double y) const;

  // Every animation once, in the order added; names index into it.
  std::deque<anim::Animation> animations;
  std::map<std::string, size_t> names;
};

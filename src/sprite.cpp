#include "sprite.h"

#include "conf.h"
#include "elements/drawing.h"

SpriteSheet::SpriteSheet(const std::string& name, int fw, int fh)
    : image(elements::loadImage(CONF.SPRITES_PATH + name + ".png")), w(fw), h(fh),
      grid(fw, fh, image->width(), image->height()) {}

anim::Animation& SpriteSheet::add(const Names& list, int row, const anim::Columns& range,
                                  const anim::Durations& speed) {
  animations.emplace_back(grid.frames(range, row), speed);
  for (const auto& n : list.list)
    names[n] = animations.size() - 1;
  return animations.back();
}

anim::Animation* SpriteSheet::animation(const std::string& name) {
  auto it = names.find(name);
  return it == names.end() ? nullptr : &animations[it->second];
}

const anim::Animation* SpriteSheet::animation(const std::string& name) const {
  auto it = names.find(name);
  return it == names.end() ? nullptr : &animations[it->second];
}

void SpriteSheet::draw(const std::string& name, double x, double y) const {
  if (auto* a = animation(name)) a->draw(*image, x, y);
}

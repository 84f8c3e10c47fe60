#include "fonts.h"

#include "platform/gfx.h"

FontTable Fonts;

std::shared_ptr<const platform::gfx::Font> FontTable::byName(std::string_view name) const {
  if (name == "double") return doubled;
  if (name == "tight") return tight;
  return regular;
}

std::string makeFonts(const platform::AssetTree& assets, const std::string& path) {
  using platform::gfx::Font;
  auto regular = Font::load(assets, path, 1, 1);
  if (!regular.ok()) return regular.error;
  auto doubled = Font::load(assets, path, 2, 1);
  if (!doubled.ok()) return doubled.error;
  auto tight = Font::load(assets, path, 1, 0.75f);
  if (!tight.ok()) return tight.error;
  Fonts = {regular.value, doubled.value, tight.value};
  return "";
}

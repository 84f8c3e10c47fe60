// The font table: the game's pixel font at 16 pixels, at 32, and at 16 with
// lines 0.75 apart. Widgets pick one by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class AssetTree;
namespace gfx {
class Font;
}
} // namespace platform

struct FontTable {
  std::shared_ptr<const platform::gfx::Font> regular, doubled, tight;
  // "regular", "double" or "tight"; any other name gives regular.
  std::shared_ptr<const platform::gfx::Font> byName(std::string_view name) const;
};

extern FontTable Fonts;

inline constexpr const char* FONT_PATH = "assets/fonts/quorvath.bdf";

// Makes the three fonts from one BDF of the asset tree. Answers the error,
// empty on success; on error the table keeps what it had.
std::string makeFonts(const platform::AssetTree& assets, const std::string& path = FONT_PATH);

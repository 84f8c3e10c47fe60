/*
 * Walks the worlds folder of the source tree, keeps the paths that match the map pattern and parse
 * as an address, and returns them sorted.
 */
#include "support/shipped.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <tuple>

namespace fs = std::filesystem;

std::vector<ShippedStage> shippedStages() {
  const fs::path root = QUORVATH_SOURCE_DIR;
  const std::regex name(R"(assets/worlds/(\d+)/(\w+)/map(\d+)(_complete)?\.tmx)");
  std::vector<ShippedStage> out;
  for (auto it = fs::recursive_directory_iterator(root / "assets/worlds");
       it != fs::recursive_directory_iterator(); ++it) {
    // The pattern covers the whole path from the root with forward slashes, which generic_string
    // gives on every platform.
    const std::string path = it->path().lexically_relative(root).generic_string();
    std::smatch m;
    if (!std::regex_match(path, m, name)) continue;
    std::optional<StageAddress> address =
        StageAddress::parse(m[1].str() + "-" + m[2].str() + "-" + m[3].str());
    if (address) out.push_back({*address, m[4].matched, path});
  }
  // Directory iteration has no fixed order; false sorts before true, so the plain map leads.
  auto key = [](const ShippedStage& s) {
    return std::tuple(s.address.world, s.address.floor, s.address.stage, s.played);
  };
  std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  return out;
}

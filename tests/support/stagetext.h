// Small stage maps written as character grids, made into TMX text and read
// through the real map reader.
#pragma once

#include "lib/tmx/reader.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using PropList = std::vector<std::pair<std::string, std::string>>;

struct StageText {
  // Rows of the Map layer: '.' no tile, '#' 20, 'D' 10, 'o' 11, 'x' 13, a digit its id.
  std::vector<std::string> ground;
  // Rows of the Events layer: '.' no tile, else a legend character.
  std::vector<std::string> events;
  std::map<char, PropList> legend;
  PropList eventsProperties;
  // The map's own properties ("solution").
  PropList mapProperties;
  bool withMap = true, withEvents = true;
};

namespace stagetext_detail {

inline uint32_t groundId(char c) {
  if (c == '#') return 20;
  if (c == 'D') return 10;
  if (c == 'o') return 11;
  if (c == 'x') return 13; // a reserved terrain tile
  if (c >= '1' && c <= '9') return uint32_t(c - '0');
  return 0;
}

constexpr uint32_t EVENTS_FIRST = 101;

inline std::string csv(const std::vector<uint32_t>& cells, int w) {
  std::ostringstream out;
  for (size_t i = 0; i < cells.size(); ++i) {
    out << cells[i];
    if (i + 1 < cells.size()) out << ',';
    if ((i + 1) % size_t(w) == 0) out << '\n';
  }
  return out.str();
}

} // namespace stagetext_detail

inline std::string stageTmx(const StageText& s) {
  using namespace stagetext_detail;
  const int h = int(s.ground.empty() ? s.events.size() : s.ground.size());
  const int w = int(s.ground.empty() ? s.events[0].size() : s.ground[0].size());
  std::vector<char> keys;
  for (const auto& [c, props] : s.legend)
    keys.push_back(c);
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << w
    << "\" height=\"" << h << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n";
  if (!s.mapProperties.empty()) {
    x << " <properties>\n";
    for (const auto& [name, value] : s.mapProperties)
      x << "  <property name=\"" << name << "\" value=\"" << value << "\"/>\n";
    x << " </properties>\n";
  }
  x << " <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"24\" "
       "columns=\"8\">\n  <image source=\"terrain.png\" width=\"128\" height=\"48\"/>\n </tileset>\n"
    << " <tileset firstgid=\"" << EVENTS_FIRST
    << "\" name=\"events\" tilewidth=\"16\" tileheight=\"16\" tilecount=\""
    << std::max<size_t>(1, keys.size()) << "\" columns=\"8\">\n  <image source=\"events.png\" width=\"128\" "
    << "height=\"16\"/>\n";
  for (size_t i = 0; i < keys.size(); ++i) {
    x << "  <tile id=\"" << i << "\"><properties>\n";
    for (const auto& [name, value] : s.legend.at(keys[i]))
      x << "   <property name=\"" << name << "\" value=\"" << value << "\"/>\n";
    x << "  </properties></tile>\n";
  }
  x << " </tileset>\n";
  if (s.withMap) {
    std::vector<uint32_t> cells;
    for (const auto& row : s.ground)
      for (char c : row)
        cells.push_back(groundId(c));
    x << " <layer id=\"1\" name=\"Map\" width=\"" << w << "\" height=\"" << h
      << "\">\n  <data encoding=\"csv\">\n"
      << csv(cells, w) << "</data>\n </layer>\n";
  }
  if (s.withEvents) {
    std::vector<uint32_t> cells;
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < w; ++c) {
        char ch = y < int(s.events.size()) ? s.events[size_t(y)][size_t(c)] : '.';
        uint32_t id = 0;
        for (size_t i = 0; i < keys.size(); ++i)
          if (keys[i] == ch) id = EVENTS_FIRST + uint32_t(i);
        cells.push_back(id);
      }
    x << " <layer id=\"2\" name=\"Events\" width=\"" << w << "\" height=\"" << h << "\">\n";
    if (!s.eventsProperties.empty()) {
      x << "  <properties>\n";
      for (const auto& [name, value] : s.eventsProperties)
        x << "   <property name=\"" << name << "\" value=\"" << value << "\"/>\n";
      x << "  </properties>\n";
    }
    x << "  <data encoding=\"csv\">\n" << csv(cells, w) << "</data>\n </layer>\n";
  }
  x << "</map>\n";
  return x.str();
}

inline std::shared_ptr<tmx::Map> loadStage(const StageText& s, const std::string& path = "stage.tmx") {
  tmx::MemorySource src;
  src.files[path] = stageTmx(s);
  tmx::LoadResult r = tmx::load(src, path);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.map;
}

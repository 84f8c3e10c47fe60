// The stage compiler: text sources under art/stages/ to Tiled maps.
//
// art/stages/tilesets.txt   the shared tilesets and their first ids
// art/stages/events.txt     the events registry: one tile per property set
// art/stages/W/F/mapN[_complete].stage   one stage each
//
// A stage source, line by line ('#' starts a comment line):
//   size W H
//   layer NAME                 layers in file order (decorations, Map, Events)
//   property NAME VALUE        a property of the current layer (Events flags)
//   tile C none                legend of the current layer: character C is
//   tile C terrain ID [hvd]    empty, a terrain id, a tile of another tileset
//   tile C decor INDEX [hvd]   (index from 0) with optional flips, or the
//   tile C event NAME=VALUE... events tile of exactly that property set
//   grid                       then H rows of exactly W legend characters
//   solution MOVE...           optional: up, down, left, right, change
//
// Output: orthogonal, right-down, 16 by 16, finite, CSV, external tilesets
// by relative path, deterministic bytes. Errors read "file:line: what".
#pragma once

#include "source.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace stages {

// Faults are the generators' own: "file:line: what".
using StageError = assetgen::AssetError;

struct TilesetInfo {
  std::string name;
  uint32_t firstGid = 0;
  int tileWidth = 16, tileHeight = 16;
  int columns = 1;
  int tileCount = 0;
};

// One registry entry: its tile index, the short label its tile shows in the
// editor, and its properties in source order.
struct EventTile {
  int index = 0;
  int line = 0;
  std::string label;
  std::vector<std::pair<std::string, std::string>> properties;
};

struct Registry {
  std::vector<EventTile> tiles; // ascending index
  // The entry whose property set equals this one (order does not matter).
  const EventTile* find(std::vector<std::pair<std::string, std::string>> properties) const;
};

struct Tables {
  std::vector<TilesetInfo> tilesets; // in firstGid order; "events" among them
  Registry events;
  const TilesetInfo* tileset(const std::string& name) const;
};

Tables readTilesets(const std::string& file, const std::string& text);
Registry readRegistry(const std::string& file, const std::string& text);

struct StageOutput {
  std::string path; // tree path, e.g. assets/worlds/1/1/map1.tmx
  std::string bytes;
};

// One stage source (its art path, e.g. art/stages/1/1/map1.stage) to its map.
StageOutput compileStage(const Tables& tables, const std::string& file, const std::string& text);

// The shared .tsx files (the events tileset's tiles carry their properties).
std::vector<StageOutput> writeTilesets(const Tables& tables);

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

// The events tileset's picture (for the editor only): each tile framed, with
// its label in the pixel font, given as BDF text. A label too wide for its
// tile is an error on its registry line.
Picture drawEventsImage(const Tables& tables, const std::string& bdf);

// Everything under artDir/stages: the tilesets and every stage, sorted by path.
std::vector<StageOutput> compileAll(const std::filesystem::path& artDir, Tables* tablesOut = nullptr);

} // namespace stages

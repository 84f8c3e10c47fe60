// The board's map: a stage map read by lib/tmx, with its tileset pictures.
#pragma once

#include "boards/boardmap.h"
#include "lib/tmx/draw.h"
#include "lib/tmx/map.h"

#include <memory>

class StageMap : public BoardMap {
public:
  StageMap(std::shared_ptr<const tmx::Map> map, tmx::MapPictures pictures)
      : map_(std::move(map)), pictures_(std::move(pictures)) {}

  int width() const override { return map_->width; }
  int height() const override { return map_->height; }
  int tileWidth() const override { return map_->tileWidth; }
  int tileHeight() const override { return map_->tileHeight; }
  void draw() const override;

  const tmx::Map& tmx() const { return *map_; }

private:
  std::shared_ptr<const tmx::Map> map_;
  tmx::MapPictures pictures_;
};

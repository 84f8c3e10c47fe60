// What the board asks of its loaded stage map. The TMX reader provides the
// real one; read-only after construction, so clones of a board share it.
#pragma once

class BoardMap {
public:
  virtual ~BoardMap() = default;
  // Size in cells.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Size of a cell in board pixels (16 by 16).
  virtual int tileWidth() const = 0;
  virtual int tileHeight() const = 0;
  // Draws every tile layer except "Events" in the current transform and
  // colour, the map's top-left corner at the origin.
  virtual void draw() const = 0;
};

// A particle emitter as its holder sees it: the holder updates it, draws it
// at its own draw position and may feed it from a picture. The kinds come
// with the particle effects.
#pragma once

#include "boards/piece.h"
#include "lib/anim.h"

#include <memory>
#include <string>

namespace platform::gfx {
class Image;
}

// The picture a fed emitter dissolves: a frame of a sheet, and what kind of
// piece held it (the feed places a hero's pixels where its sprite stood).
struct FrameSource {
  std::shared_ptr<const platform::gfx::Image> sheet;
  anim::Rect frame;
  PieceType holder = PieceType::none;
};

class Emitter {
public:
  virtual ~Emitter() = default;
  virtual void update(double dt) = 0;
  // (x, y): the holder's draw position; tint as the board passes it.
  virtual void draw(double x, double y, double tint) = 0;
  // Particles and clocks copied; nothing shared with the original.
  virtual std::shared_ptr<Emitter> clone() const = 0;
  virtual void feed(const FrameSource& source) = 0;
  // Canonical text of what it holds; a copy's matches until they part.
  virtual std::string dump() const = 0;
};

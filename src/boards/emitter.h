// A particle emitter as its holder sees it: the holder updates it, draws it
// at its own draw position and may feed it from a picture. The kinds are in
// agents/emitter.
#pragma once

#include "boards/piece.h"
#include "lib/anim.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::gfx {
class Image;
}

// The picture a fed emitter dissolves: a frame of a sheet, and what kind of
// piece held it (the feed places a hero's pixels where its sprite stood).
// Reads outside `frame` are transparent.
struct FrameSource {
  std::shared_ptr<const platform::gfx::Image> sheet;
  anim::Rect frame;
  PieceType holder = PieceType::none;
};

// A pixel of the feed's 16 by 16 walk, counted from 1.
struct FeedPixel {
  int dx = 0, dy = 0;
  friend bool operator==(FeedPixel, FeedPixel) = default;
};

// The order a feed walks its window in: step (i, j), i outer, to a pixel.
// w and h matter only to the orders that scatter.
struct FeedOrder {
  FeedPixel (*at)(int i, int j, int w, int h) = nullptr;
  int w = 16, h = 16;
  FeedPixel operator()(int i, int j) const { return at(i, j, w, h); }
};

// What a user of a feed may change; the rest comes from the emitter.
struct FeedOptions {
  std::optional<FeedOrder> order;
  std::optional<std::pair<double, double>> offset;
  std::optional<double> speed; // the stagger between pixel starts
};

class Emitter {
public:
  virtual ~Emitter() = default;
  // Chance and completions come from the holder's board.
  virtual void update(Board& board, double dt) = 0;
  // (x, y): the holder's draw position; tint as the board passes it.
  virtual void draw(double x, double y, double tint) = 0;
  // Particles and clocks copied; nothing shared with the original.
  virtual std::shared_ptr<Emitter> clone() const = 0;
  virtual void feed(Board& board, const FrameSource& source, const FeedOptions& options) = 0;
  void feed(Board& board, const FrameSource& source) { feed(board, source, {}); }
  // Canonical text of what it holds; a copy's matches until they part.
  virtual std::string dump() const = 0;
  // Finished for good (the kinds that end); its holder may drop it.
  virtual bool done() const { return false; }
};

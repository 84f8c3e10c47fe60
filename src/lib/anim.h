// Sprite-sheet animation: frames cut from a grid, per-frame durations, a clock
// that loops. An animation is a plain value with no callback and no pointer
// to its image, so board pieces copy it with the board. Its owner reacts to
// the wraps that `update` returns.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace platform::gfx {
class Texture;
}

namespace anim {

// A frame in sheet pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

using Frames = std::vector<Rect>;

// Columns counted from 1: a number, a text "a-b" (ascending or descending;
// "4-1" runs backwards) or a single number as text, or a list of these.
class Columns {
public:
  Columns(int column);
  Columns(const char* text);
  Columns(std::string text);
  Columns(std::initializer_list<Columns> list);

  std::string describe() const;
  // The column numbers in order; throws std::invalid_argument for a malformed
  // text, naming it.
  std::vector<int> expand() const;

private:
  enum class Kind { Number, Text, List } kind_;
  int number_ = 0;
  std::string text_;
  std::vector<Columns> list_;
};

class Grid {
public:
  Grid() = default;
  Grid(int frameW, int frameH, int imageW, int imageH);

  int frameW = 0, frameH = 0, imageW = 0, imageH = 0;
  int columns = 0, rows = 0;

  // The frames of `cols` in `row` (from 1). A column or row outside the grid
  // throws std::invalid_argument naming the spec.
  Frames frames(const Columns& cols, int row) const;
};

// Joins frame lists: frames(...) + frames(...).
Frames operator+(Frames a, const Frames& b);

// Seconds each frame shows: one number for all, or one per frame.
struct Durations {
  Durations(double each) : each(each) {}
  Durations(std::vector<double> list) : list(std::move(list)), perFrame(true) {}
  Durations(std::initializer_list<double> list) : list(list), perFrame(true) {}
  double each = 0;
  std::vector<double> list;
  bool perFrame = false;
};

class Animation {
public:
  Animation() = default;
  // A list of the wrong length throws std::invalid_argument.
  Animation(Frames frames, const Durations& durations);

  // Advances the clock; nothing while paused. Returns how many times it
  // wrapped, which is where the owner reacts (hold, switch, finish).
  int update(double dt);
  // Stops at the end of the first wrap by itself.
  bool playOnce = false;

  void gotoFrame(int n); // from 1; the clock goes to the start of frame n
  void pause() { paused_ = true; }
  void pauseAtEnd(); // shows the last frame
  void resume() { paused_ = false; }
  bool paused() const { return paused_; }

  // Mirror the drawing within the frame box; the rectangles stay as they are.
  void flipH() { flippedH_ = !flippedH_; }
  void flipV() { flippedV_ = !flippedV_; }
  bool flippedH() const { return flippedH_; }
  bool flippedV() const { return flippedV_; }

  int position() const { return position_; } // current frame, from 1
  int frameCount() const { return static_cast<int>(frames_.size()); }
  const Rect& frame(int n) const { return frames_.at(n - 1); } // from 1
  const Rect& currentFrame() const { return frames_.at(position_ - 1); }

  // The current frame of `image` with the point (ox, oy) of the frame box at
  // (x, y), in the current transform; flips mirror within the box.
  void draw(const platform::gfx::Texture& image, double x, double y, double r = 0, double sx = 1,
            double sy = 1, double ox = 0, double oy = 0) const;
  const Frames& frames() const { return frames_; }
  double timer() const { return timer_; }
  double totalDuration() const { return total_; }

  bool operator==(const Animation&) const = default;

private:
  void init();
  void seek();

  Frames frames_;
  std::vector<double> durations_;
  std::vector<double> starts_; // start of each frame on the clock
  double total_ = 0;
  double timer_ = 0;
  int position_ = 1;
  bool paused_ = false;
  bool flippedH_ = false, flippedV_ = false;
};

} // namespace anim

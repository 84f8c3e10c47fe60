#include "lib/anim.h"

#include "platform/gfx.h"
#include "platform/platform.h"

#include <cmath>
#include <stdexcept>

namespace anim {

Columns::Columns(int column) : kind_(Kind::Number), number_(column) {}
Columns::Columns(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
Columns::Columns(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
Columns::Columns(std::initializer_list<Columns> list) : kind_(Kind::List), list_(list) {}

std::string Columns::describe() const {
  switch (kind_) {
  case Kind::Number:
    return std::to_string(number_);
  case Kind::Text:
    return "\"" + text_ + "\"";
  case Kind::List:
    break;
  }
  std::string out = "{";
  for (size_t i = 0; i < list_.size(); ++i)
    out += (i ? ", " : "") + list_[i].describe();
  return out + "}";
}

namespace {

// A whole number of decimal digits, nothing else.
bool parseNumber(const std::string& text, size_t from, size_t to, int& out) {
  if (from >= to || to - from > 6) return false;
  int v = 0;
  for (size_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  out = v;
  return true;
}

} // namespace

std::vector<int> Columns::expand() const {
  std::vector<int> out;
  switch (kind_) {
  case Kind::Number:
    out.push_back(number_);
    break;
  case Kind::Text: {
    const auto dash = text_.find('-');
    int a = 0, b = 0;
    bool ok = dash == std::string::npos
                  ? parseNumber(text_, 0, text_.size(), a)
                  : parseNumber(text_, 0, dash, a) && parseNumber(text_, dash + 1, text_.size(), b);
    if (!ok) throw std::invalid_argument("malformed frame columns " + describe());
    if (dash == std::string::npos) b = a;
    for (int c = a;; c += a <= b ? 1 : -1) {
      out.push_back(c);
      if (c == b) break;
    }
    break;
  }
  case Kind::List:
    for (const auto& c : list_) {
      auto part = c.expand();
      out.insert(out.end(), part.begin(), part.end());
    }
    break;
  }
  return out;
}

Grid::Grid(int fw, int fh, int iw, int ih)
    : frameW(fw), frameH(fh), imageW(iw), imageH(ih), columns(fw > 0 ? iw / fw : 0),
      rows(fh > 0 ? ih / fh : 0) {}

Frames Grid::frames(const Columns& cols, int row) const {
  if (row < 1 || row > rows)
    throw std::invalid_argument("frame row " + std::to_string(row) + " outside the grid (columns " +
                                cols.describe() + ")");
  Frames out;
  for (int c : cols.expand()) {
    if (c < 1 || c > columns)
      throw std::invalid_argument("frame columns " + cols.describe() + " outside the grid of " +
                                  std::to_string(columns) + " columns");
    out.push_back({(c - 1) * frameW, (row - 1) * frameH, frameW, frameH});
  }
  return out;
}

Frames operator+(Frames a, const Frames& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Animation::Animation(Frames frames, const Durations& durations) : frames_(std::move(frames)) {
  if (durations.perFrame) {
    if (durations.list.size() != frames_.size())
      throw std::invalid_argument("animation of " + std::to_string(frames_.size()) + " frames given " +
                                  std::to_string(durations.list.size()) + " durations");
    durations_ = durations.list;
  } else {
    durations_.assign(frames_.size(), durations.each);
  }
  init();
}

void Animation::init() {
  if (frames_.empty()) throw std::invalid_argument("animation without frames");
  starts_.clear();
  total_ = 0;
  for (double d : durations_) {
    starts_.push_back(total_);
    total_ += d;
  }
}

void Animation::seek() {
  // The frame whose span [start, start + d) holds the clock; the end of the
  // clock (after pauseAtEnd) shows the last frame.
  int n = 1;
  while (n < frameCount() && timer_ >= starts_[n])
    ++n;
  position_ = n;
}

int Animation::update(double dt) {
  if (paused_ || total_ <= 0) return 0;
  timer_ += dt;
  int wraps = 0;
  if (timer_ >= total_) {
    const double laps = std::floor(timer_ / total_);
    wraps = static_cast<int>(laps);
    timer_ -= laps * total_;
    if (timer_ < 0) timer_ = 0;
    if (timer_ >= total_) { // rounding at the boundary
      timer_ -= total_;
      ++wraps;
    }
  }
  if (wraps > 0 && playOnce) {
    pauseAtEnd();
    return wraps;
  }
  seek();
  return wraps;
}

void Animation::gotoFrame(int n) {
  if (n < 1) n = 1;
  if (n > frameCount()) n = frameCount();
  position_ = n;
  timer_ = starts_[n - 1];
}

void Animation::pauseAtEnd() {
  paused_ = true;
  timer_ = total_;
  position_ = frameCount();
}

void Animation::draw(const platform::gfx::Texture& image, double x, double y, double r, double sx, double sy,
                     double ox, double oy) const {
  const Rect& f = currentFrame();
  // Mirroring about the far edge of the frame box keeps the box in place.
  if (flippedH_) {
    sx = -sx;
    ox = f.w - ox;
  }
  if (flippedV_) {
    sy = -sy;
    oy = f.h - oy;
  }
  platform::get().graphics().draw(image, platform::gfx::Quad{float(f.x), float(f.y), float(f.w), float(f.h)},
                                  float(x), float(y), float(r), float(sx), float(sy), float(ox), float(oy));
}

} // namespace anim

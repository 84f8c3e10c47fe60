// The particle emitters: board-space pixel effects of twelve kinds. The kinds
// with particles share one ordered list and its update; the fed kinds
// dissolve a piece's current frame into one particle per opaque pixel.
// Emitters are plain values: no callback, no piece pointer, chance and
// completions through the board they are given.
#pragma once

#include "boards/continuation.h"
#include "boards/emitter.h"
#include "lib/anim.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Dump;

// The four walks of the feed window.
FeedPixel rowOrder(int i, int j, int w, int h);      // top row first, left to right
FeedPixel bottomUpOrder(int i, int j, int w, int h); // bottom row first, right to left
FeedPixel columnOrder(int i, int j, int w, int h);   // left column first, top to bottom
FeedPixel fluxOrder(int i, int j, int w, int h);     // scattered over w by h
inline FeedOrder byRows() { return {rowOrder}; }
inline FeedOrder byRowsFromBottom() { return {bottomUpOrder}; }
inline FeedOrder byColumns() { return {columnOrder}; }
inline FeedOrder scattered(int w, int h) { return {fluxOrder, w, h}; }

// The piece's current frame: its animation's, else its getFrame, else the
// top-left 16 by 16 of its image (origin (-1, -1), so the window's first
// read is the sheet's corner).
FrameSource frameSourceOf(Piece& piece);
inline constexpr anim::Rect FRAMELESS{-1, -1, 17, 17};

struct Particle {
  double t = 0;     // clock in units; below 0 it waits to start
  double speed = 1; // units per second
  double life = 0;  // units
  double c = 255;   // grey
  double x = 0, y = 0;
  double sx = 0, sy = 0; // velocity, pixels per second
  double sway = 0;       // a kind's own factor, drawn once
  double a = 255;        // a kind's own alpha
  std::array<double, 3> colour{255, 255, 255};
  bool done = false;
  friend bool operator==(const Particle&, const Particle&) = default;
};

// The shared part of the kinds with particles.
class ParticleEmitter : public Emitter {
public:
  std::vector<Particle> particles;
  // The feed's stagger, when the user sets one.
  std::optional<double> speed;

  using Emitter::feed;
  void feed(Board& board, const FrameSource& source, const FeedOptions& options) override;
  void update(Board& board, double dt) override;
  void draw(double x, double y, double tint) override;
  std::string dump() const override;
  bool done() const override { return done_; }

  // Advances every particle, then drops exactly the done ones, keeping the
  // order of the rest.
  void advanceAll(Board& board, double dt);

protected:
  virtual FeedOrder order() const { return byRows(); }
  // A fed pixel at (x, y) of grey c, starting at clock `start`.
  virtual void addFed(Board&, double, double, double, double) {}
  virtual void emit(Board&, double) {}
  virtual void advance(Board& board, Particle& p, double dt) = 0;
  virtual void after(Board&) {}
  virtual void dumpOwn(Dump&) const {}
  // One particle: grey and alpha 0 to 255, then the colour back to white.
  static void drawParticle(const platform::gfx::Image& pixel, const Particle& p, double x, double y, double r,
                           double g, double b, double alpha);
  virtual void drawAll(const platform::gfx::Image& pixel, double x, double y, double tint);
  bool done_ = false;
  bool hadParticles_ = false;
};

class Explosion : public ParticleEmitter {
public:
  void add(Board& board, double x, double y, std::array<double, 3> colour);
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Explosion>(*this); }

protected:
  void advance(Board& board, Particle& p, double dt) override;
  void after(Board&) override;
  void drawAll(const platform::gfx::Image& pixel, double x, double y, double tint) override;
};

class Drool : public ParticleEmitter {
public:
  explicit Drool(Board& board);
  double n = 0, timer = 0;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Drool>(*this); }

protected:
  void emit(Board& board, double dt) override;
  void advance(Board& board, Particle& p, double dt) override;
  void drawAll(const platform::gfx::Image& pixel, double x, double y, double tint) override;
  void dumpOwn(Dump& d) const override;
};

class Torch : public ParticleEmitter {
public:
  explicit Torch(Board& board);
  double timer = 0;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Torch>(*this); }

protected:
  void emit(Board& board, double dt) override;
  void advance(Board& board, Particle& p, double dt) override;
  void drawAll(const platform::gfx::Image& pixel, double x, double y, double tint) override;
  void dumpOwn(Dump& d) const override;
};

// The teleporter's blinking block; its owner writes `a` and `offX`.
class TeleporterGlow : public ParticleEmitter {
public:
  TeleporterGlow();
  double a = 0;
  double offX = 0;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<TeleporterGlow>(*this); }

protected:
  void advance(Board& board, Particle& p, double dt) override;
  void drawAll(const platform::gfx::Image& pixel, double x, double y, double tint) override;
  void dumpOwn(Dump& d) const override;
};

class Dust : public ParticleEmitter {
public:
  explicit Dust(Board& board);
  double wind = 10;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Dust>(*this); }

protected:
  void addFed(Board& board, double x, double y, double c, double start) override;
  void advance(Board& board, Particle& p, double dt) override;
  void dumpOwn(Dump& d) const override;
};

class Gem : public ParticleEmitter {
public:
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Gem>(*this); }

protected:
  void addFed(Board& board, double x, double y, double c, double start) override;
  void advance(Board& board, Particle& p, double dt) override;
};

class Vanish : public ParticleEmitter {
public:
  // `vanishing`: the figure shows and dissolves; else it builds up.
  Vanish(bool vanishing, std::optional<Continuation> onDone);
  bool vanishing = true;
  bool blinking = false;
  double blinkClock = 0;
  std::optional<Continuation> onDone;
  double alpha() const;
  void update(Board& board, double dt) override;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Vanish>(*this); }

protected:
  void addFed(Board& board, double x, double y, double c, double start) override;
  void advance(Board& board, Particle& p, double dt) override;
  void drawAll(const platform::gfx::Image& pixel, double x, double y, double tint) override;
  void dumpOwn(Dump& d) const override;
};

class Acid : public ParticleEmitter {
public:
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Acid>(*this); }

protected:
  FeedOrder order() const override { return byRowsFromBottom(); }
  void addFed(Board& board, double x, double y, double c, double start) override;
  void advance(Board& board, Particle& p, double dt) override;
  void drawAll(const platform::gfx::Image& pixel, double x, double y, double tint) override;
};

// The gate's dust: one particle per add, within dX across and dY up and down.
class Dig : public ParticleEmitter {
public:
  Dig(double dX, double dY) : dX(dX), dY(dY) {}
  double dX, dY;
  void add(Board& board);
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Dig>(*this); }

protected:
  void advance(Board& board, Particle& p, double dt) override;
  void after(Board&) override;
};

// The picture kinds: a sheet played now and then, no particles.
class PictureEmitter : public Emitter {
public:
  std::shared_ptr<const platform::gfx::Image> sheet;
  anim::Animation animation;
  bool playing = false;
  double timer = 0;
  int restFrame = 1;

  using Emitter::feed;
  void feed(Board&, const FrameSource&, const FeedOptions&) override {}
  void draw(double x, double y, double tint) override;
  std::string dump() const override;

protected:
  // Plays the animation once from its first frame; true at its end.
  bool advanceAnimation(double dt);
  void start();
  double drawX = 0, drawY = 0;
};

class Potion : public PictureEmitter {
public:
  Potion(Board& board, int id);
  double threshold = 0;
  void update(Board& board, double dt) override;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Potion>(*this); }
};

class Eyes : public PictureEmitter {
public:
  Eyes();
  void update(Board& board, double dt) override;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Eyes>(*this); }
};

class Candles : public PictureEmitter {
public:
  Candles();
  double timer = 0;
  std::array<int, 3> ex{}, ey{0, -1, 0};
  void update(Board& board, double dt) override;
  void draw(double x, double y, double tint) override;
  std::string dump() const override;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Candles>(*this); }
};

// What a kind is made with; each kind reads its own fields.
struct EmitterArgs {
  int x = 0, y = 0;                   // the cell of a standing emitter
  int id = 0;                         // potion
  bool vanishing = true;              // vanish
  std::optional<Continuation> onDone; // vanish
  double dX = 0, dY = 0;              // dig
};

// Where a kind stands when the board holds it as a piece of its own.
struct EmitterPlace {
  int layer = 2;
  double layerOffset = 0;
};

// The kind of that name ("torch", "dust", ...), or none for a name that is
// no kind.
std::shared_ptr<Emitter> makeEmitter(const std::string& kind, Board& board, const EmitterArgs& args = {});
std::optional<EmitterPlace> emitterPlace(const std::string& kind);
// The kinds a stage map may place.
bool isMapEffect(const std::string& kind);

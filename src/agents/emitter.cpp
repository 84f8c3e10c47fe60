/*
 * Turns the opaque pixels of a sprite frame, or particles born by chance, into moving dots, and
 * plays small picture strips beside them. makeEmitter finds a kind by name in one table and builds
 * it; the owner then feeds or adds pixels and calls update and draw. For most particle kinds the
 * shared update runs emit, advance, removal of done particles and after, and a kind overrides just
 * the steps it needs, while Vanish replaces the whole update to run its continuation. Particle
 * clocks count units, so dividing a start or life by the particle's speed gives seconds. Chance
 * comes from the board's stage, so adding or reordering draws changes which value each effect
 * gets.
 */
#include "agents/emitter.h"

#include "agents/particle.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>

using platform::gfx::Image;

FeedPixel rowOrder(int i, int j, int, int) { return {j, i}; }
// Window indices run from 1 to 16, so 17 minus an index mirrors it: the first step (1, 1) reads
// (16, 16).
FeedPixel bottomUpOrder(int i, int j, int, int) { return {17 - j, 17 - i}; }
FeedPixel columnOrder(int i, int j, int, int) { return {i, j}; }
// The factors 77 and 13 scatter the steps. With w = 16, j = 1, 2, 3 reads columns 14, 11, 8, and
// all 16 columns come up once because 77 and 16 share no factor. A w divisible by 7 or 11, or an h
// divisible by 13, can repeat pixels; neither may be 0.
FeedPixel fluxOrder(int i, int j, int w, int h) { return {1 + (77 * j) % w, 1 + (13 * i) % h}; }

FrameSource frameSourceOf(Piece& piece) {
  if (piece.has(Hook::GetAnimation)) {
    SheetAnimation a = piece.getAnimation();
    // An animation without frames falls through to getFrame rather than asking for a current frame
    // that does not exist.
    if (a.animation && a.animation->frameCount() > 0)
      return {a.sheet ? a.sheet : piece.image, a.animation->currentFrame(), piece.type};
  }
  if (piece.has(Hook::GetFrame)) {
    SheetFrame f = piece.getFrame();
    return {f.sheet ? f.sheet : piece.image, f.rect, piece.type};
  }
  return {piece.image, FRAMELESS, piece.type};
}

// --- The shared particle list ---

void ParticleEmitter::feed(Board& board, const FrameSource& source, const FeedOptions& options) {
  if (!source.sheet) return;
  // The feed's own option wins over the emitter's speed, and 0.62 units is the fallback.
  const double stagger = options.speed ? *options.speed : speed ? *speed : 0.62;
  double ox = -9, oy = -15;
  if (options.offset)
    std::tie(ox, oy) = *options.offset;
  else if (source.holder == PieceType::character)
    ox = -8;
  const FeedOrder walk = options.order ? *options.order : order();
  const anim::Rect& f = source.frame;
  // k counts only the pixels that are fed, so clear ones leave no gap in time: the first three
  // start at 0, -0.62 and -1.24 with the default stagger.
  int k = 0;
  for (int i = 1; i <= 16; ++i)
    for (int j = 1; j <= 16; ++j) {
      const FeedPixel d = walk(i, j);
      const int px = f.x + d.dx, py = f.y + d.dy;
      // A read past the frame would turn a neighbour frame's pixels into strays.
      if (px < f.x || py < f.y || px >= f.x + f.w || py >= f.y + f.h) continue;
      const platform::gfx::Rgba8 p = source.sheet->pixel(px, py);
      if (p.a == 0) continue;
      // Only the red channel is passed on, as the particle's grey. The offset is added to the
      // walk's position, not to the sheet's, so the frame's place on its sheet does not matter.
      addFed(board, d.dx + ox, d.dy + oy, p.r, -k * stagger);
      ++k;
    }
}

// Removal waits until the loop is over, because erasing inside it would invalidate the iteration.
// For the same reason an advance must not add to the list.
void ParticleEmitter::advanceAll(Board& board, double dt) {
  for (Particle& p : particles)
    advance(board, p, dt);
  std::erase_if(particles, [](const Particle& p) { return p.done; });
}

// The order matters: a particle emitted now already moves in this frame, and after sees the list
// with the done ones gone, which is how a kind notices that its last particle ended.
void ParticleEmitter::update(Board& board, double dt) {
  emit(board, dt);
  advanceAll(board, dt);
  if (!particles.empty()) hadParticles_ = true;
  after(board);
}

void ParticleEmitter::drawParticle(const Image& pixel, const Particle& p, double x, double y, double r,
                                   double g, double b, double alpha) {
  auto& gfx = platform::get().graphics();
  gfx.setColor(float(r), float(g), float(b), float(alpha));
  // The sum is floored, not the parts, so a dot lands on a whole pixel while its position keeps
  // its fraction.
  gfx.draw(pixel, float(std::floor(x + p.x)), float(std::floor(y + p.y)));
  gfx.setColor(255, 255, 255, 255);
}

void ParticleEmitter::drawAll(const Image& pixel, double x, double y, double) {
  for (const Particle& p : particles)
    drawParticle(pixel, p, x, y, p.c, p.c, p.c, 255);
}

void ParticleEmitter::draw(double x, double y, double tint) {
  std::shared_ptr<const Image> pixel = particleImage();
  if (pixel) drawAll(*pixel, x, y, tint);
}

std::string ParticleEmitter::dump() const {
  Dump d;
  d.field("done", done_);
  if (speed) d.field("speed", *speed);
  dumpOwn(d);
  std::string list;
  for (const Particle& p : particles) {
    Dump q;
    q.field("t", p.t)
        .field("v", p.speed)
        .field("life", p.life)
        .field("c", p.c)
        .field("x", p.x)
        .field("y", p.y);
    q.field("sx", p.sx).field("sy", p.sy).field("w", p.sway).field("a", p.a);
    q.field("rgb",
            Dump::number(p.colour[0]) + "/" + Dump::number(p.colour[1]) + "/" + Dump::number(p.colour[2]));
    list += "(" + q.text() + ")";
  }
  d.raw("particles", "[" + list + "]");
  return d.text();
}

namespace {

// A particle's clock runs on and it is done once the clock passes its life.
void tick(Particle& p, double dt) { p.t += p.speed * dt; }
// Strictly greater, so a particle whose clock equals its life lives one more step. A waiting
// particle has a negative clock and cannot end here while its life is 0 or more.
void endByLife(Particle& p) { p.done = p.t > p.life; }
// A fed pixel: the kinds place it 8 right of and below the feed's position.
Particle fedAt(double x, double y, double c, double start, double speed) {
  Particle p;
  p.t = start;
  p.speed = speed;
  p.c = c;
  p.x = 8 + x;
  p.y = 8 + y;
  return p;
}
// The position moves with the old velocity before gravity changes it; swapping the steps would
// shift each path slightly.
void fall(Particle& p, double dt, double gravity) {
  p.x += p.sx * dt;
  p.y += p.sy * dt;
  p.sy += gravity * dt;
}

} // namespace

// --- explosion ---

void Explosion::add(Board& board, double x, double y, std::array<double, 3> colour) {
  Particle p;
  p.x = x;
  p.y = y + 2;
  p.speed = 50;
  // For draws from 0 to 1 this is 20 to 40 units, or 0.4 to 0.8 s at speed 50.
  p.life = 4 * (5 + 5 * board.stage().random());
  // The velocity points away from (6, 6) and grows with distance: x = 0 gives -12 to -48 pixels
  // per second, x = 6 no sideways motion.
  p.sx = (2 + 6 * board.stage().random()) * (x - 6);
  p.sy = (1 + 4 * board.stage().random()) * (y - 6);
  p.colour = colour;
  particles.push_back(p);
  // Set here as well as in update, so a step long enough to end all the particles at once still
  // lets after finish the effect.
  hadParticles_ = true;
}

void Explosion::advance(Board&, Particle& p, double dt) {
  tick(p, dt);
  fall(p, dt, 10);
  endByLife(p);
}

// An empty list alone is not the end: an explosion that has not been given a particle yet must
// stay alive.
void Explosion::after(Board&) {
  if (hadParticles_ && particles.empty()) done_ = true;
}

void Explosion::drawAll(const Image& pixel, double x, double y, double) {
  for (const Particle& p : particles) {
    // The glow climbs from 0 towards 300 over each unit of the clock and drops back, 50 times a
    // second at speed 50. At t = 0.5 it is 150, so a channel of 80 shows as 230; higher sums stop
    // at 255.
    const double glow = 100 * std::fmod(3 * p.t, 3);
    auto ch = [&](int i) { return std::min(255.0, p.colour[size_t(i)] + glow); };
    drawParticle(pixel, p, x, y, ch(0), ch(1), ch(2), 255);
  }
}

// --- drool ---

Drool::Drool(Board& board) {
  n = 0.5 * board.stage().random();
  timer = 0.5 * board.stage().random();
}

void Drool::emit(Board& board, double dt) {
  timer += dt;
  // The wait is half a second plus n, which is drawn anew after each drop, so later drops come 0.5
  // to 2 s apart for draws from 0 to 1.
  if (timer <= 0.5 + n) return;
  timer = 0;
  n = 1.5 * board.stage().random();
  Particle p;
  p.x = 1;
  p.y = 2;
  p.life = 0.62;
  particles.push_back(p);
}

// Speed is left at 1, so the clock is in seconds. The drop hangs for 0.2 s, falls roughly 2 pixels
// until 0.42 s, then stays put until its life of 0.62 s ends.
void Drool::advance(Board& board, Particle& p, double dt) {
  tick(p, dt);
  if (p.t > 0.42) {
    // It flickers where it stopped.
    p.c = 63.75 * std::floor(5 * board.stage().random());
  } else if (p.t > 0.2) {
    p.sy += 80 * dt;
    p.y += p.sy * dt;
  }
  endByLife(p);
}

void Drool::drawAll(const Image& pixel, double x, double y, double tint) {
  for (const Particle& p : particles)
    drawParticle(pixel, p, x, y, p.c * tint, p.c * tint, p.c * tint, 255 * tint);
}

void Drool::dumpOwn(Dump& d) const { d.field("n", n).field("timer", timer); }

// --- torch ---

Torch::Torch(Board& board) {
  // It burns from the first frame.
  for (int i = 0; i < 20; ++i)
    update(board, 0.1);
}

// At most one flame particle per call, and the time over 0.03 s is discarded, so long frames give
// fewer flames. The constructor's 0.1 s steps therefore add one each.
void Torch::emit(Board& board, double dt) {
  timer += dt;
  if (timer <= 0.03) return;
  timer = 0;
  Particle p;
  p.x = 8;
  p.y = 8;
  p.speed = 40;
  p.life = 50 - 5 * board.stage().random();
  p.sway = 1.2 * board.stage().random() - 0.6;
  particles.push_back(p);
}

void Torch::advance(Board&, Particle& p, double dt) {
  tick(p, dt);
  // The cosine swings the flame from side to side about every 0.31 s at speed 40; a sway of 0.6
  // carries it about 2 pixels each way while it speeds up on its rise.
  p.x += 70 * std::cos(p.t / 2) * p.sway * dt;
  p.sy += -10 * dt;
  p.y += p.sy * dt;
  endByLife(p);
}

void Torch::drawAll(const Image& pixel, double x, double y, double tint) {
  for (const Particle& p : particles)
    drawParticle(pixel, p, x, y, 255 * tint, 255 * tint, 255 * tint, 255 * tint);
  // The stick, over its flames, drawn with the particle pixel so the torch
  // stays one batch.
  auto& g = platform::get().graphics();
  auto rect = [&](double grey, double rx, double ry, double w, double h) {
    g.setColor(float(grey * tint), float(grey * tint), float(grey * tint), float(255 * tint));
    g.draw(pixel, float(std::floor(x) + rx), float(std::floor(y) + ry), 0, float(w), float(h));
  };
  rect(30, 7, 8, 2, 4);
  rect(30, 6, 8, 4, 1);
  rect(160, 7, 10, 2, 1);
  g.setColor(255, 255, 255, 255);
}

void Torch::dumpOwn(Dump& d) const { d.field("timer", timer); }

// --- teleporter ---

TeleporterGlow::TeleporterGlow() {
  // Forty particles fill a block 5 wide and 8 high: i = 7 lands at x = 8, y = -1. They start dark,
  // and their short first period makes each draw its own state almost at once.
  for (int i = 0; i < 40; ++i) {
    Particle p;
    p.x = 6 + i % 5;
    p.y = -2 + i / 5;
    p.speed = 10;
    p.life = 0.25; // its period
    p.a = 0;
    particles.push_back(p);
  }
}

// Here life is a blink period, not an end: done is not set, so the block keeps its 40 particles.
// Each new period lights the particle with a chance of 0.4 and lasts up to 0.2 s for draws up to
// 1.
void TeleporterGlow::advance(Board& board, Particle& p, double dt) {
  tick(p, dt);
  if (p.t <= p.life) return;
  p.t = 0;
  p.a = board.stage().random() < 0.4 ? 255 : 0;
  p.life = 2 * board.stage().random();
}

void TeleporterGlow::drawAll(const Image& pixel, double x, double y, double) {
  if (a <= 0) return;
  // The owner's a scales a particle alpha of 255, so it is a factor where 1 means fully opaque.
  for (const Particle& p : particles)
    if (p.a > 0) drawParticle(pixel, p, x + offX, y, 255, 255, 255, p.a * a);
}

void TeleporterGlow::dumpOwn(Dump& d) const { d.field("a", a).field("offX", offX); }

// --- dust ---

Dust::Dust(Board& board) { wind = board.stage().random() < 0.5 ? 10 : -10; }

void Dust::addFed(Board& board, double x, double y, double c, double start) {
  Particle p = fedAt(x, y, c, start, 60);
  p.life = 100 - 20 * board.stage().random();
  p.sx = 4 * board.stage().random() - 2;
  p.sy = -5;
  particles.push_back(p);
}

void Dust::advance(Board& board, Particle& p, double dt) {
  tick(p, dt);
  // Until its start a pixel stays in place and is still drawn, so the figure crumbles in feed
  // order instead of moving as one.
  if (p.t >= 0) {
    p.x += p.sx * dt;
    p.y += p.sy * dt;
    p.sy += -5 * (1 + 2 * board.stage().random()) * dt;
    // The gust varies by 5 around the wind, so all pixels of one cloud drift the same way, at 5 to
    // 15 pixels per second squared.
    if (p.sy < -0.2) p.sx += (wind + 10 * board.stage().random() - 5) * dt;
  }
  endByLife(p);
}

void Dust::dumpOwn(Dump& d) const { d.field("wind", wind); }

// --- gem ---

void Gem::addFed(Board& board, double x, double y, double c, double) {
  Particle p = fedAt(x, y, c, 0, 30); // every pixel starts at once
  // Lives spread from 0 to 15 units, half a second at speed 30, thin the gem out at random while
  // it rises at most about 12 pixels.
  p.life = 15 - 15 * board.stage().random();
  p.sy = -25;
  particles.push_back(p);
}

void Gem::advance(Board&, Particle& p, double dt) {
  tick(p, dt);
  p.y += p.sy * dt;
  endByLife(p);
}

// --- vanish ---

Vanish::Vanish(bool v, std::optional<Continuation> done) : vanishing(v), onDone(std::move(done)) {}

// A sawtooth from 0 to 2 every 0.1 s. drawAll caps it at 1, so the figure fades in for 0.05 s and
// then stays full for 0.05 s: a clock of 0.03 gives 0.6, one of 0.08 gives 1.6, drawn as 1.
double Vanish::alpha() const { return blinking ? std::fmod(20 * blinkClock, 2) : 1; }

void Vanish::addFed(Board&, double x, double y, double c, double start) {
  particles.push_back(fedAt(x, y, c, start, 180));
}

void Vanish::advance(Board&, Particle& p, double dt) {
  tick(p, dt);
  // A vanishing pixel is removed when its start comes; at stagger 0.62 and speed 180 the 91st goes
  // after 0.31 s. When building up, none is removed, so the finished figure stays.
  if (vanishing) p.done = p.t >= 0;
}

void Vanish::update(Board& board, double dt) {
  if (done_) return;
  if (blinking) blinkClock += dt;
  advanceAll(board, dt);
  // An empty list counts as finished, so the feed has to come before the first update or the
  // continuation runs at once. Without a continuation the emitter does not report done.
  if (onDone && particles.empty()) {
    done_ = true;
    // The flag is set and the continuation copied before it runs, because it acts on the board and
    // may reach this emitter; nothing here is read afterwards, and a second update returns early.
    const Continuation then = *onDone;
    run(then, board);
  }
}

void Vanish::drawAll(const Image& pixel, double x, double y, double) {
  const double a = std::min(alpha(), 1.0) * 255;
  for (const Particle& p : particles) {
    // The two directions are opposites: vanishing shows the pixels still waiting, building up
    // shows the ones already started.
    const bool shown = vanishing ? p.t < 0 : p.t > 0;
    if (shown) drawParticle(pixel, p, x, y, p.c, p.c, p.c, a);
  }
}

void Vanish::dumpOwn(Dump& d) const {
  d.field("vanishing", vanishing).field("blinking", blinking).field("T", blinkClock);
  d.raw("onDone", onDone ? "{" + ::dump(*onDone) + "}" : "-");
}

// --- acid ---

void Acid::addFed(Board& board, double x, double y, double c, double start) {
  Particle p = fedAt(x, y, c, start, 100);
  p.life = 100 - 40 * board.stage().random();
  p.sway = 14 * board.stage().random() - 7;
  particles.push_back(p);
}

void Acid::advance(Board&, Particle& p, double dt) {
  tick(p, dt);
  // The feed runs from the bottom row up, so the lowest pixels leave first while the upper ones
  // settle towards them.
  if (p.t < 0) {
    // Waiting pixels sink to the cell's middle line and no further.
    if (p.y < 8) p.y = std::min(8.0, p.y + 15 * dt);
  } else {
    p.y -= 15 * dt;
    // Over its life the cosine's angle goes from 0 to 3, just short of half a turn, so the pixel
    // drifts out and comes back nearly to its column.
    p.x += std::cos(3 * p.t / p.life) * p.sway * dt;
    // The fed grey is lost once a pixel rises: it is 160 for the first half of its life and 250
    // after that.
    p.c = p.t < p.life / 2 ? 160 : 250;
  }
  endByLife(p);
}

// Two passes keep the rising pixels on top of the waiting ones, whatever their order in the list.
void Acid::drawAll(const Image& pixel, double x, double y, double) {
  for (const Particle& p : particles)
    if (p.t < 0) drawParticle(pixel, p, x, y, p.c, p.c, p.c, 255);
  for (const Particle& p : particles)
    if (p.t >= 0) drawParticle(pixel, p, x, y, p.c, p.c, p.c, 255);
}

// --- dig ---

void Dig::add(Board& board) {
  Particle p;
  p.x = dX * board.stage().random();
  p.y = dY * (2 * board.stage().random() - 1);
  p.life = 0.2;
  p.c = 0;
  // Dust flies away from the middle: with dX = 16, a grain at x = 12 moves right at 20 pixels per
  // second, which is 4 pixels in its 0.2 s.
  p.sx = (p.x - dX / 2) * 5;
  p.sy = -50 * board.stage().random();
  particles.push_back(p);
  hadParticles_ = true;
}

void Dig::advance(Board&, Particle& p, double dt) {
  tick(p, dt);
  fall(p, dt, 40);
  // The grain brightens from black to a grey of 120 as it ages; halfway through its life it is 60.
  p.c = 120 * std::min(1.0, p.t / p.life);
  endByLife(p);
}

void Dig::after(Board&) {
  if (hadParticles_ && particles.empty()) done_ = true;
}

// --- the picture kinds ---

bool PictureEmitter::advanceAnimation(double dt) {
  if (!playing) return false;
  if (animation.update(dt) > 0) {
    playing = false;
    return true;
  }
  return false;
}

void PictureEmitter::start() {
  playing = true;
  animation.gotoFrame(1);
}

void PictureEmitter::draw(double x, double y, double) {
  if (!sheet || animation.frameCount() == 0) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  // Frame numbers count from 1, so a rest frame equal to the strip's length is its last picture.
  const anim::Rect& f = playing ? animation.currentFrame() : animation.frame(restFrame);
  g.draw(*sheet, platform::gfx::Quad{float(f.x), float(f.y), float(f.w), float(f.h)}, float(x + drawX),
         float(y + drawY));
}

std::string PictureEmitter::dump() const {
  Dump d;
  d.field("sheet", sheet ? sheet->name() : "-").field("playing", playing).field("timer", timer);
  d.field("frame", animation.position()).field("clock", animation.timer());
  return d.text();
}

namespace {

std::shared_ptr<const Image> sheetOf(const std::string& path) {
  return platform::gfx::cachedImage(path).value;
}

// The sheet must be a single row of 16 by 16 frames; each is the time one frame shows.
anim::Animation strip(int columns, double each) {
  anim::Grid grid(16, 16, 16 * columns, 16);
  return anim::Animation(grid.frames(anim::Columns("1-" + std::to_string(columns)), 1), each);
}

} // namespace

Potion::Potion(Board& board, int id) {
  sheet = sheetOf("assets/sprites/potion" + std::to_string(id) + ".png");
  animation = strip(12, 0.08);
  restFrame = 12;
  threshold = board.stage().random();
  if (id == 1) {
    drawX = 8;
    drawY = -3;
  }
}

void Potion::update(Board& board, double dt) {
  advanceAnimation(dt);
  // The timer runs on through a bubbling; each wait is drawn as it restarts.
  timer += dt;
  if (timer > threshold) {
    timer = 0;
    // The bubbling takes 12 times 0.08 s, or 0.96 s, and the shortest wait is 0.5 s, so a short
    // wait restarts it midway.
    threshold = 0.5 + 3 * board.stage().random();
    start();
  }
}

Eyes::Eyes() {
  sheet = sheetOf("assets/sprites/eyes.png");
  animation = strip(20, 0.1);
  restFrame = 20;
}

void Eyes::update(Board& board, double dt) {
  if (playing) {
    if (advanceAnimation(dt)) timer = 0;
    return;
  }
  // The idle timer stands still while the eyes play. Every 1.5 s of rest gives a chance of one in
  // four, so a blink comes after about 6 s of rest on average.
  timer += dt;
  if (timer < 1.5) return;
  timer = 0;
  if (board.stage().random() < 0.25) start();
}

Candles::Candles() {
  sheet = sheetOf("assets/sprites/candles.png");
  animation = strip(1, 1);
  restFrame = 1;
}

void Candles::update(Board& board, double dt) {
  timer += dt;
  if (timer <= 0.03) return;
  timer = 0;
  // The cap keeps a draw of exactly 1 inside the range; 0 picks no flame.
  const int m = std::min(3, int(4 * board.stage().random()));
  const int q = std::min(3, int(4 * board.stage().random()));
  for (int k = 1; k <= 3; ++k) {
    // The middle flame rests one pixel higher than its neighbours, and the picked one drops by
    // one: m = 1 gives 1, -1, 0 and m = 2 gives 0, 0, 0.
    ey[size_t(k - 1)] = (k == m ? 1 : 0) - (k == 2 ? 1 : 0);
    ex[size_t(k - 1)] = 0;
  }
  // A flame that has dropped does not also step sideways, and the flame numbers keep the index
  // within the three entries.
  if (q != m && q >= 1 && board.stage().random() < 0.5)
    ex[size_t(q - 1)] = board.stage().random() < 0.55 ? 1 : -1;
}

void Candles::draw(double x, double y, double tint) {
  PictureEmitter::draw(x, y, tint);
  std::shared_ptr<const Image> pixel = particleImage();
  if (!pixel) return;
  auto& g = platform::get().graphics();
  for (int k = 1; k <= 3; ++k) {
    // The flames stand at 5, 7 and 9 pixels from the left, each a white dot with a grey one above
    // it.
    const float fx = float(std::floor(x) + 3 + 2 * k + ex[size_t(k - 1)]);
    const float fy = float(std::floor(y) + 4 + ey[size_t(k - 1)]);
    g.setColor(160, 160, 160, 255);
    g.draw(*pixel, fx, fy - 1);
    g.setColor(255, 255, 255, 255);
    g.draw(*pixel, fx, fy);
  }
}

std::string Candles::dump() const {
  Dump d;
  d.field("timer", timer);
  for (size_t k = 0; k < 3; ++k)
    d.field("flame", std::to_string(ex[k]) + "/" + std::to_string(ey[k]));
  return d.text();
}

// --- the table of kinds ---

namespace {

// A row ties a name to its placing and its maker. The makers are lambdas without captures so that
// they fit a plain function pointer, and they name the base return type because that pointer needs
// an exact match.
struct Kind {
  const char* name;
  std::optional<EmitterPlace> place; // none: never stands on its own
  bool onMaps;
  std::shared_ptr<Emitter> (*make)(Board&, const EmitterArgs&);
};

const Kind KINDS[] = {
    {"explosion", EmitterPlace{4}, false,
     [](Board&, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Explosion>(); }},
    {"drool", EmitterPlace{1}, true,
     [](Board& b, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Drool>(b); }},
    {"torch", EmitterPlace{2}, true,
     [](Board& b, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Torch>(b); }},
    {"teleporter", EmitterPlace{2}, false,
     [](Board&, const EmitterArgs&) -> std::shared_ptr<Emitter> {
       return std::make_shared<TeleporterGlow>();
     }},
    {"dust", EmitterPlace{2}, false,
     [](Board& b, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Dust>(b); }},
    {"gem", EmitterPlace{2, 0.1}, false,
     [](Board&, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Gem>(); }},
    {"potion", EmitterPlace{2}, true,
     [](Board& b, const EmitterArgs& a) -> std::shared_ptr<Emitter> {
       return std::make_shared<Potion>(b, a.id);
     }},
    {"eyes", EmitterPlace{2}, true,
     [](Board&, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Eyes>(); }},
    {"candles", EmitterPlace{2}, true,
     [](Board&, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Candles>(); }},
    {"vanish", EmitterPlace{2}, false,
     [](Board&, const EmitterArgs& a) -> std::shared_ptr<Emitter> {
       return std::make_shared<Vanish>(a.vanishing, a.onDone);
     }},
    {"acid", std::nullopt, false,
     [](Board&, const EmitterArgs&) -> std::shared_ptr<Emitter> { return std::make_shared<Acid>(); }},
    {"dig", std::nullopt, false,
     [](Board&, const EmitterArgs& a) -> std::shared_ptr<Emitter> {
       return std::make_shared<Dig>(a.dX, a.dY);
     }},
};

const Kind* kindNamed(const std::string& name) {
  for (const Kind& k : KINDS)
    if (name == k.name) return &k;
  return nullptr;
}

} // namespace

// An unknown name gives a null pointer, which the caller has to check.
std::shared_ptr<Emitter> makeEmitter(const std::string& kind, Board& board, const EmitterArgs& args) {
  const Kind* k = kindNamed(kind);
  return k ? k->make(board, args) : nullptr;
}

// None means either an unknown name or a kind that does not stand alone, such as acid or dig; the
// result does not tell the two apart.
std::optional<EmitterPlace> emitterPlace(const std::string& kind) {
  const Kind* k = kindNamed(kind);
  return k ? k->place : std::nullopt;
}

bool isMapEffect(const std::string& kind) {
  const Kind* k = kindNamed(kind);
  return k && k->onMaps;
}

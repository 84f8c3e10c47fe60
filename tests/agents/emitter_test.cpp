// The particle emitters: the feed's walks, stagger, offsets and frame window,
// the shared update, and each kind's particles at probed times, drawn
// through the recorder. Chance is scripted, dt 1/64.
#include "support/stage_env.h"

#include "agents/emitter.h"
#include "agents/particle.h"
#include "platform/gfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using platform::gfx::Image;
using platform::gfx::Rgba8;

namespace {

// Drives the particle emitters one at a time, outside any game. A test paints a few opaque pixels
// on a sheet, wraps it as a frame source, feeds it to an emitter, advances it with update, and
// then reads either its particles or the draws the recorder kept. Chance comes from
// env.stage.randoms in order, so a script has to be in place before the constructor, feed or
// update that uses it up. The recorder gathers draws until forget, so that call precedes each draw
// whose dots are counted.
constexpr double DT = 1.0 / 64;

// A sheet of cols by rows 16 by 16 frames; `paint` sets pixels by sheet
// position.
std::shared_ptr<const Image> sheet(int cols, int rows, const std::vector<std::pair<int, int>>& opaque,
                                   uint8_t grey = 170) {
  // Unmarked pixels keep the default Rgba8, which feed treats as transparent, so only the listed
  // positions can become particles.
  std::vector<Rgba8> px(size_t(16 * cols * 16 * rows));
  // Positions count from the corner of the whole sheet, row by row. On a sheet three frames wide,
  // (21, 5) is index 5 * 48 + 21 = 261, which is pixel (5, 5) of the second frame.
  for (auto [x, y] : opaque)
    px[size_t(y * 16 * cols + x)] = {grey, grey, grey, 255};
  return Image::fromPixels(16 * cols, 16 * rows, std::move(px));
}

std::shared_ptr<const Image> solid(int w, int h) {
  return Image::fromPixels(w, h, std::vector<Rgba8>(size_t(w * h), Rgba8{255, 255, 255, 255}));
}

// fx and fy are pixels on the sheet, not frame numbers: (16, 16) picks the second frame of the
// second row.
FrameSource frameAt(std::shared_ptr<const Image> s, int fx, int fy, PieceType holder = PieceType::jar) {
  return {std::move(s), anim::Rect{fx, fy, 16, 16}, holder};
}

// Offsets that put a vanish particle at its (dx, dy).
FeedOptions atPixels() {
  // A particle lands at 8 + dx + offset, so -8 on both axes cancels the base and leaves the window
  // position itself.
  FeedOptions o;
  o.offset = std::pair(-8.0, -8.0);
  return o;
}

// Truncates towards zero, so a pixel that has risen to -0.25 reads as 0. Tests that care about
// fractions compare p.x and p.y directly.
std::vector<FeedPixel> positions(const ParticleEmitter& e) {
  std::vector<FeedPixel> out;
  for (const Particle& p : e.particles)
    out.push_back({int(p.x), int(p.y)});
  return out;
}

// The top left corner and the colour of one recorded draw.
struct Dot {
  float x, y;
  platform::gfx::Color colour;
};

// The particle-image draws since the recorder was last cleared.
std::vector<Dot> dots(const StageEnv& env) {
  std::vector<Dot> out;
  const auto pixel = particleImage();
  // Matching by texture pointer leaves out sprite draws such as a potion's; it relies on
  // particleImage handing back the same image the emitters draw with.
  for (const auto& d : env.g->draws())
    if (d.texture == pixel.get()) out.push_back({d.bounds().x0, d.bounds().y0, d.color});
  return out;
}

// A piece that shows an animation, a frame, or neither.
class Pictured : public Piece {
public:
  // The hooks passed in decide the route frameSourceOf takes: it asks for the animation, for the
  // frame, or falls back to the image.
  Pictured(std::shared_ptr<const Image> img, Hooks h) : kindHooks(h) { image = std::move(img); }
  Hooks kindHooks;
  anim::Animation animation;
  // The sheet returned beside the animation or frame. While it is null the piece's own image is
  // used; once set, it takes that image's place.
  std::shared_ptr<const Image> other;
  anim::Rect rect;
  void update(double) override {}
  void draw(int, int, double) override {}
  Hooks hooks() const override { return kindHooks; }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Pictured>(*this); }
  // Hands out a pointer to the piece's own animation, so the result must not outlive the piece.
  SheetAnimation doGetAnimation() override { return {&animation, other}; }
  SheetFrame doGetFrame() override { return {other, rect}; }
};

} // namespace

// --- Feed ---------------------------------------------------------------------

TEST(Feed, EachOrderWalksTheWindowItsWay) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  struct Case {
    const char* name;
    std::optional<FeedOrder> order;
    std::vector<FeedPixel> first;
  };
  // In the flux row 77 % 16 is 13 and 154 % 16 is 10, so the walk starts at (14, 14) and goes on
  // to (11, 14).
  const Case cases[] = {
      {"rows", byRows(), {{1, 1}, {2, 1}, {3, 1}}},
      {"bottom up", byRowsFromBottom(), {{16, 16}, {15, 16}, {14, 16}}},
      {"columns", byColumns(), {{1, 1}, {1, 2}, {1, 3}}},
      {"flux", scattered(16, 16), {{1 + 77 % 16, 1 + 13 % 16}, {1 + 154 % 16, 1 + 13 % 16}}},
      {"the kind's own (acid)", std::nullopt, {{16, 16}, {15, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Acid acid;
    Vanish vanish(true, std::nullopt);
    // A case with an order tests the option, which a Vanish follows. A case without one tests the
    // order the kind brings itself, so it needs the Acid.
    ParticleEmitter& e = c.order ? static_cast<ParticleEmitter&>(vanish) : acid;
    FeedOptions o = atPixels();
    o.order = c.order;
    // A frameless source fills the whole window, 16 by 16 = 256 particles, where a framed one
    // loses its first row and column.
    e.feed(*env.board, {solid(17, 17), FRAMELESS, PieceType::jar}, o);
    ASSERT_EQ(e.particles.size(), 256u);
    const std::vector<FeedPixel> got = positions(e);
    EXPECT_EQ(std::vector<FeedPixel>(got.begin(), got.begin() + long(c.first.size())), c.first);
  }
}

TEST(Feed, TheFluxOrderCoversSixteenByOneAndScattersOtherSizes) {
  // Repeats the double loop of a feed over the 16 by 16 window. The multiset keeps repeated
  // positions; copying it into a set then counts the distinct ones.
  auto visits = [](int w, int h) {
    std::multiset<std::pair<int, int>> seen;
    for (int i = 1; i <= 16; ++i)
      for (int j = 1; j <= 16; ++j) {
        FeedPixel p = fluxOrder(i, j, w, h);
        seen.insert({p.dx, p.dy});
      }
    return seen;
  };
  const auto square = visits(16, 16);
  EXPECT_EQ(std::set(square.begin(), square.end()).size(), 256u); // every pixel once
  // A 15 by 16 area has 240 places for 256 visits, so some pixels must come up twice.
  const auto narrow = visits(15, 16);
  EXPECT_LT(std::set(narrow.begin(), narrow.end()).size(), 256u); // some twice
  // Rows follow 1 + 13 * i % 18 for i from 1 to 16. The remainders 0 and 5 would need i to be 18
  // and 17, so rows 1 and 6 are never reached.
  for (auto [x, y] : visits(16, 18)) {
    EXPECT_NE(y, 1);
    EXPECT_NE(y, 6);
  }
}

TEST(Feed, StaggerComesFromTheOptionsThenTheEmitterThenTheDefault) {
  StageEnv env;
  struct Case {
    std::optional<double> emitters, options;
    double expected;
  };
  // Each later case adds a source that outranks the one before: nothing set gives 0.62, the
  // emitter's own speed gives 0.42, and the option of 0.1 beats that 0.42.
  for (const Case& c :
       {Case{std::nullopt, std::nullopt, 0.62}, Case{0.42, std::nullopt, 0.42}, Case{0.42, 0.1, 0.1}}) {
    Vanish v(true, std::nullopt);
    v.speed = c.emitters;
    FeedOptions o;
    o.speed = c.options;
    v.feed(*env.board, frameAt(sheet(1, 1, {{1, 1}, {5, 1}, {2, 9}}), 0, 0), o);
    ASSERT_EQ(v.particles.size(), 3u);
    // Pixel k starts with its clock at -k times the stagger, and a negative clock means it is
    // still waiting. With 0.1 the three clocks are 0, -0.1 and -0.2.
    EXPECT_DOUBLE_EQ(v.particles[0].t, 0);
    EXPECT_DOUBLE_EQ(v.particles[1].t, -c.expected);
    EXPECT_DOUBLE_EQ(v.particles[2].t, -2 * c.expected);
    EXPECT_DOUBLE_EQ(v.particles[2].c, 170); // the pixel's red
  }
}

TEST(Feed, AHeroSitsOnePixelRightOfOtherPiecesUnlessTheUserSays) {
  StageEnv env;
  auto s = sheet(1, 1, {{3, 4}});
  struct Case {
    PieceType holder;
    std::optional<std::pair<double, double>> offset;
    double x, y;
  };
  // The defaults are (-8, -15) for a hero and (-9, -15) for a jar, so the mark at (3, 4) lands at
  // (3, -3) or (2, -3). A given offset replaces the default instead of adding to it: (1, 2) gives
  // (12, 14), even for a hero.
  for (const Case& c : {Case{PieceType::character, std::nullopt, 8 + 3 - 8, 8 + 4 - 15},
                        Case{PieceType::jar, std::nullopt, 8 + 3 - 9, 8 + 4 - 15},
                        Case{PieceType::character, std::pair(1.0, 2.0), 8 + 3 + 1, 8 + 4 + 2}}) {
    Vanish v(true, std::nullopt);
    FeedOptions o;
    o.offset = c.offset;
    v.feed(*env.board, frameAt(s, 0, 0, c.holder), o);
    ASSERT_EQ(v.particles.size(), 1u);
    EXPECT_EQ(v.particles[0].x, c.x);
    EXPECT_EQ(v.particles[0].y, c.y);
  }
}

TEST(Feed, TheFrameIsTheAnimationsThenGetFramesThenTheSheetCorner) {
  StageEnv env;
  // Three by two frames, one marked pixel each at (5, 5) of its frame.
  std::vector<std::pair<int, int>> marks;
  // Marking the same spot in all six frames means that a wrong choice of frame would still feed a
  // pixel, so the frame rectangle is compared as well.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      marks.push_back({16 * c + 5, 16 * r + 5});
  auto main = sheet(3, 2, marks);
  auto idle = sheet(3, 2, {{16 + 2, 2}});

  Pictured animated(main, {Hook::GetAnimation});
  // Frames 1 to 3 of the second row; going to the second of them gives the rectangle that starts
  // at (16, 16).
  animated.animation = anim::Animation(anim::Grid(16, 16, 48, 32).frames("1-3", 2), 0.1);
  animated.animation.gotoFrame(2);
  FrameSource a = frameSourceOf(animated);
  EXPECT_EQ(a.frame, (anim::Rect{16, 16, 16, 16}));
  EXPECT_EQ(a.sheet, main);

  animated.other = idle; // an idle sheet of its own
  // The source is taken afresh, because the one made earlier still holds the main sheet.
  EXPECT_EQ(frameSourceOf(animated).sheet, idle);

  Pictured framed(main, {Hook::GetFrame});
  framed.rect = {32, 0, 16, 16};
  EXPECT_EQ(frameSourceOf(framed).frame, framed.rect);

  Pictured plain(main, {});
  Vanish v(true, std::nullopt);
  // The window covers sheet pixels 0 to 15 here. The other five marks have a column or row of 21,
  // so just one is fed.
  v.feed(*env.board, frameSourceOf(plain), atPixels());
  // Origin (-1, -1): the first frame's mark at (5, 5) is window pixel (6, 6).
  EXPECT_EQ(positions(v), (std::vector<FeedPixel>{{6, 6}}));
}

TEST(Feed, NoReadLeavesTheFrame) {
  StageEnv env;
  // The neighbours of frame (0, 0) are opaque in their column 0 and row 0,
  // which the window would reach; so is the frame below for the tall flux.
  std::vector<std::pair<int, int>> px;
  // Frame (0, 0) itself spans pixels 0 to 15 and stays transparent, so any particle from it proves
  // a read beyond its edge.
  for (int i = 0; i < 32; ++i) {
    px.push_back({16, i});
    px.push_back({i, 16});
    px.push_back({i, 17});
  }
  auto s = sheet(2, 2, px);
  struct Case {
    const char* name;
    FrameSource source;
    std::optional<FeedOrder> order;
  };
  const Case cases[] = {
      {"neighbours' first column and row", frameAt(s, 0, 0), std::nullopt},
      {"16 by 18 flux window", frameAt(s, 0, 0), scattered(16, 18)},
      {"frame on the right and bottom edges", frameAt(solid(32, 32), 16, 16), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vanish v(true, std::nullopt);
    FeedOptions o = atPixels();
    o.order = c.order;
    v.feed(*env.board, c.source, o);
    // For the two transparent cases this loop has nothing to visit and the emptiness check below
    // decides. It is the solid sheet that puts these limits to work.
    for (const Particle& p : v.particles) {
      EXPECT_LE(p.x, 15);
      EXPECT_LE(p.y, 15);
    }
    if (c.source.sheet == s) {
      EXPECT_TRUE(v.particles.empty());
    }
  }
  // The edge frame still gives its own 15 by 15.
  Vanish edge(true, std::nullopt);
  // The window starts at 1, so a frame's column 0 and row 0 are skipped, and position 16 would lie
  // in the next frame. That leaves 15 * 15 = 225.
  edge.feed(*env.board, frameAt(solid(32, 32), 16, 16));
  EXPECT_EQ(edge.particles.size(), 225u);
}

TEST(Feed, ATransparentFrameFeedsNothingAndAVanishThenCompletesAtOnce) {
  StageEnv env;
  Vanish v(true, Continuation{ReportDeath{DeathMode::acid}});
  // Feeding alone does not complete the vanish, even with no particles. The first update finds the
  // list empty and runs the completion, and the second must not run it again.
  v.feed(*env.board, frameAt(sheet(1, 1, {}), 0, 0));
  EXPECT_TRUE(v.particles.empty());
  EXPECT_FALSE(v.done());
  v.update(*env.board, DT);
  EXPECT_TRUE(v.done());
  EXPECT_EQ(env.log, Log{"death acid"});
  v.update(*env.board, DT);
  EXPECT_EQ(env.log.size(), 1u); // once
}

// --- The shared update --------------------------------------------------------

TEST(CommonUpdate, ExactlyTheDoneParticlesGoAndTheRestKeepTheirOrder) {
  StageEnv env;
  Gem gem;
  // Lives 15 - 15r: 3, 1, 6, 1 units; one update of 1/20 s takes 1.5.
  env.stage.randoms = {0.8, 14.0 / 15, 0.6, 14.0 / 15};
  gem.feed(*env.board, frameAt(sheet(1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}), 0, 0), atPixels());
  ASSERT_EQ(gem.particles.size(), 4u);
  // The second and the last particle run out in the same update, so removal is tried both in the
  // middle and at the end. The survivors have risen 25 * 0.05 = 1.25 pixels, from 1 to -0.25,
  // which positions reads as 0.
  gem.update(*env.board, 0.05);
  EXPECT_EQ(positions(gem), (std::vector<FeedPixel>{{1, 0}, {3, 0}}));
}

// --- The kinds ----------------------------------------------------------------

TEST(Kinds, DustSetsOffAPixelEveryStaggerOverSixtyTopRowFirst) {
  StageEnv env;
  env.stage.randoms.assign(200, 0.5); // wind +10 at 0.5, no drift
  Dust dust(*env.board);
  std::vector<std::pair<int, int>> px;
  for (int x = 1; x <= 4; ++x) {
    px.push_back({x, 3});
    px.push_back({x, 9});
  }
  dust.feed(*env.board, frameAt(sheet(1, 1, px), 0, 0), atPixels());
  ASSERT_EQ(dust.particles.size(), 8u);
  // After n updates the pixels with k * 0.62 / 60 <= n / 64 have started.
  for (int n = 1; n <= 4; ++n) {
    // With a stagger of 0.62 / 60 = 0.01033 s the counts run 2, 4, 5, 7. At n = 1, for example,
    // 0.015625 / 0.01033 is 1.5, so the pixels 0 and 1 have started.
    dust.update(*env.board, DT);
    int started = 0;
    for (const Particle& p : dust.particles)
      if (p.t >= 0) ++started;
    EXPECT_EQ(started, std::min(8, int(std::floor((n / 64.0) / (0.62 / 60))) + 1)) << n;
  }
  // The top row went first; the waiting bottom pixels still stand.
  EXPECT_LT(dust.particles[0].y, 3);
  EXPECT_EQ(dust.particles[7].y, 9);
}

TEST(Kinds, AcidRisesBottomRowFirstWhileWaitingPixelsSinkToTheMiddleLine) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  Acid acid;
  acid.feed(*env.board, frameAt(sheet(1, 1, {{4, 2}, {4, 14}}), 0, 0), atPixels());
  ASSERT_EQ(acid.particles.size(), 2u);
  EXPECT_EQ(acid.particles[0].y, 14); // the bottom pixel first
  EXPECT_EQ(acid.particles[0].c, 170);
  // The first pixel's clock starts at 0, so it rises in this very update, at 15 pixels a second.
  // Its new grey does not derive from the sheet: the drawing test below starts from 85 and also
  // reaches 160.
  acid.update(*env.board, DT);
  EXPECT_DOUBLE_EQ(acid.particles[0].y, 14 - 15 * DT);
  EXPECT_EQ(acid.particles[0].c, 160);
  // 0.62 / 100 s apart: the top one has started too.
  EXPECT_GE(acid.particles[1].t, 0);

  Acid slow;
  // The stagger is speed / 100, here 2 s, so after the 64 updates, one second, the second pixel is
  // still waiting.
  slow.speed = 200;
  slow.feed(*env.board, frameAt(sheet(1, 1, {{4, 14}, {4, 2}}), 0, 0), atPixels());
  for (int i = 0; i < 64; ++i)
    slow.update(*env.board, DT);
  // The waiting top pixel sank at 15 px/s and stopped at 8, keeping its grey.
  EXPECT_EQ(slow.particles[1].y, 8);
  EXPECT_EQ(slow.particles[1].c, 170);
  EXPECT_LT(slow.particles[1].t, 0);
}

TEST(Kinds, GemPixelsRiseAtOnceAndAreGoneWithinHalfASecond) {
  StageEnv env;
  // A draw of 0.01 gives a life of 15 - 0.15 = 14.85 units. At 30 units a second that is 0.495 s,
  // so the particles last until the 32nd update and no longer.
  env.stage.randoms.assign(16, 0.01);
  Gem gem;
  std::vector<std::pair<int, int>> px;
  for (int x = 1; x <= 16; ++x)
    px.push_back({x, 5});
  gem.feed(*env.board, frameAt(sheet(1, 1, px), 0, 0), atPixels());
  gem.update(*env.board, DT);
  for (const Particle& p : gem.particles)
    EXPECT_DOUBLE_EQ(p.y, 5 - 25 * DT);
  for (int i = 1; i < 32; ++i)
    gem.update(*env.board, DT);
  EXPECT_TRUE(gem.particles.empty());
}

TEST(Kinds, ABlinkingVanishFadesInOverAFiftiethOfASecondAndAVanishDrawsOnlyShown) {
  StageEnv env;
  Vanish v(true, std::nullopt);
  v.blinking = true;
  v.speed = 1; // one pixel shows, one has gone by the first probe
  v.feed(*env.board, frameAt(sheet(1, 1, {{1, 1}, {2, 1}}), 0, 0), atPixels());
  // The alpha grows in a straight line to 255 at 0.05 s and then stays there; 0.025 s is halfway,
  // 127.5.
  for (auto [T, alpha] : {std::pair(0.0, 0.0), {0.025, 127.5}, {0.05, 255.0}, {0.075, 255.0}}) {
    // The clock is set by hand and v is never updated, so the particles stay at 0 and -1
    // throughout. A vanish draws those below 0, which is the second one.
    v.blinkClock = T;
    env.g->forget();
    v.draw(0, 0, 1);
    const auto d = dots(env);
    ASSERT_EQ(d.size(), 1u) << T; // only the waiting pixel is shown
    EXPECT_NEAR(d[0].colour.a, alpha, 1e-9) << T;
  }
  // Building up: hidden until its clock passes 0.
  Vanish up(false, std::nullopt);
  up.feed(*env.board, frameAt(sheet(1, 1, {{1, 1}, {2, 1}}), 0, 0), atPixels());
  up.update(*env.board, 0.001);
  env.g->forget();
  up.draw(0, 0, 1);
  EXPECT_EQ(dots(env).size(), 1u);
  // Ten seconds bring every clock well past its start. A vanish that builds up must keep its
  // particles, since they are the finished picture.
  for (int i = 0; i < 640; ++i)
    up.update(*env.board, DT);
  EXPECT_EQ(up.particles.size(), 2u); // never done
}

TEST(Kinds, ATeleporterGlowShowsNothingSwitchedOffAndBlinksWhenOn) {
  StageEnv env;
  TeleporterGlow glow;
  ASSERT_EQ(glow.particles.size(), 40u);
  EXPECT_EQ(glow.particles[39].x, 10);
  EXPECT_EQ(glow.particles[39].y, 5);
  // Past the first period every pixel draws: lit below 0.4, then a new period.
  for (int i = 0; i < 40; ++i)
    env.stage.randoms.insert(env.stage.randoms.end(), {i % 2 ? 0.3 : 0.9, 0.5});
  // Each particle takes two draws once its period is over: the first decides whether it is lit,
  // the second sets the length of the next period, 2 * 0.5 = 1. The odd ones get 0.3 and light up,
  // 20 of the 40.
  glow.update(*env.board, 0.026);
  env.g->forget();
  glow.draw(0, 0, 1);
  EXPECT_TRUE(dots(env).empty());
  // The glow's a multiplies the alpha, 255 * 0.5 = 127.5. Until it is raised the same lit
  // particles draw nothing, which is why no forget is needed between the two draws.
  glow.a = 0.5;
  glow.offX = -1;
  glow.draw(0, 0, 1);
  const auto d = dots(env);
  ASSERT_EQ(d.size(), 20u);
  EXPECT_EQ(d[0].x, 6 + 1 - 1);
  EXPECT_EQ(d[0].colour.a, 127.5);
  EXPECT_EQ(glow.particles[1].life, 1); // its next period, 2r
}

TEST(Kinds, ATorchBurnsFromTheFirstFrameWithItsStickOverTheFlames) {
  StageEnv env;
  env.stage.randoms.assign(400, 0.5);
  // The constructor already uses chance to fill the flames, so the script is set before it.
  Torch torch(*env.board);
  EXPECT_FALSE(torch.particles.empty());
  env.g->forget();
  torch.draw(32, 16, 0.5);
  const auto d = dots(env);
  ASSERT_EQ(d.size(), torch.particles.size() + 3);
  EXPECT_EQ(d[0].colour, (platform::gfx::Color{127.5, 127.5, 127.5, 127.5})); // times the tint
  // The stick's three dots come last and so cover the flames, hence counting from the end.
  const Dot& stick = d[d.size() - 3];
  EXPECT_EQ(stick.x, 32 + 7);
  EXPECT_EQ(stick.y, 16 + 8);
  EXPECT_EQ(stick.colour.r, 15);
  EXPECT_EQ(d.back().colour.r, 80);
  // The draw has to put the default colour back, or its tint would carry over into whatever is
  // drawn next.
  EXPECT_EQ(env.g->color(), (platform::gfx::Color{}));
}

TEST(Kinds, ADroolDropHangsFallsThenFlickersWhereItStopped) {
  StageEnv env;
  env.stage.randoms = {0, 0.99}; // n 0, timer just below the first drop
  Drool drool(*env.board);
  env.stage.randoms = {0.5};
  drool.update(*env.board, 0.01);
  ASSERT_EQ(drool.particles.size(), 1u);
  // Steps while the next update would keep the drop's clock within the limit. The tiny margin
  // absorbs rounding in the summed steps, and the size check ends the loop if the drop goes or
  // another joins it.
  auto run = [&](double until) {
    while (drool.particles.size() == 1 && drool.particles[0].t + DT <= until + 1e-12)
      drool.update(*env.board, DT);
  };
  run(0.2);
  EXPECT_EQ(drool.particles[0].y, 2);
  EXPECT_EQ(drool.particles[0].c, 255);
  run(0.42);
  const double stopped = drool.particles[0].y;
  EXPECT_GT(stopped, 2);
  // The fall starts at 0.2 s, so it lasts at most 0.22 s: 0.5 * 80 * 0.0484 is about 1.94 pixels
  // below 2. The extra 1 allows for moving in whole steps.
  EXPECT_LT(stopped, 2 + 0.5 * 80 * 0.22 * 0.22 + 1);
  env.stage.randoms.assign(20, 0.45); // grey 2 of 0 to 4
  // Grey 2 of 4 is 255 / 2 = 127.5. Only the colour changes from here on; the height must stay
  // where the fall ended.
  drool.update(*env.board, DT);
  EXPECT_EQ(drool.particles[0].c, 127.5);
  EXPECT_EQ(drool.particles[0].y, stopped);
  env.g->forget();
  drool.draw(0, 0, 0.5);
  EXPECT_EQ(dots(env)[0].colour, (platform::gfx::Color{63.75, 63.75, 63.75, 127.5}));
  run(0.62);
  drool.update(*env.board, DT);
  EXPECT_TRUE(drool.particles.empty());
}

TEST(Kinds, CandleFlamesFollowTheirDraws) {
  StageEnv env;
  Candles candles;
  struct Case {
    std::deque<double> randoms;
    std::array<int, 3> ex, ey;
  };
  // The first two draws pick m and q from 0 to 3, as 0.3 gives 1 and 0.8 gives 3. Only when they
  // differ is a third draw taken, and only if that one says yes does a fourth choose the side.
  const Case cases[] = {
      {{0.0, 0.0}, {0, 0, 0}, {0, -1, 0}},           // m 0: no flame drops; q = m
      {{0.3, 0.8, 0.2, 0.3}, {0, 0, 1}, {1, -1, 0}}, // m 1 drops, q 3 leans right
      {{0.6, 0.3, 0.2, 0.9}, {-1, 0, 0}, {0, 0, 0}}, // m 2: the middle one drops to 0
      {{0.3, 0.6, 0.7}, {0, 0, 0}, {1, -1, 0}},      // q differs but the draw says no
  };
  for (const Case& c : cases) {
    env.stage.randoms = c.randoms;
    candles.update(*env.board, 0.031);
    EXPECT_EQ(candles.ex, c.ex);
    EXPECT_EQ(candles.ey, c.ey);
    // An empty script shows that the update took exactly the draws listed, two to four depending
    // on the case.
    EXPECT_TRUE(env.stage.randoms.empty());
  }
  env.g->forget();
  candles.draw(0, 0, 1);
  // The flames stand as the last case left them: the first has ey 1 and its white at 5, the middle
  // one has ey -1 and its white at 3.
  const auto d = dots(env);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0].x, 5); // flame 1's grey tip over its white
  EXPECT_EQ(d[0].y, 4);
  EXPECT_EQ(d[0].colour.r, 160);
  EXPECT_EQ(d[1].y, 5);
  EXPECT_EQ(d[3].y, 3); // the middle flame stands a pixel higher
}

TEST(Kinds, PotionsBubbleWithinASecondAndEyesRestASecondAndAHalf) {
  StageEnv env;
  env.stage.randoms = {0.99};
  Potion potion(*env.board, 1);
  int bubbled = 0;
  for (int i = 0; i < 64 && !bubbled; ++i) {
    // The script is renewed before every update, so that a draw is at hand in whichever one starts
    // the bubble.
    env.stage.randoms = {0.5};
    potion.update(*env.board, DT);
    if (potion.playing) bubbled = i + 1;
  }
  // After 63 updates 0.984 s have passed, just short of the 0.99 s wait; the 64th reaches 1 s.
  EXPECT_EQ(bubbled, 64); // 0.99 s
  env.g->forget();
  potion.draw(16, 16, 1);
  ASSERT_EQ(env.g->draws().size(), 1u);
  EXPECT_EQ(env.g->draws()[0].bounds().x0, 24); // potion 1 hangs 8 right, 3 up
  EXPECT_EQ(env.g->draws()[0].bounds().y0, 13);

  Eyes eyes;
  for (int i = 0; i < 95; ++i)
    eyes.update(*env.board, DT); // 1.48 s: no draw yet
  // Both draws belong to the potion, so the eyes have taken none in 95 updates. The next one
  // brings them to exactly 1.5 s.
  EXPECT_EQ(env.stage.randomsTaken, 2);
  env.stage.randoms = {0.2};
  eyes.update(*env.board, DT);
  eyes.update(*env.board, DT);
  EXPECT_TRUE(eyes.playing);
  EXPECT_EQ(eyes.animation.position(), 1);
}

TEST(Kinds, ExplosionColoursSaturateAndDigGreysRiseUntilEmpty) {
  StageEnv env;
  Explosion e;
  env.stage.randoms = {0, 0, 0};
  e.add(*env.board, 10, 6, {200, 100, 0});
  EXPECT_EQ(e.particles[0].sx, 2 * 4);
  EXPECT_EQ(e.particles[0].y, 8);
  e.update(*env.board, 0.012); // t 0.6: plus 180
  env.g->forget();
  e.draw(0, 0, 1);
  // Each channel adds 180 and stops at 255: 200 and 100 both reach the limit, while 0 becomes 180.
  EXPECT_EQ(dots(env)[0].colour, (platform::gfx::Color{255, 255, 180, 255}));
  while (!e.particles.empty())
    e.update(*env.board, DT);
  EXPECT_TRUE(e.done());

  Dig dig(16, 0);
  dig.update(*env.board, DT);
  // An empty dig is not done until something has been added, unlike a vanish fed with nothing.
  EXPECT_FALSE(dig.done()); // nothing to be done with yet
  env.stage.randoms = {0.25, 0.5, 0.5};
  dig.add(*env.board);
  // x is 0.25 * 16 = 4. That is left of the middle at 8, so the sideways speed is negative, -20,
  // and carries the grain outwards.
  EXPECT_EQ(dig.particles[0].x, 4);
  EXPECT_EQ(dig.particles[0].sx, (4 - 8) * 5);
  // Starting below 0 lets the first grey be 0 and still pass the strictly rising check.
  double last = -1;
  while (!dig.particles.empty()) {
    EXPECT_GT(dig.particles[0].c, last);
    last = dig.particles[0].c;
    EXPECT_LE(last, 120);
    dig.update(*env.board, DT);
  }
  EXPECT_TRUE(dig.done());
}

// --- Drawing ------------------------------------------------------------------

TEST(EmitterDrawing, ParticlesAreFlooredInTheirGreyThenWhiteAndAcidsWaitingGoFirst) {
  StageEnv env;
  env.stage.randoms.assign(100, 0.5);
  Acid acid;
  // A stagger of 10 / 100 = 0.1 s keeps the second pixel waiting through the 0.01 s update, so one
  // particle of each sort is drawn.
  acid.speed = 10;
  acid.feed(*env.board, frameAt(sheet(1, 1, {{4, 14}, {4, 2}}, 85), 0, 0), atPixels());
  acid.update(*env.board, 0.01);
  env.g->forget();
  acid.draw(10.5, 20.5, 1);
  // The order is the reverse of the particle list, where the bottom pixel comes first. Heights are
  // floored after adding the draw position: 22.65 gives 22 and 34.35 gives 34.
  const auto d = dots(env);
  ASSERT_EQ(d.size(), 2u);
  // The waiting top pixel first, then the started bottom one over it.
  EXPECT_EQ(d[0].y, std::floor(20.5 + 2 + 0.15));
  EXPECT_EQ(d[0].x, std::floor(10.5 + 4));
  EXPECT_EQ(d[0].colour, (platform::gfx::Color{85, 85, 85, 255}));
  EXPECT_EQ(d[1].y, std::floor(20.5 + 14 - 0.15));
  EXPECT_EQ(d[1].colour.r, 160);
  EXPECT_EQ(env.g->color(), (platform::gfx::Color{}));
}

// The slime, the flying eye and the gem eater drawn by the GL back end at
// scale 3 through the board's passes and read back: the slime's clip and
// its trail beyond it, the eye's shadow on bare floor only and the eye over
// its jar, the gem eater's balloon with its digit; and an eye carrying a
// hero off.
#include "agents/character.h"
#include "agents/jar.h"
#include "agents/monsters/fleye.h"
#include "agents/monsters/gemeater.h"
#include "agents/monsters/slime.h"
#include "support/gl_window.h"
#include "support/stage_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using platform::gfx::Image;
using platform::gfx::Rgba8;

using support::GROUND;
const Rgba8 BLACK{0, 0, 0, 255};
constexpr int S = 3;
constexpr double DT = 1.0 / 64;

struct Scene {
  Log log;
  RecStage stage{&log};
  Board board{std::make_shared<GridMap>(10, 5)};
  Scene() {
    board.setStage(stage);
    board.collGrid = CollGrid(10, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 10; ++x)
        board.collGrid.set(x, y, 0);
    board.setDrawScale(S);
    stage.randoms.assign(10000, 0.5);
  }
  template <class Race> Race& add(int x, int y) {
    return *board.as<Race>(board.addObject(std::make_unique<Race>(x, y, board)));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      board.update(DT);
  }
  // Both passes at scale 3 over the ground colour, a screenshot, the pixels.
  platform::gfx::Pixels shoot(platform::gfx::Graphics& g, const std::string& name) {
    support::clearToGround(g);
    g.push();
    g.scale(S, S);
    board.draw();
    g.pop();
    const std::string dir = std::string(QUORVATH_BINARY_DIR) + "/tests/agents/monsters";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(g.saveScreenshot(dir + "/" + name), "");
    return g.readPixels({0, 0, 480, 240});
  }
};

Rgba8 opaque(const Image& sheet, int x, int y) {
  Rgba8 p = sheet.pixel(x, y);
  return p.a == 0 ? Rgba8{} : Rgba8{p.r, p.g, p.b, 255};
}

TEST(RacesWindow, SlimesEyesAndAGemEaterAsTheyDraw) {
  support::OwnGLWindow window(QUORVATH_SOURCE_DIR, 480, 240);
  ASSERT_TRUE(window.opened());
  Scene s;
  Board& b = s.board;
  Slime& idle = s.add<Slime>(1, 3);
  Slime& sliding = s.add<Slime>(2, 3);
  Fleye& lone = s.add<Fleye>(5, 3);
  const PieceId jarId = b.addObject(std::make_unique<Jar>(7, 3));
  Fleye& overJar = s.add<Fleye>(7, 3);
  GemEater& eater = s.add<GemEater>(9, 3);
  sliding.walk(Dir::right, 1, 0, Continuation{});
  s.frames(45); // 0.70 s: the slide is over; the balloon shows its digit
  ASSERT_EQ(sliding.state->name, StateName::idle);
  // Slide again for the picture: 0.125 s into it.
  sliding.walk(Dir::right, 1, 0, Continuation{});
  s.frames(8);
  ASSERT_EQ(sliding.state->name, StateName::moving);
  ASSERT_TRUE(sliding.trail);
  ASSERT_TRUE(eater.balloon);
  ASSERT_GE(eater.balloon->balloontimer, GemEater::DIGIT_TIME);
  ASSERT_TRUE(lone.castshadow);
  ASSERT_FALSE(overJar.castshadow);
  auto px = s.shoot(window.host().graphics(), "races_window.png");
  auto at = [&](int x, int y) { return px.at(x * S + 1, y * S + 1); };

  // The idle slime: its frame 2 px up, and nothing on its cell's row 13
  // where the frame's row 15 would fall.
  const PixelPos ip = b.getPos(idle);
  const anim::Rect f = idle.currentAnimation().currentFrame();
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) {
      const Rgba8 want = opaque(*idle.image, f.x + x, f.y + y);
      if (want.a) {
        ASSERT_EQ(at(ip.x + x, ip.y - 2 + y), want) << x << "," << y;
      }
    }
  int row15 = 0;
  for (int x = 0; x < 16; ++x) {
    row15 += opaque(*idle.image, f.x + x, f.y + 15).a != 0;
    ASSERT_EQ(at(ip.x + x, ip.y + 13), GROUND) << x;
  }
  EXPECT_GT(row15, 0) << "the frame has a row 15 to cut";

  // The sliding slime's trail shows beyond its 16-pixel window.
  const PixelPos sp = b.getPos(sliding);
  const ClipRect clip = b.clipRect(sp.x, sp.y, 7, 16, 20);
  int outside = 0;
  for (int y = sliding.trail->pos.y; y < sliding.trail->pos.y + 16; ++y)
    for (int x = sliding.trail->pos.x; x < sliding.trail->pos.x + 32; ++x) {
      const bool inClip = x * S >= clip.x && x * S < clip.x + clip.w;
      if (!inClip && at(x, y) != GROUND) ++outside;
    }
  EXPECT_GT(outside, 10);

  // The lone eye's shadow lies on its cell's rows 7 to 10; none under the
  // other, whose every opaque pixel shows over its jar.
  const PixelPos lp = b.getPos(lone);
  int shadow = 0;
  for (int y = 7; y <= 10; ++y)
    for (int x = 0; x < 16; ++x)
      shadow += at(lp.x + x, lp.y + y) == BLACK;
  EXPECT_GE(shadow, 12);
  const PixelPos jp = b.getPos(overJar);
  const Jar& under = *b.as<Jar>(jarId);
  const anim::Rect jf = under.sheet.animation("idle")->currentFrame();
  int bare = 0;
  for (int y = 7; y <= 10; ++y)
    for (int x = 0; x < 16; ++x)
      if (!opaque(*under.image, jf.x + x, jf.y + y - int(under.offY)).a) {
        ++bare;
        EXPECT_EQ(at(jp.x + x, jp.y + y), GROUND) << "a shadow pixel at " << x << "," << y;
      }
  EXPECT_GT(bare, 8);
  const anim::Rect ef = overJar.currentAnimation().currentFrame();
  int eyePixels = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      const Rgba8 want = opaque(*overJar.image, ef.x + x, ef.y + y);
      if (!want.a || jp.y - 19 + y < 0) continue;
      ++eyePixels;
      ASSERT_EQ(at(jp.x + x, jp.y - 19 + y), want) << x << "," << y;
    }
  EXPECT_GT(eyePixels, 30);

  // The gem eater's balloon 20 px up, with the 3 over it.
  const PixelPos gp = b.getPos(eater);
  int digit = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (opaque(*eater.timerImage, x, y).a) {
        ++digit;
        ASSERT_EQ(at(gp.x + x, gp.y - 20 + y), opaque(*eater.timerImage, x, y)) << x << "," << y;
      }
  EXPECT_GT(digit, 20);
}

TEST(RacesWindow, AnEyeCarryingAHeroOff) {
  support::OwnGLWindow window(QUORVATH_SOURCE_DIR, 480, 240);
  ASSERT_TRUE(window.opened());
  Scene s;
  Board& b = s.board;
  Fleye& eye = s.add<Fleye>(4, 2);
  Character::Result r = Character::make("tim", 4, 3, b);
  ASSERT_TRUE(r.hero) << r.error;
  const PieceId tim = b.addObject(std::move(r.hero));
  b.characters.push_back(tim);
  eye.attack(tim, std::nullopt);
  s.frames(33 + 20);
  ASSERT_EQ(eye.state->name, StateName::carrying);
  auto px = s.shoot(window.host().graphics(), "fleye_carry_window.png");
  // The hero hangs 16 px below the eye, both lifted off the cell.
  const Piece& hero = b.piece(tim);
  EXPECT_EQ(hero.offY, eye.offY + 16);
  int lit = 0;
  const PixelPos p = b.getPos(eye);
  for (int y = p.y - 19 + int(eye.offY); y < p.y + int(hero.offY); ++y)
    for (int x = p.x + int(eye.offX); x < p.x + int(eye.offX) + 16; ++x)
      if (x >= 0 && y >= 0 && x < 160 && y < 80) lit += px.at(x * S + 1, y * S + 1) != GROUND;
  EXPECT_GT(lit, 40);
}

} // namespace

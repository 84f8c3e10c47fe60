#include "gfx_fixture.h"
#include "gl_fixture.h"

#include "platform/files.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

namespace {

using namespace platform::gfx;
using gltest::GLScene;
using gltest::near;

const Rgba8 BLACK{0, 0, 0, 255}, WHITE{255, 255, 255, 255}, RED{255, 0, 0, 255}, BLUE{0, 0, 255, 255};

using PixelExactness = GLScene;

TEST_F(PixelExactness, OneByOneRectangleLightsOnePixelInTheWindowAndInACanvas) {
  g().rectangle(DrawMode::Fill, 10, 10, 1, 1);
  for (int y = 8; y <= 12; ++y) {
    for (int x = 8; x <= 12; ++x)
      EXPECT_TRUE(near(at(x, y), x == 10 && y == 10 ? WHITE : BLACK)) << x << "," << y;
  }
  save("pixel_window");

  auto canvas = g().newCanvas(32, 24).value;
  g().pushTarget(canvas);
  g().clear({0, 0, 0, 255});
  g().rectangle(DrawMode::Fill, 10, 10, 1, 1);
  g().setColor(255, 0, 0);
  g().rectangle(DrawMode::Fill, 0, 0, 3, 1); // a red bar on the top row shows which way is up
  for (int y = 8; y <= 12; ++y) {
    for (int x = 8; x <= 12; ++x)
      EXPECT_TRUE(near(at(x, y), x == 10 && y == 10 ? WHITE : BLACK)) << x << "," << y;
  }
  EXPECT_TRUE(near(at(1, 0), RED));
  g().popTarget();
  g().clear({0, 0, 0, 255});
  g().setColor(255, 255, 255);
  g().draw(*canvas, 100, 50);
  EXPECT_TRUE(near(at(110, 60), WHITE));
  EXPECT_TRUE(near(at(111, 60), BLACK));
  EXPECT_TRUE(near(at(110, 61), BLACK));
  EXPECT_TRUE(near(at(101, 50), RED)); // upright: the top row on top
  EXPECT_TRUE(near(at(101, 73), BLACK));
  save("pixel_canvas");
}

using Sampling = GLScene;

TEST_F(Sampling, MagnifiedCheckerHasCrispBlocks) {
  auto checker = gfxtest::checker();
  g().draw(*checker, 20, 20, 0, 5, 5);
  for (int y = 20; y < 30; ++y) {
    for (int x = 20; x < 30; ++x) {
      const bool white = (x < 25) == (y < 25);
      ASSERT_TRUE(near(at(x, y), white ? WHITE : BLACK)) << x << "," << y;
    }
  }
  save("checker");
}

TEST_F(Sampling, SheetFrameNeverShowsItsNeighbour) {
  auto sheet = gfxtest::twoFrameSheet();
  const float offsets[] = {0, 0.25f, 0.5f, 0.75f, 0.33f, 0.9f};
  for (int scale = 1; scale <= 7; ++scale) {
    for (float off : offsets) {
      g().clear({0, 0, 0, 255});
      const float x = 10 + off, y = 20 + off * 0.7f;
      g().draw(*sheet, Quad{0, 0, 4, 4}, x, y, 0, float(scale), float(scale));
      g().draw(*sheet, Quad{4, 0, 4, 4}, x + 40, y, 0, float(scale), float(scale));
      const Pixels p = g().readPixels({0, 0, 100, 60});
      for (int py = 0; py < 60; ++py) {
        for (int px = 0; px < 100; ++px) {
          const Rgba8 c = p.at(px, py);
          if (px < 45) {
            ASSERT_EQ(c.b, 0) << "blue in the red frame at " << px << "," << py << " scale " << scale;
          } else {
            ASSERT_EQ(c.r, 0) << "red in the blue frame at " << px << "," << py << " scale " << scale
                              << " offset " << off << " colour " << int(c.r) << "," << int(c.g) << ","
                              << int(c.b);
          }
        }
      }
      // The frame is there: its centre carries its colour.
      ASSERT_TRUE(near(p.at(int(x + 2 * scale), int(y + 2 * scale)), RED));
      ASSERT_TRUE(near(p.at(int(x + 40 + 2 * scale), int(y + 2 * scale)), BLUE));
    }
  }
  save("sheet");
}

using Scissor = GLScene;

TEST_F(Scissor, ClipsInTargetPixelsFromTheTopLeft) {
  g().setScissor(10, 5, 20, 10);
  g().rectangle(DrawMode::Fill, 0, 0, 100, 100);
  g().clearScissor();
  EXPECT_TRUE(near(at(10, 5), WHITE));
  EXPECT_TRUE(near(at(29, 14), WHITE));
  EXPECT_TRUE(near(at(9, 5), BLACK));
  EXPECT_TRUE(near(at(10, 4), BLACK));
  EXPECT_TRUE(near(at(30, 14), BLACK));
  EXPECT_TRUE(near(at(29, 15), BLACK));
  save("scissor_window");

  auto canvas = g().newCanvas(64, 48).value;
  g().pushTarget(canvas);
  g().clear({0, 0, 0, 255});
  g().setScissor(3, 4, 5, 6);
  g().rectangle(DrawMode::Fill, 0, 0, 64, 48);
  EXPECT_TRUE(near(at(3, 4), WHITE));
  EXPECT_TRUE(near(at(7, 9), WHITE));
  EXPECT_TRUE(near(at(2, 4), BLACK));
  EXPECT_TRUE(near(at(3, 3), BLACK));
  EXPECT_TRUE(near(at(8, 9), BLACK));
  EXPECT_TRUE(near(at(7, 10), BLACK));
  g().setScissor(3, 4, 0, 6); // empty: nothing
  g().setColor(255, 0, 0);
  g().rectangle(DrawMode::Fill, 0, 0, 64, 48);
  EXPECT_TRUE(near(at(5, 5), WHITE));
  save("scissor_canvas");
  g().popTarget();
}

const char* MASK_SOURCE = R"(
vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  if (texture(tex, uv).a == 0.0) discard;
  return vec4(1.0);
}
)";

using Stencil = GLScene;

// The darkness of dark stages: three rings about one point.
TEST_F(Stencil, DarknessRingsInTheirOrder) {
  auto mask = g().newShaderFromSource("mask", MASK_SOURCE);
  ASSERT_TRUE(mask.ok()) << mask.error;
  auto ring2 = gfxtest::disc(64, 10), ring3 = gfxtest::disc(64, 20), ring4 = gfxtest::disc(64, 30);
  const auto drawRing = [&](const std::shared_ptr<const Image>& ring, bool asMask) {
    if (asMask) g().setShader(mask.value);
    g().draw(*ring, 100, 100);
    if (asMask) g().setShader();
  };
  auto canvas = g().newCanvas(320, 240).value;
  g().pushTarget(canvas);
  g().clear({0, 0, 0, 255});
  g().writeStencil([&] { drawRing(ring4, true); });
  g().setStencilTest(StencilCompare::Greater, 0);
  g().setColor(200, 200, 200);
  g().rectangle(DrawMode::Fill, 0, 0, 320, 240); // the stage's fill
  g().setColor(10, 10, 10, 120);
  drawRing(ring2, false);
  drawRing(ring2, false);
  g().writeStencil([&] { drawRing(ring2, true); });
  g().setStencilTest(StencilCompare::Equal, 0);
  g().setColor(5, 5, 5, 180);
  drawRing(ring3, false);
  g().writeStencil([&] { drawRing(ring3, true); });
  g().setStencilTest(StencilCompare::Equal, 0);
  g().setColor(3, 3, 3, 230);
  drawRing(ring4, false);

  // Centre (132, 132); ring radii 10, 20, 30.
  const Rgba8 centre = at(132, 132), band3 = at(132 + 15, 132), band4 = at(132 + 25, 132),
              outside = at(132 + 40, 132), corner = at(2, 2);
  save("darkness");
  EXPECT_TRUE(near(outside, BLACK)) << "nothing outside ring 4, not even the fill";
  EXPECT_TRUE(near(corner, BLACK));
  // Inside ring 2: the fill darkened twice by ring 2; band 3: by ring 3; band 4: by ring 4.
  const auto over = [](int dst, int src, int a) {
    return uint8_t(std::lround(src * a / 255.0 + dst * (1 - a / 255.0)));
  };
  const uint8_t c2 = over(over(200, 10, 120), 10, 120), c3 = over(200, 5, 180), c4 = over(200, 3, 230);
  EXPECT_TRUE(near(centre, {c2, c2, c2, 255}, 2));
  EXPECT_TRUE(near(band3, {c3, c3, c3, 255}, 2));
  EXPECT_TRUE(near(band4, {c4, c4, c4, 255}, 2));
  EXPECT_NE(centre.r, band3.r);
  EXPECT_NE(band3.r, band4.r);

  g().clearStencilTest();
  g().setColor(255, 255, 255);
  g().rectangle(DrawMode::Fill, 0, 0, 320, 240);
  EXPECT_TRUE(near(at(132, 132), WHITE));
  EXPECT_TRUE(near(at(2, 2), WHITE));
  g().popTarget();
}

// clear() resets the stencil with the colour, in the window and in a canvas.
TEST_F(Stencil, ClearResetsTheStencilToo) {
  auto canvas = g().newCanvas(64, 48).value;
  for (const bool inCanvas : {false, true}) {
    SCOPED_TRACE(inCanvas ? "canvas" : "window");
    if (inCanvas) g().pushTarget(canvas);
    g().writeStencil([&] { g().rectangle(DrawMode::Fill, 0, 0, 40, 30); });
    g().setStencilTest(StencilCompare::Equal, 0);
    g().setColor(255, 0, 0);
    g().rectangle(DrawMode::Fill, 0, 0, 64, 48);
    EXPECT_TRUE(near(at(20, 15), BLACK)) << "masked";
    EXPECT_TRUE(near(at(50, 40), RED));
    g().clear({0, 0, 0, 255});
    g().setColor(255, 255, 255);
    g().rectangle(DrawMode::Fill, 0, 0, 64, 48);
    EXPECT_TRUE(near(at(20, 15), WHITE)) << "the mask went with the clear";
    EXPECT_TRUE(near(at(50, 40), WHITE));
    g().clearStencilTest();
    if (inCanvas) g().popTarget();
  }
}

TEST(StencilFunction, GreaterMeansReferenceLessThanStored) {
  EXPECT_EQ(platform::gl::stencilFunction(StencilCompare::Greater), GLenum(GL_LESS));
  EXPECT_EQ(platform::gl::stencilFunction(StencilCompare::Equal), GLenum(GL_EQUAL));
}

using Canvases = GLScene;

TEST_F(Canvases, RepeatWrappedCanvasRepeats) {
  auto tile = g().newCanvas(2, 2, Wrap::Repeat).value;
  g().pushTarget(tile);
  g().clear({0, 0, 0, 255});
  g().setColor(255, 0, 0);
  g().point(0, 0);
  g().popTarget();
  g().setColor(255, 255, 255);
  g().draw(*tile, Quad{0, 0, 20, 10}, 50, 50, 0, 3, 3);
  for (int ty = 0; ty < 10; ++ty) {
    for (int tx = 0; tx < 20; ++tx) {
      const bool red = tx % 2 == 0 && ty % 2 == 0;
      ASSERT_TRUE(near(at(50 + tx * 3 + 1, 50 + ty * 3 + 1), red ? RED : BLACK)) << tx << "," << ty;
    }
  }
  save("repeat");
}

TEST_F(Canvases, CompositionMatchesDrawingStraightIntoTheWindow) {
  const Color background{40, 90, 160, 255};
  const auto half = [&] {
    g().setColor(128, 128, 128, 128);
    g().rectangle(DrawMode::Fill, 0, 0, 20, 20);
  };
  g().clear(background);
  g().push();
  g().translate(10, 10);
  half();
  g().pop();
  const Rgba8 direct = at(15, 15);

  auto canvas = g().newCanvas(20, 20).value;
  g().pushTarget(canvas);
  g().clear({0, 0, 0, 0});
  half();
  g().popTarget();
  g().clear(background);
  g().setColor(255, 255, 255);
  g().setBlendMode(BlendMode::Premultiplied);
  g().draw(*canvas, 10, 10);
  g().setBlendMode(BlendMode::Alpha);
  EXPECT_TRUE(near(at(15, 15), direct, 1));
  EXPECT_TRUE(near(at(5, 5), {40, 90, 160, 255}));
  save("composition");

  // Replace copies the canvas's pixels as they are, alpha included.
  auto copy = g().newCanvas(20, 20).value;
  g().pushTarget(copy);
  g().clear({255, 255, 255, 255});
  g().setBlendMode(BlendMode::Replace);
  g().draw(*canvas, 0, 0);
  const Pixels got = g().readPixels({0, 0, 20, 20});
  g().popTarget();
  g().pushTarget(canvas);
  const Pixels want = g().readPixels({0, 0, 20, 20});
  g().popTarget();
  ASSERT_EQ(got.data.size(), want.data.size());
  for (size_t i = 0; i < got.data.size(); ++i)
    ASSERT_EQ(got.data[i], want.data[i]) << i;
  EXPECT_NEAR(want.at(5, 5).a, 128, 1);
}

const char* UNIFORM_SOURCE = R"(
uniform float level;
uniform vec2 delta;
uniform sampler2D COLOR_PALETTE;
uniform sampler2D GLITCHZONES;
vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  vec4 p = texture(COLOR_PALETTE, vec2(0.5, 0.5));
  vec4 z = texture(GLITCHZONES, vec2(0.5, 0.5));
  return vec4(level, delta.x * z.g, p.b * delta.y, 1.0);
}
)";

using Shaders = GLScene;

TEST_F(Shaders, OutputFollowsFloatVec2AndSamplerUniforms) {
  auto made = g().newShaderFromSource("uniforms", UNIFORM_SOURCE);
  ASSERT_TRUE(made.ok()) << made.error;
  auto s = made.value;
  EXPECT_TRUE(s->hasUniform("level"));
  EXPECT_TRUE(s->hasUniform("delta"));
  EXPECT_TRUE(s->hasUniform("COLOR_PALETTE"));
  EXPECT_FALSE(s->hasUniform("levle"));
  s->send("level", 0.2f);
  s->send("delta", Vec2{0.4f, 1.0f});
  // Two samplers, each on its own unit, both uploaded at the first draw.
  s->send("COLOR_PALETTE", std::shared_ptr<const Texture>(Image::fromPixels(1, 1, {Rgba8{0, 0, 153, 255}})));
  s->send("GLITCHZONES", std::shared_ptr<const Texture>(Image::fromPixels(1, 1, {Rgba8{0, 255, 0, 255}})));
  g().setShader(s);
  g().rectangle(DrawMode::Fill, 0, 0, 10, 10);
  s->send("level", 0.6f); // the first rectangle keeps 0.2
  s->send("levle", 1.0f); // no such uniform: nothing happens
  g().rectangle(DrawMode::Fill, 10, 0, 10, 10);
  g().setShader();
  EXPECT_TRUE(near(at(5, 5), {51, 102, 153, 255}, 1));
  EXPECT_TRUE(near(at(15, 5), {153, 102, 153, 255}, 1));
  save("uniforms");
}

TEST_F(Shaders, BrokenShaderFileGivesItsNameAndTheLog) {
  platform::AssetTree assets(QUORVATH_SOURCE_DIR "/tests/platform/gfx");
  auto r = g().newShader(assets, "broken.shader");
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(r.value);
  EXPECT_NE(r.error.find("broken.shader"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("3"), std::string::npos) << "the log names the faulty line: " << r.error;
  EXPECT_GT(r.error.size(), std::string("broken.shader: does not compile:\n").size()) << r.error;
}

using Blending = GLScene;

TEST_F(Blending, SubtractiveTakesSourceTimesAlphaFromTheDestination) {
  g().clear({200, 200, 200, 255});
  g().setBlendMode(BlendMode::Subtractive);
  g().setColor(255, 255, 255, 51);
  g().rectangle(DrawMode::Fill, 0, 0, 10, 10);
  g().setBlendMode(BlendMode::Alpha);
  EXPECT_TRUE(near(at(5, 5), {149, 149, 149, 255}, 1));
  save("subtractive");

  // Destination alpha is kept.
  auto canvas = g().newCanvas(4, 4).value;
  g().pushTarget(canvas);
  g().clear({200, 200, 200, 100});
  g().setBlendMode(BlendMode::Subtractive);
  g().rectangle(DrawMode::Fill, 0, 0, 4, 4);
  EXPECT_TRUE(near(at(1, 1), {149, 149, 149, 100}, 1, true));
  g().popTarget();
}

TEST_F(Blending, TintAboveWhiteSaturates) {
  auto grey = Image::fromPixels(1, 1, {Rgba8{40, 40, 40, 255}});
  g().setColor(6.5f * 255, 6.5f * 255, 6.5f * 255);
  g().draw(*grey, 0, 0, 0, 10, 10);
  g().setColor(3.0f * 255, 3.0f * 255, 3.0f * 255);
  g().draw(*grey, 20, 0, 0, 10, 10);
  EXPECT_TRUE(near(at(5, 5), {255, 255, 255, 255}));
  EXPECT_TRUE(near(at(25, 5), {120, 120, 120, 255}, 1)); // unclamped tint multiplies
  save("tint");
}

TEST_F(Blending, HalfTransparentOutlineHasEvenCorners) {
  g().setColor(255, 255, 255, 128);
  g().setLineWidth(4);
  g().rectangle(DrawMode::Line, 20, 20, 40, 30);
  const Rgba8 edge = at(40, 20), corner = at(20, 20), farCorner = at(61, 51);
  EXPECT_TRUE(near(edge, {128, 128, 128, 255}, 1));
  EXPECT_EQ(corner, edge);
  EXPECT_EQ(farCorner, edge);
  EXPECT_TRUE(near(at(40, 35), BLACK));
  save("outline");
}

using Text = GLScene;

TEST_F(Text, FixtureFontLightsItsPixelsLeftAndCentred) {
  auto font = gfxtest::fixtureFont();
  g().print(*font, "bi", 10, 10, 0, 2, 2);
  // "b" (rows 80 80 C0 A0 C0 from its top at row 1 of the box) at scale 2.
  const int rows[5][3] = {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 0}};
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int x = 10 + c * 2, y = 10 + (1 + r) * 2;
      EXPECT_TRUE(near(at(x, y), rows[r][c] ? WHITE : BLACK)) << r << "," << c;
      EXPECT_TRUE(near(at(x + 1, y + 1), rows[r][c] ? WHITE : BLACK)) << r << "," << c;
    }
  }
  // "i" after an advance of 4: its dot at row 1, a gap at row 2.
  EXPECT_TRUE(near(at(10 + 8, 10 + 2), WHITE));
  EXPECT_TRUE(near(at(10 + 8, 10 + 4), BLACK));
  EXPECT_TRUE(near(at(10 + 8, 10 + 6), WHITE));

  g().clear({0, 0, 0, 255});
  g().printWrapped(*font, "i", 100, 10, 11, Align::Center); // room 9: offset 4
  EXPECT_TRUE(near(at(104, 11), WHITE));
  EXPECT_TRUE(near(at(103, 11), BLACK));
  EXPECT_TRUE(near(at(105, 11), BLACK));
  save("text");
}

using Batching = GLScene;

TEST_F(Batching, OneTextureIsOneDrawCall) {
  auto a = gfxtest::checker(), b = gfxtest::twoFrameSheet();
  g().endFrame();
  for (int i = 0; i < 1000; ++i) {
    g().setColor(float(i % 256), 255, float(255 - i % 256));
    g().draw(*a, float(i % 300), float(i / 300 * 3));
  }
  g().endFrame();
  EXPECT_EQ(g().lastFrameStats().drawCalls, 1);
  EXPECT_EQ(g().lastFrameStats().quads, 1000);
  g().setColor(255, 255, 255);
  for (int i = 0; i < 20; ++i)
    g().draw(i % 2 ? *b : *a, float(i * 10), 100);
  g().endFrame();
  EXPECT_EQ(g().lastFrameStats().drawCalls, 20);
  EXPECT_TRUE(near(at(10, 100), RED)); // the sheet, drawn second
  save("batching");
}

} // namespace

namespace {

using Lifetime = GLScene;

// The texture an image got on its first draw; 0 if none yet.
GLuint textureName() {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  return GLuint(bound);
}

TEST_F(Lifetime, TexturesGoWithTheirLastReferenceButNotAfterTheirBackEnd) {
  auto img = gfxtest::checker();
  g().draw(*img, 0, 0);
  g().endFrame(); // the flush leaves the batch's texture bound
  const GLuint live = textureName();
  ASSERT_NE(live, 0u);
  EXPECT_TRUE(glIsTexture(live));
  img.reset();
  EXPECT_FALSE(glIsTexture(live)) << "freed with the image";

  // An image drawn by a back end that has since gone keeps its texture
  // name untouched: the back end's GL objects are not deleted after it.
  auto kept = gfxtest::checker();
  GLuint orphan = 0;
  {
    platform::gl::GLGraphics other(nullptr);
    other.setWindowSize(gltest::WINDOW_W, gltest::WINDOW_H);
    other.draw(*kept, 0, 0);
    other.endFrame();
    orphan = textureName();
  }
  ASSERT_NE(orphan, 0u);
  kept.reset();
  EXPECT_TRUE(glIsTexture(orphan));
  glDeleteTextures(1, &orphan);
  // The live back end draws on as before.
  g().clear({0, 0, 0, 255});
  g().rectangle(DrawMode::Fill, 3, 3, 1, 1);
  EXPECT_TRUE(near(at(3, 3), WHITE));
}

} // namespace

namespace {

using WindowResize = GLScene;

// Sets the window's size and waits until the drawing layer has taken it.
bool resizeWindow(platform::gfx::Graphics& g, int w, int h) {
  auto& sdl = dynamic_cast<platform::gl::SdlPlatform&>(platform::get());
  SDL_SetWindowSize(sdl.window(), w, h);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until) {
    SDL_PumpEvents();
    if (g.windowWidth() == w && g.windowHeight() == h) return true;
    SDL_Delay(5);
  }
  return false;
}

// After a resize (fullscreen, the player dragging the border) pixels still
// land where they are drawn, top-left origin, and readback sees the new size.
TEST_F(WindowResize, DrawingFollowsTheNewSize) {
  struct Restore {
    platform::gfx::Graphics& g;
    ~Restore() { resizeWindow(g, gltest::WINDOW_W, gltest::WINDOW_H); }
  } restore{g()};
  ASSERT_TRUE(resizeWindow(g(), 200, 150)) << g().windowWidth() << " by " << g().windowHeight();
  EXPECT_EQ(g().width(), 200);
  EXPECT_EQ(g().height(), 150);
  g().clear({0, 0, 0, 255});
  g().rectangle(DrawMode::Fill, 10, 10, 1, 1);
  g().rectangle(DrawMode::Fill, 199, 149, 1, 1);
  for (auto [x, y] : {std::pair{10, 10}, {199, 149}})
    EXPECT_TRUE(near(at(x, y), WHITE)) << x << "," << y;
  for (auto [x, y] : {std::pair{11, 10}, {10, 11}, {9, 10}, {10, 9}, {198, 149}, {199, 148}})
    EXPECT_TRUE(near(at(x, y), BLACK)) << x << "," << y;
  const Pixels all = g().readPixels({0, 0, 400, 400});
  EXPECT_EQ(all.width, 200);
  EXPECT_EQ(all.height, 150);
  save("resized");
}

} // namespace

#include "gfx_fixture.h"
#include "platform/files.h"
#include "platform/headless/recording_graphics.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

namespace {

using namespace platform::gfx;
using platform::headless::RecordingGraphics;
using platform::headless::RecordingShader;

const char* PATTERN_SOURCE = R"(
uniform float T;
uniform vec2 delta;
uniform sampler2D COLOR_PALETTE;
vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  return texture(tex, vec2(fract(uv.x + T), uv.y)) * color;
}
)";

TEST(StateRecording, ScissorBlendAndColourGoWithEachDraw) {
  RecordingGraphics g;
  auto img = gfxtest::checker();
  g.setColor(10, 20, 30, 40);
  g.setBlendMode(BlendMode::Subtractive);
  g.setScissor(1, 2, 3, 4);
  g.draw(*img, 0, 0);
  g.clearScissor();
  g.setBlendMode(BlendMode::Premultiplied);
  g.draw(*img, 0, 0);
  ASSERT_EQ(g.draws().size(), 2u);
  EXPECT_EQ(g.draws()[0].state.scissor, (IntRect{1, 2, 3, 4}));
  EXPECT_EQ(g.draws()[0].state.blend, BlendMode::Subtractive);
  EXPECT_EQ(g.draws()[0].color, (Color{10, 20, 30, 40}));
  EXPECT_FALSE(g.draws()[1].state.scissor);
  EXPECT_EQ(g.draws()[1].state.blend, BlendMode::Premultiplied);
  EXPECT_EQ(g.draws()[1].color, (Color{10, 20, 30, 40})); // the colour persists
  EXPECT_NE(g.draws()[0].batch, g.draws()[1].batch);
}

TEST(StateRecording, TintsAreNotClamped) {
  RecordingGraphics g;
  g.setColor(6.5f * 255, 255, -10, 300);
  g.point(0, 0);
  EXPECT_EQ(g.last().color, (Color{6.5f * 255, 255, -10, 300}));
}

TEST(StateRecording, EmptyScissorDrawsNothing) {
  RecordingGraphics g;
  g.setScissor(5, 5, 0, 10);
  g.point(6, 6);
  g.setScissor(5, 5, 10, -1);
  g.point(6, 6);
  EXPECT_TRUE(g.draws().empty());
  g.setScissor(5, 5, 1, 1);
  g.point(6, 6);
  EXPECT_EQ(g.draws().size(), 1u);
}

// The darkness's order: ring 4 as mask, "greater" 0, fill; then masks
// written while that test is in force, and "equal" 0 tests.
TEST(StateRecording, StencilWritesAlwaysWriteAndKeepTheTest) {
  RecordingGraphics g;
  auto ring = gfxtest::disc(16, 6);
  g.writeStencil([&] { g.draw(*ring, 0, 0); });
  g.setStencilTest(StencilCompare::Greater, 0);
  g.rectangle(DrawMode::Fill, 0, 0, 16, 16);
  g.writeStencil([&] { g.draw(*ring, 0, 0); });
  EXPECT_EQ(g.stencilTest(), (StencilTest{StencilCompare::Greater, 0}));
  g.setStencilTest(StencilCompare::Equal, 0);
  g.draw(*ring, 0, 0);
  g.clearStencilTest();
  g.draw(*ring, 0, 0);

  const auto& d = g.draws();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(g.stencilWrites(), 2);
  EXPECT_TRUE(d[0].state.writingStencil);
  EXPECT_FALSE(d[0].state.stencilTest);
  EXPECT_FALSE(d[1].state.writingStencil);
  EXPECT_EQ(d[1].state.stencilTest, (StencilTest{StencilCompare::Greater, 0}));
  EXPECT_TRUE(d[2].state.writingStencil); // written under the test, which stays recorded
  EXPECT_EQ(d[2].state.stencilTest, (StencilTest{StencilCompare::Greater, 0}));
  EXPECT_EQ(d[3].state.stencilTest, (StencilTest{StencilCompare::Equal, 0}));
  EXPECT_FALSE(d[4].state.stencilTest);
  EXPECT_NE(d[0].batch, d[1].batch);
  EXPECT_NE(d[2].batch, d[3].batch);
}

TEST(StateRecording, TargetsPushAndPopWithTheirState) {
  RecordingGraphics g(320, 200);
  auto canvas = g.newCanvas(40, 30);
  ASSERT_TRUE(canvas.ok());
  g.setScissor(1, 1, 100, 100);
  g.setStencilTest(StencilCompare::Greater, 0);
  g.pushTarget(canvas.value);
  EXPECT_EQ(g.width(), 40);
  EXPECT_EQ(g.height(), 30);
  g.clear({1, 2, 3, 4});
  g.point(0, 0);
  g.popTarget();
  g.popTarget(); // no push left: ignored
  EXPECT_EQ(g.width(), 320);
  g.point(0, 0);

  ASSERT_EQ(g.draws().size(), 2u);
  EXPECT_EQ(g.draws()[0].state.target, canvas.value.get());
  EXPECT_FALSE(g.draws()[0].state.scissor);
  EXPECT_FALSE(g.draws()[0].state.stencilTest);
  EXPECT_EQ(g.draws()[1].state.target, nullptr);
  EXPECT_EQ(g.draws()[1].state.scissor, (IntRect{1, 1, 100, 100}));
  EXPECT_EQ(g.draws()[1].state.stencilTest, (StencilTest{StencilCompare::Greater, 0}));
  ASSERT_EQ(g.clears().size(), 1u);
  EXPECT_EQ(g.clears()[0].target, canvas.value.get());
  EXPECT_EQ(g.clears()[0].color, (Color{1, 2, 3, 4}));

  g.setTarget(canvas.value);
  g.point(0, 0);
  EXPECT_EQ(g.last().state.target, canvas.value.get());
  EXPECT_EQ(g.last().state.scissor, (IntRect{1, 1, 100, 100})); // setTarget keeps the state
  g.setTarget(nullptr);
  EXPECT_EQ(g.width(), 320);
}

TEST(Shaders, AUniformSentBetweenTwoDrawsSplitsThem) {
  RecordingGraphics g;
  auto made = g.newShaderFromSource("pattern", PATTERN_SOURCE);
  ASSERT_TRUE(made.ok());
  auto shader = made.value;
  auto img = gfxtest::checker();
  g.setShader(shader);
  g.draw(*img, 0, 0);
  g.draw(*img, 0, 0); // same state: one batch
  shader->send("T", 0.25f);
  g.draw(*img, 0, 0);
  shader->send("TT", 1.f); // not in the program: nothing happens
  g.draw(*img, 0, 0);
  auto other = g.newShaderFromSource("other", "uniform float T;").value;
  other->send("T", 2.f); // not the shader in use: no split
  g.draw(*img, 0, 0);

  const auto& d = g.draws();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].state.shader, shader.get());
  EXPECT_EQ(d[0].batch, d[1].batch);
  EXPECT_NE(d[1].batch, d[2].batch);
  EXPECT_EQ(d[2].batch, d[3].batch);
  EXPECT_EQ(d[3].batch, d[4].batch);

  EXPECT_TRUE(shader->hasUniform("T"));
  EXPECT_TRUE(shader->hasUniform("delta"));
  EXPECT_TRUE(shader->hasUniform("COLOR_PALETTE"));
  EXPECT_FALSE(shader->hasUniform("TT"));
  EXPECT_EQ(shader->values().count("TT"), 0u);
  EXPECT_EQ(std::get<float>(shader->values().at("T")), 0.25f);
  auto* rec = dynamic_cast<RecordingShader*>(shader.get());
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->sent().size(), 2u);
  EXPECT_EQ(rec->sent()[1].uniform, "TT");
  EXPECT_EQ(std::get<float>(rec->sent()[1].value), 1.f);

  // A sampler keeps its texture alive while it is the value.
  std::weak_ptr<const Image> watch;
  {
    auto palette = gfxtest::checker();
    watch = palette;
    shader->send("COLOR_PALETTE", std::shared_ptr<const Texture>(palette));
  }
  EXPECT_FALSE(watch.expired());
  shader->send("COLOR_PALETTE", std::shared_ptr<const Texture>(gfxtest::checker()));
  EXPECT_TRUE(watch.expired());
  g.setShader();
  g.draw(*img, 0, 0);
  EXPECT_EQ(g.last().state.shader, nullptr);
}

TEST(Batching, TextureChangesSplitColourChangesDoNot) {
  RecordingGraphics g;
  auto a = gfxtest::checker(), b = gfxtest::twoFrameSheet();
  g.endFrame();
  for (int i = 0; i < 1000; ++i) {
    g.setColor(float(i % 256), 0, 0);
    g.draw(*a, float(i), 0);
  }
  g.endFrame();
  EXPECT_EQ(g.lastFrameStats().drawCalls, 1);
  EXPECT_EQ(g.lastFrameStats().quads, 1000);
  for (int i = 0; i < 10; ++i)
    g.draw(i % 2 ? *b : *a, 0, 0);
  g.endFrame();
  EXPECT_EQ(g.lastFrameStats().drawCalls, 10);
  // A font's glyphs sit in an atlas page, so a shape after a text rides in
  // its batch; after a texture of its own it does not.
  auto font = gfxtest::fixtureFont();
  g.print(*font, "ab ab ab", 0, 0);
  g.rectangle(DrawMode::Line, 0, 0, 5, 5);
  g.endFrame();
  EXPECT_EQ(g.lastFrameStats().drawCalls, 1);
  EXPECT_EQ(g.lastFrameStats().quads, 6 + 4);
  g.draw(*a, 0, 0);
  g.rectangle(DrawMode::Line, 0, 0, 5, 5);
  g.endFrame();
  EXPECT_EQ(g.lastFrameStats().drawCalls, 2);
}

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

TEST(Images, PixelsReadBackFromPNGBytes) {
  const Rgba8 px[6] = {{1, 2, 3, 255},    {4, 5, 6, 128},      {7, 8, 9, 0},
                       {10, 11, 12, 255}, {200, 100, 50, 255}, {0, 0, 0, 1}};
  std::vector<uint8_t> png;
  ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 3, 2, 4, px, 3 * 4));
  auto r = Image::fromFileBytes(png, "made.png", Wrap::Repeat);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value->width(), 3);
  EXPECT_EQ(r.value->height(), 2);
  EXPECT_EQ(r.value->wrap(), Wrap::Repeat);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(r.value->pixel(x, y), px[y * 3 + x]) << x << "," << y;
  }
  EXPECT_EQ(r.value->pixel(3, 0), Rgba8{}); // outside
  EXPECT_EQ(r.value->pixel(-1, 0), Rgba8{});
}

TEST(Images, UndecodableBytesGiveAnErrorAndThePlaceholder) {
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
  for (const auto& bytes : {junk, std::vector<uint8_t>{}}) {
    auto r = Image::fromFileBytes(bytes, "sprites/junk.png");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("sprites/junk.png"), std::string::npos) << r.error;
    ASSERT_TRUE(r.value);
    EXPECT_EQ(r.value->width(), Image::PLACEHOLDER_SIZE);
    EXPECT_EQ(r.value->height(), Image::PLACEHOLDER_SIZE);
    EXPECT_EQ(r.value->pixel(0, 0), (Rgba8{85, 85, 85, 255}));
    EXPECT_EQ(r.value->pixel(2, 0), (Rgba8{170, 170, 170, 255}));
  }
  // A pixel buffer that does not match its size is refused the same way.
  EXPECT_EQ(Image::fromPixels(3, 3, std::vector<Rgba8>(4))->width(), Image::PLACEHOLDER_SIZE);
}

TEST(Canvases, BelowOneByOneAreRefused) {
  RecordingGraphics g;
  for (auto [w, h] : {std::pair{0, 0}, {1, 0}, {0, 1}, {-3, 5}}) {
    auto r = g.newCanvas(w, h);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.value);
    EXPECT_NE(r.error.find("refused"), std::string::npos);
  }
  auto ok = g.newCanvas(1, 1, Wrap::Repeat);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value->wrap(), Wrap::Repeat);
}

} // namespace

namespace {

TEST(AssetLoading, MissingFilesGiveErrorsThatNameThem) {
  platform::AssetTree assets(QUORVATH_SOURCE_DIR "/tests/platform/gfx");
  RecordingGraphics g;
  auto img = g.newImage(assets, "sprites/nothing.png");
  EXPECT_FALSE(img.ok());
  EXPECT_NE(img.error.find("sprites/nothing.png"), std::string::npos);
  ASSERT_TRUE(img.value);
  EXPECT_EQ(img.value->width(), Image::PLACEHOLDER_SIZE);

  auto shader = g.newShader(assets, "shaders/nothing.shader");
  EXPECT_FALSE(shader.ok());
  EXPECT_FALSE(shader.value);
  EXPECT_NE(shader.error.find("shaders/nothing.shader"), std::string::npos);

  auto font = Font::load(assets, "fixture.bdf", 2, 0.75f);
  ASSERT_TRUE(font.ok()) << font.error;
  EXPECT_EQ(font.value->height(), 16);
  EXPECT_FALSE(Font::load(assets, "none.bdf").ok());
}

} // namespace

#include "platform/headless/headless_platform.h"

namespace {

class PointApp : public platform::App {
public:
  void onStart() override {
    platform::WindowConfig c;
    c.width = 640;
    c.height = 480;
    platform::get().openWindow(c);
  }
  void onDraw() override { platform::get().graphics().point(1, 2); }
};

TEST(HeadlessPlatform, RecorderIsInstalledAndClosesEachFrame) {
  platform::headless::HeadlessPlatform hp;
  platform::set(&hp);
  platform::headless::installRecordingGraphics(hp);
  PointApp app;
  hp.start(app);
  ASSERT_TRUE(hp.hasGraphics());
  auto* rec = dynamic_cast<RecordingGraphics*>(&hp.graphics());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->windowWidth(), 640);
  hp.step(1.0 / 60);
  EXPECT_EQ(rec->draws().size(), 1u);
  EXPECT_EQ(rec->lastFrameStats().drawCalls, 1);
  hp.setDrawableSize(800, 600);
  hp.step(1.0 / 60);
  EXPECT_EQ(rec->windowHeight(), 600);
  platform::set(nullptr);
}

} // namespace

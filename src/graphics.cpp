#include "graphics.h"

#include "game.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "random.h"
#include "screen.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using namespace platform::gfx;
using GColor = platform::gfx::Color;

const char* const MASK_EFFECT_SOURCE = R"(vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  if (texture(tex, uv).a == 0.0) discard;
  return vec4(1.0);
}
)";

namespace {

constexpr int GLITCH_COLUMN = 32, GROUND_ROW = 120;

GColor colorOf(Rgba8 p) { return {float(p.r), float(p.g), float(p.b), 255}; }

// A whole number from 1 to hi; a window too small for the range still gets 1.
int zoneStart(Random& random, int size) {
  const int hi = static_cast<int>(std::floor(size - size / 4.0));
  return random.range(1, std::max(1, hi));
}

// The compiler's first error line, without the file name it repeats.
std::string firstErrorLine(const std::string& error) {
  size_t start = error.find('\n');
  std::string rest = start == std::string::npos ? error : error.substr(start + 1);
  size_t end = rest.find('\n');
  return end == std::string::npos ? rest : rest.substr(0, end);
}

std::shared_ptr<Shader> loadShader(Graphics& g, const platform::AssetTree& assets, const std::string& path) {
  if (!assets.exists(path)) throw platform::EssentialFileError(path + ": shader file not found");
  auto made = g.newShader(assets, path);
  if (!made.ok() || !made.value)
    throw platform::EssentialFileError(path + ": does not compile: " + firstErrorLine(made.error));
  return made.value;
}

} // namespace

std::shared_ptr<const Image> loadPalette(const platform::AssetTree& assets, const std::string& path) {
  auto made = Image::load(assets, path);
  if (!made.ok()) throw platform::EssentialFileError(made.error);
  if (made.value->width() < PALETTE_MIN_W || made.value->height() < PALETTE_MIN_H)
    throw platform::EssentialFileError(path + ": is " + std::to_string(made.value->width()) + " x " +
                                       std::to_string(made.value->height()) + ", a palette needs at least " +
                                       std::to_string(PALETTE_MIN_W) + " x " + std::to_string(PALETTE_MIN_H));
  return made.value;
}

GlitchZones makeGlitchZones(Random& random, const Image& palette, int w, int h) {
  GlitchZones zones;
  zones.ground = colorOf(palette.pixel(GLITCH_COLUMN, GROUND_ROW));
  for (auto& rect : zones.rects) {
    const Rgba8 p = palette.pixel(GLITCH_COLUMN, random.range(0, 127));
    const double r1 = random.next(), r2 = random.next();
    const double factor = 1 + (r1 - r2) * 0.2;
    const auto channel = [factor](uint8_t v) { return float(std::min(255.0, v * factor)); };
    rect.color = {channel(p.r), channel(p.g), channel(p.b), 255};
    rect.x = zoneStart(random, w);
    rect.y = zoneStart(random, h);
    rect.w = random.range(1, std::max(1, w));
    rect.h = random.range(1, std::max(1, h));
  }
  return zones;
}

std::vector<Rgba8> gridCellPixels(int s) {
  s = std::max(1, s);
  std::vector<Rgba8> pixels(size_t(s) * size_t(s), Rgba8{0, 0, 0, 0});
  for (int i = 0; i < s; ++i) {
    pixels[size_t(i)] = Rgba8{255, 255, 255, 51};             // top row
    pixels[size_t(i) * size_t(s)] = Rgba8{255, 255, 255, 51}; // left column
  }
  return pixels;
}

int gridAlpha(const Transition* transition) {
  if (!transition) return 255;
  const double t = std::clamp(transition->t, 0.0, 1.0);
  return static_cast<int>(std::floor(255 * (transition->mode == Transition::Mode::on ? t : 1 - t)));
}

GraphicsPipeline::GraphicsPipeline(Graphics& gr, const platform::AssetTree& assets, int width, int height,
                                   int scale)
    : w(std::max(1, width)), h(std::max(1, height)), s(std::max(1, scale)), g(gr) {
  palette = loadPalette(assets, PALETTE_PATH);
  screenshader = loadShader(g, assets, SCREEN_SHADER_PATH);
  screenshader->send("COLOR_PALETTE", std::shared_ptr<const Texture>(palette));
  screenshader->send("GLITCH", 0.f);
  screenshader->send("BLOOM", 0.f);
  screenshader->send("DS_LEVEL", 2048.f);
  makeCanvases();
  maskEffect = g.newShaderFromSource("mask effect", MASK_EFFECT_SOURCE).value;
}

void GraphicsPipeline::makeCanvases() {
  canvas = g.newCanvas(w, h).value;
  glitchCanvas = g.newCanvas(w, h).value;
  // The old zone canvas is gone: never leave it bound.
  screenshader->send("GLITCHZONES", std::shared_ptr<const Texture>(glitchCanvas));
}

void GraphicsPipeline::resize(int width, int height, int scale) {
  // A minimised window reports no size; keep what we have until it returns.
  if (width < 1 || height < 1) return;
  const bool sized = width != w || height != h || !canvas;
  w = width;
  h = height;
  s = std::max(1, scale);
  if (sized) makeCanvases();
  createGrid();
}

void GraphicsPipeline::createGrid() {
  grid = Image::fromPixels(s, s, gridCellPixels(s), Wrap::Repeat, "grid cell");
  gridQuad = {0, 0, float(w), float(h)};
}

void GraphicsPipeline::update(double) {
  if (glitch <= 0 || !glitchCanvas || !palette) return;
  const GlitchZones zones = makeGlitchZones(game.random, *palette, w, h);
  g.setTarget(glitchCanvas);
  g.clear();
  g.push();
  g.origin();
  const GColor before = g.color();
  g.setColor(zones.ground);
  g.rectangle(DrawMode::Fill, 0, 0, float(w), float(h));
  for (const auto& r : zones.rects) {
    g.setColor(r.color);
    g.rectangle(DrawMode::Fill, float(r.x), float(r.y), float(r.w), float(r.h));
  }
  g.setColor(before);
  g.pop();
  g.setTarget(nullptr);
  screenshader->send("GLITCHZONES", std::shared_ptr<const Texture>(glitchCanvas));
}

void GraphicsPipeline::drawGrid() {
  if (!grid) return;
  g.origin();
  g.setColor(255, 255, 255, float(gridAlpha(game.transition.get())));
  g.setBlendMode(BlendMode::Subtractive);
  g.draw(*grid, gridQuad, 0, 0);
  g.setBlendMode(BlendMode::Alpha);
  g.setColor(255, 255, 255, 255);
}

void GraphicsPipeline::drawToCanvas(const std::shared_ptr<Canvas>& target, const Texture& origin,
                                    const std::shared_ptr<Shader>& shader) {
  g.setTarget(target);
  g.clear();
  g.setShader(shader);
  // A pass copies texel for texel, whatever state the screen left.
  g.origin();
  g.clearScissor();
  g.clearStencilTest();
  g.setColor(255, 255, 255, 255);
  g.setBlendMode(BlendMode::Replace);
  g.draw(origin, 0, 0);
}

void GraphicsPipeline::draw(const std::function<void()>& background,
                            const std::function<void()>& foreground) {
  g.setShader(nullptr);
  g.setTarget(canvas);
  g.clear({0, 0, 0, 0});
  g.setBlendMode(BlendMode::Alpha);
  g.origin();
  background();
  foreground();

  drawToCanvas(nullptr, *canvas, screenshader);

  g.setShader(nullptr);
  g.setBlendMode(BlendMode::Alpha);
  if (auto current = game.screen; current && current->hideGrid) return;
  drawGrid();
}

void GraphicsPipeline::setPalette(std::shared_ptr<const Image> image) {
  if (!image) return;
  assert(image->width() >= PALETTE_MIN_W && image->height() >= PALETTE_MIN_H);
  palette = std::move(image);
  screenshader->send("COLOR_PALETTE", std::shared_ptr<const Texture>(palette));
}

void GraphicsPipeline::setDownsampleLevel(double level) {
  downsampleLevel = level;
  screenshader->send("DS_LEVEL", float(level));
}

void GraphicsPipeline::setBloom(double t) { screenshader->send("BLOOM", float(t)); }

void GraphicsPipeline::setGlitch(double m) {
  glitch = m;
  screenshader->send("GLITCH", float(m));
}

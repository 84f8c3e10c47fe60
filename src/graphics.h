// The render pipeline: the screen draws grey into a canvas, one pass takes
// it into the window, recoloured by the palette (with the glitch zones over
// it) and pixelated or bloomed by the transition, and a faint pixel grid
// goes on top. It also holds the mask shader for stencil masks.
#pragma once

#include "platform/fault.h"
#include "platform/gfx.h"
#include "seams.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
class AssetTree;
}
class Random;
class Transition;

// The smallest palette the pipeline reads: column 0 is the ramp, column 32
// the glitch colours, (32, 120) the ground colour.
constexpr int PALETTE_MIN_W = 33, PALETTE_MIN_H = 128;

// The tower screen's palette, checked at start-up with the others.
inline constexpr const char* DEFAULT_PALETTE_PATH = "assets/default_palette.png";

// A palette image of the asset tree; throws platform::EssentialFileError
// when it is missing, does not decode or is smaller than a palette.
std::shared_ptr<const platform::gfx::Image> loadPalette(const platform::AssetTree& assets,
                                                        const std::string& path);

// One frame of glitch zones: the ground fill and three rectangles.
struct GlitchRect {
  int x = 0, y = 0, w = 0, h = 0;
  platform::gfx::Color color;
};
struct GlitchZones {
  platform::gfx::Color ground;
  std::array<GlitchRect, 3> rects;
};
// Draws from the random source in the order the zones are made; colours
// come from column 32 of the palette.
GlitchZones makeGlitchZones(Random& random, const platform::gfx::Image& palette, int w, int h);

// One grid cell: s by s, the top row and left column white at alpha 51.
std::vector<platform::gfx::Rgba8> gridCellPixels(int s);

// The grid's alpha for the running transition: 255 without one, else it
// fades with the transition's clock.
int gridAlpha(const Transition* transition);

// Shader sources held in the program.
extern const char* const MASK_EFFECT_SOURCE;

class GraphicsPipeline : public RenderPipeline {
public:
  static constexpr const char* PALETTE_PATH = "assets/shaders/palette.png";
  static constexpr const char* SCREEN_SHADER_PATH = "assets/shaders/screen.shader";

  // Throws platform::EssentialFileError naming the file when the start-up
  // palette is broken or the shader is missing or does not compile. The
  // grid is made by the first resize; the canvases only when the size
  // changes.
  GraphicsPipeline(platform::gfx::Graphics& g, const platform::AssetTree& assets, int w, int h, int s);

  void resize(int w, int h, int s) override;
  void createGrid();
  void update(double dt) override;
  void drawGrid();
  // target none: the window.
  void drawToCanvas(const std::shared_ptr<platform::gfx::Canvas>& target,
                    const platform::gfx::Texture& origin,
                    const std::shared_ptr<platform::gfx::Shader>& shader);
  void draw(const std::function<void()>& background, const std::function<void()>& foreground) override;
  void setPalette(std::shared_ptr<const platform::gfx::Image> image) override;
  void setDownsampleLevel(double level) override;
  void setBloom(double t) override;
  void setGlitch(double m) override;
  std::shared_ptr<platform::gfx::Shader> maskShader() const override { return maskEffect; }

  std::shared_ptr<const platform::gfx::Image> palette;
  std::shared_ptr<platform::gfx::Shader> screenshader;
  double downsampleLevel = 2048;
  double glitch = 0;
  std::shared_ptr<platform::gfx::Canvas> canvas;
  std::shared_ptr<platform::gfx::Canvas> glitchCanvas;
  // A repeating texture of one cell; gridQuad covers the window with it.
  std::shared_ptr<const platform::gfx::Image> grid;
  platform::gfx::Quad gridQuad;
  std::shared_ptr<platform::gfx::Shader> maskEffect;
  int w = 0, h = 0, s = 1;

private:
  void makeCanvases();
  platform::gfx::Graphics& g;
};

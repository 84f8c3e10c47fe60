// The drawing layer: every picture of the game goes through Graphics. Two
// back ends implement it: gl (OpenGL 3.3 core, one sprite batcher) and
// headless (records every call for tests). Geometry, transforms, text
// layout and batching decisions live here, shared by both, so what the
// recorder shows is what GL draws.
//
// Coordinates: top-left origin, y down, in pixels of the current target
// (the window or a canvas). A 1 by 1 rectangle at (10, 10) covers exactly
// pixel (10, 10). Colours are channels 0 to 255 as floats and are never
// clamped before the shader (tints above 255 wash out; the target
// saturates).
//
// Pixel-shader contract (shaders from files and from source text alike).
// The layer puts in front of the source:
//
//   #version 330 core
//   uniform sampler2D MainTexture; // the drawn image or canvas
//   in vec2 TexCoord;              // its coordinate, (0, 0) = top-left texel
//   in vec4 VertexColor;           // the drawing colour / 255, unclamped
//   in vec2 PixelPosition;         // target pixels, top-left origin, centres at .5
//
// and the source defines
//
//   vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel);
//
// which returns the fragment's colour (it may `discard`). The default
// shader is `return texture(tex, uv) * color;`. The source declares its own
// uniforms (float, vec2, sampler2D); samplers get texture units of their
// own. A canvas's colour is premultiplied by its alpha when it received
// alpha-blended drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {
class AssetTree;
}

namespace platform::gfx {

struct Color {
  float r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color&) const = default;
};

// One stored pixel: RGBA, 8 bits a channel.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const IntRect&) const = default;
};

enum class Wrap { Clamp, Repeat };

// Alpha: source over, coverage kept in the alpha channel. Subtractive:
// destination minus source times source alpha, destination alpha kept.
// Replace: blending off, the output written as it is. Premultiplied: for a
// canvas drawn over other content.
enum class BlendMode { Alpha, Subtractive, Replace, Premultiplied };

// Compares the stored stencil value with the given one: Greater passes where
// stored > value, Equal where stored == value.
enum class StencilCompare { Greater, Equal };
struct StencilTest {
  StencilCompare compare = StencilCompare::Greater;
  int value = 0;
  bool operator==(const StencilTest&) const = default;
};

enum class DrawMode { Fill, Line };
enum class Align { Left, Center, Right };

// An object, or the error that kept it from being made. For images the
// object is a placeholder even on error.
template <typename T> struct Result {
  std::shared_ptr<T> value;
  std::string error; // empty on success
  bool ok() const { return error.empty(); }
};

// Back-end data attached to a texture (a GL texture, a framebuffer).
class BackendTexture {
public:
  virtual ~BackendTexture() = default;
};

// Anything that can be drawn: an Image or a Canvas.
class Texture {
public:
  virtual ~Texture() = default;
  int width() const { return width_; }
  int height() const { return height_; }
  Wrap wrap() const { return wrap_; }
  const std::string& name() const { return name_; }

  // For the back ends only.
  mutable std::shared_ptr<BackendTexture> backend;

  // Where a packed image's pixels also sit in a shared atlas page. Drawing
  // addresses the page, so draws of different packed images batch; a shader
  // that samples the image still gets a texture of its own.
  struct AtlasPlace {
    const Texture* page = nullptr;
    int x = 0, y = 0;
  };
  const AtlasPlace* atlasPlace() const { return place_.page ? &place_ : nullptr; }
  // Set once, by the atlas, before the image is shared.
  void setAtlasPlace(AtlasPlace place) const { place_ = place; }
  virtual bool isAtlasPage() const { return false; }

protected:
  Texture(int w, int h, Wrap wrap, std::string name)
      : width_(w), height_(h), wrap_(wrap), name_(std::move(name)) {}
  int width_, height_;
  Wrap wrap_;
  std::string name_;
  mutable AtlasPlace place_;
};

// An immutable picture with its pixels kept on the CPU. Always
// nearest-neighbour filtered.
class Image : public Texture {
public:
  // The placeholder for a missing or undecodable file: a grey checker of
  // PLACEHOLDER_SIZE square, in cells of 2 by 2 (greys 85 and 170).
  static constexpr int PLACEHOLDER_SIZE = 8;

  // Pixels row by row, top row first; w * h of them. Sizes below 1 give the
  // placeholder.
  static std::shared_ptr<const Image> fromPixels(int w, int h, std::vector<Rgba8> pixels,
                                                 Wrap wrap = Wrap::Clamp, std::string name = "");
  // PNG (or any format stb_image reads); name is used in the error.
  static Result<const Image> fromFileBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                                           Wrap wrap = Wrap::Clamp);
  static Result<const Image> load(const AssetTree& assets, const std::string& path, Wrap wrap = Wrap::Clamp);
  static std::shared_ptr<const Image> placeholder(std::string name = "");

  // Outside the image: transparent black.
  Rgba8 pixel(int x, int y) const;
  const std::vector<Rgba8>& pixels() const { return pixels_; }

  Image(int w, int h, std::vector<Rgba8> pixels, Wrap wrap, std::string name)
      : Texture(w, h, wrap, std::move(name)), pixels_(std::move(pixels)) {}

private:
  std::vector<Rgba8> pixels_;
};

// An off-screen target: RGBA8 with a depth-24/stencil-8 attachment, nearest
// filtering. Made by Graphics::newCanvas.
class Canvas : public Texture {
public:
  Canvas(int w, int h, Wrap wrap, std::string name) : Texture(w, h, wrap, std::move(name)) {}
  void setWrap(Wrap wrap) { wrap_ = wrap; }
};

// A texel rectangle of a texture. It may reach past the texture's size for a
// repeating one (a pattern drawn over a wider area). Its texture
// coordinates are inset by QUAD_INSET texels on each side, so a frame never
// samples its neighbour.
constexpr float QUAD_INSET = 1.f / 256;
struct Quad {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Quad&) const = default;
};

class GraphicsLink;

// A compiled pixel shader. Uniform values stay until sent again; sending one
// while draws with this shader are pending flushes them first. A name the
// program lacks does nothing.
class Shader {
public:
  using Value = std::variant<float, Vec2, std::shared_ptr<const Texture>>;

  virtual ~Shader() = default;
  const std::string& name() const { return name_; }
  const std::string& source() const { return source_; }

  // In GL, a uniform the compiler dropped as unused counts as missing.
  virtual bool hasUniform(const std::string& uniform) const = 0;

  void send(const std::string& uniform, float value);
  void send(const std::string& uniform, Vec2 value);
  // The texture is kept alive while it is the value.
  void send(const std::string& uniform, std::shared_ptr<const Texture> texture);

  // The last value of each known uniform.
  const std::map<std::string, Value>& values() const { return values_; }

protected:
  Shader(std::string name, std::string source, std::weak_ptr<GraphicsLink> link)
      : name_(std::move(name)), source_(std::move(source)), link_(std::move(link)) {}
  // After a known uniform's value has been stored.
  virtual void onSend(const std::string& /*uniform*/, const Value& /*value*/) {}
  // Every send, known name or not (the recorder logs them).
  virtual void onAnySend(const std::string& /*uniform*/, const Value& /*value*/) {}

private:
  void store(const std::string& uniform, Value value);
  std::string name_, source_;
  std::weak_ptr<GraphicsLink> link_;
  std::map<std::string, Value> values_;
};

// One glyph of a bitmap font, in font pixels (before magnification).
struct Glyph {
  char32_t code = 0;
  int advance = 0;              // DWIDTH
  int width = 0, height = 0;    // BBX
  int offsetX = 0, offsetY = 0; // BBX offsets; offsetY from the baseline up
  int atlasX = 0, atlasY = 0;   // where its bitmap sits in the atlas
  std::vector<uint8_t> bits;    // width * height, 1 where lit
  int line = 0;                 // of its STARTCHAR in the file
};

// The glyphs of a BDF file.
struct BitmapFont {
  std::string name;
  int ascent = 0, descent = 0; // FONT_ASCENT, FONT_DESCENT
  char32_t defaultChar = 0;    // DEFAULT_CHAR
  std::map<char32_t, Glyph> glyphs;
};

// Reads BDF text; errors name the file and the line.
Result<BitmapFont> parseBDF(std::string_view text, const std::string& name);

// A glyph of a laid-out text: its code (or the default's) and its box in
// units before the text's placement transform.
struct GlyphPlacement {
  char32_t code = 0;
  float x = 0, y = 0, w = 0, h = 0;
  const Glyph* glyph = nullptr;
};

struct WrappedText {
  float width = 0; // the widest line, trailing spaces left out
  std::vector<std::string> lines;
};

// A bitmap font at a whole magnification, with a line-height factor. Units
// are font pixels times the magnification. All glyphs sit in one atlas.
class Font {
public:
  static Result<const Font> fromBDF(std::string_view text, const std::string& name, int magnification = 1,
                                    float lineFactor = 1);
  static Result<const Font> load(const AssetTree& assets, const std::string& path, int magnification = 1,
                                 float lineFactor = 1);

  int magnification() const { return magnification_; }
  float lineFactor() const { return lineFactor_; }
  // The glyph box height: (FONT_ASCENT + FONT_DESCENT) * magnification.
  float height() const;
  // Distance between baselines: height * factor, floored to whole font pixels.
  float lineSpacing() const;
  // 0 for "\n" and "\r"; the default glyph's for a character the font lacks.
  float advance(char32_t code) const;
  // The widest line; "\n" breaks lines.
  float width(std::string_view text) const;
  // Greedy: a line breaks at the last space that keeps it within the limit,
  // and that space is dropped; a word wider than the limit breaks before
  // the character that overflows (a line holds at least one character).
  // "\n" always breaks.
  WrappedText wrap(std::string_view text, float limit) const;

  // The glyph drawn for a code: its own, or the default (also for malformed
  // bytes, which UTF-8 decoding gives as invalid).
  const Glyph& glyphFor(char32_t code, bool valid = true) const;
  // Glyph boxes of one line starting at (x, 0) on the glyph box's top.
  void layoutLine(std::string_view line, float x, float y, std::vector<GlyphPlacement>& out) const;
  // Glyph boxes of a text; with a limit wrapped and aligned within it,
  // centring offsets floored to whole font pixels.
  void layout(std::string_view text, std::optional<float> limit, Align align,
              std::vector<GlyphPlacement>& out) const;

  const BitmapFont& bitmapFont() const { return font_; }
  const std::shared_ptr<const Image>& atlas() const { return atlas_; }

  Font(BitmapFont font, int magnification, float lineFactor);

private:
  BitmapFont font_;
  int magnification_;
  float lineFactor_;
  std::shared_ptr<const Image> atlas_;
  const Glyph* default_ = nullptr;
};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  // Defined below, in the header, so a draw's arithmetic inlines into it.
  // this then other: (this * other)(p) = this(other(p)).
  Transform operator*(const Transform& o) const;
  static Transform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Transform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform rotation(float radians);
  // The placement of a draw call: at (x, y), rotated, scaled, with the
  // point (ox, oy) of the drawn thing landing on (x, y).
  static Transform placement(float x, float y, float r, float sx, float sy, float ox, float oy);
};

// A drawn quad: corners top-left, top-right, bottom-right, bottom-left after
// the transform, with texture coordinates 0 to 1.
struct QuadVertex {
  float x, y, u, v;
};
struct QuadGeometry {
  QuadVertex corner[4];
};

inline Transform Transform::operator*(const Transform& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

inline Transform Transform::placement(float x, float y, float r, float sx, float sy, float ox, float oy) {
  // Unrotated, as nearly every sprite is: the scale and both offsets at once.
  if (r == 0) return {sx, 0, 0, sy, x - ox * sx, y - oy * sy};
  return translation(x, y) * rotation(r) * scaling(sx, sy) * translation(-ox, -oy);
}

struct FrameStats {
  int drawCalls = 0;
  int quads = 0;
  int stencilWrites = 0; // each clears the target's stencil first
};

struct Pixels {
  int width = 0, height = 0;
  std::vector<Rgba8> data; // rows top to bottom
  Rgba8 at(int x, int y) const { return data[size_t(y) * size_t(width) + size_t(x)]; }
};

// The state every draw is made under.
struct DrawState {
  const Canvas* target = nullptr; // none: the window
  const Shader* shader = nullptr; // none: the default shader
  BlendMode blend = BlendMode::Alpha;
  std::optional<StencilTest> stencilTest;
  bool writingStencil = false;
  std::optional<IntRect> scissor;
  bool operator==(const DrawState&) const = default;
};

enum class DrawKind { Image, Quad, Rectangle, Line, Point, Text, Glyph };

// What a back end receives for one call.
struct DrawCall {
  DrawKind kind = DrawKind::Image;
  const Texture* texture = nullptr; // none: untextured (shapes)
  // What the quads' coordinates address and the back end binds: the
  // texture, or the atlas page it is packed in.
  const Texture* bind = nullptr;
  std::optional<Quad> quad;
  Color color;
  std::span<const QuadGeometry> quads;
  // Text: the font, the text and each glyph's box before the placement.
  const Font* font = nullptr;
  std::string_view text;
  std::span<const GlyphPlacement> glyphs;
  Transform transform; // current transform times the call's placement
};

class Graphics {
public:
  Graphics();
  virtual ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // Objects. Images and fonts need no back end; they are here for one place
  // to ask.
  Result<const Image> newImage(const AssetTree& assets, const std::string& path, Wrap wrap = Wrap::Clamp);
  // A size below 1 by 1 is refused.
  Result<Canvas> newCanvas(int w, int h, Wrap wrap = Wrap::Clamp);
  Result<Shader> newShader(const AssetTree& assets, const std::string& path);
  // name appears in errors.
  Result<Shader> newShaderFromSource(const std::string& name, const std::string& source);

  // Size of the window, kept by the platform.
  void setWindowSize(int w, int h);
  int windowWidth() const { return windowW_; }
  int windowHeight() const { return windowH_; }
  // Size of the current target.
  int width() const;
  int height() const;

  // Targets. pushTarget saves the scissor and the stencil test and starts
  // the canvas without them; popTarget restores them (a pop without a push
  // is ignored). setTarget replaces the current target and keeps them.
  void setTarget(std::shared_ptr<Canvas> canvas); // none: the window
  void pushTarget(std::shared_ptr<Canvas> canvas);
  void popTarget();
  const Canvas* target() const { return targets_.back().get(); }
  // Clears colour and stencil of the whole current target.
  void clear(Color color = {0, 0, 0, 0});

  // Transforms.
  void push();
  void pop();
  void translate(float x, float y);
  void scale(float sx, float sy);
  void rotate(float radians);
  void origin(); // the identity
  const Transform& transform() const { return transforms_.back(); }

  // Colour, 0 to 255 a channel; kept from draw to draw.
  void setColor(float r, float g, float b, float a = 255) { color_ = {r, g, b, a}; }
  void setColor(Color c) { color_ = c; }
  Color color() const { return color_; }

  void setBlendMode(BlendMode mode);
  BlendMode blendMode() const { return state_.blend; }

  // None: the default shader.
  void setShader(std::shared_ptr<Shader> shader = nullptr);
  const std::shared_ptr<Shader>& shader() const { return shader_; }

  // In pixels of the current target, top-left origin. An empty or negative
  // size draws nothing.
  void setScissor(int x, int y, int w, int h);
  void clearScissor();
  std::optional<IntRect> scissor() const { return state_.scissor; }

  // Clears the target's stencil to 0, turns colour writes off, runs draw,
  // and writes 1 wherever a fragment survives (draw with a mask shader that
  // discards transparent texels to write an image's shape). It always
  // writes, whatever test is in force, and leaves that test as it was.
  void writeStencil(const std::function<void()>& draw);
  void setStencilTest(StencilCompare compare, int value);
  void clearStencilTest();
  std::optional<StencilTest> stencilTest() const { return state_.stencilTest; }

  // Drawing. (x, y) is where the point (ox, oy) of the drawn thing lands;
  // r rotates about it (radians), sx and sy scale (negative mirrors).
  void draw(const Texture& texture, float x, float y, float r = 0, float sx = 1, float sy = 1, float ox = 0,
            float oy = 0);
  void draw(const Texture& texture, const Quad& quad, float x, float y, float r = 0, float sx = 1,
            float sy = 1, float ox = 0, float oy = 0);
  // Lines and outlines are quads of the line width, in current units,
  // centred on the segment, without caps. An outline's four quads cover
  // each corner once.
  void setLineWidth(float width) { lineWidth_ = width; }
  float lineWidth() const { return lineWidth_; }
  void rectangle(DrawMode mode, float x, float y, float w, float h);
  void line(float x1, float y1, float x2, float y2);
  // A 1 by 1 quad with its top-left corner at (x, y).
  void point(float x, float y);

  // Text in UTF-8: one unwrapped text ("\n" breaks lines), a text wrapped
  // at limit and aligned, one glyph magnified about its point.
  void print(const Font& font, std::string_view text, float x, float y, float r = 0, float sx = 1,
             float sy = 1, float ox = 0, float oy = 0);
  void printWrapped(const Font& font, std::string_view text, float x, float y, float limit, Align align,
                    float r = 0, float sx = 1, float sy = 1, float ox = 0, float oy = 0);
  // A text laid out once with Font::layout, drawn as it stands: widgets that
  // draw the same text every frame keep their layout instead of wrapping again.
  void printLaidOut(const Font& font, std::string_view text, std::span<const GlyphPlacement> glyphs, float x,
                    float y);
  void printGlyph(const Font& font, char32_t code, float x, float y, float sx = 1, float sy = 1);

  // Readback of the current target (pending draws flushed first), rows top
  // to bottom; the rectangle is clipped to the target.
  Pixels readPixels(IntRect rect);
  // The current target as a PNG; the error, empty on success.
  std::string saveScreenshot(const std::string& path);

  // Flushes and closes the frame's counters; the platform calls it before
  // presenting.
  void endFrame();
  FrameStats lastFrameStats() const { return lastStats_; }
  FrameStats currentFrameStats() const { return stats_; }

  const DrawState& state() const { return state_; }

protected:
  // --- The back end's part ---
  // A draw under state(); texture changes and state changes have already
  // flushed what came before, so the back end only appends.
  virtual void submit(const DrawCall& call) = 0;
  // Draw what has been submitted since the last flush.
  virtual void flushBatch() = 0;
  virtual void clearTarget(Color color) = 0;
  virtual Pixels readTarget(IntRect rect) = 0;
  virtual Result<Canvas> makeCanvas(int w, int h, Wrap wrap, const std::string& name) = 0;
  virtual Result<Shader> makeShader(const std::string& name, const std::string& source) = 0;
  // Around writeStencil's draw (after the flush of what came before).
  virtual void beginStencilWrite() {}
  virtual void endStencilWrite() {}
  // The state changed (after the flush); the back end applies it lazily.
  virtual void onStateChanged() {}

  std::weak_ptr<GraphicsLink> link() const { return link_; }

private:
  friend class Shader;
  void uniformChanging(const Shader& shader);
  void flush();
  void changeState(const DrawState& next);
  void emit(DrawCall& call);
  void emitGlyphs(DrawKind kind, const Font& font, std::string_view text,
                  std::span<const GlyphPlacement> glyphs, const Transform& placement);
  void emitText(DrawKind kind, const Font& font, std::string_view text, std::optional<float> limit,
                Align align, const Transform& placement);

  struct SavedTargetState {
    std::optional<StencilTest> stencilTest;
    std::optional<IntRect> scissor;
  };

  std::shared_ptr<GraphicsLink> link_;
  std::vector<std::shared_ptr<Canvas>> targets_;
  std::vector<SavedTargetState> savedTargetStates_;
  std::vector<Transform> transforms_;
  std::shared_ptr<Shader> shader_;
  DrawState state_;
  Color color_;
  float lineWidth_ = 1;
  int windowW_ = 0, windowH_ = 0;
  const Texture* pendingTexture_ = nullptr;
  int pendingQuads_ = 0;
  FrameStats stats_, lastStats_;
  std::vector<QuadGeometry> scratchQuads_;
  std::vector<GlyphPlacement> scratchGlyphs_;
};

// Lets shaders reach their Graphics without outliving it.
class GraphicsLink {
public:
  Graphics* graphics = nullptr;
};

} // namespace platform::gfx

#include "platform/gfx.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace platform::gfx {

Transform Transform::rotation(float radians) {
  const float cs = std::cos(radians), sn = std::sin(radians);
  return {cs, sn, -sn, cs, 0, 0};
}

// --- Shader ---

void Shader::send(const std::string& uniform, float value) { store(uniform, value); }
void Shader::send(const std::string& uniform, Vec2 value) { store(uniform, value); }
void Shader::send(const std::string& uniform, std::shared_ptr<const Texture> texture) {
  store(uniform, std::move(texture));
}

void Shader::store(const std::string& uniform, Value value) {
  onAnySend(uniform, value);
  if (!hasUniform(uniform)) return;
  if (auto l = link_.lock(); l && l->graphics) l->graphics->uniformChanging(*this);
  auto& slot = values_[uniform];
  slot = std::move(value);
  onSend(uniform, slot);
}

// --- Graphics ---

namespace {

inline QuadGeometry box(const Transform& t, float x0, float y0, float x1, float y1, float u0 = 0,
                        float v0 = 0, float u1 = 1, float v1 = 1) {
  const Vec2 p0 = t.apply(x0, y0), p1 = t.apply(x1, y0), p2 = t.apply(x1, y1), p3 = t.apply(x0, y1);
  return {{{p0.x, p0.y, u0, v0}, {p1.x, p1.y, u1, v0}, {p2.x, p2.y, u1, v1}, {p3.x, p3.y, u0, v1}}};
}

} // namespace

Graphics::Graphics() : link_(std::make_shared<GraphicsLink>()) {
  link_->graphics = this;
  targets_.push_back(nullptr);
  transforms_.push_back({});
}

Graphics::~Graphics() { link_->graphics = nullptr; }

Result<Canvas> Graphics::newCanvas(int w, int h, Wrap wrap) {
  if (w < 1 || h < 1) {
    return {nullptr,
            "canvas of " + std::to_string(w) + " by " + std::to_string(h) + " refused: below 1 by 1"};
  }
  return makeCanvas(w, h, wrap, "canvas " + std::to_string(w) + "x" + std::to_string(h));
}

Result<Shader> Graphics::newShaderFromSource(const std::string& name, const std::string& source) {
  return makeShader(name, source);
}

void Graphics::setWindowSize(int w, int h) {
  if (w == windowW_ && h == windowH_) return;
  if (!target()) flush();
  windowW_ = w;
  windowH_ = h;
  onStateChanged();
}

int Graphics::width() const { return target() ? target()->width() : windowW_; }
int Graphics::height() const { return target() ? target()->height() : windowH_; }

void Graphics::flush() {
  if (pendingQuads_ == 0) return;
  flushBatch();
  stats_.drawCalls++;
  pendingQuads_ = 0;
}

void Graphics::changeState(const DrawState& next) {
  if (next == state_) return;
  flush();
  state_ = next;
  onStateChanged();
}

void Graphics::uniformChanging(const Shader& shader) {
  if (state_.shader == &shader) flush();
}

void Graphics::setTarget(std::shared_ptr<Canvas> canvas) {
  DrawState next = state_;
  next.target = canvas.get();
  flush();
  targets_.back() = std::move(canvas);
  changeState(next);
}

void Graphics::pushTarget(std::shared_ptr<Canvas> canvas) {
  flush();
  savedTargetStates_.push_back({state_.stencilTest, state_.scissor});
  DrawState next = state_;
  next.target = canvas.get();
  next.stencilTest.reset();
  next.scissor.reset();
  targets_.push_back(std::move(canvas));
  changeState(next);
}

void Graphics::popTarget() {
  if (targets_.size() < 2) return;
  flush();
  DrawState next = state_;
  next.stencilTest = savedTargetStates_.back().stencilTest;
  next.scissor = savedTargetStates_.back().scissor;
  savedTargetStates_.pop_back();
  targets_.pop_back();
  next.target = targets_.back().get();
  changeState(next);
}

void Graphics::clear(Color color) {
  flush();
  clearTarget(color);
}

void Graphics::push() { transforms_.push_back(transforms_.back()); }
void Graphics::pop() {
  if (transforms_.size() > 1) transforms_.pop_back();
}
void Graphics::translate(float x, float y) {
  transforms_.back() = transforms_.back() * Transform::translation(x, y);
}
void Graphics::scale(float sx, float sy) {
  transforms_.back() = transforms_.back() * Transform::scaling(sx, sy);
}
void Graphics::rotate(float radians) {
  transforms_.back() = transforms_.back() * Transform::rotation(radians);
}
void Graphics::origin() { transforms_.back() = {}; }

void Graphics::setBlendMode(BlendMode mode) {
  DrawState next = state_;
  next.blend = mode;
  changeState(next);
}

void Graphics::setShader(std::shared_ptr<Shader> shader) {
  DrawState next = state_;
  next.shader = shader.get();
  changeState(next);
  shader_ = std::move(shader);
}

void Graphics::setScissor(int x, int y, int w, int h) {
  DrawState next = state_;
  next.scissor = IntRect{x, y, w, h};
  changeState(next);
}

void Graphics::clearScissor() {
  DrawState next = state_;
  next.scissor.reset();
  changeState(next);
}

void Graphics::writeStencil(const std::function<void()>& draw) {
  const bool outer = state_.writingStencil;
  if (!outer) {
    DrawState next = state_;
    next.writingStencil = true;
    changeState(next);
  }
  ++stats_.stencilWrites;
  beginStencilWrite();
  if (draw) draw();
  flush();
  endStencilWrite();
  if (!outer) {
    DrawState next = state_;
    next.writingStencil = false;
    changeState(next);
  }
}

void Graphics::setStencilTest(StencilCompare compare, int value) {
  DrawState next = state_;
  next.stencilTest = StencilTest{compare, value};
  changeState(next);
}

void Graphics::clearStencilTest() {
  DrawState next = state_;
  next.stencilTest.reset();
  changeState(next);
}

void Graphics::emit(DrawCall& call) {
  if (state_.scissor && (state_.scissor->w <= 0 || state_.scissor->h <= 0)) return;
  if (call.quads.empty() && call.kind != DrawKind::Text && call.kind != DrawKind::Glyph) return;
  call.color = color_;
  if (pendingQuads_ > 0 && call.bind != pendingTexture_) {
    // A shape rides along in a page's batch, sampling the page's white block.
    const bool rides = !call.bind && pendingTexture_->isAtlasPage() && !state_.shader;
    if (!rides) flush();
  }
  if (pendingQuads_ == 0) pendingTexture_ = call.bind;
  submit(call);
  pendingQuads_ += int(call.quads.size());
  stats_.quads += int(call.quads.size());
}

void Graphics::draw(const Texture& texture, float x, float y, float r, float sx, float sy, float ox,
                    float oy) {
  DrawCall call;
  call.kind = DrawKind::Image;
  call.texture = &texture;
  call.transform = transform() * Transform::placement(x, y, r, sx, sy, ox, oy);
  const float w = float(texture.width()), h = float(texture.height());
  QuadGeometry q;
  if (const Texture::AtlasPlace* at = texture.atlasPlace()) {
    call.bind = at->page;
    const float pw = float(at->page->width()), ph = float(at->page->height());
    q = box(call.transform, 0, 0, w, h, float(at->x) / pw, float(at->y) / ph, (float(at->x) + w) / pw,
            (float(at->y) + h) / ph);
  } else {
    call.bind = &texture;
    q = box(call.transform, 0, 0, w, h);
  }
  call.quads = {&q, 1};
  emit(call);
}

void Graphics::draw(const Texture& texture, const Quad& quad, float x, float y, float r, float sx, float sy,
                    float ox, float oy) {
  DrawCall call;
  call.kind = DrawKind::Quad;
  call.texture = &texture;
  call.quad = quad;
  call.transform = transform() * Transform::placement(x, y, r, sx, sy, ox, oy);
  // A packed image's frames are read from its place in the page.
  const Texture::AtlasPlace* at = texture.atlasPlace();
  call.bind = at ? at->page : &texture;
  const float tw = float(call.bind->width()), th = float(call.bind->height());
  const float qx = at ? quad.x + float(at->x) : quad.x, qy = at ? quad.y + float(at->y) : quad.y;
  // A pixel centre exactly on the quad's edge (at half-pixel positions) may
  // interpolate a hair outside it and pick the neighbour frame's texel; a
  // small inset keeps every sample inside the frame.
  const float ex = std::min(QUAD_INSET, std::abs(quad.w) / 4) * (quad.w < 0 ? -1.f : 1.f);
  const float ey = std::min(QUAD_INSET, std::abs(quad.h) / 4) * (quad.h < 0 ? -1.f : 1.f);
  const QuadGeometry q = box(call.transform, 0, 0, quad.w, quad.h, (qx + ex) / tw, (qy + ey) / th,
                             (qx + quad.w - ex) / tw, (qy + quad.h - ey) / th);
  call.quads = {&q, 1};
  emit(call);
}

void Graphics::rectangle(DrawMode mode, float x, float y, float w, float h) {
  DrawCall call;
  call.kind = DrawKind::Rectangle;
  call.transform = transform();
  const Transform& t = call.transform;
  if (mode == DrawMode::Fill) {
    const QuadGeometry q = box(t, x, y, x + w, y + h);
    call.quads = {&q, 1};
    emit(call);
    return;
  }
  // Top and bottom span the corners; the sides fit between them, so every
  // corner is covered once.
  const float hw = lineWidth_ / 2;
  QuadGeometry qs[4];
  size_t n = 0;
  qs[n++] = box(t, x - hw, y - hw, x + w + hw, y + hw);
  qs[n++] = box(t, x - hw, y + h - hw, x + w + hw, y + h + hw);
  if (h - 2 * hw > 0) {
    qs[n++] = box(t, x - hw, y + hw, x + hw, y + h - hw);
    qs[n++] = box(t, x + w - hw, y + hw, x + w + hw, y + h - hw);
  }
  call.quads = {qs, n};
  emit(call);
}

void Graphics::line(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return;
  const float nx = -dy / len * lineWidth_ / 2, ny = dx / len * lineWidth_ / 2;
  DrawCall call;
  call.kind = DrawKind::Line;
  call.transform = transform();
  const Transform& t = call.transform;
  const Vec2 p0 = t.apply(x1 - nx, y1 - ny), p1 = t.apply(x2 - nx, y2 - ny), p2 = t.apply(x2 + nx, y2 + ny),
             p3 = t.apply(x1 + nx, y1 + ny);
  const QuadGeometry q{{{p0.x, p0.y, 0, 0}, {p1.x, p1.y, 1, 0}, {p2.x, p2.y, 1, 1}, {p3.x, p3.y, 0, 1}}};
  call.quads = {&q, 1};
  emit(call);
}

void Graphics::point(float x, float y) {
  DrawCall call;
  call.kind = DrawKind::Point;
  call.transform = transform();
  const QuadGeometry q = box(call.transform, x, y, x + 1, y + 1);
  call.quads = {&q, 1};
  emit(call);
}

void Graphics::emitText(DrawKind kind, const Font& font, std::string_view text, std::optional<float> limit,
                        Align align, const Transform& placement) {
  scratchGlyphs_.clear();
  font.layout(text, limit, align, scratchGlyphs_);
  emitGlyphs(kind, font, text, scratchGlyphs_, placement);
}

void Graphics::emitGlyphs(DrawKind kind, const Font& font, std::string_view text,
                          std::span<const GlyphPlacement> glyphs, const Transform& placement) {
  DrawCall call;
  call.kind = kind;
  call.font = &font;
  call.text = text;
  call.texture = font.atlas().get();
  const Texture::AtlasPlace* at = call.texture->atlasPlace();
  call.bind = at ? at->page : call.texture;
  call.transform = transform() * placement;
  const float aw = float(call.bind->width()), ah = float(call.bind->height());
  const int ox = at ? at->x : 0, oy = at ? at->y : 0;
  scratchQuads_.clear();
  for (const GlyphPlacement& g : glyphs) {
    if (g.w <= 0 || g.h <= 0) continue;
    const Glyph& gl = *g.glyph;
    scratchQuads_.push_back(box(call.transform, g.x, g.y, g.x + g.w, g.y + g.h, float(ox + gl.atlasX) / aw,
                                float(oy + gl.atlasY) / ah, float(ox + gl.atlasX + gl.width) / aw,
                                float(oy + gl.atlasY + gl.height) / ah));
  }
  call.glyphs = glyphs;
  call.quads = scratchQuads_;
  emit(call);
}

void Graphics::printLaidOut(const Font& font, std::string_view text, std::span<const GlyphPlacement> glyphs,
                            float x, float y) {
  emitGlyphs(DrawKind::Text, font, text, glyphs, Transform::placement(x, y, 0, 1, 1, 0, 0));
}

void Graphics::print(const Font& font, std::string_view text, float x, float y, float r, float sx, float sy,
                     float ox, float oy) {
  emitText(DrawKind::Text, font, text, std::nullopt, Align::Left,
           Transform::placement(x, y, r, sx, sy, ox, oy));
}

void Graphics::printWrapped(const Font& font, std::string_view text, float x, float y, float limit,
                            Align align, float r, float sx, float sy, float ox, float oy) {
  emitText(DrawKind::Text, font, text, limit, align, Transform::placement(x, y, r, sx, sy, ox, oy));
}

void Graphics::printGlyph(const Font& font, char32_t code, float x, float y, float sx, float sy) {
  if (code == U'\n' || code == U'\r') return;
  char buffer[4];
  size_t n;
  // Encode to UTF-8 so the glyph goes through the one layout path.
  if (code < 0x80) {
    buffer[0] = char(code), n = 1;
  } else if (code < 0x800) {
    buffer[0] = char(0xC0 | (code >> 6)), buffer[1] = char(0x80 | (code & 0x3F)), n = 2;
  } else if (code < 0x10000) {
    buffer[0] = char(0xE0 | (code >> 12)), buffer[1] = char(0x80 | ((code >> 6) & 0x3F));
    buffer[2] = char(0x80 | (code & 0x3F)), n = 3;
  } else {
    buffer[0] = char(0xF0 | ((code >> 18) & 0x07)), buffer[1] = char(0x80 | ((code >> 12) & 0x3F));
    buffer[2] = char(0x80 | ((code >> 6) & 0x3F)), buffer[3] = char(0x80 | (code & 0x3F)), n = 4;
  }
  emitText(DrawKind::Glyph, font, std::string_view(buffer, n), std::nullopt, Align::Left,
           Transform::placement(x, y, 0, sx, sy, 0, 0));
}

Pixels Graphics::readPixels(IntRect rect) {
  flush();
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.w, width()), y1 = std::min(rect.y + rect.h, height());
  if (x1 <= x0 || y1 <= y0) return {};
  return readTarget({x0, y0, x1 - x0, y1 - y0});
}

std::string Graphics::saveScreenshot(const std::string& path) {
  const Pixels p = readPixels({0, 0, width(), height()});
  if (p.width == 0) return path + ": nothing to save, the target is empty";
  if (!stbi_write_png(path.c_str(), p.width, p.height, 4, p.data.data(), p.width * 4)) {
    return path + ": cannot write the PNG";
  }
  return "";
}

void Graphics::endFrame() {
  flush();
  lastStats_ = stats_;
  stats_ = {};
}

} // namespace platform::gfx

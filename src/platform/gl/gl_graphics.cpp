#include "platform/gl/gl_graphics.h"

#include "platform/atlas.h"
#include "platform/gl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <vector>

namespace platform::gl {

using namespace gfx;

void installGLGraphics(SdlPlatform& platform) {
  platform.setGraphicsFactory([&platform] { return std::make_shared<GLGraphics>(platform.window()); });
  platform.setBeforePresent([&platform] {
    if (platform.hasGraphics()) platform.graphics().endFrame();
  });
}

GLenum stencilFunction(StencilCompare compare) {
  // GL tests (reference op stored): stored > value is value < stored.
  return compare == StencilCompare::Greater ? GL_LESS : GL_EQUAL;
}

namespace {

const char* VERTEX_SOURCE = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 color;
uniform vec4 Projection; // scale x, scale y, offset x, offset y
out vec2 TexCoord;
out vec4 VertexColor;
out vec2 PixelPosition;
void main() {
  TexCoord = texCoord;
  VertexColor = color;
  PixelPosition = position;
  gl_Position = vec4(position * Projection.xy + Projection.zw, 0.0, 1.0);
}
)";

const char* FRAGMENT_PREFIX = R"(#version 330 core
uniform sampler2D MainTexture;
in vec2 TexCoord;
in vec4 VertexColor;
in vec2 PixelPosition;
out vec4 fragmentOut_;
#line 1
)";

const char* FRAGMENT_SUFFIX = R"(
void main() { fragmentOut_ = effect(VertexColor, MainTexture, TexCoord, PixelPosition); }
)";

const char* DEFAULT_EFFECT = R"(vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  return texture(tex, uv) * color;
}
)";

GLint glWrap(Wrap w) { return w == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE; }

struct GLTextureData : BackendTexture {
  GLuint id = 0;
  Wrap wrap = Wrap::Clamp;
  std::weak_ptr<GLGraphics::Token> owner;
  ~GLTextureData() override {
    if (!owner.expired()) glDeleteTextures(1, &id);
  }
};

struct GLCanvasData : GLTextureData {
  GLuint fbo = 0, depthStencil = 0;
  ~GLCanvasData() override {
    if (!owner.expired()) {
      glDeleteFramebuffers(1, &fbo);
      glDeleteRenderbuffers(1, &depthStencil);
    }
  }
};

std::string shaderLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  std::string log(size_t(len > 0 ? len : 0), '\0');
  if (len > 0) glGetShaderInfoLog(shader, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
    log.pop_back();
  return log;
}

std::string programLog(GLuint program) {
  GLint len = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
  std::string log(size_t(len > 0 ? len : 0), '\0');
  if (len > 0) glGetProgramInfoLog(program, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
    log.pop_back();
  return log;
}

GLuint compile(GLenum kind, const std::string& text, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = shaderLog(s);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

} // namespace

class GLGraphics::GLShader : public Shader {
public:
  GLShader(std::string name, std::string source, std::weak_ptr<GraphicsLink> link, GLuint program,
           std::weak_ptr<Token> owner)
      : Shader(std::move(name), std::move(source), std::move(link)), program(program),
        owner_(std::move(owner)) {
    projection = glGetUniformLocation(program, "Projection");
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "MainTexture"), 0);
    int unit = 1;
    for (GLint i = 0; i < count; ++i) {
      char buffer[256];
      GLsizei len = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, GLuint(i), sizeof buffer, &len, &size, &type, buffer);
      std::string uniform(buffer, size_t(len));
      if (auto b = uniform.find('['); b != std::string::npos) uniform.resize(b);
      if (uniform == "Projection" || uniform == "MainTexture") continue;
      const GLint location = glGetUniformLocation(program, uniform.c_str());
      locations[uniform] = location;
      if (type == GL_SAMPLER_2D) {
        units[uniform] = unit;
        glUniform1i(location, unit++);
      }
    }
  }
  ~GLShader() override {
    if (!owner_.expired()) glDeleteProgram(program);
  }
  bool hasUniform(const std::string& uniform) const override { return locations.count(uniform) != 0; }

  // Binds the program and sends what changed since it was last bound.
  void use(const float proj[4]) {
    glUseProgram(program);
    if (projection >= 0 && (proj[0] != projCache[0] || proj[1] != projCache[1] || proj[2] != projCache[2] ||
                            proj[3] != projCache[3])) {
      glUniform4f(projection, proj[0], proj[1], proj[2], proj[3]);
      for (int i = 0; i < 4; ++i)
        projCache[i] = proj[i];
    }
    for (const std::string& uniform : dirty) {
      const Value& v = values().at(uniform);
      const GLint location = locations.at(uniform);
      if (auto* f = std::get_if<float>(&v)) glUniform1f(location, *f);
      if (auto* p = std::get_if<Vec2>(&v)) glUniform2f(location, p->x, p->y);
    }
    dirty.clear();
  }

  GLuint program;
  GLint projection = -1;
  float projCache[4] = {0, 0, 0, 0};
  std::map<std::string, GLint> locations;
  std::map<std::string, int> units;
  std::vector<std::string> dirty;

protected:
  void onSend(const std::string& uniform, const Value&) override {
    for (const auto& d : dirty) {
      if (d == uniform) return;
    }
    dirty.push_back(uniform);
  }

private:
  std::weak_ptr<Token> owner_;
};

GLGraphics::GLGraphics(SDL_Window* window)
    : window_(window), token_(std::make_shared<Token>()), batcher_(std::make_unique<Batcher>()) {
  if (window_) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    setWindowSize(w, h);
    SDL_AddEventWatch(&GLGraphics::onEvent, this);
  }
  auto made = makeShader("default shader", DEFAULT_EFFECT);
  defaultShader_ = made.value;
  white_ = Image::fromPixels(1, 1, {Rgba8{255, 255, 255, 255}}, Wrap::Clamp, "white");
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

GLGraphics::~GLGraphics() {
  if (window_) SDL_DelEventWatch(&GLGraphics::onEvent, this);
  batchTexture_ = {};
  defaultShader_.reset();
  white_.reset();
  setShader(nullptr);
  while (target())
    popTarget();
  setTarget(nullptr);
  batcher_.reset();
  token_.reset();
}

int GLGraphics::onEvent(void* self, SDL_Event* event) {
  auto* g = static_cast<GLGraphics*>(self);
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
      SDL_GetWindowFromID(event->window.windowID) == g->window_) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g->window_, &w, &h);
    g->setWindowSize(w, h);
  }
  return 0;
}

GLGraphics::TextureRef GLGraphics::textureOf(const Texture* texture) {
  if (!texture) texture = white_.get();
  // A page takes in images as they load, also after its first upload: it
  // always goes through the path that sends its changed rows.
  if (const auto* page = dynamic_cast<const AtlasPage*>(texture)) return pageTexture(*page);
  auto* data = dynamic_cast<GLTextureData*>(texture->backend.get());
  if (data && data->owner.lock() == token_) {
    if (data->wrap != texture->wrap()) {
      glBindTexture(GL_TEXTURE_2D, data->id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(texture->wrap()));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(texture->wrap()));
      data->wrap = texture->wrap();
    }
    return {data->id, texture->backend};
  }
  const auto* image = dynamic_cast<const Image*>(texture);
  if (!image) return {}; // a canvas of another back end
  auto fresh = std::make_shared<GLTextureData>();
  fresh->owner = token_;
  fresh->wrap = image->wrap();
  glGenTextures(1, &fresh->id);
  glBindTexture(GL_TEXTURE_2D, fresh->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width(), image->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(image->wrap()));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(image->wrap()));
  texture->backend = fresh;
  return {fresh->id, fresh};
}

GLGraphics::TextureRef GLGraphics::pageTexture(const AtlasPage& page) {
  auto* data = dynamic_cast<GLTextureData*>(page.backend.get());
  if (!data || data->owner.lock() != token_) {
    auto fresh = std::make_shared<GLTextureData>();
    fresh->owner = token_;
    glGenTextures(1, &fresh->id);
    glBindTexture(GL_TEXTURE_2D, fresh->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width(), page.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    page.backend = fresh;
    data = fresh.get();
    // A page new to this back end is sent whole.
    page.markAllChanged();
  }
  page.takeChanges([&](AtlasPage::Band band, const Rgba8* pixels) {
    glBindTexture(GL_TEXTURE_2D, data->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, band.y0, page.width(), band.y1 - band.y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels + size_t(band.y0) * size_t(page.width()));
  });
  return {data->id, page.backend};
}

void GLGraphics::submit(const DrawCall& call) {
  if (batcher_->empty()) {
    batchTexture_ = textureOf(call.bind);
    batchIsPage_ = call.bind && call.bind->isAtlasPage();
  }
  float r = call.color.r / 255, g = call.color.g / 255, b = call.color.b / 255;
  const float a = call.color.a / 255;
  if (state().blend == BlendMode::Premultiplied) r *= a, g *= a, b *= a;
  Vertex* out = batcher_->append(call.quads.size());
  if (!call.bind && batchIsPage_) {
    // A shape in a page's batch: every corner on the page's white block.
    constexpr float W = AtlasPage::WHITE_UV;
    for (const QuadGeometry& q : call.quads)
      for (const QuadVertex& c : q.corner)
        *out++ = Vertex{c.x, c.y, W, W, r, g, b, a};
    return;
  }
  for (const QuadGeometry& q : call.quads)
    for (const QuadVertex& c : q.corner)
      *out++ = Vertex{c.x, c.y, c.u, c.v, r, g, b, a};
}

void GLGraphics::bindTarget() {
  GLuint fbo = 0;
  if (const Canvas* c = target()) {
    if (auto* data = dynamic_cast<GLCanvasData*>(c->backend.get())) fbo = data->fbo;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width(), height());
}

void GLGraphics::applyState() {
  if (!stateDirty_) return;
  const DrawState& s = state();
  bindTarget();
  switch (s.blend) {
  case BlendMode::Alpha:
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    break;
  case BlendMode::Subtractive:
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    break;
  case BlendMode::Replace:
    glDisable(GL_BLEND);
    break;
  case BlendMode::Premultiplied:
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    break;
  }
  if (s.scissor) {
    const IntRect& r = *s.scissor;
    glEnable(GL_SCISSOR_TEST);
    // Canvases are stored top row first; the window's origin is bottom-left.
    glScissor(r.x, target() ? r.y : height() - r.y - r.h, r.w, r.h);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  if (s.writingStencil) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  } else {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0x00);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (s.stencilTest) {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(stencilFunction(s.stencilTest->compare), s.stencilTest->value, 0xFF);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
  }
  stateDirty_ = false;
}

void GLGraphics::flushBatch() {
  if (batcher_->empty()) return;
  applyState();
  auto* program = dynamic_cast<GLShader*>(this->shader().get());
  if (!program) program = static_cast<GLShader*>(defaultShader_.get());
  const float w = float(width()), h = float(height());
  const float proj[4] = {2 / w, target() ? 2 / h : -2 / h, -1, target() ? -1.f : 1.f};
  program->use(proj);
  // Uploads first, on unit 0, so a texture made now cannot displace one
  // already bound to a sampler's unit.
  glActiveTexture(GL_TEXTURE0);
  samplerBindings_.clear();
  for (const auto& [uniform, unit] : program->units) {
    auto it = program->values().find(uniform);
    if (it == program->values().end()) continue;
    if (auto* t = std::get_if<std::shared_ptr<const Texture>>(&it->second)) {
      samplerBindings_.emplace_back(unit, textureOf(t->get()).id);
    }
  }
  for (const auto& [unit, id] : samplerBindings_) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_.id);
  batcher_->draw();
  batchTexture_ = {};
}

void GLGraphics::clearTarget(Color color) {
  bindTarget();
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(color.r / 255, color.g / 255, color.b / 255, color.a / 255);
  glClearStencil(0);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  stateDirty_ = true;
}

void GLGraphics::beginStencilWrite() {
  bindTarget();
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  stateDirty_ = true;
}

Pixels GLGraphics::readTarget(IntRect rect) {
  bindTarget();
  stateDirty_ = true;
  Pixels p{rect.w, rect.h, std::vector<Rgba8>(size_t(rect.w) * size_t(rect.h))};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (target()) {
    glReadPixels(rect.x, rect.y, rect.w, rect.h, GL_RGBA, GL_UNSIGNED_BYTE, p.data.data());
    return p;
  }
  std::vector<Rgba8> rows(p.data.size());
  glReadPixels(rect.x, height() - rect.y - rect.h, rect.w, rect.h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  for (int y = 0; y < rect.h; ++y) {
    std::copy_n(rows.begin() + ptrdiff_t(size_t(rect.h - 1 - y) * size_t(rect.w)), rect.w,
                p.data.begin() + ptrdiff_t(size_t(y) * size_t(rect.w)));
  }
  return p;
}

Result<Canvas> GLGraphics::makeCanvas(int w, int h, Wrap wrap, const std::string& name) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (w > maxSize || h > maxSize) {
    return {nullptr, name + " refused: above the largest texture, " + std::to_string(maxSize)};
  }
  auto data = std::make_shared<GLCanvasData>();
  data->owner = token_;
  data->wrap = wrap;
  glGenTextures(1, &data->id);
  glBindTexture(GL_TEXTURE_2D, data->id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(wrap));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(wrap));
  glGenRenderbuffers(1, &data->depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, data->depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &data->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, data->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data->id, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, data->depthStencil);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  stateDirty_ = true;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return {nullptr, name + ": framebuffer incomplete (" + std::to_string(status) + ")"};
  }
  // A new canvas starts transparent, its stencil at 0.
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  auto canvas = std::make_shared<Canvas>(w, h, wrap, name);
  canvas->backend = data;
  return {canvas, ""};
}

Result<Shader> GLGraphics::makeShader(const std::string& name, const std::string& source) {
  std::string error;
  const GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_SOURCE, error);
  if (!vs) return {nullptr, name + ": the vertex stage does not compile:\n" + error};
  // The layer's own closing lines take the file's last line number, so an
  // error they trip over (a file cut short) is reported inside the file.
  const long lastLine = std::max<long>(1, std::count(source.begin(), source.end(), '\n') +
                                              (!source.empty() && source.back() != '\n' ? 1 : 0));
  const GLuint fs =
      compile(GL_FRAGMENT_SHADER,
              FRAGMENT_PREFIX + source + "\n#line " + std::to_string(lastLine) + FRAGMENT_SUFFIX, error);
  if (!fs) {
    glDeleteShader(vs);
    return {nullptr, name + ": does not compile:\n" + error};
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = programLog(program);
    glDeleteProgram(program);
    return {nullptr, name + ": does not link:\n" + log};
  }
  auto shader = std::make_shared<GLShader>(name, source, link(), program, token_);
  glUseProgram(0);
  return {shader, ""};
}

} // namespace platform::gl

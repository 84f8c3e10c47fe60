#include "platform/headless/recording_graphics.h"

#include <algorithm>
#include <cctype>

namespace platform::headless {

using namespace gfx;

Bounds DrawRecord::bounds() const {
  if (quads.empty()) return {};
  Bounds b{quads[0].corner[0].x, quads[0].corner[0].y, quads[0].corner[0].x, quads[0].corner[0].y};
  for (const auto& q : quads) {
    for (const auto& v : q.corner) {
      b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
      b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
    }
  }
  return b;
}

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Names after "uniform <type>", up to ';' (several may be listed).
std::vector<std::string> declaredUniforms(const std::string& source) {
  std::vector<std::string> names;
  size_t pos = 0;
  while ((pos = source.find("uniform", pos)) != std::string::npos) {
    const bool startsWord = pos == 0 || !isNameChar(source[pos - 1]);
    pos += 7;
    if (!startsWord || pos >= source.size() || isNameChar(source[pos])) continue;
    const size_t end = source.find(';', pos);
    if (end == std::string::npos) break;
    // Words between: the first is the type, the rest names (commas allowed).
    std::vector<std::string> words;
    std::string word;
    for (size_t i = pos; i <= end; ++i) {
      if (i < end && isNameChar(source[i])) {
        word += source[i];
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
      if (i < end && source[i] == '[') break;
    }
    for (size_t i = 1; i < words.size(); ++i)
      names.push_back(words[i]);
    pos = end;
  }
  return names;
}

} // namespace

RecordingShader::RecordingShader(std::string name, std::string source, std::weak_ptr<GraphicsLink> link)
    : Shader(std::move(name), std::move(source), std::move(link)),
      declared_(declaredUniforms(this->source())) {}

bool RecordingShader::hasUniform(const std::string& uniform) const {
  return std::find(declared_.begin(), declared_.end(), uniform) != declared_.end();
}

void RecordingShader::onAnySend(const std::string& uniform, const Value& value) {
  Sent s{uniform, 0.f};
  if (auto* f = std::get_if<float>(&value)) s.value = *f;
  if (auto* v = std::get_if<Vec2>(&value)) s.value = *v;
  if (auto* t = std::get_if<std::shared_ptr<const Texture>>(&value)) s.value = t->get();
  sent_.push_back(std::move(s));
}

void installRecordingGraphics(Platform& platform) {
  platform.setGraphicsFactory([&platform] {
    return std::make_shared<RecordingGraphics>(platform.drawableWidth(), platform.drawableHeight());
  });
  platform.setBeforePresent([&platform] {
    if (!platform.hasGraphics()) return;
    platform.graphics().endFrame();
    platform.graphics().setWindowSize(platform.drawableWidth(), platform.drawableHeight());
  });
}

RecordingGraphics::RecordingGraphics(int windowW, int windowH) { setWindowSize(windowW, windowH); }

std::vector<const DrawRecord*> RecordingGraphics::drawsOf(DrawKind kind) const {
  std::vector<const DrawRecord*> out;
  for (const auto& d : draws_) {
    if (d.kind == kind) out.push_back(&d);
  }
  return out;
}

void RecordingGraphics::forget() {
  // Backwards, so the next frame's first draw takes this frame's first.
  for (auto it = draws_.rbegin(); it != draws_.rend(); ++it)
    spare_.push_back(std::move(*it));
  draws_.clear();
  clears_.clear();
  stencilWrites_ = 0;
}

void RecordingGraphics::submit(const DrawCall& call) {
  DrawRecord r;
  if (!spare_.empty()) {
    r = std::move(spare_.back());
    spare_.pop_back();
  }
  r.kind = call.kind;
  r.texture = call.texture;
  if (call.texture)
    r.textureName = call.texture->name();
  else
    r.textureName.clear();
  r.quad = call.quad;
  r.color = call.color;
  r.quads.assign(call.quads.begin(), call.quads.end());
  r.text.assign(call.text);
  r.glyphs.assign(call.glyphs.begin(), call.glyphs.end());
  r.transform = call.transform;
  r.state = state();
  r.batch = batches_;
  draws_.push_back(std::move(r));
}

void RecordingGraphics::clearTarget(Color color) { clears_.push_back({color, target(), draws_.size()}); }

Pixels RecordingGraphics::readTarget(IntRect rect) {
  return {rect.w, rect.h, std::vector<Rgba8>(size_t(rect.w) * size_t(rect.h))};
}

Result<Canvas> RecordingGraphics::makeCanvas(int w, int h, Wrap wrap, const std::string& name) {
  return {std::make_shared<Canvas>(w, h, wrap, name), ""};
}

Result<Shader> RecordingGraphics::makeShader(const std::string& name, const std::string& source) {
  return {std::make_shared<RecordingShader>(name, source, link()), ""};
}

} // namespace platform::headless

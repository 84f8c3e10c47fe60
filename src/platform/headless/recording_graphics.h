// The headless drawing back end: rasterises nothing, records every draw with
// its corners after the transform, its colour, texture and quad or glyphs,
// the state it was made under and the batch it joined.
#pragma once

#include "platform/gfx.h"
#include "platform/platform.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::headless {

struct Bounds {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Bounds&) const = default;
};

struct DrawRecord {
  gfx::DrawKind kind = gfx::DrawKind::Image;
  const gfx::Texture* texture = nullptr; // none for shapes; the atlas for text
  std::string textureName;
  std::optional<gfx::Quad> quad;
  gfx::Color color;
  std::vector<gfx::QuadGeometry> quads;
  std::string text;
  std::vector<gfx::GlyphPlacement> glyphs;
  gfx::Transform transform;
  gfx::DrawState state;
  int batch = 0; // draws with the same number went into one draw call

  // The box around every corner of every quad.
  Bounds bounds() const;
};

struct ClearRecord {
  gfx::Color color;
  const gfx::Canvas* target = nullptr;
  size_t drawsBefore = 0; // how many draws were recorded before it
};

// Keeps its source and every uniform sent. Its uniforms are those the source
// declares (`uniform <type> NAME;`).
class RecordingShader : public gfx::Shader {
public:
  RecordingShader(std::string name, std::string source, std::weak_ptr<gfx::GraphicsLink> link);
  bool hasUniform(const std::string& uniform) const override;
  // Every send in order, known name or not; textures by address, so the log
  // keeps nothing alive.
  struct Sent {
    std::string uniform;
    std::variant<float, gfx::Vec2, const gfx::Texture*> value;
  };
  const std::vector<Sent>& sent() const { return sent_; }

protected:
  void onAnySend(const std::string& uniform, const Value& value) override;

private:
  std::vector<std::string> declared_;
  std::vector<Sent> sent_;
};

class RecordingGraphics : public gfx::Graphics {
public:
  explicit RecordingGraphics(int windowW = 1280, int windowH = 720);

  const std::vector<DrawRecord>& draws() const { return draws_; }
  std::vector<const DrawRecord*> drawsOf(gfx::DrawKind kind) const;
  const DrawRecord& last() const { return draws_.back(); }
  const std::vector<ClearRecord>& clears() const { return clears_; }
  // Stencil writes begun (each clears the target's stencil first).
  int stencilWrites() const { return stencilWrites_; }
  // Draw calls GL would have made so far.
  int batches() const { return batches_; }
  void forget();

protected:
  void submit(const gfx::DrawCall& call) override;
  void flushBatch() override { ++batches_; }
  void clearTarget(gfx::Color color) override;
  gfx::Pixels readTarget(gfx::IntRect rect) override;
  gfx::Result<gfx::Canvas> makeCanvas(int w, int h, gfx::Wrap wrap, const std::string& name) override;
  gfx::Result<gfx::Shader> makeShader(const std::string& name, const std::string& source) override;
  void beginStencilWrite() override { ++stencilWrites_; }

private:
  std::vector<DrawRecord> draws_;
  // Forgotten records, kept for their storage: a frame like the last one
  // records without allocating, so benchmarks count only the game's.
  std::vector<DrawRecord> spare_;
  std::vector<ClearRecord> clears_;
  int batches_ = 0;
  int stencilWrites_ = 0;
};

// Makes a recorder the platform's drawing (at the window's opening), its
// frame closed before each present, its window size following the
// platform's drawable size from frame to frame.
void installRecordingGraphics(Platform& platform);

} // namespace platform::headless

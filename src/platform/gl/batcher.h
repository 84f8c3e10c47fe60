// The one sprite batcher: quads already transformed on the CPU, each vertex
// with position, texture coordinate and float colour, drawn in one call.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

namespace platform::gl {

struct Vertex {
  float x, y, u, v;
  float r, g, b, a; // 0..1, unclamped
};

class Batcher {
public:
  Batcher();
  ~Batcher();
  Batcher(const Batcher&) = delete;
  Batcher& operator=(const Batcher&) = delete;

  // The four corners, top-left, top-right, bottom-right, bottom-left.
  void add(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3) {
    vertices_.push_back(v0);
    vertices_.push_back(v1);
    vertices_.push_back(v2);
    vertices_.push_back(v3);
  }
  size_t quads() const { return vertices_.size() / 4; }
  bool empty() const { return vertices_.empty(); }
  // Uploads and draws the quads (the program, textures and state are set by
  // the caller), then empties the batch.
  void draw();
  void clear() { vertices_.clear(); }

private:
  void ensureIndices(size_t quads);
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  size_t indexedQuads_ = 0;
  size_t vboBytes_ = 0;
  std::vector<Vertex> vertices_;
};

} // namespace platform::gl

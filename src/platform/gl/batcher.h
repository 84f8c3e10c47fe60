// The one sprite batcher: quads already transformed on the CPU, each vertex
// with position, texture coordinate and float colour, drawn in one call.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>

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

  // Room for n more quads, four corners each (top-left, top-right,
  // bottom-right, bottom-left), to be written in place.
  Vertex* append(size_t n) {
    if (size_ + n * 4 > capacity_) grow(size_ + n * 4);
    Vertex* at = store_.get() + size_;
    size_ += n * 4;
    return at;
  }
  size_t quads() const { return size_ / 4; }
  bool empty() const { return size_ == 0; }
  // Uploads and draws the quads (the program, textures and state are set by
  // the caller), then empties the batch.
  void draw();
  void clear() { size_ = 0; }

private:
  void grow(size_t vertices);
  void ensureIndices(size_t quads);
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  size_t indexedQuads_ = 0;
  size_t vboBytes_ = 0;
  // Left uninitialised: every vertex is written before it is read.
  std::unique_ptr<Vertex[]> store_;
  size_t size_ = 0, capacity_ = 0;
};

} // namespace platform::gl

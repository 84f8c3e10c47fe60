#include "platform/gl/batcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::gl {

Batcher::Batcher() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const auto stride = GLsizei(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  // A busy frame's worth from the start.
  grow(4096 * 4);
}

void Batcher::grow(size_t vertices) {
  const size_t capacity = std::max(vertices, capacity_ * 2);
  auto bigger = std::make_unique_for_overwrite<Vertex[]>(capacity);
  if (size_) std::memcpy(bigger.get(), store_.get(), size_ * sizeof(Vertex));
  store_ = std::move(bigger);
  capacity_ = capacity;
}

Batcher::~Batcher() {
  glDeleteBuffers(1, &ebo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void Batcher::ensureIndices(size_t quads) {
  if (quads <= indexedQuads_) return;
  size_t n = indexedQuads_ ? indexedQuads_ : 1024;
  while (n < quads)
    n *= 2;
  std::vector<uint32_t> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    const auto b = uint32_t(q * 4);
    const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    for (int i = 0; i < 6; ++i)
      idx[q * 6 + size_t(i)] = tri[i];
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  indexedQuads_ = n;
}

void Batcher::draw() {
  if (size_ == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  ensureIndices(quads());
  const size_t bytes = size_ * sizeof(Vertex);
  // One store, grown when a batch outgrows it and rewritten in place.
  // Re-specifying it every flush made the software driver allocate and
  // clear a fresh store of the largest batch's size each time.
  if (bytes > vboBytes_) {
    vboBytes_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), store_.get());
  glDrawElements(GL_TRIANGLES, GLsizei(quads() * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  size_ = 0;
}

} // namespace platform::gl

// Counts the program's heap allocations, for the benchmarks whose steady
// frames must make none. It replaces the global operator new: include it
// from one file of a program only.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloccount {
inline std::atomic<long> made{0};
inline bool tracing = false;

// Allocations per iteration of the loop `frames` runs, after two frames to
// settle, as the counter allocsPerFrame.
template <typename Frame> void count(benchmark::State& state, Frame frame) {
  frame();
  frame();
  alloccount::tracing = true;
  frame();
  alloccount::tracing = false;
  const long before = made.load();
  constexpr int FRAMES = 20;
  for (int i = 0; i < FRAMES; ++i)
    frame();
  state.counters["allocsPerFrame"] = double(made.load() - before) / FRAMES;
}
} // namespace alloccount

// The matching deletes free what malloc gave.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

extern "C" __attribute__((noinline)) void alloccount_trace_point() { asm volatile(""); }
void* operator new(std::size_t n) {
  alloccount::made.fetch_add(1, std::memory_order_relaxed);
  if (alloccount::tracing) alloccount_trace_point();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

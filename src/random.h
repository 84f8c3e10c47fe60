// The game's one seedable random source. Everything that needs chance takes
// it from here, so a seeded run repeats exactly.
#pragma once

#include <cstdint>

class Random {
public:
  explicit Random(uint64_t seed = 0x5eed5eedULL) { setSeed(seed); }

  void setSeed(uint64_t seed);
  uint64_t nextU64();
  // A value in [0, 1).
  double next();
  // A whole number in [lo, hi], both included.
  int range(int lo, int hi);

private:
  uint64_t s[4];
};

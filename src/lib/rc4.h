// RC4 with a discarded keystream start. Every call makes a fresh state from
// the key, so enciphering and deciphering are the same operation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rc4 {

class Cipher {
public:
  // The key holds 1 to 256 bytes; any other length throws std::invalid_argument.
  explicit Cipher(std::span<const uint8_t> key);

  uint8_t next();
  void discard(std::size_t count);
  // XORs the bytes in place with the following keystream bytes.
  void apply(std::span<uint8_t> bytes);

private:
  std::array<uint8_t, 256> s_;
  uint8_t i_ = 0;
  uint8_t j_ = 0;
};

// Fresh state from key, drop bytes thrown away, then text XOR keystream.
std::vector<uint8_t> crypt(std::span<const uint8_t> key, std::size_t drop, std::span<const uint8_t> text);

} // namespace rc4

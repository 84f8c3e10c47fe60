#include "lib/rc4.h"

#include <stdexcept>
#include <utility>

namespace rc4 {

Cipher::Cipher(std::span<const uint8_t> key) {
  if (key.empty() || key.size() > 256) throw std::invalid_argument("RC4 key must hold 1 to 256 bytes");
  for (std::size_t k = 0; k < 256; ++k)
    s_[k] = static_cast<uint8_t>(k);
  uint8_t j = 0;
  for (std::size_t k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + s_[k] + key[k % key.size()]);
    std::swap(s_[k], s_[j]);
  }
}

uint8_t Cipher::next() {
  i_ = static_cast<uint8_t>(i_ + 1);
  j_ = static_cast<uint8_t>(j_ + s_[i_]);
  std::swap(s_[i_], s_[j_]);
  return s_[static_cast<uint8_t>(s_[i_] + s_[j_])];
}

void Cipher::discard(std::size_t count) {
  for (std::size_t k = 0; k < count; ++k)
    next();
}

void Cipher::apply(std::span<uint8_t> bytes) {
  for (auto& b : bytes)
    b ^= next();
}

std::vector<uint8_t> crypt(std::span<const uint8_t> key, std::size_t drop, std::span<const uint8_t> text) {
  Cipher cipher(key);
  cipher.discard(drop);
  std::vector<uint8_t> out(text.begin(), text.end());
  cipher.apply(out);
  return out;
}

} // namespace rc4

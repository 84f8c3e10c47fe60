#include "assetgen_fixture.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// At -O3 GCC cannot see that stb's context is filled before it is read.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace assettest {

std::optional<Picture> decodePng(const std::vector<uint8_t>& bytes) {
  int w, h, n;
  unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!data) return std::nullopt;
  Picture p{w, h, std::vector<uint8_t>(data, data + size_t(w) * h * 4)};
  stbi_image_free(data);
  return p;
}

namespace {
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};
size_t readMem(void* ptr, size_t size, size_t count, void* src) {
  auto* m = static_cast<Memory*>(src);
  size_t n = std::min(size * count, m->bytes->size() - m->pos);
  std::memcpy(ptr, m->bytes->data() + m->pos, n);
  m->pos += n;
  return size ? n / size : 0;
}
int seekMem(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(src);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                          : ogg_int64_t(m->bytes->size());
  ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(m->bytes->size())) return -1;
  m->pos = size_t(to);
  return 0;
}
long tellMem(void* src) { return long(static_cast<Memory*>(src)->pos); }
} // namespace

std::optional<Pcm> decodeOgg(const std::vector<uint8_t>& bytes) {
  Memory mem{&bytes};
  OggVorbis_File vf;
  ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
  if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) return std::nullopt;
  vorbis_info* vi = ov_info(&vf, -1);
  Pcm pcm;
  pcm.channels = vi->channels;
  pcm.rate = vi->rate;
  pcm.comments = ov_comment(&vf, -1)->comments;
  for (;;) {
    float** channels;
    int section;
    long n = ov_read_float(&vf, &channels, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      return std::nullopt;
    }
    if (n == 0) break;
    pcm.samples.insert(pcm.samples.end(), channels[0], channels[0] + n);
  }
  ov_clear(&vf);
  return pcm;
}

assetgen::Outputs generateText(const std::string& text, const std::string& name) {
  return assetgen::generate(assetgen::Source(name, text));
}

const assetgen::Output& outputNamed(const assetgen::Outputs& outs, const std::string& path) {
  for (const auto& o : outs)
    if (o.path == path) return o;
  throw std::runtime_error("no output " + path);
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::filesystem::path& path) {
  auto bytes = readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

TempDir::TempDir() {
  static int counter = 0;
  path_ = std::filesystem::path(QUORVATH_BINARY_DIR) / "tmp" /
          ("assetgen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

double meanPeriod(const std::vector<float>& s, size_t from, size_t to) {
  std::vector<size_t> rises;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) rises.push_back(i);
  if (rises.size() < 2) return 0;
  return double(rises.back() - rises.front()) / double(rises.size() - 1);
}

double periodAcross(const std::vector<float>& s, size_t from, size_t to, float band) {
  std::vector<size_t> rises;
  bool low = false;
  for (size_t i = from; i < to && i < s.size(); ++i) {
    if (s[i] < -band) low = true;
    if (low && s[i] > band) {
      rises.push_back(i);
      low = false;
    }
  }
  if (rises.size() < 2) return 0;
  return double(rises.back() - rises.front()) / double(rises.size() - 1);
}

} // namespace assettest

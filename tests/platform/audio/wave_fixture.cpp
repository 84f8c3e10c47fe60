#include "wave_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace wavefixture {

std::filesystem::path useWaveWriter(const std::filesystem::path& folder, int sources) {
  const auto out = folder / "out.wav";
  const auto conf = folder / "alsoft.conf";
  std::ofstream f(conf);
  f << "[general]\n"
    << "drivers = wave\n"
    << "channels = stereo\n"
    << "sample-type = int16\n"
    << "frequency = 44100\n"
    << "period_size = 256\n"
    << "periods = 2\n"
    << "sources = " << sources << "\n"
    << "[wave]\n"
    << "file = " << out.string() << "\n";
  f.close();
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_LOGLEVEL", "0", 1);
  return out;
}

namespace {
uint32_t u32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
} // namespace

std::optional<Wave> read(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  int channels = 0, bits = 0, format = 0;
  Wave w;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = u32(b.data() + at + 4);
    const uint8_t* body = b.data() + at + 8;
    const size_t avail = std::min<size_t>(size, b.size() - at - 8);
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && avail >= 16) {
      format = u16(body);
      channels = u16(body + 2);
      w.rate = static_cast<int>(u32(body + 4));
      bits = u16(body + 14);
      if (format == 0xFFFE && avail >= 26) format = u16(body + 24); // extensible: the sub-format's tag
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && channels > 0) {
      const size_t frameBytes = static_cast<size_t>(channels) * bits / 8;
      const size_t frames = avail / frameBytes;
      w.samples.resize(frames);
      for (size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
          const uint8_t* s = body + i * frameBytes + c * bits / 8;
          if (format == 3 && bits == 32) {
            float v;
            std::memcpy(&v, s, 4);
            sum += v;
          } else if (bits == 16) {
            sum += static_cast<int16_t>(u16(s)) / 32768.0;
          }
        }
        w.samples[i] = static_cast<float>(sum / channels);
      }
      return w;
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::vector<Segment> segments(const Wave& w, double level, double minGap) {
  const size_t win = std::max<size_t>(1, w.frames(0.005));
  const size_t gap = w.frames(minGap);
  std::vector<Segment> out;
  bool in = false;
  size_t lastLoud = 0;
  for (size_t at = 0; at + win <= w.samples.size(); at += win) {
    const bool loud = rms(w, at, at + win) > level;
    if (loud) {
      if (in && at - lastLoud > gap) {
        in = false;
      }
      if (!in) {
        out.push_back({at, at + win});
        in = true;
      }
      out.back().end = at + win;
      lastLoud = at + win;
    }
  }
  return out;
}

double rms(const Wave& w, size_t begin, size_t end) {
  if (end <= begin) return 0;
  double sum = 0;
  for (size_t i = begin; i < end; ++i)
    sum += static_cast<double>(w.samples[i]) * w.samples[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

double crossingRate(const Wave& w, size_t begin, size_t end) {
  if (end <= begin + 1) return 0;
  int n = 0;
  for (size_t i = begin + 1; i < end; ++i)
    if (w.samples[i - 1] < 0 && w.samples[i] >= 0) ++n;
  return n * static_cast<double>(w.rate) / static_cast<double>(end - begin);
}

size_t longestQuietRun(const Wave& w, size_t begin, size_t end, double level) {
  size_t best = 0, run = 0;
  for (size_t i = begin; i < end; ++i) {
    run = std::fabs(w.samples[i]) < level ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

} // namespace wavefixture

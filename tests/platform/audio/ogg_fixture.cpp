#include "ogg_fixture.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace oggfixture {

std::vector<float> sine(const Tone& tone) {
  const auto frames = static_cast<size_t>(std::lround(tone.seconds * tone.rate));
  std::vector<float> out(frames * tone.channels);
  for (size_t i = 0; i < frames; ++i) {
    const double v = tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * i / tone.rate);
    for (int c = 0; c < tone.channels; ++c)
      out[i * tone.channels + c] = static_cast<float>(v);
  }
  return out;
}

std::vector<float> chirp(double from, double to, double seconds, int rate, double amplitude) {
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double phase = 2 * std::numbers::pi * (from * t + (to - from) * t * t / (2 * seconds));
    out[i] = static_cast<float>(amplitude * std::sin(phase));
  }
  return out;
}

std::vector<uint8_t> encode(const std::vector<float>& samples, int channels, int rate) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0)
    throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1); // a fixed serial keeps the output reproducible

  std::vector<uint8_t> out;
  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };

  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0)
    append(page);

  const size_t frames = samples.size() / channels;
  const size_t chunk = 1024;
  for (size_t start = 0;; start += chunk) {
    const size_t n = start < frames ? std::min(chunk, frames - start) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(start + i) * channels + c];
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n)); // 0 marks the end
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0)
          append(page);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &page) != 0)
    append(page);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> encodeSine(const Tone& tone) { return encode(sine(tone), tone.channels, tone.rate); }

TempFolder::TempFolder() {
  std::random_device rd;
  std::mt19937_64 rng(rd());
  for (;;) {
    auto p =
        std::filesystem::temp_directory_path() / ("quorvath-audio-" + std::to_string(rng() % 1000000000));
    if (std::filesystem::create_directory(p)) {
      path_ = p;
      return;
    }
  }
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::write(const std::string& name, const std::string& text) const {
  write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

platform::audio::ReadBytes TempFolder::reader() const {
  return [root = path_](const std::string& path) -> std::optional<platform::Bytes> {
    std::ifstream f(root / path, std::ios::binary);
    if (!f) return std::nullopt;
    return platform::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
}

} // namespace oggfixture

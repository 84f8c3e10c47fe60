// OpenAL Soft's wave-file writer as a test device, and measures of what it
// wrote.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wavefixture {

// Points ALSOFT_CONF at a config in `folder` that sends the default device
// to `folder`/out.wav. OpenAL reads its config once per process, at the
// first call, so this must come before any.
// `sources` caps the device's sound sources (the whole registry needs
// more than a layer test).
std::filesystem::path useWaveWriter(const std::filesystem::path& folder, int sources = 64);

// The written file, its channels averaged into one, in -1..1.
struct Wave {
  int rate = 0;
  std::vector<float> samples;
  double seconds(size_t n) const { return static_cast<double>(n) / rate; }
  size_t frames(double seconds) const { return static_cast<size_t>(seconds * rate); }
};
std::optional<Wave> read(const std::filesystem::path& path);

struct Segment {
  size_t begin, end; // samples
  size_t length() const { return end - begin; }
};
// Stretches whose 5 ms windows have an RMS above `level`, split by quiet of
// at least `minGap` seconds.
std::vector<Segment> segments(const Wave& w, double level = 0.01, double minGap = 0.04);
double rms(const Wave& w, size_t begin, size_t end);
// Rising zero crossings per second.
double crossingRate(const Wave& w, size_t begin, size_t end);
// The longest run of samples whose magnitude stays below `level`.
size_t longestQuietRun(const Wave& w, size_t begin, size_t end, double level);

} // namespace wavefixture

#include "synth.h"

#include "rng.h"
#include "source.h"
#include "vorbis_encoder.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr float QUALITY = 0.4f;

int64_t seconds(double s) { return int64_t(std::llround(s * SAMPLE_RATE)); }
} // namespace

int64_t noteLength(const Voice& voice, const Note& note) { return note.gate + seconds(voice.release); }

void renderNote(std::vector<float>& buf, const Voice& voice, const Note& note) {
  int64_t total = noteLength(voice, note);
  if (total <= 0 || note.start < 0) return;
  if (int64_t(buf.size()) < note.start + total) buf.resize(size_t(note.start + total), 0.0f);
  Rng rng(note.noiseSeed);
  double phase = 0, noise = rng.signedUnit(), filtered = 0;
  double alpha = voice.lowpass > 0 ? 1.0 - std::exp(-2.0 * PI * voice.lowpass / SAMPLE_RATE) : 1.0;
  double gateTime = double(note.gate) / SAMPLE_RATE;
  // Level at the end of the gate, where the release starts from.
  auto held = [&](double t) {
    if (t < voice.attack) return t / voice.attack;
    t -= voice.attack;
    if (t < voice.decay) return 1.0 + (voice.sustain - 1.0) * (t / voice.decay);
    return voice.sustain;
  };
  double releaseFrom = held(gateTime);
  for (int64_t i = 0; i < total; ++i) {
    double t = double(i) / SAMPLE_RATE;
    double env;
    if (i < note.gate) {
      env = held(t);
    } else {
      double r = (t - gateTime) / voice.release;
      env = releaseFrom * std::max(0.0, 1.0 - r);
    }
    double semis = note.slide * t;
    if (note.vibratoRate > 0) semis += note.vibratoDepth * std::sin(2.0 * PI * note.vibratoRate * t);
    if (!note.arpeggio.empty()) semis += note.arpeggio[size_t(t / note.arpeggioStep) % note.arpeggio.size()];
    double f = note.frequency;
    if (note.glideFrom > 0 && t < note.glideTime) {
      double from = std::log2(note.glideFrom / note.frequency) * 12.0;
      semis += from * (1.0 - t / note.glideTime);
    }
    f *= std::exp2(semis / 12.0);
    double before = phase;
    phase += f / SAMPLE_RATE;
    double p = phase - std::floor(phase);
    double v = 0;
    switch (voice.wave) {
    case Wave::Square:
      v = p < voice.duty ? 1.0 : -1.0;
      break;
    case Wave::Triangle:
      v = 1.0 - 4.0 * std::fabs(p - 0.5);
      break;
    case Wave::Saw:
      v = 2.0 * p - 1.0;
      break;
    case Wave::Sine:
      v = std::sin(2.0 * PI * p);
      break;
    case Wave::Noise:
      // A new random level each time the clock ticks: the pitch sets the colour.
      if (std::floor(phase) != std::floor(before)) noise = rng.signedUnit();
      v = noise;
      break;
    }
    v *= env * voice.volume * note.volume;
    filtered += alpha * (v - filtered);
    buf[size_t(note.start + i)] += float(filtered);
  }
}

void foldLoop(std::vector<float>& buf, int64_t length) {
  if (length <= 0) return;
  if (int64_t(buf.size()) < length) buf.resize(size_t(length), 0.0f);
  for (size_t i = size_t(length); i < buf.size(); ++i)
    buf[i % size_t(length)] += buf[i];
  buf.resize(size_t(length));
}

std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, const std::string& path) {
  std::vector<float> clipped(samples.size());
  std::transform(samples.begin(), samples.end(), clipped.begin(),
                 [](float v) { return std::clamp(v, -1.0f, 1.0f); });
  return oggvorbis::encode(clipped, 1, SAMPLE_RATE, QUALITY, int(hashName(path) & 0x7FFFFFFF));
}

double noteFrequency(const std::string& word) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
  if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return -1;
  int semi = base[word[0] - 'A'];
  size_t i = 1;
  if (word[i] == '#')
    ++semi, ++i;
  else if (word[i] == 'b')
    --semi, ++i;
  if (i + 1 != word.size() || word[i] < '0' || word[i] > '9') return -1;
  int octave = word[i] - '0';
  int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::exp2((midi - 69) / 12.0);
}

bool parseWave(const std::string& word, Wave& wave) {
  if (word == "square")
    wave = Wave::Square;
  else if (word == "triangle")
    wave = Wave::Triangle;
  else if (word == "saw")
    wave = Wave::Saw;
  else if (word == "sine")
    wave = Wave::Sine;
  else if (word == "noise")
    wave = Wave::Noise;
  else
    return false;
  return true;
}

} // namespace assetgen

// The small synthesiser behind sounds and music: one note of one voice at a
// time, added into a mono buffer at 44,100 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int SAMPLE_RATE = 44100;

enum class Wave { Square, Triangle, Saw, Sine, Noise };

struct Voice {
  Wave wave = Wave::Square;
  double duty = 0.5;
  double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05; // seconds, level
  double volume = 0.5;
  double lowpass = 0; // cut-off in Hz, 0 for none
};

struct Note {
  int64_t start = 0; // first sample
  int64_t gate = 0;  // samples until the release begins
  double frequency = 440;
  double slide = 0;                         // semitones per second
  double glideFrom = 0;                     // start frequency of a glide into `frequency`, 0 for none
  double glideTime = 0;                     // seconds the glide takes
  double vibratoRate = 0, vibratoDepth = 0; // Hz, semitones
  std::vector<int> arpeggio;                // semitone offsets cycled, empty for none
  double arpeggioStep = 1.0 / 30;           // seconds per arpeggio note
  double volume = 1;
  uint64_t noiseSeed = 1;
};

// Samples from the start until the release has died away.
int64_t noteLength(const Voice& voice, const Note& note);

// Adds the note into buf, growing it as needed.
void renderNote(std::vector<float>& buf, const Voice& voice, const Note& note);

// Wraps everything past `length` round to the start, then cuts to length:
// the tails of a loop's last notes sound at its beginning.
void foldLoop(std::vector<float>& buf, int64_t length);

// Mono Ogg Vorbis at one quality; the stream serial comes from `path`, and the
// comment header holds nothing but the vendor string.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, const std::string& path);

// "C4", "F#3", "Bb2" to Hz (A4 = 440); negative when the word is no note.
double noteFrequency(const std::string& word);

bool parseWave(const std::string& word, Wave& wave);

} // namespace assetgen

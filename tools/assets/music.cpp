// Music: a small step sequencer to Ogg Vorbis.
//
//   music
//   output assets/music/theme.ogg
//   tempo 120                 (beats per minute)
//   steps 4                   (steps per beat)
//   beats 4                   (beats per bar)
//   loop                      (decodes to exactly its bars; the tails wrap to the start)
//   seed 1                    (the noise voice's generator)
//   arpeggio 0.04             (seconds per arpeggio note)
//   voice sq1 duty 0.25 volume 0.3 envelope 0.01 0.1 0.6 0.1 [lowpass 4000]
//   pattern verse
//   sq1 C4 - - - E4:v60 - . . G4:s - - - C5:a47 - - -
//   tri C2 - - - . . . . G2 - - - . . . .
//   order verse verse
//
// Voices: sq1 and sq2 (squares, selectable duty), tri (triangle), noise
// (drums; its clock runs at 8 x the note's frequency). Steps: a note, '-'
// holds the note before, '.' is a rest. After a note, ':' and effects: v60
// plays it at 60 % volume, s slides into it from the note before, a47 runs an
// arpeggio over 0, +4 and +7 semitones. In a loop, holds at the very start
// of the first pattern carry on the last note round the loop's end.
#include "generators.h"
#include "synth.h"

#include <cctype>
#include <cmath>
#include <map>

namespace assetgen {

namespace {

const char* const VOICES[4] = {"sq1", "sq2", "tri", "noise"};

struct Step {
  enum Kind { Rest, Hold, Play } kind = Rest;
  double frequency = 0;
  double volume = 1;
  bool slide = false;
  std::vector<int> arpeggio;
};

int voiceIndex(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == VOICES[i]) return i;
  return -1;
}

Step parseStep(const Reader& in, const std::string& token) {
  Step s;
  if (token == ".") return s;
  if (token == "-") {
    s.kind = Step::Hold;
    return s;
  }
  auto colon = token.find(':');
  s.kind = Step::Play;
  s.frequency = noteFrequency(token.substr(0, colon));
  if (s.frequency <= 0) in.fail("'" + token + "' is no note, hold (-) or rest (.)");
  if (colon == std::string::npos) return s;
  std::string fx = token.substr(colon + 1);
  size_t i = 0;
  while (i < fx.size()) {
    char c = fx[i++];
    size_t j = i;
    while (j < fx.size() && std::isdigit(static_cast<unsigned char>(fx[j])))
      ++j;
    std::string digits = fx.substr(i, j - i);
    if (c == 's' && digits.empty()) {
      s.slide = true;
    } else if (c == 'v' && !digits.empty()) {
      s.volume = in.integer(digits, 0, 100) / 100.0;
    } else if (c == 'a' && !digits.empty()) {
      s.arpeggio.push_back(0);
      for (char d : digits)
        s.arpeggio.push_back(d - '0');
    } else {
      in.fail("unknown effect in '" + token + "' (v<percent>, s, a<semitones>)");
    }
    i = j;
  }
  return s;
}

} // namespace

Outputs generateMusic(const Source& source) {
  Reader in(source);
  in.next(); // "music"
  std::string output;
  int outputLine = 0, steps = 4, beats = 4;
  double tempo = 0, arpeggioStep = 1.0 / 30;
  uint64_t seed = 1;
  bool loop = false;
  Voice voices[4];
  voices[0].wave = voices[1].wave = Wave::Square;
  voices[2].wave = Wave::Triangle;
  voices[3].wave = Wave::Noise;
  voices[3].sustain = 0;
  std::map<std::string, std::vector<std::vector<Step>>> patterns; // name -> per voice
  std::map<std::string, int> patternLines;
  std::string currentPattern;
  std::vector<std::pair<std::string, int>> order;

  while (auto words = in.next()) {
    const auto& w = *words;
    const std::string& key = w[0];
    if (key == "output") {
      output = in.outputPath(w);
      outputLine = in.line();
    } else if (key == "tempo") {
      in.expectWords(w, 2, 2);
      tempo = in.number(w[1], 10, 1000);
    } else if (key == "steps") {
      in.expectWords(w, 2, 2);
      steps = in.integer(w[1], 1, 64);
    } else if (key == "beats") {
      in.expectWords(w, 2, 2);
      beats = in.integer(w[1], 1, 64);
    } else if (key == "loop") {
      in.expectWords(w, 1, 1);
      loop = true;
    } else if (key == "seed") {
      in.expectWords(w, 2, 2);
      seed = uint64_t(in.integer(w[1], 0, 2147483647));
    } else if (key == "arpeggio") {
      in.expectWords(w, 2, 2);
      arpeggioStep = in.number(w[1], 0.001, 10);
    } else if (key == "voice") {
      if (w.size() < 2 || voiceIndex(w[1]) < 0) in.fail("voice sq1|sq2|tri|noise followed by its settings");
      Voice& v = voices[voiceIndex(w[1])];
      for (size_t i = 2; i < w.size();) {
        auto need = [&](size_t n) {
          if (i + n >= w.size()) in.fail("'" + w[i] + "' needs " + std::to_string(n) + " values");
        };
        if (w[i] == "duty") {
          need(1);
          if (v.wave != Wave::Square) in.fail("only sq1 and sq2 have a duty cycle");
          v.duty = in.number(w[i + 1], 0.01, 0.99);
          i += 2;
        } else if (w[i] == "volume") {
          need(1);
          v.volume = in.number(w[i + 1], 0, 1);
          i += 2;
        } else if (w[i] == "lowpass") {
          need(1);
          v.lowpass = in.number(w[i + 1], 1, 22050);
          i += 2;
        } else if (w[i] == "envelope") {
          need(4);
          v.attack = in.number(w[i + 1], 0, 60);
          v.decay = in.number(w[i + 2], 0, 60);
          v.sustain = in.number(w[i + 3], 0, 1);
          v.release = in.number(w[i + 4], 0, 60);
          i += 5;
        } else {
          in.fail("unknown voice setting '" + w[i] + "'");
        }
      }
    } else if (key == "pattern") {
      in.expectWords(w, 2, 2);
      if (patterns.count(w[1])) in.fail("pattern '" + w[1] + "' given twice");
      currentPattern = w[1];
      patterns[w[1]].resize(4);
      patternLines[w[1]] = in.line();
    } else if (voiceIndex(key) >= 0) {
      if (currentPattern.empty()) in.fail("a voice line belongs to a pattern");
      auto& track = patterns[currentPattern][voiceIndex(key)];
      for (size_t i = 1; i < w.size(); ++i)
        track.push_back(parseStep(in, w[i]));
    } else if (key == "order") {
      for (size_t i = 1; i < w.size(); ++i) {
        if (!patterns.count(w[i])) in.fail("no pattern named '" + w[i] + "'");
        order.push_back({w[i], in.line()});
      }
    } else {
      in.fail("unknown directive '" + key + "'");
    }
  }
  if (output.empty()) in.fail("no 'output'");
  if (tempo <= 0) in.fail("no 'tempo'");
  if (order.empty()) in.fail("no 'order'");

  // Each pattern's voices have one length; a voice left out rests.
  std::map<std::string, size_t> lengths;
  for (auto& [name, tracks] : patterns) {
    size_t len = 0;
    for (auto& t : tracks) {
      if (!t.empty() && len && t.size() != len)
        in.fail(patternLines[name], "the voices of pattern '" + name + "' differ in length");
      if (!t.empty()) len = t.size();
    }
    for (auto& t : tracks)
      if (t.empty()) t.resize(len);
    lengths[name] = len;
  }
  std::vector<Step> song[4];
  for (auto& [name, line] : order)
    for (int v = 0; v < 4; ++v)
      song[v].insert(song[v].end(), patterns[name][v].begin(), patterns[name][v].end());
  size_t totalSteps = song[0].size();
  if (totalSteps == 0) in.fail(order.back().second, "the order plays no steps");
  if (totalSteps % size_t(steps * beats))
    in.fail(order.back().second, "the order is " + std::to_string(totalSteps) + " steps, not whole bars of " +
                                     std::to_string(steps * beats));

  double stepSamples = SAMPLE_RATE * 60.0 / (tempo * steps);
  auto at = [&](size_t step) { return int64_t(std::llround(double(step) * stepSamples)); };
  // Rounded once, from the whole length.
  int64_t length = int64_t(std::llround(double(totalSteps) / steps * SAMPLE_RATE * 60.0 / tempo));

  std::vector<float> buf;
  int64_t end = length;
  for (int v = 0; v < 4; ++v) {
    const auto& track = song[v];
    size_t lead = 0; // holds before the first note
    while (lead < track.size() && track[lead].kind == Step::Hold)
      ++lead;
    double previous = 0;
    for (size_t i = 0; i < track.size(); ++i) {
      if (track[i].kind != Step::Play) continue;
      size_t j = i + 1;
      while (j < track.size() && track[j].kind == Step::Hold)
        ++j;
      const Step& s = track[i];
      Note n;
      n.start = at(i);
      n.gate = (j == track.size() && loop ? at(j) + at(lead) : at(j)) - n.start;
      n.frequency = v == 3 ? std::min(s.frequency * 8, double(SAMPLE_RATE)) : s.frequency;
      n.volume = s.volume;
      n.arpeggio = s.arpeggio;
      n.arpeggioStep = arpeggioStep;
      if (s.slide && previous > 0) {
        n.glideFrom = v == 3 ? std::min(previous * 8, double(SAMPLE_RATE)) : previous;
        n.glideTime = stepSamples / SAMPLE_RATE;
      }
      n.noiseSeed = seed * 1000003 + uint64_t(v) * 65537 + i;
      renderNote(buf, voices[v], n);
      end = std::max(end, n.start + noteLength(voices[v], n));
      previous = s.frequency;
      i = j - 1;
    }
  }
  if (loop)
    foldLoop(buf, length);
  else
    buf.resize(size_t(end), 0.0f);
  return {{output, outputLine, encodeVorbis(buf, output), Output::Role::File, {}}};
}

} // namespace assetgen

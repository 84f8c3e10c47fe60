// Sounds: layered or sequenced synth segments to Ogg Vorbis.
//
//   sound
//   output assets/sounds/passo{nn}.ogg   ({nn}: 01, 02...; {n}: 1, 2...)
//   duration 0.2                         (seconds, exact)
//   seed 7
//   variants 4 pitch 0.08 length 0.1     (count; spread of pitch and length, as fractions)
//   loop                                 (seamless: the tails wrap round to the start)
//   segment                              (then its settings, each optional)
//     wave square 0.25                   (square with its duty, triangle, saw, sine, noise)
//     start 0.02                         (seconds from the sound's start)
//     length 0.1                         (seconds until the release)
//     pitch 441                          (Hz, or a note such as C5; noise: the clock rate)
//     slide -24                          (semitones per second)
//     vibrato 6 0.3                      (rate in Hz, depth in semitones)
//     envelope 0.005 0.05 0.6 0.08       (attack, decay, sustain level, release)
//     volume 0.8
//     lowpass 3000                       (one-pole, cut-off in Hz)
#include "generators.h"
#include "rng.h"
#include "synth.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

struct Segment {
  Voice voice;
  Note note;
  double start = 0, length = 0.1;
};

std::string variantName(const std::string& pattern, int number) {
  std::string out = pattern;
  char two[16];
  std::snprintf(two, sizeof two, "%02d", number);
  if (auto p = out.find("{nn}"); p != std::string::npos)
    out.replace(p, 4, two);
  else if (auto q = out.find("{n}"); q != std::string::npos)
    out.replace(q, 3, std::to_string(number));
  return out;
}

} // namespace

Outputs generateSound(const Source& source) {
  Reader in(source);
  in.next(); // "sound"
  std::string output;
  int outputLine = 0, variants = 1;
  double duration = -1, pitchSpread = 0, lengthSpread = 0;
  uint64_t seed = 1;
  bool loop = false;
  std::vector<Segment> segments;
  auto current = [&]() -> Segment& {
    if (segments.empty()) in.fail("'segment' must come before its settings");
    return segments.back();
  };
  while (auto words = in.next()) {
    const auto& w = *words;
    const std::string& key = w[0];
    if (key == "output") {
      in.expectWords(w, 2, 2);
      if (auto bad = checkOutputPath(variantName(w[1], 1)); !bad.empty()) in.fail(bad);
      output = w[1];
      outputLine = in.line();
    } else if (key == "duration") {
      in.expectWords(w, 2, 2);
      duration = in.number(w[1], 0.001, 600);
    } else if (key == "seed") {
      in.expectWords(w, 2, 2);
      seed = uint64_t(in.integer(w[1], 0, 2147483647));
    } else if (key == "variants") {
      if (w.size() != 2 && w.size() != 4 && w.size() != 6) in.fail("variants N [pitch F] [length F]");
      variants = in.integer(w[1], 1, 99);
      for (size_t i = 2; i + 1 < w.size(); i += 2) {
        if (w[i] == "pitch")
          pitchSpread = in.number(w[i + 1], 0, 0.9);
        else if (w[i] == "length")
          lengthSpread = in.number(w[i + 1], 0, 0.9);
        else
          in.fail("unknown spread '" + w[i] + "'");
      }
    } else if (key == "loop") {
      in.expectWords(w, 1, 1);
      loop = true;
    } else if (key == "segment") {
      in.expectWords(w, 1, 1);
      segments.emplace_back();
    } else if (key == "wave") {
      in.expectWords(w, 2, 3);
      Segment& s = current();
      if (!parseWave(w[1], s.voice.wave)) in.fail("unknown wave '" + w[1] + "'");
      if (w.size() == 3) {
        if (s.voice.wave != Wave::Square) in.fail("only a square has a duty cycle");
        s.voice.duty = in.number(w[2], 0.01, 0.99);
      }
    } else if (key == "start") {
      in.expectWords(w, 2, 2);
      current().start = in.number(w[1], 0, 600);
    } else if (key == "length") {
      in.expectWords(w, 2, 2);
      current().length = in.number(w[1], 0, 600);
    } else if (key == "pitch") {
      in.expectWords(w, 2, 2);
      double f = noteFrequency(w[1]);
      current().note.frequency = f > 0 ? f : in.number(w[1], 1, 44100);
    } else if (key == "slide") {
      in.expectWords(w, 2, 2);
      current().note.slide = in.number(w[1], -1000, 1000);
    } else if (key == "vibrato") {
      in.expectWords(w, 3, 3);
      current().note.vibratoRate = in.number(w[1], 0, 100);
      current().note.vibratoDepth = in.number(w[2], 0, 24);
    } else if (key == "envelope") {
      in.expectWords(w, 5, 5);
      Voice& v = current().voice;
      v.attack = in.number(w[1], 0, 60);
      v.decay = in.number(w[2], 0, 60);
      v.sustain = in.number(w[3], 0, 1);
      v.release = in.number(w[4], 0, 60);
    } else if (key == "volume") {
      in.expectWords(w, 2, 2);
      current().voice.volume = in.number(w[1], 0, 1);
    } else if (key == "lowpass") {
      in.expectWords(w, 2, 2);
      current().voice.lowpass = in.number(w[1], 1, 22050);
    } else {
      in.fail("unknown directive '" + key + "'");
    }
  }
  if (output.empty()) in.fail("no 'output'");
  if (duration <= 0) in.fail("no 'duration'");
  if (segments.empty()) in.fail("no 'segment'");
  bool numbered = output.find("{n}") != std::string::npos || output.find("{nn}") != std::string::npos;
  if (variants > 1 && !numbered) in.fail(outputLine, "several variants need {n} or {nn} in the output name");
  if (loop && lengthSpread > 0) in.fail("a loop has an exact length: no length spread");

  Outputs outs;
  for (int k = 0; k < variants; ++k) {
    Rng spread(seed * 7919 + uint64_t(k));
    double pitchFactor = 1.0 + pitchSpread * spread.signedUnit();
    double lengthFactor = 1.0 + lengthSpread * spread.signedUnit();
    int64_t total = int64_t(std::llround(duration * lengthFactor * SAMPLE_RATE));
    std::vector<float> buf;
    for (size_t i = 0; i < segments.size(); ++i) {
      Segment s = segments[i];
      s.note.start = int64_t(std::llround(s.start * lengthFactor * SAMPLE_RATE));
      s.note.gate = int64_t(std::llround(s.length * lengthFactor * SAMPLE_RATE));
      s.note.frequency *= pitchFactor;
      s.note.noiseSeed = seed * 1000003 + uint64_t(k) * 101 + i;
      renderNote(buf, s.voice, s.note);
    }
    if (loop) foldLoop(buf, total);
    buf.resize(size_t(total), 0.0f);
    std::string path = numbered ? variantName(output, k + 1) : output;
    outs.push_back({path, outputLine, encodeVorbis(buf, path), Output::Role::File, {}});
  }
  return outs;
}

} // namespace assetgen

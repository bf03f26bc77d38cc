#include "game/art/sounds/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace island::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A sine table with linear interpolation: the music alone is millions of samples, and a
// table read is several times cheaper than std::sin while being far below audible error.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

const std::array<float, kTableSize + 1>& SineTable() {
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
    return t;
  }();
  return table;
}

// sin(2 pi phase) for phase in [0, 1] (rounding can give exactly 1).
inline float Sine(const float* table, double phase) {
  const double x = phase * kTableSize;
  const int i = std::min(static_cast<int>(x), kTableSize - 1);
  const float f = static_cast<float>(x - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// One sample of a wave at `phase`, band-limited by summing a few odd or all harmonics.
inline float WaveAt(const float* table, Wave wave, double phase) {
  auto h = [&](int k) {
    double p = phase * k;
    p -= static_cast<int>(p);  // phase is never negative
    return Sine(table, p);
  };
  switch (wave) {
    case Wave::Sine:
      return Sine(table, phase);
    case Wave::Triangle:
      // Drawn directly: its harmonics fall off so fast (1/n^2) that those past the audible
      // range are far too weak to alias, and it is the music's main voice.
      return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Square:
      return 0.9f * (h(1) + h(3) / 3.0f + h(5) / 5.0f + h(7) / 7.0f) * 0.8f;
    case Wave::Saw:
      return 0.6f * (h(1) + h(2) / 2.0f + h(3) / 3.0f + h(4) / 4.0f + h(5) / 5.0f);
  }
  return 0.0f;
}

// The envelope at time t (seconds into the note).
inline float Envelope(double t, double length, float attack, float decay, float sustain,
                      float release) {
  if (t < 0.0 || t >= length) return 0.0f;
  float level;
  if (t < attack) {
    level = static_cast<float>(t / attack);
  } else if (decay > 0.0f) {
    const float e = static_cast<float>(std::exp(-(t - attack) / decay));
    level = sustain + (1.0f - sustain) * e;
  } else {
    level = 1.0f;
  }
  const double untilEnd = length - t;
  if (release > 0.0f && untilEnd < release) level *= static_cast<float>(untilEnd / release);
  return level;
}

// Samples per step of the envelopes and glides (a third of a millisecond).
constexpr int kBlock = 16;

// A phase in [0, 1) moved on by `step` (less than 1).
inline double Advance01(double phase, double step) {
  phase += step;
  return phase >= 1.0 ? phase - 1.0 : phase;
}

// Walks the output from a start index; with `wrap` it runs round from the end to the start,
// otherwise samples outside the buffer are dropped.
class Cursor {
 public:
  Cursor(std::vector<float>& out, long long first, bool wrap)
      : data_(out.data()), size_(static_cast<long long>(out.size())), wrap_(wrap) {
    i_ = first;
    if (wrap_ && size_ > 0) i_ = ((first % size_) + size_) % size_;
  }
  float* Get() const { return i_ >= 0 && i_ < size_ ? data_ + i_ : nullptr; }
  void Next() {
    if (++i_ == size_ && wrap_) i_ = 0;
  }

 private:
  float* data_;
  long long size_;
  bool wrap_;
  long long i_;
};

}  // namespace

float Midi(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

std::vector<float> Silence(double seconds) {
  return std::vector<float>(static_cast<size_t>(std::max(seconds, 0.0) * kRate + 0.5), 0.0f);
}

void AddNote(std::vector<float>& out, const Note& note, bool wrap) {
  const float* table = SineTable().data();
  const long long count = std::llround(note.length * kRate);
  Cursor at(out, std::llround(note.start * kRate), wrap);
  double phase = 0.0, partialPhase = 0.0, vibratoPhase = 0.0;
  const bool glides = note.freqEnd > 0.0f && note.glide > 0.0f;
  const double ratio = glides ? std::log(static_cast<double>(note.freqEnd) / note.freq) : 0.0;
  const bool hasPartial = note.partial > 0.0f;
  const float partialDecay = note.partialDecay > 0.0f ? note.partialDecay : note.decay;
  const double vibratoStep = static_cast<double>(note.vibratoHz) / kRate;
  for (long long block = 0; block < count; block += kBlock) {
    // The envelope and the glide change slowly: computed once a block, the envelope
    // interpolated across it.
    const double t0 = static_cast<double>(block) / kRate;
    const double t1 = static_cast<double>(block + kBlock) / kRate;
    const float env0 =
        Envelope(t0, note.length, note.attack, note.decay, note.sustain, note.release);
    const float env1 =
        Envelope(t1, note.length, note.attack, note.decay, note.sustain, note.release);
    float pEnv0 = 0.0f, pEnv1 = 0.0f;
    if (hasPartial) {
      pEnv0 = Envelope(t0, note.length, note.attack, partialDecay, 0.0f, note.release);
      pEnv1 = Envelope(t1, note.length, note.attack, partialDecay, 0.0f, note.release);
    }
    double freq = note.freq;
    if (glides) freq *= std::exp(ratio * std::min(t0 / note.glide, 1.0));
    // Vibrato is slow too (a few hertz at most): one value a block is smooth.
    if (note.vibratoDepth > 0.0f) {
      freq *= 1.0 + note.vibratoDepth * Sine(table, vibratoPhase);
      vibratoPhase += vibratoStep * kBlock;
      vibratoPhase -= static_cast<int>(vibratoPhase);
    }
    const double step = freq / kRate;
    const int n = static_cast<int>(std::min<long long>(kBlock, count - block));
    for (int k = 0; k < n; ++k, at.Next()) {
      const float f = static_cast<float>(k) / kBlock;
      const double inc = step;
      float v = WaveAt(table, note.wave, phase) * (env0 + (env1 - env0) * f);
      phase = Advance01(phase, inc);
      if (hasPartial) {
        v += note.partialGain * Sine(table, partialPhase) * (pEnv0 + (pEnv1 - pEnv0) * f);
        partialPhase = Advance01(partialPhase, inc * note.partial);
      }
      if (float* o = at.Get()) *o += v * note.gain;
    }
  }
}

void AddNoise(std::vector<float>& out, const NoiseBurst& b, bool wrap) {
  const long long count = std::llround(b.length * kRate);
  Cursor at(out, std::llround(b.start * kRate), wrap);
  uint32_t state = b.seed ? b.seed : 1;
  float low = 0.0f, highIn = 0.0f, highOut = 0.0f;
  const float hpCoef = std::exp(-static_cast<float>(kTwoPi) * b.highpassHz / kRate);
  for (long long block = 0; block < count; block += kBlock) {
    const double t0 = static_cast<double>(block) / kRate;
    float cutoff = b.lowpassHz;
    if (b.lowpassEndHz > 0.0f)
      cutoff =
          b.lowpassHz * std::pow(b.lowpassEndHz / b.lowpassHz, static_cast<float>(t0 / b.length));
    const float a = 1.0f - std::exp(-static_cast<float>(kTwoPi) * cutoff / kRate);
    const float env0 = Envelope(t0, b.length, b.attack, b.decay, 0.0f, b.release);
    const float env1 = Envelope(static_cast<double>(block + kBlock) / kRate, b.length, b.attack,
                                b.decay, 0.0f, b.release);
    const int n = static_cast<int>(std::min<long long>(kBlock, count - block));
    for (int k = 0; k < n; ++k, at.Next()) {
      // xorshift32: cheap, repeatable white noise.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
      low += a * (white - low);
      // One-pole high-pass: removes the rumble under the burst.
      highOut = hpCoef * (highOut + low - highIn);
      highIn = low;
      const float env = env0 + (env1 - env0) * (static_cast<float>(k) / kBlock);
      if (float* o = at.Get()) *o += highOut * env * b.gain;
    }
  }
}

void AddBuffer(std::vector<float>& out, const std::vector<float>& part, double start, bool wrap) {
  Cursor at(out, std::llround(start * kRate), wrap);
  for (float v : part) {
    if (float* o = at.Get()) *o += v;
    at.Next();
  }
}

void Normalize(std::vector<float>& out, float peak) {
  float m = 0.0f;
  for (float v : out) m = std::max(m, std::fabs(v));
  if (m <= 0.0f) return;
  const float k = peak / m;
  for (float& v : out) v *= k;
}

void FadeEdges(std::vector<float>& out, float inSeconds, float outSeconds) {
  const size_t in = std::min(out.size(), static_cast<size_t>(inSeconds * kRate));
  const size_t fadeOut = std::min(out.size(), static_cast<size_t>(outSeconds * kRate));
  for (size_t i = 0; i < in; ++i) out[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < fadeOut; ++i)
    out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
}

}  // namespace island::synth

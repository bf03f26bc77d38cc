#pragma once

#include <cstdint>
#include <vector>

namespace island::synth {

/// Sample frames per second of everything rendered here (the mixer's rate).
inline constexpr int kRate = 48000;

/// Oscillator shapes. The square and the saw are band-limited to a few partials, so they
/// sound soft rather than buzzy and never alias.
enum class Wave { Sine, Triangle, Square, Saw };

/// One note: a pitch (gliding exponentially from `freq` to `freqEnd` over `glide` seconds), a
/// wave, and an envelope: a linear attack, an exponential decay toward `sustain`, and a linear
/// release that reaches exactly zero at the note's end, so no note ever clicks.
struct Note {
  double start = 0.0;    ///< Seconds into the buffer.
  double length = 0.2;   ///< Seconds, release included.
  float freq = 440.0f;   ///< Hz at the start.
  float freqEnd = 0.0f;  ///< Hz after the glide; 0 = no glide.
  float glide = 0.05f;   ///< Seconds the glide takes.
  Wave wave = Wave::Sine;
  float gain = 0.5f;      ///< Peak amplitude.
  float attack = 0.005f;  ///< Seconds.
  float decay = 0.0f;     ///< Time constant of the decay, seconds; 0 = none (held at 1).
  float sustain = 0.0f;   ///< Level the decay falls toward, 0..1.
  float release = 0.02f;  ///< Seconds of the final fade.
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;  ///< Fraction of the frequency (0.01 = 1%).
  float partial = 0.0f;       ///< Ratio of an extra sine partial (a bell's 2.76); 0 = none.
  float partialGain = 0.0f;   ///< Its level relative to the note.
  float partialDecay = 0.0f;  ///< Its own decay time constant; 0 = the note's.
};

/// Adds `note` into `out` (mono). With `wrap`, what runs past the end continues at the start:
/// a buffer rendered that way loops without a seam.
void AddNote(std::vector<float>& out, const Note& note, bool wrap = false);

/// Filtered noise with the same envelope shape as a note: white noise through a low-pass and
/// a high-pass (one pole each), the low-pass cut-off gliding from `lowpassHz` to
/// `lowpassEndHz`.
struct NoiseBurst {
  double start = 0.0;
  double length = 0.1;
  float gain = 0.3f;
  float attack = 0.002f;
  float decay = 0.03f;
  float release = 0.01f;
  float lowpassHz = 4000.0f;
  float lowpassEndHz = 0.0f;  ///< 0 = no glide.
  float highpassHz = 100.0f;
  uint32_t seed = 1;
};
void AddNoise(std::vector<float>& out, const NoiseBurst& burst, bool wrap = false);

/// Adds `part` into `out` from `start` seconds on (wrapping round the end with `wrap`).
void AddBuffer(std::vector<float>& out, const std::vector<float>& part, double start,
               bool wrap = false);

/// Scales `out` so its largest magnitude is `peak` (nothing for silence).
void Normalize(std::vector<float>& out, float peak);
/// Linear fades at both ends (seconds), for a one-shot clip.
void FadeEdges(std::vector<float>& out, float inSeconds, float outSeconds);
/// A buffer of `seconds` of silence.
std::vector<float> Silence(double seconds);

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float Midi(int note);

}  // namespace island::synth

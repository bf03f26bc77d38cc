#include "game/art/sounds/GameSounds.h"

#include <array>
#include <cmath>
#include <future>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "game/art/sounds/Synth.h"

namespace island {
namespace {

using synth::NoiseBurst;
using synth::Note;
using synth::Wave;

// One sound as data: how long it is, the level it is normalised to, and the notes and noise
// bursts laid into it (in this order; each keeps its own start time). A loop's notes run on
// round its end into its start, so it repeats without a seam.
struct Effect {
  const char* name;
  double seconds;
  float peak;
  std::vector<Note> notes;
  std::vector<NoiseBurst> noise;
  bool loop = false;
};

// clang-format off
std::vector<Effect> Effects() {
  using synth::Midi;
  const Wave Tri = Wave::Triangle, Sq = Wave::Square, Saw = Wave::Saw;
  return {
    // A soft, round pop: a sine that drops quickly in pitch, with a breath of noise on top.
    {"coconut_pop", 0.14, 0.6f,
     {{.length = 0.14, .freq = 720, .freqEnd = 260, .glide = 0.06f, .gain = 0.8f,
       .attack = 0.002f, .decay = 0.035f, .release = 0.03f}},
     {{.length = 0.03, .gain = 0.25f, .decay = 0.008f, .lowpassHz = 3000, .highpassHz = 400,
       .seed = 7}}},
    // A hollow wooden knock: low sine thump plus a band of noise around 900 Hz.
    {"coconut_drop", 0.2, 0.7f,
     {{.length = 0.2, .freq = 210, .freqEnd = 140, .glide = 0.08f, .gain = 0.9f,
       .attack = 0.001f, .decay = 0.05f, .release = 0.05f,
       .partial = 2.3f, .partialGain = 0.35f, .partialDecay = 0.02f}},
     {{.length = 0.05, .gain = 0.5f, .decay = 0.012f, .lowpassHz = 1400, .highpassHz = 600,
       .seed = 11}}},
    // Two soft falling notes, E5 then B4: the arms are full. Round sines with a touch of the
    // octave, so nothing rings above 1.5 kHz.
    {"stack_full", 0.42, 0.65f,
     {{.start = 0.00, .length = 0.26, .freq = Midi(76), .gain = 0.6f, .attack = 0.006f,
       .decay = 0.09f, .release = 0.08f, .partial = 2, .partialGain = 0.2f,
       .partialDecay = 0.03f},
      {.start = 0.13, .length = 0.28, .freq = Midi(71), .gain = 0.6f, .attack = 0.006f,
       .decay = 0.1f, .release = 0.1f, .partial = 2, .partialGain = 0.2f,
       .partialDecay = 0.03f}}, {}},
    // The coin: a bright two-step chime (B5 then E6), bell partials, quick to fade so a run
    // of nuggets stays light.
    {"coin", 0.4, 0.65f,
     {{.start = 0.00, .length = 0.09, .freq = Midi(83), .wave = Sq, .gain = 0.35f,
       .attack = 0.001f, .decay = 0.05f, .release = 0.02f,
       .partial = 2, .partialGain = 0.3f, .partialDecay = 0.04f},
      {.start = 0.07, .length = 0.33, .freq = Midi(88), .wave = Sq, .gain = 0.35f,
       .attack = 0.001f, .decay = 0.12f, .release = 0.1f,
       .partial = 2, .partialGain = 0.3f, .partialDecay = 0.04f}}, {}},
    // Gold paid into a spot: a short metallic clink.
    {"spot_pay", 0.16, 0.65f,
     {{.length = 0.16, .freq = 1480, .gain = 0.5f, .attack = 0.001f, .decay = 0.04f,
       .release = 0.05f, .partial = 2.76f, .partialGain = 0.4f, .partialDecay = 0.02f}}, {}},
    // A purchase: a brassy fanfare, two pick-up G4s into a held C major chord over a low C,
    // with a sparkle of bells on top.
    {"fanfare", 1.2, 0.85f,
     {{.start = 0.00, .length = 0.11, .freq = Midi(67), .wave = Saw, .gain = 0.35f,
       .attack = 0.008f, .decay = 0.06f, .sustain = 0.4f, .release = 0.03f},
      {.start = 0.13, .length = 0.11, .freq = Midi(67), .wave = Saw, .gain = 0.35f,
       .attack = 0.008f, .decay = 0.06f, .sustain = 0.4f, .release = 0.03f},
      {.start = 0.26, .length = 0.92, .freq = Midi(72), .wave = Saw, .gain = 0.3f,
       .attack = 0.012f, .decay = 0.4f, .sustain = 0.45f, .release = 0.35f,
       .vibratoHz = 5.5f, .vibratoDepth = 0.005f},
      {.start = 0.26, .length = 0.92, .freq = Midi(76), .wave = Saw, .gain = 0.25f,
       .attack = 0.012f, .decay = 0.4f, .sustain = 0.45f, .release = 0.35f,
       .vibratoHz = 5.2f, .vibratoDepth = 0.005f},
      {.start = 0.26, .length = 0.92, .freq = Midi(79), .wave = Saw, .gain = 0.25f,
       .attack = 0.012f, .decay = 0.4f, .sustain = 0.45f, .release = 0.35f,
       .vibratoHz = 5.8f, .vibratoDepth = 0.005f},
      {.start = 0.26, .length = 0.92, .freq = Midi(48), .wave = Tri, .gain = 0.35f,
       .attack = 0.01f, .decay = 0.5f, .sustain = 0.4f, .release = 0.35f},
      {.start = 0.30, .length = 0.4, .freq = Midi(96), .gain = 0.1f, .attack = 0.001f,
       .decay = 0.08f, .release = 0.1f, .partial = 2.76f, .partialGain = 0.3f},
      {.start = 0.36, .length = 0.4, .freq = Midi(100), .gain = 0.1f, .attack = 0.001f,
       .decay = 0.08f, .release = 0.1f, .partial = 2.76f, .partialGain = 0.3f},
      {.start = 0.42, .length = 0.4, .freq = Midi(103), .gain = 0.1f, .attack = 0.001f,
       .decay = 0.08f, .release = 0.1f, .partial = 2.76f, .partialGain = 0.3f}}, {}},
    // An upgrade bought: three rising bell tones, G5 C6 E6, each ringing to the end.
    {"upgrade", 0.75, 0.8f,
     {{.start = 0.00, .length = 0.75, .freq = Midi(79), .gain = 0.45f, .attack = 0.002f,
       .decay = 0.18f, .release = 0.2f, .partial = 2.76f, .partialGain = 0.25f,
       .partialDecay = 0.06f},
      {.start = 0.07, .length = 0.68, .freq = Midi(84), .gain = 0.45f, .attack = 0.002f,
       .decay = 0.18f, .release = 0.2f, .partial = 2.76f, .partialGain = 0.25f,
       .partialDecay = 0.06f},
      {.start = 0.14, .length = 0.61, .freq = Midi(88), .gain = 0.45f, .attack = 0.002f,
       .decay = 0.18f, .release = 0.2f, .partial = 2.76f, .partialGain = 0.25f,
       .partialDecay = 0.06f}}, {}},
    // A panel sliding open: a soft rising swoosh of filtered noise under a faint sine lift.
    {"panel_open", 0.24, 0.55f,
     {{.length = 0.2, .freq = 520, .freqEnd = 780, .glide = 0.2f, .gain = 0.12f,
       .attack = 0.05f, .release = 0.1f}},
     {{.length = 0.24, .gain = 0.6f, .attack = 0.08f, .decay = 0, .release = 0.12f,
       .lowpassHz = 500, .lowpassEndHz = 3500, .highpassHz = 250, .seed = 23}}},
    // A button tap: a tiny, dry click with a pitched body.
    {"tap", 0.06, 0.55f,
     {{.length = 0.06, .freq = 1100, .freqEnd = 800, .glide = 0.02f, .gain = 0.7f,
       .attack = 0.0005f, .decay = 0.012f, .release = 0.02f}}, {}},
    // A helper hired: a cheerful "hey-ho", two triangle notes scooping up to E5 and A5.
    {"helper_hired", 0.62, 0.8f,
     {{.start = 0.00, .length = 0.18, .freq = Midi(74), .freqEnd = Midi(76), .glide = 0.04f,
       .wave = Tri, .gain = 0.5f, .attack = 0.01f, .decay = 0.2f, .sustain = 0.3f,
       .release = 0.05f, .vibratoHz = 6, .vibratoDepth = 0.008f},
      {.start = 0.15, .length = 0.47, .freq = Midi(79), .freqEnd = Midi(81), .glide = 0.04f,
       .wave = Tri, .gain = 0.5f, .attack = 0.01f, .decay = 0.2f, .sustain = 0.3f,
       .release = 0.2f, .vibratoHz = 6, .vibratoDepth = 0.008f}}, {}},
    // A bare foot on dry sand: a soft, dark crunch over a faint thump.
    {"footstep", 0.1, 0.6f,
     {{.length = 0.06, .freq = 120, .freqEnd = 70, .glide = 0.04f, .gain = 0.35f,
       .attack = 0.002f, .decay = 0.015f, .release = 0.02f}},
     {{.length = 0.09, .gain = 0.9f, .attack = 0.004f, .decay = 0.022f, .release = 0.03f,
       .lowpassHz = 2200, .lowpassEndHz = 700, .highpassHz = 200, .seed = 53}}},
    // The surf, looping: four slow waves of dark noise that brighten as they break, each
    // followed by the fizz of its foam; twelve seconds, unevenly spaced, so it never ticks.
    {"surf", 12.0, 0.6f, {},
     {{.start = 0.0, .length = 5.5, .gain = 0.9f, .attack = 2.2f, .decay = 0, .release = 3.0f,
       .lowpassHz = 240, .lowpassEndHz = 700, .highpassHz = 90, .seed = 31},
      {.start = 3.4, .length = 5.5, .gain = 0.8f, .attack = 2.0f, .decay = 0, .release = 3.2f,
       .lowpassHz = 220, .lowpassEndHz = 650, .highpassHz = 90, .seed = 32},
      {.start = 6.9, .length = 5.5, .gain = 0.9f, .attack = 2.4f, .decay = 0, .release = 2.8f,
       .lowpassHz = 260, .lowpassEndHz = 750, .highpassHz = 90, .seed = 33},
      {.start = 9.2, .length = 5.5, .gain = 0.7f, .attack = 1.8f, .decay = 0, .release = 3.0f,
       .lowpassHz = 210, .lowpassEndHz = 600, .highpassHz = 90, .seed = 34},
      {.start = 2.0, .length = 2.8, .gain = 0.12f, .attack = 0.25f, .decay = 0, .release = 2.2f,
       .lowpassHz = 4000, .lowpassEndHz = 2000, .highpassHz = 1500, .seed = 41},
      {.start = 5.5, .length = 2.8, .gain = 0.1f, .attack = 0.3f, .decay = 0, .release = 2.2f,
       .lowpassHz = 4000, .lowpassEndHz = 2000, .highpassHz = 1500, .seed = 42},
      {.start = 9.0, .length = 2.8, .gain = 0.12f, .attack = 0.25f, .decay = 0, .release = 2.2f,
       .lowpassHz = 4000, .lowpassEndHz = 2000, .highpassHz = 1500, .seed = 43},
      {.start = 11.3, .length = 2.8, .gain = 0.09f, .attack = 0.3f, .decay = 0, .release = 2.2f,
       .lowpassHz = 4000, .lowpassEndHz = 2000, .highpassHz = 1500, .seed = 44}}, true},
    // A key of the on-screen keyboard: a short, light tick.
    {"key_click", 0.04, 0.6f,
     {{.length = 0.03, .freq = 1900, .freqEnd = 1500, .glide = 0.01f, .gain = 0.4f,
       .attack = 0.0005f, .decay = 0.006f, .release = 0.01f}},
     {{.length = 0.02, .gain = 0.5f, .attack = 0.0005f, .decay = 0.004f, .release = 0.005f,
       .lowpassHz = 8000, .highpassHz = 2500, .seed = 61}}},
    // A right answer: two bright bell notes a fifth apart.
    {"answer_right", 0.5, 0.8f,
     {{.start = 0.00, .length = 0.2, .freq = Midi(84), .gain = 0.5f, .attack = 0.002f,
       .decay = 0.08f, .release = 0.05f, .partial = 2.76f, .partialGain = 0.25f,
       .partialDecay = 0.04f},
      {.start = 0.08, .length = 0.42, .freq = Midi(91), .gain = 0.5f, .attack = 0.002f,
       .decay = 0.15f, .release = 0.15f, .partial = 2.76f, .partialGain = 0.25f,
       .partialDecay = 0.05f}}, {}},
    // A rare answer: a quick run up C major to a ringing top C.
    {"answer_rare", 0.8, 0.85f,
     {{.start = 0.00, .length = 0.15, .freq = Midi(84), .gain = 0.45f, .attack = 0.002f,
       .decay = 0.06f, .release = 0.04f, .partial = 2.76f, .partialGain = 0.25f},
      {.start = 0.06, .length = 0.15, .freq = Midi(88), .gain = 0.45f, .attack = 0.002f,
       .decay = 0.06f, .release = 0.04f, .partial = 2.76f, .partialGain = 0.25f},
      {.start = 0.12, .length = 0.15, .freq = Midi(91), .gain = 0.45f, .attack = 0.002f,
       .decay = 0.06f, .release = 0.04f, .partial = 2.76f, .partialGain = 0.25f},
      {.start = 0.18, .length = 0.62, .freq = Midi(96), .gain = 0.5f, .attack = 0.002f,
       .decay = 0.25f, .release = 0.25f, .vibratoHz = 6, .vibratoDepth = 0.004f,
       .partial = 2.76f, .partialGain = 0.2f, .partialDecay = 0.08f}}, {}},
    // A wrong or repeated answer: a soft, low "uh-uh" falling a third.
    {"answer_wrong", 0.36, 0.7f,
     {{.start = 0.00, .length = 0.14, .freq = Midi(57), .wave = Tri, .gain = 0.5f,
       .attack = 0.01f, .decay = 0.08f, .sustain = 0.3f, .release = 0.04f},
      {.start = 0.15, .length = 0.21, .freq = Midi(53), .wave = Tri, .gain = 0.5f,
       .attack = 0.01f, .decay = 0.1f, .sustain = 0.3f, .release = 0.08f}}, {}},
    // A second of the round's last five: a dry wood-block tick.
    {"tick", 0.08, 0.7f,
     {{.length = 0.07, .freq = 1250, .freqEnd = 1100, .glide = 0.02f, .gain = 0.6f,
       .attack = 0.0005f, .decay = 0.012f, .release = 0.03f, .partial = 2.4f,
       .partialGain = 0.3f, .partialDecay = 0.006f}},
     {{.length = 0.015, .gain = 0.3f, .attack = 0.0005f, .decay = 0.003f, .release = 0.005f,
       .lowpassHz = 6000, .highpassHz = 1500, .seed = 71}}},
    // The round won: C major climbing to a held chord.
    {"round_won", 1.2, 0.85f,
     {{.start = 0.00, .length = 0.16, .freq = Midi(72), .wave = Sq, .gain = 0.35f,
       .attack = 0.006f, .decay = 0.08f, .release = 0.04f},
      {.start = 0.1, .length = 0.16, .freq = Midi(76), .wave = Sq, .gain = 0.35f,
       .attack = 0.006f, .decay = 0.08f, .release = 0.04f},
      {.start = 0.2, .length = 0.16, .freq = Midi(79), .wave = Sq, .gain = 0.35f,
       .attack = 0.006f, .decay = 0.08f, .release = 0.04f},
      {.start = 0.3, .length = 0.9, .freq = Midi(84), .wave = Sq, .gain = 0.35f,
       .attack = 0.006f, .decay = 0.35f, .sustain = 0.4f, .release = 0.35f,
       .vibratoHz = 5.5f, .vibratoDepth = 0.006f},
      {.start = 0.3, .length = 0.9, .freq = Midi(76), .wave = Tri, .gain = 0.3f,
       .attack = 0.006f, .decay = 0.35f, .sustain = 0.4f, .release = 0.35f},
      {.start = 0.3, .length = 0.9, .freq = Midi(60), .wave = Tri, .gain = 0.3f,
       .attack = 0.006f, .decay = 0.35f, .sustain = 0.4f, .release = 0.35f}}, {}},
    // The round lost: a gentle fall G5 E5 C5, kindly resolved.
    {"round_over", 1.0, 0.8f,
     {{.start = 0.00, .length = 0.25, .freq = Midi(79), .wave = Tri, .gain = 0.45f,
       .attack = 0.01f, .decay = 0.12f, .sustain = 0.3f, .release = 0.06f},
      {.start = 0.22, .length = 0.25, .freq = Midi(76), .wave = Tri, .gain = 0.45f,
       .attack = 0.01f, .decay = 0.12f, .sustain = 0.3f, .release = 0.06f},
      {.start = 0.44, .length = 0.56, .freq = Midi(72), .wave = Tri, .gain = 0.45f,
       .attack = 0.01f, .decay = 0.25f, .sustain = 0.3f, .release = 0.25f},
      {.start = 0.44, .length = 0.56, .freq = Midi(60), .gain = 0.3f, .attack = 0.01f,
       .decay = 0.25f, .sustain = 0.3f, .release = 0.25f}}, {}},
  };
}
// clang-format on

std::shared_ptr<const engine::AudioClip> RenderEffect(const Effect& effect) {
  std::vector<float> s = synth::Silence(effect.seconds);
  for (const Note& n : effect.notes) synth::AddNote(s, n, effect.loop);
  for (const NoiseBurst& b : effect.noise) synth::AddNoise(s, b, effect.loop);
  synth::Normalize(s, effect.peak);
  if (!effect.loop) synth::FadeEdges(s, 0.001f, 0.004f);
  return std::make_shared<engine::AudioClip>(effect.name, 1, std::move(s));
}

// --- Music -----------------------------------------------------------------------------------

constexpr double kBeat = 60.0 / 80.0;  // 80 beats a minute: unhurried
constexpr int kBars = 12;              // 4 beats each: 36 seconds
constexpr double kBar = 4 * kBeat;

// C major, I - vi - IV - V, three times around; roots as MIDI notes.
constexpr std::array<int, 4> kRoots{48, 45, 41, 43};                  // C3 A2 F2 G2
constexpr std::array<std::array<int, 3>, 4> kChords{{{60, 64, 67},    // C
                                                     {57, 60, 64},    // Am
                                                     {57, 60, 65},    // F (A C F)
                                                     {59, 62, 67}}};  // G (B D G)
constexpr std::array<int, 5> kPentatonic{72, 74, 76, 79, 81};         // C5 D5 E5 G5 A5

// The loop's instruments: each of its notes is one of these at its own time and pitch.
// clang-format off
const Note kPad{.length = kBar + 0.6, .wave = Wave::Triangle, .gain = 0.09f, .attack = 0.6f,
                .release = 0.9f, .vibratoDepth = 0.002f};
const Note kBass{.length = 1.6 * kBeat, .gain = 0.22f, .attack = 0.01f, .decay = 0.5f,
                 .sustain = 0.3f, .release = 0.25f};
// Marimba-like: a quick decay and a fourth-harmonic knock.
const Note kPluck{.length = 0.9, .gain = 0.16f, .attack = 0.003f, .decay = 0.22f,
                  .release = 0.3f, .partial = 4, .partialGain = 0.25f, .partialDecay = 0.03f};
const NoiseBurst kShaker{.length = 0.09, .gain = 0.05f, .attack = 0.01f, .decay = 0.03f,
                         .release = 0.03f, .lowpassHz = 9000, .highpassHz = 4000};
// clang-format on

std::shared_ptr<const engine::AudioClip> RenderCalmLoop() {
  std::vector<float> s = synth::Silence(kBars * kBar);
  uint32_t melodySeed = 0x5eed;
  auto nextRandom = [&melodySeed] {
    melodySeed = melodySeed * 1664525u + 1013904223u;
    return melodySeed >> 16;
  };
  // Pad and bass are the same every time a chord comes round: each chord's bar is rendered
  // once and laid in wherever it plays, which keeps start-up quick.
  std::array<std::vector<float>, 4> chordBars;
  for (size_t chord = 0; chord < chordBars.size(); ++chord) {
    std::vector<float>& part = chordBars[chord];
    part = synth::Silence(kBar + 0.6);
    // Pad: the chord held across the bar, slow in and out, overlapping the next bar's.
    for (int note : kChords[chord]) {
      Note pad = kPad;
      pad.freq = synth::Midi(note);
      pad.vibratoHz = 0.3f + 0.05f * static_cast<float>(note % 3);
      synth::AddNote(part, pad);
    }
    // Bass: the root on beats 1 and 3, round and soft.
    for (int beat : {0, 2}) {
      Note bass = kBass;
      bass.start = beat * kBeat;
      bass.freq = synth::Midi(kRoots[chord] - (beat == 2 ? 0 : 12) + 12);
      synth::AddNote(part, bass);
    }
  }
  for (int bar = 0; bar < kBars; ++bar) {
    const double t0 = bar * kBar;
    // The last bar's tail wraps onto the first: that is what makes the loop seamless.
    synth::AddBuffer(s, chordBars[static_cast<size_t>(bar % 4)], t0, true);
    // Melody: marimba-like plucks on a pentatonic scale, a few per bar, never crowded; every
    // fourth bar rests, so the piece breathes.
    if (bar % 4 != 3) {
      for (int eighth = 0; eighth < 8; ++eighth) {
        if (nextRandom() % 100 > (eighth % 2 == 0 ? 55u : 20u)) continue;
        Note pluck = kPluck;
        pluck.start = t0 + eighth * kBeat / 2;
        pluck.freq = synth::Midi(kPentatonic[nextRandom() % kPentatonic.size()]);
        synth::AddNote(s, pluck, true);
      }
    }
    // A soft shaker on the off-beats.
    for (int beat = 0; beat < 4; ++beat) {
      NoiseBurst shaker = kShaker;
      shaker.start = t0 + (beat + 0.5) * kBeat;
      shaker.seed = static_cast<uint32_t>(101 + bar * 4 + beat);
      synth::AddNoise(s, shaker, true);
    }
  }
  // No edge fades: the loop's end runs straight into its start.
  synth::Normalize(s, 0.5f);
  return std::make_shared<engine::AudioClip>("calm_loop", 1, std::move(s));
}

}  // namespace

double GameSounds::CalmLoopSeconds() { return kBars * kBar; }

bool GameSounds::IsLoop(const std::string& name) {
  if (name == "calm_loop") return true;
  for (const Effect& effect : Effects())
    if (effect.loop && name == effect.name) return true;
  return false;
}

std::shared_ptr<const engine::AudioClip> GameSounds::CalmLoop() { return RenderCalmLoop(); }

namespace {

// A browser build without threads renders in turn, when the clips are first asked for.
#if defined(__EMSCRIPTEN__)
constexpr std::launch kAside = std::launch::deferred;
#else
constexpr std::launch kAside = std::launch::async;
#endif

using Clips = std::vector<std::shared_ptr<const engine::AudioClip>>;

const std::shared_future<Clips>& SharedClips() {
  static const std::shared_future<Clips> clips = std::async(kAside, GameSounds::Render).share();
  return clips;
}

}  // namespace

std::vector<std::shared_ptr<const engine::AudioClip>> GameSounds::Render() {
  // The music is two thirds of the work: it renders beside the effects.
  std::future<std::shared_ptr<const engine::AudioClip>> music = std::async(kAside, RenderCalmLoop);
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  for (const Effect& effect : Effects()) clips.push_back(RenderEffect(effect));
  clips.push_back(music.get());
  return clips;
}

void GameSounds::Prepare() { (void)SharedClips(); }

const std::vector<std::shared_ptr<const engine::AudioClip>>& GameSounds::Shared() {
  return SharedClips().get();
}

void GameSounds::Register(engine::AudioSystem& audio) {
  for (const auto& clip : Shared()) audio.AddClip(clip->name(), clip);
}

}  // namespace island

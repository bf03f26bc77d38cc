#include "game/art/sounds/GameSounds.h"

#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "game/art/sounds/Synth.h"

namespace island {
namespace {

using synth::NoiseBurst;
using synth::Note;
using synth::Wave;

std::shared_ptr<const engine::AudioClip> Clip(const char* name, std::vector<float> samples,
                                              float peak) {
  synth::Normalize(samples, peak);
  synth::FadeEdges(samples, 0.001f, 0.004f);
  return std::make_shared<engine::AudioClip>(name, 1, std::move(samples));
}

// A soft, round pop: a sine that drops quickly in pitch, with a breath of noise on top.
std::shared_ptr<const engine::AudioClip> CoconutPop() {
  std::vector<float> s = synth::Silence(0.14);
  Note body;
  body.length = 0.14;
  body.freq = 720.0f;
  body.freqEnd = 260.0f;
  body.glide = 0.06f;
  body.gain = 0.8f;
  body.attack = 0.002f;
  body.decay = 0.035f;
  body.release = 0.03f;
  synth::AddNote(s, body);
  NoiseBurst puff;
  puff.length = 0.03;
  puff.gain = 0.25f;
  puff.decay = 0.008f;
  puff.lowpassHz = 3000.0f;
  puff.highpassHz = 400.0f;
  puff.seed = 7;
  synth::AddNoise(s, puff);
  return Clip("coconut_pop", std::move(s), 0.55f);
}

// A hollow wooden knock: low sine thump plus a band of noise around 900 Hz.
std::shared_ptr<const engine::AudioClip> CoconutDrop() {
  std::vector<float> s = synth::Silence(0.2);
  Note thump;
  thump.length = 0.2;
  thump.freq = 210.0f;
  thump.freqEnd = 140.0f;
  thump.glide = 0.08f;
  thump.gain = 0.9f;
  thump.attack = 0.001f;
  thump.decay = 0.05f;
  thump.release = 0.05f;
  thump.partial = 2.3f;
  thump.partialGain = 0.35f;
  thump.partialDecay = 0.02f;
  synth::AddNote(s, thump);
  NoiseBurst knock;
  knock.length = 0.05;
  knock.gain = 0.5f;
  knock.decay = 0.012f;
  knock.lowpassHz = 1400.0f;
  knock.highpassHz = 600.0f;
  knock.seed = 11;
  synth::AddNoise(s, knock);
  return Clip("coconut_drop", std::move(s), 0.5f);
}

// Two soft falling notes: the arms are full.
std::shared_ptr<const engine::AudioClip> StackFull() {
  std::vector<float> s = synth::Silence(0.42);
  for (int i = 0; i < 2; ++i) {
    Note n;
    n.start = 0.13 * i;
    n.length = 0.26;
    n.freq = synth::Midi(i == 0 ? 76 : 71);  // E5, B4
    n.wave = Wave::Triangle;
    n.gain = 0.6f;
    n.attack = 0.004f;
    n.decay = 0.09f;
    n.release = 0.06f;
    synth::AddNote(s, n);
  }
  return Clip("stack_full", std::move(s), 0.45f);
}

// The coin: a bright two-step chime (B5 then E6), bell partials, quick to fade so a run of
// nuggets stays light.
std::shared_ptr<const engine::AudioClip> Coin() {
  std::vector<float> s = synth::Silence(0.4);
  const std::array<std::pair<double, int>, 2> steps{{{0.0, 83}, {0.07, 88}}};
  for (const auto& [start, midi] : steps) {
    Note n;
    n.start = start;
    n.length = start == 0.0 ? 0.09 : 0.33;
    n.freq = synth::Midi(midi);
    n.wave = Wave::Square;
    n.gain = 0.35f;
    n.attack = 0.001f;
    n.decay = start == 0.0 ? 0.05f : 0.12f;
    n.release = start == 0.0 ? 0.02f : 0.1f;
    n.partial = 2.0f;
    n.partialGain = 0.3f;
    n.partialDecay = 0.04f;
    synth::AddNote(s, n);
  }
  return Clip("coin", std::move(s), 0.4f);
}

// Gold paid into a spot: a short metallic clink.
std::shared_ptr<const engine::AudioClip> SpotPay() {
  std::vector<float> s = synth::Silence(0.16);
  Note n;
  n.length = 0.16;
  n.freq = 1480.0f;
  n.gain = 0.5f;
  n.attack = 0.001f;
  n.decay = 0.04f;
  n.release = 0.05f;
  n.partial = 2.76f;
  n.partialGain = 0.4f;
  n.partialDecay = 0.02f;
  synth::AddNote(s, n);
  return Clip("spot_pay", std::move(s), 0.4f);
}

// A spot bought: a short fanfare, C major climbing to a held top note with a little vibrato.
std::shared_ptr<const engine::AudioClip> SpotBought() {
  std::vector<float> s = synth::Silence(1.05);
  const std::array<int, 4> arpeggio{72, 76, 79, 84};  // C5 E5 G5 C6
  for (size_t i = 0; i < arpeggio.size(); ++i) {
    const bool last = i + 1 == arpeggio.size();
    Note n;
    n.start = 0.09 * static_cast<double>(i);
    n.length = last ? 0.75 : 0.16;
    n.freq = synth::Midi(arpeggio[i]);
    n.wave = Wave::Square;
    n.gain = 0.4f;
    n.attack = 0.006f;
    n.decay = last ? 0.35f : 0.08f;
    n.sustain = last ? 0.35f : 0.0f;
    n.release = last ? 0.3f : 0.04f;
    n.vibratoHz = last ? 5.5f : 0.0f;
    n.vibratoDepth = last ? 0.006f : 0.0f;
    synth::AddNote(s, n);
    // A lower voice doubles the held note: fuller, still short.
    if (last) {
      Note low = n;
      low.freq = synth::Midi(arpeggio[i] - 12);
      low.wave = Wave::Triangle;
      low.gain = 0.3f;
      synth::AddNote(s, low);
    }
  }
  return Clip("spot_bought", std::move(s), 0.55f);
}

// An upgrade bought: three rising bell tones.
std::shared_ptr<const engine::AudioClip> Upgrade() {
  std::vector<float> s = synth::Silence(0.75);
  const std::array<int, 3> notes{79, 84, 88};  // G5 C6 E6
  for (size_t i = 0; i < notes.size(); ++i) {
    Note n;
    n.start = 0.07 * static_cast<double>(i);
    n.length = 0.75 - n.start;
    n.freq = synth::Midi(notes[i]);
    n.gain = 0.45f;
    n.attack = 0.002f;
    n.decay = 0.18f;
    n.release = 0.2f;
    n.partial = 2.76f;
    n.partialGain = 0.25f;
    n.partialDecay = 0.06f;
    synth::AddNote(s, n);
  }
  return Clip("upgrade", std::move(s), 0.5f);
}

// A panel sliding open: a soft rising swoosh of filtered noise under a faint sine lift.
std::shared_ptr<const engine::AudioClip> PanelOpen() {
  std::vector<float> s = synth::Silence(0.24);
  NoiseBurst swoosh;
  swoosh.length = 0.24;
  swoosh.gain = 0.6f;
  swoosh.attack = 0.08f;
  swoosh.decay = 0.0f;
  swoosh.release = 0.12f;
  swoosh.lowpassHz = 500.0f;
  swoosh.lowpassEndHz = 3500.0f;
  swoosh.highpassHz = 250.0f;
  swoosh.seed = 23;
  synth::AddNoise(s, swoosh);
  Note lift;
  lift.length = 0.2;
  lift.freq = 520.0f;
  lift.freqEnd = 780.0f;
  lift.glide = 0.2f;
  lift.gain = 0.12f;
  lift.attack = 0.05f;
  lift.release = 0.1f;
  synth::AddNote(s, lift);
  return Clip("panel_open", std::move(s), 0.35f);
}

// A button tap: a tiny, dry click with a pitched body.
std::shared_ptr<const engine::AudioClip> Tap() {
  std::vector<float> s = synth::Silence(0.06);
  Note n;
  n.length = 0.06;
  n.freq = 1100.0f;
  n.freqEnd = 800.0f;
  n.glide = 0.02f;
  n.gain = 0.7f;
  n.attack = 0.0005f;
  n.decay = 0.012f;
  n.release = 0.02f;
  synth::AddNote(s, n);
  return Clip("tap", std::move(s), 0.35f);
}

// A helper hired: a cheerful "hey-ho", two triangle notes up a fourth with vibrato.
std::shared_ptr<const engine::AudioClip> HelperHired() {
  std::vector<float> s = synth::Silence(0.62);
  const std::array<int, 2> notes{76, 81};  // E5 A5
  for (size_t i = 0; i < notes.size(); ++i) {
    Note n;
    n.start = 0.15 * static_cast<double>(i);
    n.length = i == 0 ? 0.18 : 0.47;
    n.freq = synth::Midi(notes[i] - 2);
    n.freqEnd = synth::Midi(notes[i]);
    n.glide = 0.04f;
    n.wave = Wave::Triangle;
    n.gain = 0.5f;
    n.attack = 0.01f;
    n.decay = 0.2f;
    n.sustain = 0.3f;
    n.release = i == 0 ? 0.05f : 0.2f;
    n.vibratoHz = 6.0f;
    n.vibratoDepth = 0.008f;
    synth::AddNote(s, n);
  }
  return Clip("helper_hired", std::move(s), 0.5f);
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
      Note pad;
      pad.length = kBar + 0.6;
      pad.freq = synth::Midi(note);
      pad.wave = Wave::Triangle;
      pad.gain = 0.09f;
      pad.attack = 0.6f;
      pad.release = 0.9f;
      pad.vibratoHz = 0.3f + 0.05f * static_cast<float>(note % 3);
      pad.vibratoDepth = 0.002f;
      synth::AddNote(part, pad);
    }
    // Bass: the root on beats 1 and 3, round and soft.
    for (int beat : {0, 2}) {
      Note bass;
      bass.start = beat * kBeat;
      bass.length = 1.6 * kBeat;
      bass.freq = synth::Midi(kRoots[chord] - (beat == 2 ? 0 : 12) + 12);
      bass.gain = 0.22f;
      bass.attack = 0.01f;
      bass.decay = 0.5f;
      bass.sustain = 0.3f;
      bass.release = 0.25f;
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
        Note pluck;
        pluck.start = t0 + eighth * kBeat / 2;
        pluck.length = 0.9;
        pluck.freq = synth::Midi(kPentatonic[nextRandom() % kPentatonic.size()]);
        pluck.gain = 0.16f;
        pluck.attack = 0.003f;
        pluck.decay = 0.22f;
        pluck.release = 0.3f;
        pluck.partial = 4.0f;
        pluck.partialGain = 0.25f;
        pluck.partialDecay = 0.03f;
        synth::AddNote(s, pluck, true);
      }
    }
    // A soft shaker on the off-beats.
    for (int beat = 0; beat < 4; ++beat) {
      NoiseBurst shaker;
      shaker.start = t0 + (beat + 0.5) * kBeat;
      shaker.length = 0.09;
      shaker.gain = 0.05f;
      shaker.attack = 0.01f;
      shaker.decay = 0.03f;
      shaker.release = 0.03f;
      shaker.lowpassHz = 9000.0f;
      shaker.highpassHz = 4000.0f;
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

std::shared_ptr<const engine::AudioClip> GameSounds::CalmLoop() { return RenderCalmLoop(); }

std::vector<std::shared_ptr<const engine::AudioClip>> GameSounds::Render() {
  return {CoconutPop(), CoconutDrop(), StackFull(), Coin(),        SpotPay(),       SpotBought(),
          Upgrade(),    PanelOpen(),   Tap(),       HelperHired(), RenderCalmLoop()};
}

const std::vector<std::shared_ptr<const engine::AudioClip>>& GameSounds::Shared() {
  static const std::vector<std::shared_ptr<const engine::AudioClip>> clips = Render();
  return clips;
}

void GameSounds::Register(engine::AudioSystem& audio) {
  for (const auto& clip : Shared()) audio.AddClip(clip->name(), clip);
}

}  // namespace island

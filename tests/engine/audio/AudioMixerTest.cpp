#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "tests/engine/audio/AudioTestSignals.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using test::kRate;
using test::MaxStep;
using test::Peak;
using test::Tone;

// A mixer with a capture attached: the test decides how many frames pass.
struct Rig {
  AudioMixer mixer{8};
  CaptureAudioOutput capture{5.0};
  Rig() { capture.Attach(mixer); }
  ~Rig() { capture.Detach(); }
  AudioMixer::VoiceId Voice(std::shared_ptr<const AudioClip> clip, float volume = 1.0f) {
    const AudioMixer::VoiceId v = mixer.AddVoice();
    mixer.SetClip(v, std::move(clip));
    mixer.SetVolume(v, volume);
    return v;
  }
  void Mix(double seconds) { capture.MixFrames(static_cast<int>(seconds * kRate)); }
  const std::vector<float>& out() const { return capture.samples(); }
};

TEST(AudioMixerTest, AVoiceIsHeardAtItsVolumeAndTheMasterVolumes) {
  struct Case {
    float volume, master, effects;
    float peak;
  };
  // The tone's own amplitude is 0.5.
  const Case cases[] = {{1.0f, 1.0f, 1.0f, 0.5f},
                        {0.5f, 1.0f, 1.0f, 0.25f},
                        {1.0f, 0.5f, 0.5f, 0.125f},
                        {0.0f, 1.0f, 1.0f, 0.0f},
                        {1.0f, 1.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    Rig rig;
    rig.mixer.SetMasterVolume(c.master);
    rig.mixer.SetBusVolume(AudioMixer::Bus::Effects, c.effects);
    const auto v = rig.Voice(Tone("a", 440, 0.2), c.volume);
    rig.mixer.Play(v);
    rig.Mix(0.2);
    EXPECT_NEAR(Peak(rig.out(), 0, kRate), c.peak, 0.002f)
        << "volume " << c.volume << " master " << c.master << " effects " << c.effects;
    // Mono plays the same on both sides.
    EXPECT_EQ(rig.out()[2000], rig.out()[2001]);
  }
}

TEST(AudioMixerTest, ALoudMixBendsBelowFullScaleInsteadOfClipping) {
  Rig rig;
  for (int i = 0; i < 6; ++i) rig.mixer.Play(rig.Voice(Tone("a", 440, 0.2, 0.9f)));
  rig.Mix(0.2);
  const float peak = Peak(rig.out(), 0, kRate);
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.95f) << "still loud";
  // The curve is smooth: no step larger than six full tones' own slope.
  EXPECT_LE(MaxStep(rig.out(), 0, kRate / 5),
            6 * 0.9f * 2.0f * static_cast<float>(M_PI) * 440.0f / kRate);
}

TEST(AudioMixerTest, PlayingAPlayingVoiceRestartsItWithoutLayeringOrClicking) {
  Rig rig;
  const auto clip = Tone("a", 440, 0.5);
  const auto v = rig.Voice(clip);
  rig.mixer.Play(v);
  rig.Mix(0.1);
  const int restart = rig.capture.frames();
  rig.mixer.Play(v);
  rig.Mix(0.2);
  EXPECT_TRUE(rig.mixer.IsPlaying(v));
  EXPECT_EQ(rig.mixer.playingVoices(), 1);
  // Once the old sound's 2 ms tail is gone, what plays is the clip from its start again.
  for (int k = 200; k < 4000; k += 97)
    ASSERT_NEAR(rig.out()[2 * static_cast<size_t>(restart + k)], clip->samples()[k], 1e-5f) << k;
  // Never louder than one copy, and the cut has no step beyond the tone's own slope plus the
  // tail's fade.
  EXPECT_LE(Peak(rig.out(), 0, rig.capture.frames()), 0.5f + 1e-3f);
  const float toneSlope = 0.5f * 2.0f * static_cast<float>(M_PI) * 440.0f / kRate;
  EXPECT_LE(MaxStep(rig.out(), restart - 10, restart + 200), toneSlope * 1.3f);
}

TEST(AudioMixerTest, TwoVoicesPlayTogetherAsTheSumOfEach) {
  const auto a = Tone("a", 440, 0.3, 0.3f);
  const auto b = Tone("b", 660, 0.3, 0.3f);
  std::vector<float> alone[2];
  for (int i = 0; i < 2; ++i) {
    Rig rig;
    rig.mixer.Play(rig.Voice(i == 0 ? a : b));
    rig.Mix(0.3);
    alone[i] = rig.out();
  }
  Rig both;
  const auto va = both.Voice(a), vb = both.Voice(b);
  both.mixer.Play(va);
  both.mixer.Play(vb);
  EXPECT_EQ(both.mixer.playingVoices(), 2);
  both.Mix(0.3);
  for (size_t i = 0; i < both.out().size(); i += 31)
    ASSERT_NEAR(both.out()[i], alone[0][i] + alone[1][i], 1e-5f) << i;
  EXPECT_GT(Peak(both.out(), 0, kRate), Peak(alone[0], 0, kRate) * 1.3f);
}

TEST(AudioMixerTest, AVoiceEndsWithItsClipUnlessItLoops) {
  for (bool loop : {false, true}) {
    Rig rig;
    const auto v = rig.Voice(Tone("a", 300, 0.1, 0.5f, false));
    rig.mixer.SetLoop(v, loop);
    rig.mixer.Play(v);
    rig.Mix(0.25);
    EXPECT_EQ(rig.mixer.IsPlaying(v), loop);
    EXPECT_EQ(Peak(rig.out(), kRate / 5, kRate / 4) > 0.4f, loop) << "loop " << loop;
  }
}

TEST(AudioMixerTest, PitchChangesTheRateAndTheLength) {
  Rig rig;
  const auto v = rig.Voice(Tone("a", 400, 0.2));
  rig.mixer.SetPitch(v, 2.0f);
  rig.mixer.Play(v);
  rig.Mix(0.09);
  EXPECT_TRUE(rig.mixer.IsPlaying(v));
  rig.Mix(0.02);
  EXPECT_FALSE(rig.mixer.IsPlaying(v)) << "an octave up, 0.2 s of clip lasts 0.1 s";
  // 400 Hz played twice as fast: 800 zero-crossings... counted over 0.05 s, about 80.
  int crossings = 0;
  for (int i = 1; i < kRate / 20; ++i)
    crossings += (rig.out()[2 * i - 2] < 0) != (rig.out()[2 * i] < 0) ? 1 : 0;
  EXPECT_NEAR(crossings, 80, 2);
}

TEST(AudioMixerTest, MusicLoopsWithoutAGapOrAClickAtTheSeam) {
  Rig rig;
  // Exactly 480 periods in one second: a clip whose end meets its start.
  const auto loop = Tone("loop", 480, 1.0, 0.5f, false);
  rig.mixer.PlayMusic(loop, 1.0f, 0.0f);
  rig.Mix(1.5);
  EXPECT_TRUE(rig.mixer.musicPlaying());
  const int seam = kRate;
  // No gap: every 2 ms window around the seam still carries the full tone...
  for (int w = seam - 480; w < seam + 480; w += 96)
    EXPECT_GT(Peak(rig.out(), w, w + 96), 0.45f) << "window at " << w;
  // ...and no click: the seam's steps are no larger than the tone's own.
  EXPECT_LE(MaxStep(rig.out(), seam - 4, seam + 4), MaxStep(rig.out(), 1000, 2000) * 1.01f);
}

TEST(AudioMixerTest, MusicFadesInAndOutAndFollowsItsBus) {
  Rig rig;
  rig.mixer.PlayMusic(Tone("loop", 480, 1.0, 0.5f, false), 1.0f, 0.5f);
  rig.Mix(0.1);
  EXPECT_LT(Peak(rig.out(), 0, kRate / 20), 0.1f) << "fading in";
  rig.Mix(0.6);
  EXPECT_NEAR(Peak(rig.out(), kRate * 6 / 10, kRate * 7 / 10), 0.5f, 0.01f);
  rig.mixer.SetBusVolume(AudioMixer::Bus::Music, 0.5f);
  rig.mixer.SetBusVolume(AudioMixer::Bus::Effects, 0.0f);  // effects do not touch music
  rig.Mix(0.1);
  EXPECT_NEAR(Peak(rig.out(), kRate * 75 / 100, kRate * 8 / 10), 0.25f, 0.01f);
  rig.mixer.StopMusic(0.2f);
  EXPECT_FALSE(rig.mixer.musicPlaying());
  rig.Mix(0.3);
  EXPECT_EQ(Peak(rig.out(), kRate, kRate * 11 / 10), 0.0f);
}

TEST(AudioMixerTest, APauseFadesOutHoldsEveryPositionAndResumesThere) {
  Rig rig;
  const auto clip = Tone("a", 440, 2.0);
  const auto v = rig.Voice(clip);
  rig.mixer.Play(v);
  rig.Mix(0.1);
  rig.mixer.SetPaused(true);
  rig.Mix(0.5);
  const int pausedAt = kRate / 10;
  // 10 ms of fade, then silence; the fade has no step beyond the tone's own slope.
  EXPECT_GT(Peak(rig.out(), pausedAt, pausedAt + 200), 0.2f);
  EXPECT_EQ(Peak(rig.out(), pausedAt + kRate / 50, pausedAt + kRate / 2), 0.0f);
  EXPECT_LE(MaxStep(rig.out(), pausedAt, pausedAt + kRate / 50), 0.04f);
  EXPECT_TRUE(rig.mixer.IsPlaying(v)) << "held, not stopped";
  rig.mixer.SetPaused(false);
  rig.capture.Clear();
  rig.Mix(0.3);
  // After the fade back in, the clip continues about where it was held (0.1 s + the fade),
  // not from its start.
  const int held = pausedAt + kRate / 100;
  int best = -1;
  float bestError = 1e9f;
  for (int offset = held - 200; offset < held + 200; ++offset) {
    float error = 0.0f;
    for (int k = 1000; k < 1100; ++k)
      error += std::fabs(rig.out()[2 * static_cast<size_t>(k)] - clip->samples()[offset + k]);
    if (error < bestError) bestError = error, best = offset;
  }
  EXPECT_LT(bestError, 0.01f);
  EXPECT_NEAR(best, held, 100);
}

TEST(AudioMixerTest, WithNowhereToPlayVoicesStillEndOnTime) {
  AudioMixer mixer(4);
  SilentAudioOutput silent;
  silent.Attach(mixer);
  const auto v = mixer.AddVoice();
  mixer.SetClip(v, Tone("a", 440, 0.1));
  mixer.Play(v);
  silent.Pump(0.05);
  EXPECT_TRUE(mixer.IsPlaying(v));
  silent.Pump(0.06);
  EXPECT_FALSE(mixer.IsPlaying(v));
  EXPECT_EQ(mixer.framesMixed(), static_cast<long long>(0.11 * kRate));
}

// Nobody listening skips the mixing but not the time: a mixer that is only moved on and one
// that mixes every frame agree, frame by frame, on what plays, and from then on sound alike.
TEST(AudioMixerTest, MovingOnWithoutMixingKeepsEveryVoiceWhereMixingWould) {
  const auto shortClip = Tone("short", 440, 0.1);
  const auto longClip = Tone("long", 330, 0.7);
  const auto music = Tone("music", 220, 0.5);
  struct Pair {
    AudioMixer heard{8}, silent{8};
    std::vector<float> buffer = std::vector<float>(2 * kRate / 60);
    void Both(const std::function<void(AudioMixer&)>& f) {
      f(heard);
      f(silent);
    }
    void Frame() {
      heard.Mix(buffer.data(), kRate / 60);
      silent.Mix(nullptr, kRate / 60);
    }
  } pair;
  AudioMixer::VoiceId a = -1, b = -1, c = -1;
  pair.Both([&](AudioMixer& m) {
    a = m.AddVoice();
    b = m.AddVoice();
    c = m.AddVoice();
    m.SetClip(a, shortClip);
    m.SetClip(b, longClip);
    m.SetClip(c, shortClip);
    m.SetPitch(b, 1.7f);
    m.SetLoop(c, true);
    m.SetPitch(c, 0.6f);
  });
  // What happens at which frame: starts, a restart that leaves a tail, music fading in and out
  // (and stopping at silence), a volume change, a pause and its end.
  const std::function<void(AudioMixer&)> script[] = {
      [&](AudioMixer& m) { m.Play(a), m.Play(c), m.PlayMusic(music, 0.5f, 0.3f); },
      [&](AudioMixer& m) { m.Play(b); },
      [&](AudioMixer& m) { m.Play(b), m.SetVolume(c, 0.2f); },
      [&](AudioMixer& m) { m.StopMusic(0.2f); },
      [&](AudioMixer& m) { m.SetPaused(true); },
      [&](AudioMixer& m) { m.SetPaused(false), m.Play(a); },
      [&](AudioMixer& m) { m.Stop(c); },
  };
  const int at[] = {0, 3, 9, 20, 26, 40, 50};
  size_t next = 0;
  for (int frame = 0; frame < 70; ++frame) {
    while (next < std::size(at) && at[next] == frame) pair.Both(script[next++]);
    pair.Frame();
    for (AudioMixer::VoiceId v : {a, b, c})
      ASSERT_EQ(pair.heard.IsPlaying(v), pair.silent.IsPlaying(v))
          << "voice " << v << " frame " << frame;
    ASSERT_EQ(pair.heard.musicPlaying(), pair.silent.musicPlaying()) << "frame " << frame;
    ASSERT_EQ(pair.heard.framesMixed(), pair.silent.framesMixed());
  }
  // Half a second on (a loop wrapped, the music still fading in), both mix the same frame:
  // positions, gains and fades were carried alike.
  pair.Both([&](AudioMixer& m) { m.Play(b), m.Play(c), m.PlayMusic(music, 0.5f, 0.6f); });
  for (int frame = 0; frame < 20; ++frame) pair.Frame();
  std::vector<float> heard(2 * kRate / 60), silent(2 * kRate / 60);
  pair.heard.Mix(heard.data(), kRate / 60);
  pair.silent.Mix(silent.data(), kRate / 60);
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(heard[i], silent[i], 1e-3f) << i;
}

TEST(AudioMixerTest, SlotsRunOutAndComeBack) {
  AudioMixer mixer(2);
  const auto a = mixer.AddVoice(), b = mixer.AddVoice();
  EXPECT_NE(a, b);
  EXPECT_EQ(mixer.AddVoice(), -1);
  mixer.RemoveVoice(a);
  EXPECT_EQ(mixer.AddVoice(), a);
  // Calls on a slot that is not there are ignored.
  mixer.Play(-1);
  mixer.SetVolume(7, 1.0f);
  EXPECT_FALSE(mixer.IsPlaying(7));
}

TEST(AudioClipTest, AFileIsDecodedToTheMixersFormat) {
  engine::test::TempDir dir;
  const auto tone = Tone("t", 440, 0.25, 0.5f);
  const std::filesystem::path file = dir.path() / "tone.wav";
  ASSERT_TRUE(WriteWav(file, tone->samples().data(), tone->frames(), 1, kRate));
  const std::shared_ptr<const AudioClip> clip = AudioClip::Load(file);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frames(), tone->frames());
  for (int i = 0; i < tone->frames(); i += 101) {
    ASSERT_NEAR(clip->samples()[2 * static_cast<size_t>(i)], tone->samples()[i], 1e-3f) << i;
    ASSERT_NEAR(clip->samples()[2 * static_cast<size_t>(i) + 1], tone->samples()[i], 1e-3f);
  }
}

TEST(AudioClipTest, AMissingOrBrokenFileIsRefusedByName) {
  engine::test::TempDir dir;
  const std::filesystem::path broken = dir.path() / "broken.wav";
  std::ofstream(broken) << "RIFF but not really a sound";
  for (const std::filesystem::path& file : {dir.path() / "missing.wav", broken}) {
    try {
      AudioClip::Load(file);
      ADD_FAILURE() << file << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine

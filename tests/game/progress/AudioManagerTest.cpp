// The sound manager, the scene's event-to-sound table and the game's own clips, heard through
// a capture of the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene_io/SceneError.h"
#include "game/art/sounds/GameSounds.h"
#include "game/core/GameEvents.h"
#include "game/progress/AudioManager.h"
#include "game/progress/EventSoundController.h"
#include "game/progress/GameSettings.h"
#include "tests/engine/audio/AudioTestSignals.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/support/TempDir.h"

namespace island {
namespace {

using engine::test::kRate;
using engine::test::MaxStep;
using engine::test::Peak;
using engine::test::Tone;

// Sounds on test clips: "beep" at the default volume, "half" the same clip at 0.5, "chirp" a
// second clip, and a second "beep" entry that must never play.
constexpr const char* kAudioScene = R"({"objects": [{"name": "Audio", "components": [
  {"type": "AudioManager", "music": "loop", "musicVolume": 1,
   "sounds": [{"name": "beep", "clip": "beep"},
              {"name": "half", "clip": "beep", "volume": 0.5},
              {"name": "chirp", "clip": "chirp"},
              {"name": "beep", "clip": "chirp"},
              {"name": "wrong", "clip": "beep"},
              {"name": "rare", "clip": "chirp"}]},
  {"type": "EventSoundController", "bindings": [
    {"event": "coconut_picked", "sound": "beep", "pitchStep": 0.05, "maxPitch": 1.2},
    {"event": "nugget_collected", "sound": "chirp", "minInterval": 0.09},
    {"event": "helper_hired", "sound": "half", "helpers": true},
    {"event": "answer_scored", "sound": "wrong", "maxAmount": 0},
    {"event": "answer_scored", "sound": "rare", "minAmount": 2, "maxAmount": 3}]}]}]})";

// Each test begins with kAudioScene running, its music included, and with the mix being captured.
// Loudness is measured by noting the capture's frame count, acting, stepping the world and taking
// the peak from that frame on.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  // A run of the game on the same device: clips registered, the scene loaded, sound captured.
  void Start() {
    engine::AudioSystem& audio = world.scene().Service<engine::AudioSystem>();
    // The three tones differ in peak, so a measured peak tells which one was heard: 0.5 for the
    // beep, 0.3 for the chirp, 0.4 for the loop. They are registered before the load because the
    // scene refers to them by name.
    audio.AddClip("beep", Tone("beep", 500, 0.3));
    audio.AddClip("chirp", Tone("chirp", 1200, 0.3, 0.3f));
    audio.AddClip("loop", Tone("loop", 480, 1.0, 0.4f, false));
    // The pointer is taken anew in each Start, so after a Restart frame 0 is the beginning of the
    // new run.
    capture = &world.CaptureAudio();
    world.Load(kAudioScene);
    world.Step();
  }
  void Restart() {
    world.Restart();
    Start();
  }
  // Looked up on each call, so it gives the current manager after a Restart. A scene with an
  // AudioManager must be loaded, since the pointer is not checked.
  AudioManager& manager() { return *AudioManager::Instance(); }
  engine::AudioMixer& mixer() { return world.scene().Service<engine::AudioSystem>().mixer(); }
  // The index is the row in the scene's "sounds" list: 0 beep, 1 half, 2 chirp, 3 the second beep.
  int Count(size_t index) { return manager().playCounts()[index]; }
  // Peak of what was mixed since `from` (frames), over `seconds`.
  float HeardPeak(int from, double seconds = 0.25) {
    // The caller must have stepped the world far enough to fill the window.
    return Peak(capture->samples(), from, from + static_cast<int>(seconds * kRate));
  }
  // Plays `name` with the music off and returns the peak of what follows.
  float PeakOf(const std::string& name) {
    // The loop's 0.4 would hide quieter sounds, so it is cut without a fade. The steps then let a
    // sound left from an earlier call run out before the window opens.
    mixer().StopMusic(0.0f);
    world.Step(30);
    const int from = capture->frames();
    manager().Play(name);
    world.Step(18);
    return HeardPeak(from);
  }

  testing::GameWorld world;
  engine::CaptureAudioOutput* capture = nullptr;
};

TEST_F(AudioManagerTest, AConfiguredSoundIsHeardAtItsVolume) {
  const float full = PeakOf("beep");
  // The clip peaks at 0.5, so at volume 0.5 it is heard at 0.25, half of the first measurement.
  const float half = PeakOf("half");
  EXPECT_NEAR(full, 0.5f, 0.01f) << "a volume never set plays at 1";
  EXPECT_NEAR(half / full, 0.5f, 0.01f);
  EXPECT_EQ(Count(0), 1);
  EXPECT_EQ(Count(1), 1);
}

TEST_F(AudioManagerTest, ANameThatDiffersInCaseOrIsUnknownPlaysNothing) {
  for (const char* name : {"Beep", "BEEP", "beep ", "nothing", ""})
    EXPECT_EQ(PeakOf(name), 0.0f) << "'" << name << "'";
  // A refused name must not raise a count either, whichever row it resembles.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Count(i), 0);
}

TEST_F(AudioManagerTest, ASoundPlayedAgainRestartsWhileTwoSoundsOverlap) {
  mixer().StopMusic(0.0f);
  world.Step(30);
  manager().Play("beep");
  // The beep lasts 0.3 s and is still sounding here, so a second copy would show up as a second
  // voice.
  world.Step(6);
  manager().Play("beep");
  EXPECT_EQ(mixer().playingVoices(), 1) << "one source per sound: a restart, not a copy";
  EXPECT_EQ(Count(0), 2);
  manager().Play("chirp");
  EXPECT_EQ(mixer().playingVoices(), 2);
  // The tones peak at 0.5 and 0.3 and can add up to 0.8, so a bar of 0.6 is out of reach for
  // either one by itself.
  const int from = capture->frames();
  world.Step(3);
  // Both tones at once are louder than either alone.
  EXPECT_GT(HeardPeak(from, 0.04), 0.6f);
}

// A sound many characters make has a few voices: its starts overlap up to that many, then the
// voices restart in turn, the one started longest ago first.
TEST(AudioManagerVoicesTest, ASoundOverlapsUpToItsVoicesAndThenRestartsTheOldest) {
  testing::GameWorld world;
  world.scene().Service<engine::AudioSystem>().AddClip("tick", Tone("tick", 500, 0.3));
  world.Load(R"({"objects": [{"name": "Audio", "components": [{"type": "AudioManager",
      "sounds": [{"name": "tick", "clip": "tick", "voices": 3}]}]}]})");
  world.Step();
  AudioManager& manager = *AudioManager::Instance();
  engine::AudioMixer& mixer = world.scene().Service<engine::AudioSystem>().mixer();
  Sound& tick = manager.sounds[0];
  ASSERT_EQ(tick.voiceCount(), 3);
  std::vector<engine::AudioSource*> sources;
  world.Find("Audio").GetComponents(sources);
  EXPECT_EQ(sources.size(), 3u);
  // Each start at its own volume share, to tell the voices apart.
  const float shares[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    manager.Play("tick", 1.0f, shares[i]);
    world.Step();
    EXPECT_EQ(mixer.playingVoices(), std::min(i + 1, 3)) << "start " << i;
  }
  EXPECT_EQ(manager.playCounts()[0], 5);
  // The fourth and fifth starts took the first two voices; the third kept its own.
  EXPECT_FLOAT_EQ(tick.Voice(0)->volume, 0.8f);
  EXPECT_FLOAT_EQ(tick.Voice(1)->volume, 1.0f);
  EXPECT_FLOAT_EQ(tick.Voice(2)->volume, 0.6f);
  world.Run(0.5);
  EXPECT_EQ(mixer.playingVoices(), 0);
  manager.Play("tick", 1.0f, 0.5f);
  EXPECT_EQ(mixer.playingVoices(), 1);
  EXPECT_FLOAT_EQ(tick.Voice(2)->volume, 0.5f) << "the one whose turn it was";

  for (const char* voices : {"0", "9", "-1"}) {
    testing::GameWorld bad;
    try {
      bad.Load(std::string(R"({"objects": [{"name": "A", "components": [{"type": "AudioManager",
          "sounds": [{"name": "tick", "clip": "tick", "voices": )") +
               voices + "}]}]}]}");
      ADD_FAILURE() << voices << " voices loaded";
    } catch (const engine::SceneError& e) {
      EXPECT_NE(std::string(e.what()).find("sounds[0].voices"), std::string::npos) << e.what();
    }
  }
}

TEST_F(AudioManagerTest, OfTwoEntriesWithOneNameOnlyTheFirstEverPlays) {
  const float peak = PeakOf("beep");
  EXPECT_NEAR(peak, 0.5f, 0.01f) << "the 0.5 beep, not the 0.3 chirp of the second entry";
  EXPECT_EQ(Count(0), 1);
  EXPECT_EQ(Count(3), 0);
  // Every sound has a source of its own on the manager's object.
  std::vector<engine::AudioSource*> sources;
  world.Find("Audio").GetComponents(sources);
  EXPECT_EQ(sources.size(), 6u);
}

TEST_F(AudioManagerTest, WithSoundEffectsOffNothingIsMixedAndTheSwitchSurvivesARestart) {
  GameSettings::Set(world.scene(), GameSettings::Setting::SoundEffects, false);
  // A changed switch is handed to the running manager by this call.
  manager().ApplySettings();
  EXPECT_EQ(PeakOf("beep"), 0.0f);
  // ApplySettings is not called after the restart, so the silence below shows that the new manager
  // picks up the stored switch by itself.
  Restart();
  EXPECT_FALSE(GameSettings::IsOn(world.scene(), GameSettings::Setting::SoundEffects));
  EXPECT_EQ(PeakOf("beep"), 0.0f);
  EXPECT_EQ(PeakOf("chirp"), 0.0f);
  // Plays asked for while effects are off are not counted.
  EXPECT_EQ(Count(0) + Count(2), 0);
  GameSettings::Set(world.scene(), GameSettings::Setting::SoundEffects, true);
  manager().ApplySettings();
  EXPECT_GT(PeakOf("beep"), 0.4f);
}

TEST_F(AudioManagerTest, TheMusicStartsWithTheGameAndFollowsItsSwitch) {
  world.Step(120);
  EXPECT_TRUE(mixer().musicPlaying());
  // Only the last tenth of a second is measured, when the music has had time to come up. The loop
  // peaks at 0.4 with musicVolume 1, just above the bar.
  EXPECT_GT(HeardPeak(capture->frames() - kRate / 10, 0.1), 0.35f);
  GameSettings::Set(world.scene(), GameSettings::Setting::Music, false);
  manager().ApplySettings();
  world.Step(60);
  EXPECT_FALSE(mixer().musicPlaying());
  EXPECT_EQ(HeardPeak(capture->frames() - kRate / 10, 0.1), 0.0f);
  Restart();
  world.Step(60);
  EXPECT_FALSE(mixer().musicPlaying()) << "off at the next start too";
  // The whole first second of the new run is checked, so even a short burst of music at the start
  // would fail.
  EXPECT_EQ(HeardPeak(0, 1.0), 0.0f);
}

TEST_F(AudioManagerTest, TheEventTablePitchesLimitsAndFiltersWhatItPlays) {
  auto tell = [&](GameEvent::Type type, int amount, bool byPlayer = true) {
    GameEvents::Tell(world.scene(), {.type = type, .amount = amount, .byPlayer = byPlayer});
  };
  engine::AudioSource* beep = manager().sounds[0].source.get();
  struct Case {
    int stack;
    float pitch;
  };
  // 1 + 0.05 per coconut above the first, never above 1.2.
  for (const Case c : {Case{1, 1.0f}, Case{3, 1.1f}, Case{5, 1.2f}, Case{12, 1.2f}}) {
    tell(GameEvent::Type::CoconutPicked, c.stack);
    EXPECT_NEAR(beep->pitch, c.pitch, 1e-5f) << c.stack;
  }
  EXPECT_EQ(Count(0), 4);
  tell(GameEvent::Type::CoconutPicked, 2, /*byPlayer=*/false);
  EXPECT_EQ(Count(0), 4) << "a helper's coconut is not the player's";
  tell(GameEvent::Type::HelperHired, 1, false);
  EXPECT_EQ(Count(1), 1) << "a row that takes helpers' events";

  // A run of nuggets in one moment is one coin; the next after the interval is another.
  for (int i = 0; i < 6; ++i) tell(GameEvent::Type::NuggetCollected, 1);
  EXPECT_EQ(Count(2), 1);
  world.Step(3);
  tell(GameEvent::Type::NuggetCollected, 1);
  EXPECT_EQ(Count(2), 1);
  world.Step(3);
  tell(GameEvent::Type::NuggetCollected, 1);
  EXPECT_EQ(Count(2), 2);

  // Rows that take only some amounts: an answer's points choose its sound.
  struct Answer {
    int points, wrong, rare;
  };
  for (const Answer a : {Answer{0, 1, 0}, Answer{1, 1, 0}, Answer{2, 1, 1}, Answer{3, 1, 2},
                         Answer{4, 1, 2}, Answer{-1, 2, 2}}) {
    tell(GameEvent::Type::AnswerScored, a.points);
    EXPECT_EQ(Count(4), a.wrong) << a.points;
    EXPECT_EQ(Count(5), a.rare) << a.points;
  }
}

// The helpers' footsteps: a row for helpers only, fading with the distance from the player.
TEST(EventSoundControllerTest, ARowFadesWithTheDistanceFromThePlayerAndSkipsWhatIsOutOfReach) {
  testing::GameWorld world;
  world.scene().Service<engine::AudioSystem>().AddClip("step", Tone("step", 400, 0.05));
  world.Load(R"({"objects": [
    {"name": "Player", "tag": "Player", "position": [2, 0, 1]},
    {"name": "Audio", "components": [
      {"type": "AudioManager", "sounds": [{"name": "step", "clip": "step", "volume": 0.5}]},
      {"type": "EventSoundController", "bindings": [
        {"event": "footstep", "sound": "step", "minInterval": 0.1, "helpers": true,
         "player": false, "fullVolumeWithin": 3, "silentBeyond": 14}]}]}]})");
  world.Step();
  AudioManager& manager = *AudioManager::Instance();
  engine::AudioSource& source = *manager.sounds[0].source.get();
  auto step = [&](glm::vec3 at, bool byPlayer = false) {
    GameEvents::Tell(
        world.scene(),
        {.type = GameEvent::Type::Footstep, .amount = 1, .position = at, .byPlayer = byPlayer});
  };
  struct Case {
    float apart;  // from the player, along x (height does not count)
    bool played;
    float volume;  // of the sound's 0.5
  };
  // Full within 3, the square of the way left to 14 beyond it, nothing from 14 on.
  const Case cases[] = {{0, true, 1},           {3, true, 1},   {8.5f, true, 0.25f},
                        {13, true, 1.0f / 121}, {14, false, 0}, {40, false, 0}};
  int played = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    world.Run(0.2);  // past the interval
    step({2 + c.apart, 5, 1});
    played += c.played ? 1 : 0;
    EXPECT_EQ(manager.playCounts()[0], played);
    if (c.played) {
      EXPECT_NEAR(source.volume, 0.5f * c.volume, 1e-4f);
    }
  }
  world.Run(0.2);
  step({2, 0, 1}, /*byPlayer=*/true);
  EXPECT_EQ(manager.playCounts()[0], played) << "the player's own steps are another row's";
  // A step out of reach does not take the interval from a near one in the same moment; the
  // near one then holds it.
  world.Run(0.2);
  step({30, 0, 1});
  step({4, 0, 1});
  step({3, 0, 1});
  EXPECT_EQ(manager.playCounts()[0], played + 1);
}

TEST(AudioManagerLoopTest, ALoopingSoundStartsWithTheSceneAndFollowsTheEffectsSwitch) {
  testing::GameWorld world;
  engine::AudioSystem& audio = world.scene().Service<engine::AudioSystem>();
  audio.AddClip("wash", Tone("wash", 300, 0.5, 0.5f, false));
  engine::CaptureAudioOutput& capture = world.CaptureAudio();
  world.Load(R"({"objects": [{"name": "Audio", "components": [{"type": "AudioManager",
      "sounds": [{"name": "surf", "clip": "wash", "loop": true}]}]}]})");
  AudioManager& manager = *AudioManager::Instance();
  engine::AudioSource* surf = manager.sounds[0].source.get();
  ASSERT_NE(surf, nullptr);
  EXPECT_FALSE(surf->isPlaying()) << "not while the scene is being built";
  world.Step();
  EXPECT_TRUE(surf->isPlaying());
  world.Run(2.0);  // four times round the half-second clip
  EXPECT_TRUE(surf->isPlaying());
  EXPECT_GT(Peak(capture.samples(), capture.frames() - kRate / 10, capture.frames()), 0.4f);
  EXPECT_EQ(manager.playCounts()[0], 1) << "one start, looping since";
  GameSettings::Set(world.scene(), GameSettings::Setting::SoundEffects, false);
  manager.ApplySettings();
  world.Run(0.2);
  EXPECT_FALSE(surf->isPlaying());
  GameSettings::Set(world.scene(), GameSettings::Setting::SoundEffects, true);
  manager.ApplySettings();
  world.Step();
  EXPECT_TRUE(surf->isPlaying()) << "back with the switch";
}

TEST(EventSoundControllerTest, AnUnknownEventNameIsAnErrorNamingIt) {
  testing::GameWorld world;
  try {
    world.Load(R"({"objects": [{"name": "A", "components": [{"type": "EventSoundController",
        "bindings": [{"event": "coconut_pickd", "sound": "x"}]}]}]})");
    ADD_FAILURE() << "loaded";
  } catch (const engine::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("coconut_pickd"), std::string::npos) << e.what();
    // The right spelling is nowhere in the scene text, so the message must take it from the known
    // event names.
    EXPECT_NE(std::string(e.what()).find("coconut_picked"), std::string::npos) << e.what();
  }
}

TEST(GameSoundsTest, EveryScenePlaysOnlySoundsItHasFromClipsTheGameMakes) {
  struct Case {
    const char* scene;
    const char* audio;  // the object with the manager and its table
    int rows;           // at least this many events have a sound
    bool music;
  };
  const Case cases[] = {{"island", "Managers/Audio", 10, true},
                        {"words", "Managers/Audio", 7, false},
                        {"keyboard", "Managers/Audio", 2, false},
                        {"characters", "Audio", 1, false},
                        {"characters_turntable", "Audio", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    testing::GameWorld world;
    world.Load(engine::test::ReadFile(testing::GameWorld::AssetDir() / "scenes" /
                                      (std::string(c.scene) + ".json")));
    world.Step();
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(&audio->gameObject(), &world.Find(c.audio));
    std::vector<std::string> names;
    for (const Sound& s : audio->sounds) {
      ASSERT_NE(s.source.get(), nullptr) << s.name;
      EXPECT_NE(s.source->clip(), nullptr) << s.name << " names clip '" << s.clip << "'";
      EXPECT_EQ(s.loop, GameSounds::IsLoop(s.clip)) << s.name << ": a loop is played as one";
      names.push_back(s.name);
    }
    EXPECT_EQ(!audio->music.empty(), c.music);
    if (c.music)
      EXPECT_NE(world.scene().Service<engine::AudioSystem>().FindClip(audio->music), nullptr);
    int rows = 0;
    std::vector<EventSoundController*> tables;
    world.Find(c.audio).GetComponents(tables);
    for (EventSoundController* table : tables) {
      for (const auto& b : table->bindings) {
        ++rows;
        EXPECT_NE(std::find(names.begin(), names.end(), b.sound), names.end()) << b.sound;
      }
    }
    EXPECT_GE(rows, c.rows) << "every event of the scene has a sound";
  }
}

TEST(GameSoundsTest, EveryClipIsShortCleanAndAudibleAndTheMusicIsLong) {
  for (const auto& clip : GameSounds::Shared()) {
    const std::vector<float>& s = clip->samples();
    ASSERT_FALSE(s.empty()) << clip->name();
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.2f) << clip->name();
    EXPECT_LE(peak, 0.9f) << clip->name() << " leaves room to mix";
    if (GameSounds::IsLoop(clip->name())) {
      EXPECT_GE(clip->seconds(), clip->name() == "calm_loop" ? 30.0 : 8.0) << clip->name();
      continue;
    }
    EXPECT_LE(clip->seconds(), 1.2) << clip->name();
    // One-shots begin and end in silence: no click at either end.
    EXPECT_LT(std::fabs(s.front()), 1e-3f) << clip->name();
    EXPECT_LT(std::fabs(s.back()), 1e-3f) << clip->name();
  }
}

TEST(GameSoundsTest, TheLoopsRepeatWithoutAGapOrAClickAtTheSeam) {
  int loops = 0;
  for (const auto& loop : GameSounds::Shared()) {
    if (!GameSounds::IsLoop(loop->name())) continue;
    SCOPED_TRACE(loop->name());
    ++loops;
    if (loop->name() == "calm_loop")
      EXPECT_NEAR(loop->seconds(), GameSounds::CalmLoopSeconds(), 1e-3);
    const double seconds = loop->seconds();
    engine::AudioMixer mixer(1);
    engine::CaptureAudioOutput capture(seconds + 2.0);
    capture.Attach(mixer);
    mixer.PlayMusic(loop, 1.0f, 0.0f);
    capture.MixFrames(loop->frames() + kRate);
    EXPECT_TRUE(mixer.musicPlaying());
    const std::vector<float>& out = capture.samples();
    const int seam = loop->frames();
    // No click: the step across the seam is no larger than the loop's own steps near it.
    const float nearby = std::max(MaxStep(out, seam - kRate / 10, seam - 2),
                                  MaxStep(out, seam + 2, seam + kRate / 10));
    EXPECT_LE(MaxStep(out, seam - 2, seam + 2), nearby);
    // No gap: every 20 ms around the seam carries sound as loud as the loop's quiet parts.
    auto rms = [&](int from, int n) {
      double sum = 0;
      for (int i = from; i < from + n; ++i)
        sum += out[2 * static_cast<size_t>(i)] * out[2 * static_cast<size_t>(i)];
      return std::sqrt(sum / n);
    };
    double quietest = 1.0;
    // (Measured away from the seam, so a gap there cannot set its own bar.)
    for (int w = kRate / 2; w + kRate / 2 < seam; w += kRate / 50)
      quietest = std::min(quietest, rms(w, kRate / 50));
    EXPECT_GT(quietest, 0.01) << "the loop never falls silent";
    for (int w = seam - kRate / 5; w < seam + kRate / 5; w += kRate / 100)
      EXPECT_GE(rms(w, kRate / 50), quietest * 0.9) << "window at " << w - seam << " frames";
    capture.Detach();
  }
  EXPECT_EQ(loops, 2) << "the music and the surf";
}

}  // namespace
}  // namespace island

/*
 * Drives audio sources through whole scene frames and reads the sound back from a captured output,
 * so timing is checked against game time and not a real device. Stepping the scene advances the
 * mix. Clips are found in the audio system by name, and the rig registers just "beep".
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/audio/AudioTestSignals.h"

namespace engine {
namespace {

using test::kRate;
using test::Peak;
using test::Tone;

struct SceneRig {
  Scene scene;
  AudioSystem& audio = scene.Service<AudioSystem>();
  // The cast relies on SetOutput returning the very object passed in. Member order matters too:
  // the scene, then its service, then the service's output.
  CaptureAudioOutput& capture =
      static_cast<CaptureAudioOutput&>(audio.SetOutput(std::make_unique<CaptureAudioOutput>(2.0)));
  SceneRig() { audio.AddClip("beep", Tone("beep", 500, 0.2)); }
  AudioSource* Source(const std::string& clip) {
    GameObject* go = scene.CreateObject("speaker");
    auto* source = go->AddComponent<AudioSource>();
    if (!clip.empty()) source->SetClip(audio.FindClip(clip));
    return source;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(1.0f / 60.0f);
  }
};

TEST(AudioSourceTest, TheMixFollowsGameTimeFrameByFrame) {
  SceneRig rig;
  AudioSource* source = rig.Source("beep");
  source->Play();
  rig.Frames(60);
  // One second of game time is one second of sound, and it starts with the frame it was
  // played in.
  EXPECT_NEAR(rig.capture.frames(), kRate, 2);
  EXPECT_GT(Peak(rig.capture.samples(), 0, kRate / 60), 0.1f);
  EXPECT_EQ(Peak(rig.capture.samples(), kRate / 4, kRate), 0.0f) << "0.2 s clip";
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourceTest, DisablingStopsDestroyingFreesTheSlot) {
  SceneRig rig;
  AudioSource* source = rig.Source("beep");
  // Looping rules out the clip ending by itself, so a stop below can only come from disabling or
  // destroying.
  source->loop = true;
  source->Play();
  rig.Frames(2);
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // a disabled source does not play
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  source->Play();
  EXPECT_EQ(rig.audio.mixer().playingVoices(), 1);
  rig.scene.Destroy(&source->gameObject());
  rig.Frames(1);
  EXPECT_EQ(rig.audio.mixer().playingVoices(), 0);
}

TEST(AudioSourceTest, AClipNamedInTheSceneIsFoundOrReported) {
  SceneRig rig;
  LogCapture log;
  GameObject* go = rig.scene.CreateObject("named");
  auto* found = go->AddComponent<AudioSource>();
  EXPECT_EQ(found->clip(), nullptr);
  GameObject* a = rig.scene.CreateObject("a");
  {
    // Creation waits until this scope closes, and clipName is looked up then, so the checks on the
    // result must stay after it.
    Scene::ConstructionBatch batch(rig.scene);  // fields are set before creation, as a loader does
    auto* s = a->AddComponent<AudioSource>();
    s->clipName = "beep";
    auto* missing = rig.scene.CreateObject("b")->AddComponent<AudioSource>();
    // Differs from the registered name only in case, so the lookup must miss and log once.
    missing->clipName = "Beep";
  }
  EXPECT_NE(a->GetComponent<AudioSource>()->clip(), nullptr);
  EXPECT_EQ(log.Count("no clip named 'Beep'"), 1) << log.text();
}

}  // namespace
}  // namespace engine

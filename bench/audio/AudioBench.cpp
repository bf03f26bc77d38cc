// Sound: rendering every clip of the game at start-up (target: under 50 ms in all), and what
// the audio module costs each frame, mixing included. "allocs" counts heap allocations per
// iteration; a frame's should be none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "game/art/sounds/GameSounds.h"
#include "game/core/GameEvents.h"
#include "tests/game/fixture/GameWorld.h"

namespace {

// One 60 Hz frame of sound.
constexpr int kFrameSamples = engine::AudioMixer::kSampleRate / 60;

void BM_RenderAllClips(benchmark::State& state) {
  double seconds = 0;
  size_t clips = 0;
  for (auto _ : state) {
    auto all = island::GameSounds::Render();
    benchmark::DoNotOptimize(all.data());
    clips = all.size();
    seconds = 0;
    for (const auto& c : all) seconds += c->seconds();
  }
  state.counters["clips"] = static_cast<double>(clips);
  state.counters["audio_seconds"] = seconds;
}
BENCHMARK(BM_RenderAllClips)->Unit(benchmark::kMillisecond);

// The mix of a busy moment: `range(0)` effects playing at once (the game's clips, looped so
// they never end) over the music, one frame's worth per iteration; with `heard` 0 nobody
// listens (a headless run, no device) and the sources are only moved on.
void BM_MixOneFrame(benchmark::State& state) {
  const auto& clips = island::GameSounds::Shared();
  engine::AudioMixer mixer(16);
  for (int i = 0; i < state.range(0); ++i) {
    const auto v = mixer.AddVoice();
    mixer.SetClip(v, clips[static_cast<size_t>(i) % (clips.size() - 1)]);
    mixer.SetLoop(v, true);
    mixer.SetPitch(v, 1.0f + 0.03f * static_cast<float>(i));
    mixer.Play(v);
  }
  mixer.PlayMusic(clips.back(), 0.4f, 0.0f);
  std::vector<float> out(kFrameSamples * engine::AudioMixer::kChannels);
  float* into = state.range(1) ? out.data() : nullptr;
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) {
    mixer.Mix(into, kFrameSamples);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MixOneFrame)->ArgsProduct({{0, 4, 10}, {1, 0}})->ArgNames({"effects", "heard"});

// A frame of the island's sound on the game's side and the mix's: a coconut picked and a
// nugget collected go through the scene's event table to the manager and its sources, the
// music plays, and a frame of the mix is made (the game's other listeners are switched off).
void BM_IslandAudioFrame(benchmark::State& state) {
  island::testing::GameWorld world;
  world.LoadIsland();
  world.Step(2);
  // Only the sound's share of the frame: the other listeners of the same events (the floating
  // "+1" and its label text) are measured by their own benchmarks.
  world.Find("Feedback").SetActive(false);
  engine::AudioMixer& mixer = world.scene().Service<engine::AudioSystem>().mixer();
  std::vector<float> out(kFrameSamples * engine::AudioMixer::kChannels);
  int stack = 0;
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) {
    island::GameEvents::Tell(world.scene(), {.type = island::GameEvent::Type::CoconutPicked,
                                             .amount = stack++ % 10 + 1});
    island::GameEvents::Tell(world.scene(), {.type = island::GameEvent::Type::NuggetCollected});
    mixer.Mix(out.data(), kFrameSamples);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IslandAudioFrame);

}  // namespace

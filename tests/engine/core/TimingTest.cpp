/*
 * Checks when delayed calls and coroutines run as a scene is stepped by hand, and that the random
 * generator can be repeated from a seed. Ticker notes the scene time of its calls, while Trace
 * tags a routine's steps with the frame number, so expectations can be worked out from the step
 * length. Calls and routines belong to a behaviour, and many of the tests look at what happens to
 * them when that behaviour is disabled, deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

class Ticker : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Ticker";
  std::string_view TypeName() const override { return kTypeName; }
  const InvokeTable& Invocables() const override {
    // Built once and shared by the Tickers. Invoke looks names up here, which is why "Tik" and the
    // empty name throw.
    static const InvokeTable t =
        InvokeTable::Of<Ticker>({{"Tick", &Ticker::Tick}, {"Stop", &Ticker::Stop}});
    return t;
  }
  void Tick() { times.push_back(scene().time().time); }
  void Stop() { CancelInvoke("Tick"); }
  std::vector<double> times;
};

struct TimingTest : ::testing::Test {
  Scene scene;
  // Initialised from scene, so it has to be declared after it.
  Ticker* ticker = scene.CreateObject("t")->AddComponent<Ticker>();
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) scene.Step(dt);
  }
};

TEST_F(TimingTest, InvokeOnceRunsAtFirstFrameAtOrAfterItsTime) {
  // 0.25 falls between the frames at 0.2 and 0.3, so the call runs in the later one.
  ticker->Invoke("Tick", 0.25f);
  EXPECT_TRUE(ticker->IsInvoking("Tick"));
  Run(5);
  ASSERT_EQ(ticker->times.size(), 1u);
  EXPECT_NEAR(ticker->times[0], 0.3, 1e-6);
  EXPECT_FALSE(ticker->IsInvoking("Tick"));
}

TEST_F(TimingTest, RepeatingKeepsItsCadenceAndCatchesUpWithinAFrame) {
  ticker->InvokeRepeating("Tick", 0, 0.12f);
  Run(6);  // 0.1 .. 0.6: due at 0, 0.12, 0.24, 0.36, 0.48, 0.60
  ASSERT_EQ(ticker->times.size(), 6u);
  EXPECT_NEAR(ticker->times[2], 0.3, 1e-6);  // 0.24 ran in the frame ending at 0.3
  ticker->times.clear();
  Run(1, 0.5f);  // one long frame spans 0.72, 0.84, 0.96, 1.08
  EXPECT_EQ(ticker->times.size(), 4u);
}

TEST_F(TimingTest, CancelStopsRepetitionAndUnknownNamesThrow) {
  ticker->InvokeRepeating("Tick", 0.1f, 0.1f);
  // Tick runs at 0.1, 0.2 and 0.3. The frame ending at 0.4 holds both Stop, due at 0.35, and the
  // next Tick, due at 0.4. Calls have to run by due time, not by the order they were added, for
  // the count to stay at three.
  ticker->Invoke("Stop", 0.35f);
  Run(10);
  EXPECT_EQ(ticker->times.size(), 3u);
  EXPECT_FALSE(ticker->IsInvoking("Tick"));
  EXPECT_THROW(ticker->Invoke("Tik", 1), std::invalid_argument);
  EXPECT_THROW(ticker->InvokeRepeating("", 1, 1), std::invalid_argument);
}

TEST_F(TimingTest, InactiveObjectsSkipCallsAndDestroyedOnesDropThem) {
  // Due at 0.05 and 0.15, then at 0.25, 0.35 and 0.45 while inactive, then at 0.55. The frame
  // after reactivation adds one call, so the three skipped ones are not made up.
  ticker->InvokeRepeating("Tick", 0.05f, 0.1f);
  Run(2);
  ticker->gameObject().SetActive(false);
  Run(3);
  EXPECT_EQ(ticker->times.size(), 2u);
  EXPECT_TRUE(ticker->IsInvoking("Tick"));  // cadence kept while skipped
  ticker->gameObject().SetActive(true);
  Run(1);
  EXPECT_EQ(ticker->times.size(), 3u);
  scene.Destroy(&ticker->gameObject());
  Run(1);
  // The repeating call would otherwise stay queued for a behaviour that no longer exists.
  EXPECT_EQ(scene.scheduler().size(), 0u);
}

// --- routines --------------------------------------------------------------------------

struct Host : Behaviour {
  static constexpr const char* kTypeName = "Host";
  std::string_view TypeName() const override { return kTypeName; }
};

struct Trace {
  std::vector<std::string> steps;
  Scene* scene;
  // Gives entries such as "next@2", the step's name and the frame it ran in.
  void Mark(const std::string& what) {
    steps.push_back(what + "@" + std::to_string(scene->time().frameCount));
  }
};

// The coroutine keeps a reference, not a copy, so the Trace must outlive the routine.
Routine Waits(Trace& t) {
  t.Mark("first");
  co_await NextFrame{};
  t.Mark("next");
  co_await WaitSeconds{0.25};
  t.Mark("seconds");
  co_await WaitSeconds{0};
  t.Mark("zero");
  co_await EndOfFrame{};
  t.Mark("end");
}

TEST(RoutineTest, FirstStepRunsInsideStartAndWaitsResumeWhenDue) {
  Scene scene;
  Trace trace{{}, &scene};
  auto* host = scene.CreateObject("h")->AddComponent<Host>();
  Routine r = Waits(trace);
  EXPECT_TRUE(trace.steps.empty());  // building runs nothing
  scene.Step(0.1f);                  // frame 1
  // Ownership moves to the scene's side, and the routine runs up to its first wait before this
  // call returns.
  host->StartCoroutine(std::move(r));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"first@1"}));
  for (int i = 0; i < 6; ++i) scene.Step(0.1f);
  // next at frame 2 (t=0.2), seconds at t >= 0.45 -> frame 5, zero waits a frame -> 6, end same
  // frame
  EXPECT_EQ(trace.steps,
            (std::vector<std::string>{"first@1", "next@2", "seconds@5", "zero@6", "end@6"}));
  EXPECT_EQ(scene.routines().size(), 0u);
}

TEST(RoutineTest, SecondsWaitNeverEndsInTheFrameItBegan) {
  Scene scene;
  Trace trace{{}, &scene};
  auto* host = scene.CreateObject("h")->AddComponent<Host>();
  // The trace comes in as a parameter because a coroutine keeps its parameters but not the
  // captures of the lambda it came from.
  auto r = [](Trace& t) -> Routine {
    co_await WaitSeconds{-1};
    t.Mark("done");
  };
  host->StartCoroutine(r(trace));
  // The routine began at frame 0, before any step. Its wait of -1 is already over, yet it resumes
  // only in frame 1.
  scene.Step(0.1f);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"done@1"}));
}

Routine Forever(int& count) {
  for (;;) {
    co_await NextFrame{};
    ++count;
  }
}

TEST(RoutineTest, StopsWithDeactivationAndDestructionButNotWithDisable) {
  struct Case {
    const char* what;
    void (*act)(Scene&, Host&);
    bool keepsRunning;
  };
  const Case cases[] = {
      {"disable behaviour", [](Scene&, Host& h) { h.SetEnabled(false); }, true},
      {"deactivate object", [](Scene&, Host& h) { h.gameObject().SetActive(false); }, false},
      {"deactivate parent",
       [](Scene&, Host& h) { h.transform().parent()->gameObject().SetActive(false); }, false},
      {"destroy object", [](Scene& s, Host& h) { s.Destroy(&h.gameObject()); }, false},
      {"stop all", [](Scene&, Host& h) { h.StopAllCoroutines(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    // The host needs a parent so that one case can deactivate it from above.
    GameObject* parent = scene.CreateObject("p");
    auto* host = scene.CreateObject("h", &parent->transform())->AddComponent<Host>();
    int count = 0;
    host->StartCoroutine(Forever(count));
    scene.Step(0.1f);
    EXPECT_EQ(count, 1);
    c.act(scene, *host);
    // Undoes the deactivation, so that an unchanged count means the routine was ended and not
    // merely paused. The host can still be read in the destroy case because removal waits for the
    // end of the next frame.
    if (!c.keepsRunning && host->gameObject().activeSelf() == false)
      host->gameObject().SetActive(true);
    if (!c.keepsRunning && !parent->activeSelf()) parent->SetActive(true);
    scene.Step(0.1f);
    scene.Step(0.1f);
    // One step before the act plus two after it give 3 for a routine that lives on.
    EXPECT_EQ(count, c.keepsRunning ? 3 : 1);  // reactivating does not bring it back
  }
}

TEST(RoutineTest, RoutineMayDeactivateItsOwnHostAndStillFinishItsStep) {
  Scene scene;
  auto* host = scene.CreateObject("h")->AddComponent<Host>();
  bool after = false;
  auto r = [](Host& h, bool& after) -> Routine {
    co_await NextFrame{};
    h.gameObject().SetActive(false);
    after = true;  // the step goes on; the routine ends when it next waits
    co_await NextFrame{};
    after = false;
  };
  host->StartCoroutine(r(*host, after));
  scene.Step(0.1f);
  // If the routine were still alive, this frame would resume it at its second wait and set the
  // flag back to false.
  scene.Step(0.1f);
  EXPECT_TRUE(after);
  EXPECT_EQ(scene.routines().size(), 0u);
}

TEST(RoutineTest, StopCoroutineEndsOnlyThatOne) {
  Scene scene;
  auto* host = scene.CreateObject("h")->AddComponent<Host>();
  int a = 0, b = 0;
  RoutineId ida = host->StartCoroutine(Forever(a));
  host->StartCoroutine(Forever(b));
  scene.Step(0.1f);
  host->StopCoroutine(ida);
  EXPECT_FALSE(scene.routines().IsRunning(ida));
  scene.Step(0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const float x = a.Range(1.5f, 3.5f);
    EXPECT_EQ(x, b.Range(1.5f, 3.5f));
    EXPECT_GE(x, 1.5f);
    EXPECT_LE(x, 3.5f);
    // The int range leaves out its upper end, while the float range above may return it.
    const int k = a.Range(0, 3);
    EXPECT_EQ(k, b.Range(0, 3));
    EXPECT_TRUE(k >= 0 && k < 3);
    differs |= c.Range(0, 1000) != a.Range(0, 1000);
    // Draws and drops a value to match the extra one a has just given; without it the two
    // sequences would part in the next round.
    b.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
  // An empty int range returns its bound.
  EXPECT_EQ(a.Range(5, 5), 5);
  const auto g = a.GuidBytes();
  // These are the version 4 and variant bits of a random UUID. The version sits in byte 7, not 6,
  // because the third field is stored low byte first.
  EXPECT_EQ(g[7] >> 4, 4);
  EXPECT_EQ(g[8] & 0xC0, 0x80);
  EXPECT_NEAR(glm::length(a.Rotation()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine

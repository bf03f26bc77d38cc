/*
 * Pins down the order in which a scene calls the hooks of its behaviours, frame phases and
 * routines. A test builds objects, lets Recorder or a local behaviour write to the shared log,
 * advances the scene with Step and compares the log with the exact sequence expected. Entries pile
 * up until cleared, so the log is emptied between stages to make a comparison cover one stage
 * alone. Destruction is checked through Ref handles, which can still be asked about an object
 * after it has gone.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Singleton.h"

namespace engine::test {
namespace {

using Strings = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  // The log is a static that outlives the fixture, so entries of an earlier test would otherwise
  // still be in it.
  void SetUp() override { Log().clear(); }
  Scene scene;
};

TEST_F(LifecycleTest, CreateEnableStartUpdateInFrameOrder) {
  GameObject* a = scene.CreateObject("a");
  a->AddComponent<Recorder>();
  // Create and Enable run inside AddComponent, before any frame; Start waits for the first Step.
  EXPECT_EQ(Log(), (Strings{"a:Create", "a:Enable"}));
  Log().clear();
  scene.Step(0.1f);
  EXPECT_EQ(Log(), (Strings{"a:Start", "a:Update", "a:LateUpdate"}));
  Log().clear();
  scene.Step(0.1f);
  EXPECT_EQ(Log(), (Strings{"a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
  GameObject* parent = scene.CreateObject("parent");
  // Deactivated before the child exists, so the child is inactive through its parent from the
  // start and even its Create is held back.
  parent->SetActive(false);
  GameObject* child = scene.CreateObject("child", &parent->transform());
  child->AddComponent<Recorder>();
  scene.Step(0.1f);
  EXPECT_TRUE(Log().empty());
  parent->SetActive(true);
  EXPECT_EQ(Log(), (Strings{"child:Create", "child:Enable"}));
  Log().clear();
  parent->SetActive(false);
  EXPECT_EQ(Log(), (Strings{"child:Disable"}));
  Log().clear();
  parent->SetActive(true);  // created once only; start still pending until a frame runs
  scene.Step(0.1f);
  EXPECT_EQ(Log(), (Strings{"child:Enable", "child:Start", "child:Update", "child:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesAndStartsWhenEnabled) {
  auto* r = scene.CreateObject("a")->AddComponent<Recorder>();
  r->SetEnabled(false);
  Log().clear();
  scene.Step(0.1f);
  EXPECT_TRUE(Log().empty());
  r->SetEnabled(true);
  scene.Step(0.1f);
  EXPECT_EQ(Log(), (Strings{"a:Enable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndHandlesGoMissing) {
  struct Killer : Behaviour {
    std::string_view TypeName() const override { return "Killer"; }
    Ref<GameObject> victim;
    bool stillThereAfterDestroy = false;
    void OnUpdate() override {
      // Frame 1 passes untouched so that the victims' Start entries can be cleared from the log
      // before the kill in frame 2.
      if (!victim || scene().time().frameCount != 2) return;
      scene().Destroy(victim.get());
      // Read straight after Destroy: the handle still resolves because removal waits for the end
      // of the frame.
      stillThereAfterDestroy = static_cast<bool>(victim);
    }
  };
  GameObject* victim = scene.CreateObject("victim");
  victim->AddComponent<Recorder>();
  GameObject* child = scene.CreateObject("child", &victim->transform());
  child->AddComponent<Recorder>();
  auto* killer = scene.CreateObject("killer")->AddComponent<Killer>();
  killer->victim = victim;
  // Only the parent is passed to Destroy, so this handle shows that its children go with it.
  Ref<GameObject> childRef(child);
  scene.Step(0.1f);
  Log().clear();
  scene.Step(0.1f);
  EXPECT_TRUE(killer->stillThereAfterDestroy);
  EXPECT_FALSE(killer->victim);
  EXPECT_FALSE(childRef);
  // The victim updated before the killer ran; after Destroy it gets nothing but its
  // disable and destroy hooks, children before parents, at the end of the frame.
  EXPECT_EQ(Log(), (Strings{"victim:Update", "child:Update", "child:Disable", "child:Destroy",
                            "victim:Disable", "victim:Destroy"}));
  EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(LifecycleTest, AppFocusReachesLiveBehaviours) {
  scene.CreateObject("a")->AddComponent<Recorder>();
  GameObject* off = scene.CreateObject("off");
  off->AddComponent<Recorder>();
  off->SetActive(false);
  Log().clear();
  scene.SendAppFocus(false);
  EXPECT_EQ(Log(), (Strings{"a:Blur"}));
}

struct TheOne : Singleton<TheOne> {
  static constexpr const char* kTypeName = "TheOne";
  std::string_view TypeName() const override { return kTypeName; }
  int created = 0, started = 0, updated = 0;
  void OnSingletonCreate() override { ++created; }
  void OnStart() override { ++started; }
  void OnUpdate() override { ++updated; }
};

TEST_F(LifecycleTest, SingletonKeepsFirstAndLaterOneDestroysItself) {
  auto* first = scene.CreateObject("first")->AddComponent<TheOne>();
  auto* second = scene.CreateObject("second")->AddComponent<TheOne>();
  // The raw pointer dangles once the first frame ends, so the later check has to go through a
  // handle.
  Ref<TheOne> secondRef(second);
  EXPECT_EQ(TheOne::Instance(), first);
  scene.Step(0.1f);
  EXPECT_EQ(first->created, 1);
  EXPECT_EQ(first->started, 1);
  EXPECT_FALSE(secondRef);  // gone at the end of the first frame, having done nothing
  EXPECT_EQ(scene.Find("second"), nullptr);
  scene.Step(0.1f);
  EXPECT_EQ(first->updated, 2);
}

TEST_F(LifecycleTest, SingletonFreesItsSlotWhenDestroyed) {
  {
    // The closing brace destroys this scene and its component without a frame being run, and that
    // alone must empty the static slot.
    Scene other;
    other.CreateObject("x")->AddComponent<TheOne>();
    EXPECT_NE(TheOne::Instance(), nullptr);
  }
  EXPECT_EQ(TheOne::Instance(), nullptr);
  auto* fresh = scene.CreateObject("y")->AddComponent<TheOne>();
  EXPECT_EQ(TheOne::Instance(), fresh);
}

TEST_F(LifecycleTest, FrameOrderOfPhasesHooksAndRoutines) {
  struct PhaseLogger : SceneSystem {
    // Registers itself for the phases on construction, so asking the scene for the service is
    // enough to have them logged.
    explicit PhaseLogger(Scene& s) {
      for (FramePhase p : {FramePhase::Physics, FramePhase::Input, FramePhase::Navigation,
                           FramePhase::Animation, FramePhase::Audio})
        s.AddPhaseHook(p, this);
    }
    void RunPhase(FramePhase p) override {
      // Indexed by the phase's numeric value, so the names must stand in the order of the
      // enumerators, counted from 0.
      static const char* names[] = {"physics", "input", "navigation", "animation", "audio"};
      Log().push_back(names[static_cast<int>(p)]);
    }
  };
  struct Host : Behaviour {
    std::string_view TypeName() const override { return "Host"; }
    const InvokeTable& Invocables() const override {
      static const InvokeTable t = InvokeTable::Of<Host>({{"Tick", &Host::Tick}});
      return t;
    }
    void Tick() { Log().push_back("invoke"); }
    static Routine Frames() {
      for (;;) {
        // The wait comes before the log entry, so the step run by StartCoroutine logs nothing and
        // "routine" first appears in frame 2.
        co_await NextFrame{};
        Log().push_back("routine");
      }
    }
    static Routine Ends() {
      for (;;) {
        co_await EndOfFrame{};
        Log().push_back("endOfFrame");
      }
    }
    void OnStart() override {
      Log().push_back("start");
      // With no delay the first call falls in the starting frame, after update. The interval
      // equals the step of 0.1, which gives one call a frame.
      InvokeRepeating("Tick", 0, 0.1f);
      StartCoroutine(Frames());
      StartCoroutine(Ends());
    }
    void OnUpdate() override { Log().push_back("update"); }
    void OnLateUpdate() override {
      Log().push_back("late");
      // Made and destroyed within the same frame, so the root count at the end shows whether the
      // removal ran in both frames.
      scene().Destroy(scene().CreateObject("temp"));
    }
  };
  scene.Service<PhaseLogger>();
  scene.CreateObject("host")->AddComponent<Host>();
  scene.Step(0.1f);
  EXPECT_EQ(Log(), (Strings{"start", "physics", "input", "update", "invoke", "navigation",
                            "animation", "late", "audio", "endOfFrame"}));
  Log().clear();
  scene.Step(0.1f);
  EXPECT_EQ(Log(), (Strings{"physics", "input", "update", "invoke", "routine", "navigation",
                            "animation", "late", "audio", "endOfFrame"}));
  EXPECT_EQ(scene.roots().size(), 1u);  // the temp objects went at the end of each frame
}

}  // namespace
}  // namespace engine::test

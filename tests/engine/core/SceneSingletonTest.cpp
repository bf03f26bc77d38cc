// Each scene has its own singletons: two scenes side by side, and one after another.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"

namespace engine {
namespace {

struct Manager : Singleton<Manager> {
  std::string_view TypeName() const override { return "Manager"; }
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

// Asks for the manager where the game does: while its scene is built, started and stepped.
struct Caller : Behaviour {
  std::string_view TypeName() const override { return "Caller"; }
  Manager* atCreate = nullptr;
  Manager* atStart = nullptr;
  Manager* atUpdate = nullptr;
  Manager* atDestroy = nullptr;
  Manager** seenAtDestroy = nullptr;
  void OnCreate() override { atCreate = Manager::Instance(); }
  void OnStart() override { atStart = Manager::Instance(); }
  void OnUpdate() override { atUpdate = Manager::Instance(); }
  void OnDestroy() override {
    if (seenAtDestroy) *seenAtDestroy = Manager::Instance();
  }
};

struct World {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  Manager* manager = scene->CreateObject("Manager")->AddComponent<Manager>();
  // Under the manager: objects go leaf first, so the caller goes while the manager is there.
  Caller* caller =
      scene->CreateObject("Caller", &manager->gameObject().transform())->AddComponent<Caller>();
};

TEST(SceneSingletonTest, TwoScenesSideBySideEachHaveTheirOwnManagers) {
  World a;
  World b;
  EXPECT_EQ(a.caller->atCreate, a.manager) << "a scene being built is the current one";
  EXPECT_EQ(b.caller->atCreate, b.manager);
  for (int frame = 0; frame < 3; ++frame) {
    a.scene->Step(0.1f);
    EXPECT_EQ(Manager::Instance(), a.manager) << "the scene stepped last stays current";
    b.scene->Step(0.1f);
    EXPECT_EQ(Manager::Instance(), b.manager);
  }
  EXPECT_EQ(a.caller->atStart, a.manager);
  EXPECT_EQ(a.caller->atUpdate, a.manager);
  EXPECT_EQ(b.caller->atUpdate, b.manager);
  EXPECT_EQ(a.manager->updates, 3);
  EXPECT_EQ(b.manager->updates, 3) << "neither scene's manager was taken for a duplicate";

  // An event to one scene is handled in it, and the current scene is current again after.
  a.scene->SendAppPause(true);
  EXPECT_EQ(Manager::Instance(), b.manager);
  a.scene->MakeCurrent();
  EXPECT_EQ(Manager::Instance(), a.manager);

  // A scene that goes sees its own manager to the end, and leaves the other's in place.
  Manager* seen = nullptr;
  b.caller->seenAtDestroy = &seen;
  b.scene.reset();
  EXPECT_EQ(seen, b.manager);
  EXPECT_EQ(Manager::Instance(), a.manager);
  a.scene->Step(0.1f);
  EXPECT_EQ(a.manager->updates, 4);
}

TEST(SceneSingletonTest, AScenePutAwayLeavesNothingAndTheNextOneStartsAfresh) {
  const size_t before = Object::LiveCount();
  for (int round = 0; round < 3; ++round) {
    World w;
    w.scene->Step(0.1f);
    EXPECT_EQ(Manager::Instance(), w.manager);
    EXPECT_EQ(w.caller->atUpdate, w.manager);
    Manager* seen = nullptr;
    w.caller->seenAtDestroy = &seen;
    w.scene.reset();
    EXPECT_EQ(seen, w.manager);
    EXPECT_EQ(Manager::Instance(), nullptr) << "no scene: no manager";
    EXPECT_EQ(Scene::Current(), nullptr);
    EXPECT_EQ(Object::LiveCount(), before) << "round " << round;
  }
}

TEST(SceneSingletonTest, ASecondManagerInTheSameSceneStillGoes) {
  World a;
  World b;
  a.scene->MakeCurrent();
  Manager* again = b.scene->CreateObject("Again")->AddComponent<Manager>();
  Ref<Manager> againRef(again);
  EXPECT_EQ(Manager::Instance(), a.manager) << "b's creation hooks ran with b current";
  b.scene->Step(0.1f);
  EXPECT_FALSE(againRef) << "b already had its manager";
  EXPECT_EQ(Manager::Instance(), b.manager);
}

}  // namespace
}  // namespace engine

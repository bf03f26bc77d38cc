#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/HelperManager.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/ProductionManager.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using engine::GameObject;
using engine::Transform;
using Action = PlayerController::HelperAction;

// Walkable ground with a navigation mesh but no solid floor: coconuts fall away untouched (none
// cracks), which keeps the palm's count exact; helpers walk on the mesh and need no floor.
constexpr const char* kScene = R"({"objects": [
  {"name": "Island", "tag": "Ground", "components": [
    {"type": "NavMeshSource", "shape": "box", "area": "walkable", "center": [0, -0.5, 0], "size": [40, 1, 40]},
    {"type": "NavMeshSurface", "tileSize": 32, "cellSize": 0.25, "cellHeight": 0.2, "agentRadius": 0.35,
     "agentHeight": 1.8, "agentMaxClimb": 0.4, "agentMaxSlope": 45}]},
  {"name": "Managers", "components": [{"type": "UserManager"}, {"type": "AnimationManager"}, {"type": "GameManager"},
      {"type": "InGameUIController", "managerUI": "Managers/UI/Manager", "hrUI": "Managers/UI/HR"}],
    "children": [
      {"name": "ProductionManager", "components": [{"type": "ProductionManager", "factoryPrefab": "Factory",
         "coconutPalmPrefab": "CoconutPalm", "homePrefab": "Home", "robinsonsPrefab": "Robinsons",
         "navMeshSurface": "Island"}], "children": [{"name": "CoconutPalms"}, {"name": "Factories"}]},
      {"name": "HelperManager", "position": [0, 0, 9], "components": [{"type": "HelperManager", "helperPrefab": "Helper"}],
       "children": [{"name": "Start", "position": [0, 0, 1.5]}]},
      {"name": "UI", "children": [{"name": "Manager", "active": false}, {"name": "HR", "active": false}]}]}]})";

class HelperTest : public ::testing::Test {
 protected:
  void Load(int hireLevel) {
    world.preferences().SetInt("helper_hire_level", hireLevel);
    world.stats();  // counting from the start
    world.Load(kScene);
  }
  std::vector<PlayerController*> Helpers() {
    std::vector<PlayerController*> out;
    for (Transform* c : world.Find("Managers/HelperManager").transform().children())
      if (auto* pc = c->gameObject().GetComponent<PlayerController>()) out.push_back(pc);
    return out;
  }
  ProductionManager& builder() { return *ProductionManager::Instance(); }
  testing::GameWorld world;
};

TEST_F(HelperTest, StoredHelpersComeBackAtTheTemplatePlacementAndAHireAppearsAtStart) {
  Load(3);
  world.Step();
  std::vector<PlayerController*> helpers = Helpers();
  ASSERT_EQ(helpers.size(), 2u);
  for (PlayerController* h : helpers) {
    EXPECT_TRUE(h->gameObject().CompareTag("Helper"));
    EXPECT_NEAR(h->transform().position().x, 0, 0.05f) << "not at Start";
    EXPECT_NEAR(h->transform().position().z, 9, 0.05f) << "not at Start";
  }
  InGameUIController::Instance()->ShowHrUI(true);
  UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::HelperHire);
  helpers = Helpers();
  ASSERT_EQ(helpers.size(), 3u);
  EXPECT_NEAR(glm::distance(helpers[2]->transform().position(), glm::vec3(0, 0, 10.5f)), 0, 1e-4f);
  EXPECT_FALSE(InGameUIController::Instance()->hrShown()) << "hiring closes the HR panel";
  EXPECT_EQ(HelperManager::Instance()->helperCount(), 3);
  UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::HelperSpeed);
  EXPECT_EQ(Helpers().size(), 3u) << "other upgrades hire nobody";
}

// One helper's whole round: it waits 2 to 4 s, walks to the point 2 units short of the palm,
// collects during a pause of 1.3 / 0.75 s, carries the coconuts to the factory and unloads
// them there, then goes back for more.
TEST_F(HelperTest, AHelperGathersAtAPalmAndBringsTheCoconutsToAFactory) {
  world.dt = 0.02f;
  Load(2);
  world.Step();
  builder().Instantiate(SpotType::Coconut, {-8, 0, -6});
  builder().Instantiate(SpotType::Factory, {8, 0, -6});
  CoconutPalmController& palm = *builder().builtPalms()[0];
  FactoryController& factory = *builder().builtFactories()[0];
  for (int i = 0; i < 10; ++i) palm.GiveCoconut();
  world.Step();  // the helper, made at the manager's start, starts itself now
  PlayerController& helper = *Helpers().at(0);
  auto& agent = *helper.gameObject().GetComponent<engine::NavMeshAgent>();
  EXPECT_FLOAT_EQ(agent.speed, 5 * 0.75f) << "the template's speed times the factor";
  EXPECT_FLOAT_EQ(agent.angularSpeed, 720 * 0.75f);
  const double firstFrame = world.scene().time().time;
  const glm::vec3 startedAt = helper.transform().position();

  struct Change {
    Action action;
    double at;
    size_t carried;
  };
  std::vector<Change> changes;
  Action last = Action::None;
  while (world.scene().time().time < 40 && changes.size() < 6) {
    world.Step();
    ASSERT_LE(builder().handedOut().size(), 1u) << "at " << world.scene().time().time;
    if (helper.action() == last) continue;
    last = helper.action();
    changes.push_back({last, world.scene().time().time, helper.coconutStack().size()});
    if (last == Action::Gathering) {
      ASSERT_EQ(helper.destination(), &palm.transform());
      const glm::vec3 d =
          glm::normalize(helper.transform().position() - palm.transform().position());
      const glm::vec3 expected = palm.transform().position() + 2.0f * glm::vec3(d.x, 0, d.z);
      EXPECT_NEAR(agent.destination().x, expected.x, 0.3f);
      EXPECT_NEAR(agent.destination().z, expected.z, 0.3f);
    }
    if (last == Action::Bringing) {
      ASSERT_EQ(helper.destination(), &factory.transform());
    }
  }
  ASSERT_GE(changes.size(), 5u);
  // Waiting, standing still, then off to the palm.
  EXPECT_EQ(changes[0].action, Action::Gathering);
  EXPECT_GE(changes[0].at - firstFrame, 2.0 - 1e-6);
  EXPECT_LE(changes[0].at - firstFrame, 4.0 + 0.03);
  // Arrival at the palm, a pause of 1.733 s, then off to the factory with a full stack.
  EXPECT_EQ(changes[1].action, Action::None);
  EXPECT_EQ(changes[2].action, Action::Bringing);
  EXPECT_NEAR(changes[2].at - changes[1].at, 1.3 / 0.75, 0.03);
  EXPECT_EQ(changes[2].carried, 6u) << "collected up to its capacity during the pause";
  // Arrival at the factory, where everything is unloaded during the pause.
  EXPECT_EQ(changes[3].action, Action::None);
  EXPECT_EQ(changes[4].action, Action::Gathering);
  EXPECT_EQ(changes[4].carried, 0u);
  EXPECT_NEAR(changes[4].at - changes[3].at, 1.3 / 0.75, 0.03);
  EXPECT_EQ(world.stats().coconutsDelivered, 6);
  EXPECT_GT(glm::distance(startedAt, helper.transform().position()), 5.0f) << "it really walked";
}

// A helper walked along the navigation mesh steps as the player does, once per stride, told as a
// helper's steps (the scene plays them apart from the player's); waiting, it makes none.
TEST_F(HelperTest, AWalkingHelperTellsAFootstepPerStrideAndAWaitingOneNone) {
  world.dt = 0.02f;
  Load(2);
  world.Step();
  builder().Instantiate(SpotType::Coconut, {-8, 0, -6});
  builder().Instantiate(SpotType::Factory, {8, 0, -6});
  for (int i = 0; i < 10; ++i) builder().builtPalms()[0]->GiveCoconut();
  world.Step();
  PlayerController& helper = *Helpers().at(0);
  int steps = 0, byPlayer = 0;
  world.scene().Service<GameEvents>().Listen([&](const GameEvent& e) {
    if (e.type != GameEvent::Type::Footstep) return;
    ++steps;
    if (e.byPlayer) ++byPlayer;
  });
  world.Run(1.9);  // it waits at least two seconds before its first walk
  EXPECT_EQ(steps, 0) << "standing";
  float walked = 0;
  int walks = 0;  // runs of frames in which it moved
  bool moving = false;
  glm::vec3 last = helper.transform().position();
  while (world.scene().time().time < 20) {
    world.Step();
    glm::vec3 moved = helper.transform().position() - last;
    last = helper.transform().position();
    moved.y = 0;
    walked += glm::length(moved);
    const bool movedNow = glm::length(moved) >= 1e-4f;
    if (movedNow && !moving) ++walks;
    moving = movedNow;
  }
  ASSERT_GT(walked, 15.0f) << "it walked to the palm and the factory";
  EXPECT_EQ(byPlayer, 0);
  // One step per stride; each walk begins on a fresh stride, so it may leave part of one
  // untold at its end.
  const float strides = walked / 1.1f;
  EXPECT_LE(steps, strides + 0.01f) << walked << " units walked";
  EXPECT_GE(steps, strides - static_cast<float>(walks))
      << walked << " units in " << walks << " walks";
}

TEST_F(HelperTest, AHelperSpeedUpgradeScalesEveryAgentFromItsTemplateValues) {
  Load(2);
  world.Step();
  PlayerController& before = *Helpers().at(0);
  UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::HelperSpeed);
  UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::HelperHire);
  world.Step();
  PlayerController& after = *Helpers().at(1);
  for (PlayerController* h : {&before, &after}) {
    auto& agent = *h->gameObject().GetComponent<engine::NavMeshAgent>();
    EXPECT_FLOAT_EQ(h->speedFactor(), 0.8f);
    EXPECT_FLOAT_EQ(agent.speed, 5 * 0.8f);
    EXPECT_FLOAT_EQ(agent.angularSpeed, 720 * 0.8f);
  }
  world.Restart();
  world.Load(kScene);
  world.Step(2);
  ASSERT_EQ(Helpers().size(), 2u);
  for (PlayerController* h : Helpers())
    EXPECT_FLOAT_EQ(h->gameObject().GetComponent<engine::NavMeshAgent>()->speed, 4.0f)
        << "the same after a restart";
}

// The list of handed-out targets holds what helpers are heading for now: a refused pick (the
// target it already heads for) and a destination it turns away from are given back.
TEST_F(HelperTest, TheHandedOutListHoldsOnlyCurrentDestinations) {
  struct Case {
    const char* name;
    int palms;
  };
  for (Case c : {Case{"one palm: re-picks refused", 1}, Case{"two palms: turns to the other", 2}}) {
    SCOPED_TRACE(c.name);
    world.Restart();
    world.dt = 0.05f;
    Load(2);
    world.Step();
    world.scene().Destroy(&world.Find("Island"));  // no mesh: the helper never arrives
    world.Step();
    for (int i = 0; i < c.palms; ++i)
      builder().Instantiate(SpotType::Coconut, {-8.0f + 16.0f * i, 0, -6});
    world.Step();
    PlayerController& helper = *Helpers().at(0);
    Transform* previous = nullptr;
    int turns = 0;
    // Each palm's growth and the helper's first choice.
    const size_t scheduled = world.scene().scheduler().size();
    while (world.scene().time().time < 45) {
      world.Step();
      ASSERT_LE(builder().handedOut().size(), 1u) << "at " << world.scene().time().time;
      if (helper.destination()) {
        ASSERT_EQ(builder().handedOut().size(), 1u);
        EXPECT_EQ(builder().handedOut()[0].get(), helper.destination());
      }
      if (helper.destination() != previous) {
        previous = helper.destination();
        ++turns;
      }
      EXPECT_LE(world.scene().scheduler().size(), scheduled + 2) << "retries pile up";
    }
    // Never arriving, it chooses again every 10 s of the wall clock.
    EXPECT_EQ(turns >= 4, c.palms == 2) << turns << " turns";
  }
}

}  // namespace
}  // namespace island

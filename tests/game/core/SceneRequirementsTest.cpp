// A scene that lacks a singleton its behaviours reach for is refused when it loads, with one
// line naming the object, the behaviour and what is missing, instead of crashing later.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene_io/SceneError.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using testing::SceneText;

TEST(SceneRequirements, AMissingSingletonIsALoadErrorNamingIt) {
  struct Case {
    const char* name;
    std::string scene;
    const char* says;
  };
  const Case cases[] = {
      {"a player and no managers",
       SceneText::Scene({SceneText::Ground(), SceneText::Player("Player", {0, 0, 0})}),
       R"(object "Player": component PlayerController needs a UserManager)"},
      {"a spot without the world builder",
       SceneText::Scene({R"({"name": "Managers", "components": [{"type": "UserManager"},
           {"type": "GameManager"}, {"type": "AnimationManager"}]})",
                         R"({"name": "Spots", "children": [{"template": "Spot", "name": "S",
           "components": [{"type": "SpotController", "spotType": 1, "price": 10}]}]})"}),
       R"(object "Spots/S": component SpotController needs a ProductionManager)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::GameWorld world;
    try {
      world.Load(c.scene);
      world.Step();
      ADD_FAILURE() << "loaded";
    } catch (const engine::SceneError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  // With the managers the same player loads.
  testing::GameWorld world;
  EXPECT_NO_THROW(world.Load(SceneText::Scene(
      {SceneText::Managers(), SceneText::Ground(), SceneText::Player("Player", {0, 0, 0})})));
  world.Step();
}

}  // namespace
}  // namespace island

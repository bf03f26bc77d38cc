/*
 * Loads a well-formed scene, the island, and checks the result: the object tree and its placement,
 * the fields, references by path, the order of creation hooks, and a component dump that loads
 * back to the same values. The fixture loads the island before each of its tests, which then start
 * from the finished scene and the hook log of that load. The last two tests use the plain loader
 * fixture and do their own loading.
 */
#include <cmath>
#include <fstream>

#include "engine/scene_io/JsonFieldWriter.h"
#include "tests/engine/scene_io/LoaderFixture.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Compares by distance, for values that rotation or scaling may have rounded. A NaN on either side
// makes it false.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

class SceneLoadTest : public LoaderTest {
 protected:
  // The base's SetUp clears the hook log, so it must run before the load; the other way round it
  // would wipe the entries that the hook test compares.
  void SetUp() override {
    LoaderTest::SetUp();
    roots = loader.LoadScene(scene, Data() / "scenes/island.json");
  }
  std::vector<GameObject*> roots;
};

TEST_F(SceneLoadTest, BuildsNestedObjectsWithTheirPlacement) {
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(Names(scene.roots()), (std::vector<std::string>{"Managers", "Player", "Palm1"}));
  EXPECT_EQ(roots[1], &Object("Player"));

  GameObject& player = Object("Player");
  EXPECT_EQ(player.tag(), "Player");
  EXPECT_EQ(Object("Managers").tag(), "Untagged");
  EXPECT_TRUE(player.activeInHierarchy());
  EXPECT_FALSE(player.isDormant());
  EXPECT_TRUE(Near(player.transform().localPosition(), {0, 0.5f, 0}));
  EXPECT_TRUE(Near(player.transform().forward(), {1, 0, 0}));  // yaw 90 faces +x
  // The worker's position below depends on this scale: its local offset of 1 along z becomes 2,
  // the yaw turns that to +x, and from the player's (0, 0.5, 0) it lands at (2, 0.5, 0).
  EXPECT_TRUE(Near(player.transform().localScale(), {2, 2, 2}));
  EXPECT_EQ(Names(player.transform().children()),
            (std::vector<std::string>{"Hand", "Hidden", "worker"}));
  EXPECT_FALSE(Object("Player/Hidden").activeSelf());
  // Placement is local: the child sits 1 ahead of the player, scaled and turned with it.
  EXPECT_TRUE(Near(Object("Player/worker").transform().position(), {2, 0.5f, 0}));
}

TEST_F(SceneLoadTest, SetsEveryKindOfFieldAndKeepsDefaultsOfAbsentOnes) {
  Gadget& g = GadgetAt("Player");
  EXPECT_TRUE(g.flag);
  EXPECT_EQ(g.count, -7);
  EXPECT_FLOAT_EQ(g.speed, 4.25f);
  EXPECT_EQ(g.label, "player");
  EXPECT_EQ(g.size, glm::vec2(3, 4));
  EXPECT_EQ(g.offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(g.rect, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  // Tested by what it does to the z axis, since a quaternion and its negation are the same
  // rotation and comparing components could fail on the sign.
  EXPECT_TRUE(Near(g.turn * glm::vec3(0, 0, 1), {1, 0, 0}));
  EXPECT_EQ(g.tint, Color::FromBytes(255, 128, 0, 64));
  EXPECT_EQ(g.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g.weights, (std::vector<float>{0.5f, 2}));
  EXPECT_EQ(g.spawn.name, "Coconut");
  EXPECT_EQ(g.spawn.get(), scene.FindTemplate("Coconut"));
  ASSERT_EQ(g.spawns.size(), 2u);
  EXPECT_EQ(g.spawns[1].get(), scene.FindTemplate("Palm"));
  EXPECT_EQ(g.table, json::parse(R"({"states": [1, 2], "start": "idle"})"));
  EXPECT_EQ(g.mood, Mood::Busy);
  ASSERT_EQ(g.slots.size(), 2u);
  EXPECT_EQ(g.slots[0].label, "left");
  EXPECT_FLOAT_EQ(g.slots[0].weight, 2);
  EXPECT_EQ(g.slots[0].anchor.get(), &Object("Player/Hand").transform());
  EXPECT_EQ(g.slots[1].label, "right");
  EXPECT_FLOAT_EQ(g.slots[1].weight, 1);  // the record's default
  EXPECT_FALSE(g.slots[1].anchor.wasSet());

  // Fields that the file leaves out keep the component's own values. The list still holds
  // "default" here, while the player's list is just "a" and "b": a list in the file replaces the
  // default instead of adding to it.
  const Gadget& defaults = GadgetAt("Managers/GameManager");
  EXPECT_EQ(defaults.count, 3);
  EXPECT_FLOAT_EQ(defaults.speed, 1.5f);
  EXPECT_EQ(defaults.names, (std::vector<std::string>{"default"}));
  EXPECT_EQ(defaults.tint, Color::FromBytes(10, 20, 30));
  EXPECT_FALSE(defaults.spawn.root.wasSet());
}

TEST_F(SceneLoadTest, ReferencesByPathReachTheKindOfTargetTheFieldHolds) {
  const Gadget& g = GadgetAt("Managers/GameManager");
  GameObject& firstSpawn = Object("Managers/Spawn");
  EXPECT_TRUE(
      Near(firstSpawn.transform().localPosition(), {1, 0, 2}));  // duplicate names: the first
  // The field's type decides what a path yields: the Gadget on the object here, the object itself
  // for `target`, its transform for `anchor`, its Marker for `marker`.
  EXPECT_EQ(g.partner.get(), &GadgetAt("Player"));
  EXPECT_EQ(g.target.get(), &firstSpawn);
  EXPECT_EQ(g.anchor.get(), &Object("Player/Hand").transform());
  EXPECT_EQ(g.marker.get(), Object("Player/Hand").GetComponent<Marker>());
  ASSERT_EQ(g.group.size(), 3u);
  EXPECT_EQ(g.group[0].get(), &Object("Player"));
  EXPECT_EQ(g.group[1].get(), &firstSpawn);
  EXPECT_EQ(g.group[2].get(), &Object("Player/Hand"));
}

TEST_F(SceneLoadTest, CreationHooksRunOnceAllIsLoadedInCreationOrder) {
  // Each hook already sees its references (GameManager's partner comes later in the file),
  // inactive objects wait for their first activation, and templates never run hooks.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"GameManager:Create partner=Player",
                                                 "Player:Create", "worker:Create partner=carry",
                                                 "carry:Create", "Palm1:Create"}));
  EXPECT_EQ(GadgetAt("Managers/GameManager").rootsOnCreate,
            3u);  // the first root's hook sees the last
  Object("Player/Hidden").SetActive(true);
  EXPECT_EQ(HookLog().back(), "Hidden:Create");
  scene.Step(0.02f);
  EXPECT_TRUE(GadgetAt("Player").started());
}

TEST_F(SceneLoadTest, ADumpedComponentReadsBackToTheSameFields) {
  const json dumped = JsonFieldWriter::Dump(GadgetAt("Player"));
  EXPECT_EQ(dumped["type"], "Gadget");
  EXPECT_EQ(dumped["slots"][0]["anchor"], "Player/Hand");
  EXPECT_EQ(dumped["spawn"], "Coconut");
  // A reference that was not set is dumped as null, which the loader has to accept when the dump
  // is read back.
  EXPECT_EQ(dumped["target"], nullptr);

  // Put the dump in place of the player's entry in the file and load that.
  std::ifstream in(Data() / "scenes/island.json");
  json doc = json::parse(in, nullptr, true, /*ignore_comments=*/true);
  // These indexes rely on the island's order: Player is the second root and the Gadget its first
  // component.
  doc["objects"][1]["components"][0] = dumped;
  // A separate scene, because in the first one Find("Player") would still reach the original.
  Scene other;
  SceneLoader(Data() / "templates").LoadSceneText(other, doc.dump(), "dumped.json");
  Gadget* reread = other.Find("Player")->GetComponent<Gadget>();
  ASSERT_NE(reread, nullptr);
  json again = JsonFieldWriter::Dump(*reread);
  // Euler angles go through a quaternion and back; compare them with a tolerance.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(again["turn"][i].get<float>(), dumped["turn"][i].get<float>(), 1e-3f);
  again.erase("turn");
  json expected = dumped;
  expected.erase("turn");
  EXPECT_EQ(again, expected);
}

// A string in this field names an asset file, while an object is taken as the data itself, as on
// the island's player. Both objects name the same file and must each get its full content.
TEST_F(LoaderTest, FreeFormDataNamedByAStringComesFromItsAssetFile) {
  loader.LoadSceneText(scene, R"({"objects": [
      {"name": "A", "components": [{"type": "Gadget", "table": "tables/Prices"}]},
      {"name": "B", "components": [{"type": "Gadget", "table": "tables/Prices"}]}]})",
                       "test.json");
  const json expected = json::parse(R"({"states": [3, 4], "start": "walk"})");
  EXPECT_EQ(GadgetAt("A").table, expected);
  EXPECT_EQ(GadgetAt("B").table, expected);
}

TEST_F(LoaderTest, TheStaticFormLoadsTheSame) {
  const auto roots =
      SceneLoader::LoadScene(scene, Data() / "scenes/island.json", Data() / "templates");
  EXPECT_EQ(roots.size(), 3u);
  EXPECT_EQ(GadgetAt("Player/worker").count, 11);
}

}  // namespace
}  // namespace engine::test

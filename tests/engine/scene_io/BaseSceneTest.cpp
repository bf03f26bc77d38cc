// Scenes based on others: the base's objects with the changes of every scene built on it.
#include "tests/engine/scene_io/LoaderFixture.h"

namespace engine::test {
namespace {

class BaseSceneTest : public LoaderTest {
 protected:
  void Load(const char* name) {
    roots = loader.LoadScene(scene, Data() / "scenes" / (std::string(name) + ".json"));
  }
  // The n-th Gadget on the object at `path`.
  Gadget& GadgetOf(std::string_view path, size_t n) {
    std::vector<Gadget*> all;
    Object(path).GetComponents(all);
    if (all.size() <= n) ADD_FAILURE() << "no Gadget #" << n << " at " << path;
    return all.size() > n ? *all[n] : GadgetAt(path);
  }
  std::vector<GameObject*> roots;
};

TEST_F(BaseSceneTest, RemovesReplacesOverridesAndAddsWhatTheFileSays) {
  Load("stage_night");
  EXPECT_EQ(Names(scene.roots()), (std::vector<std::string>{"Lights", "Hero", "Palm1", "Stars"}));
  EXPECT_EQ(roots.size(), 4u);
  EXPECT_EQ(Names(Object("Lights").transform().children()), (std::vector<std::string>{"Moon"}));

  // Placement: what the override sets, the base's for the rest.
  GameObject& hero = Object("Hero");
  EXPECT_EQ(hero.tag(), "Player");
  EXPECT_EQ(hero.transform().localPosition(), glm::vec3(2, 0, 0));
  EXPECT_FALSE(Object("Lights").activeSelf());

  // Fields: each entry changes one component of its type, in order; a key the override sets
  // again is the override's, also a reference (the base's pointed at the removed sun).
  Gadget& first = GadgetOf("Hero", 0);
  EXPECT_EQ(first.label, "night hero");
  EXPECT_EQ(first.count, 5);
  EXPECT_EQ(first.target.get(), &Object("Lights/Moon"));
  EXPECT_EQ(GadgetOf("Hero", 1).label, "second");
  EXPECT_EQ(GadgetOf("Hero", 1).count, 8);

  // The replaced component is the new type in the old one's place, with the old one's fields,
  // and the base's reference to a Marker there still reaches it.
  auto* beacon = dynamic_cast<Beacon*>(Object("Lights").GetComponent<Marker>());
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(Object("Lights").components().size(), 1u);
  EXPECT_FLOAT_EQ(beacon->size, 2);
  EXPECT_FLOAT_EQ(beacon->range, 30);
  EXPECT_EQ(first.marker.get(), beacon);

  // An instance of the base takes its override like any instance; children and roots added
  // by the changing file refer to the base's objects and to each other.
  EXPECT_EQ(GadgetAt("Palm1").count, 4);
  EXPECT_EQ(GadgetAt("Palm1").label, "palm");
  EXPECT_EQ(GadgetAt("Palm1").marker.get(), Object("Palm1/crown").GetComponent<Marker>());
  EXPECT_EQ(Names(hero.transform().children()), (std::vector<std::string>{"Hat", "Lamp"}));
  EXPECT_EQ(GadgetAt("Hero/Lamp").partner.get(), &first);
  EXPECT_EQ(GadgetAt("Stars").target.get(), &Object("Hero/Lamp"));

  EXPECT_EQ(HookLog(),
            (std::vector<std::string>{"Hero:Create", "Hero:Create", "Lamp:Create partner=Hero",
                                      "Palm1:Create", "Stars:Create"}));
}

TEST_F(BaseSceneTest, ABaseMayHaveABaseAndEachFileChangesWhatItsBaseMade) {
  Load("stage_dawn");
  EXPECT_EQ(Names(scene.roots()), (std::vector<std::string>{"Lights", "Hero", "Palm1"}));
  // The lamp the night added, and the beacon it made, are the dawn's to change.
  EXPECT_EQ(GadgetAt("Hero/Lamp").label, "dim lamp");
  EXPECT_EQ(GadgetAt("Hero/Lamp").partner.get(), &GadgetOf("Hero", 0));
  auto* beacon = dynamic_cast<Beacon*>(Object("Lights").GetComponent<Marker>());
  ASSERT_NE(beacon, nullptr);
  EXPECT_FLOAT_EQ(beacon->range, 45);
  EXPECT_FLOAT_EQ(beacon->size, 2);
  EXPECT_FALSE(Object("Lights").activeSelf());
  // Three files' layers on one component: the stage's, the night's, the dawn's.
  EXPECT_EQ(GadgetOf("Hero", 0).count, 6);
  EXPECT_EQ(GadgetOf("Hero", 0).label, "night hero");
  EXPECT_EQ(GadgetOf("Hero", 1).count, 8);
}

TEST_F(BaseSceneTest, WithDuplicateSiblingNamesAChangeReachesTheFirst) {
  loader.LoadSceneText(scene, R"({"base": "island", "remove": ["Managers/Spawn"]})", "test.json");
  EXPECT_EQ(Names(Object("Managers").transform().children()),
            (std::vector<std::string>{"GameManager", "Spawn"}));
  EXPECT_EQ(Object("Managers/Spawn").transform().localPosition(), glm::vec3(9, 9, 9));
  // The base's references are resolved in the changed scene.
  EXPECT_EQ(GadgetAt("Managers/GameManager").target.get(), &Object("Managers/Spawn"));
}

}  // namespace
}  // namespace engine::test

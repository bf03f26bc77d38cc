#include <functional>

#include "engine/scene_io/JsonFieldWriter.h"
#include "tests/engine/scene_io/LoaderFixture.h"

namespace engine::test {
namespace {

using nlohmann::json;

GameObject& Child(GameObject& go, std::string_view path) {
  Transform* t = go.transform().Find(path);
  if (!t) {
    ADD_FAILURE() << "no " << path << " under " << go.name();
    return go;
  }
  return t->gameObject();
}

TEST_F(LoaderTest, ATemplateIsARegisteredDormantTreeWithPathsFromItsRoot) {
  GameObject* palm = loader.LoadTemplate(scene, "Palm");
  ASSERT_NE(palm, nullptr);
  EXPECT_EQ(scene.FindTemplate("Palm"), palm);
  EXPECT_TRUE(palm->isDormant());
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_TRUE(HookLog().empty());
  EXPECT_EQ(palm->name(), "Palm");
  EXPECT_EQ(palm->tag(), "Palm");

  const Gadget* g = palm->GetComponent<Gadget>();
  ASSERT_NE(g, nullptr);
  GameObject& crown = Child(*palm, "crown");
  EXPECT_EQ(g->target.get(), palm);  // "."
  EXPECT_EQ(g->anchor.get(), &Child(*palm, "crown/slot").transform());
  EXPECT_EQ(g->marker.get(), crown.GetComponent<Marker>());
  ASSERT_EQ(g->slots.size(), 1u);
  EXPECT_EQ(g->slots[0].anchor.get(), &crown.transform());
  // The template it names is loaded and registered with it, also dormant.
  GameObject* coconut = scene.FindTemplate("Coconut");
  ASSERT_NE(coconut, nullptr);
  EXPECT_EQ(g->spawn.get(), coconut);
  EXPECT_EQ(coconut->name(), "Coconut");  // a root without a name takes the template's
  EXPECT_TRUE(coconut->isDormant());

  EXPECT_EQ(loader.LoadTemplate(scene, "Palm"), palm);  // loaded once
}

TEST_F(LoaderTest, InstancesTakeOverridesAndTheirReferencesPointInsideThemselves) {
  loader.LoadScene(scene, Data() / "scenes/island.json");

  GameObject& worker = Object("Player/worker");
  EXPECT_FALSE(worker.isDormant());
  EXPECT_EQ(worker.tag(), "Worker");  // from the template
  EXPECT_EQ(worker.transform().localPosition(), glm::vec3(0, 0, 1));
  const Gadget& w = GadgetAt("Player/worker");
  EXPECT_EQ(w.label, "worker");                                  // template's value
  EXPECT_EQ(w.count, 11);                                        // the scene's override
  EXPECT_EQ(w.target.get(), &Object("Player"));                  // override path: the scene's
  EXPECT_EQ(w.partner.get(), &GadgetAt("Player/worker/carry"));  // template path: this instance
  EXPECT_EQ(w.anchor.get(), &Object("Player/worker/carry/handle").transform());
  ASSERT_EQ(w.group.size(), 2u);
  EXPECT_EQ(w.group[0].get(), &worker);
  EXPECT_EQ(w.group[1].get(), &Object("Player/worker/hand"));

  // An instance nested in a template, overridden by that template.
  const Gadget& carry = GadgetAt("Player/worker/carry");
  EXPECT_EQ(carry.label, "basket");
  EXPECT_EQ(carry.count, 5);
  EXPECT_EQ(carry.target.get(), &Object("Player/worker/hand"));
  EXPECT_EQ(carry.anchor.get(), &Object("Player/worker/carry/handle").transform());
  EXPECT_EQ(Object("Player/worker/carry").transform().localPosition(), glm::vec3(0, 1, 0));

  GameObject& palm = Object("Palm1");
  EXPECT_EQ(palm.tag(), "Tree");
  EXPECT_EQ(GadgetAt("Palm1").target.get(), &palm);
  EXPECT_EQ(GadgetAt("Palm1").anchor.get(), &Object("Palm1/crown/slot").transform());
  // An overridden record list replaces the template's whole (the template's first record had
  // an anchor; the override's has none), and paths in it are the scene's.
  const auto& slots = GadgetAt("Palm1").slots;
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0].label, "low");
  EXPECT_FALSE(slots[0].anchor.wasSet());
  EXPECT_EQ(slots[1].anchor.get(), &Object("Player").transform());

  // Every instanced template is registered as a dormant tree of its own, untouched by the
  // overrides and pointing into itself.
  for (const char* name : {"Worker", "Basket", "Palm", "Coconut"})
    EXPECT_NE(scene.FindTemplate(name), nullptr) << name;
  GameObject* tmpl = scene.FindTemplate("Worker");
  ASSERT_NE(tmpl, nullptr);
  const Gadget* t = tmpl->GetComponent<Gadget>();
  EXPECT_EQ(t->count, 3);
  EXPECT_EQ(t->partner.get(), Child(*tmpl, "carry").GetComponent<Gadget>());
  EXPECT_TRUE(Child(*tmpl, "carry").isDormant());
}

TEST_F(LoaderTest, ATemplateMayBeAnInstanceOfAnotherOrNameItself) {
  GameObject* tall = loader.LoadTemplate(scene, "TallPalm");
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(scene.FindTemplate("TallPalm"), tall);
  EXPECT_NE(scene.FindTemplate("Palm"), tall);
  EXPECT_EQ(tall->transform().localScale(), glm::vec3(1, 2, 1));
  const Gadget* g = tall->GetComponent<Gadget>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->label, "tall");
  EXPECT_EQ(g->target.get(), tall);

  // A template naming itself in a field is no cycle: only instances nest.
  GameObject* self = loader.LoadTemplate(scene, "SelfSpawner");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->GetComponent<Gadget>()->spawn.get(), self);
}

// Walks two trees of the same shape side by side.
void ForEachPair(GameObject& a, GameObject& b,
                 const std::function<void(GameObject&, GameObject&)>& f) {
  f(a, b);
  ASSERT_EQ(a.transform().childCount(), b.transform().childCount());
  for (int i = 0; i < a.transform().childCount(); ++i)
    ForEachPair(a.transform().GetChild(i)->gameObject(), b.transform().GetChild(i)->gameObject(),
                f);
}

TEST_F(LoaderTest, ACloneOfALoadedTemplateKeepsEveryFieldAndRemapsInnerReferences) {
  GameObject* tmpl = loader.LoadTemplate(scene, "Worker");
  ASSERT_NE(tmpl, nullptr);
  GameObject* clone = scene.Clone(*tmpl);
  EXPECT_FALSE(clone->isDormant());

  // Written relative to each root, every component reads the same: a reference still
  // pointing into the template would be written as a path outside the clone.
  size_t components = 0;
  ForEachPair(*tmpl, *clone, [&](GameObject& from, GameObject& to) {
    EXPECT_EQ(from.name(), to.name());
    EXPECT_EQ(from.tag(), to.tag());
    EXPECT_EQ(from.transform().localPosition(), to.transform().localPosition());
    ASSERT_EQ(from.components().size(), to.components().size());
    for (size_t i = 0; i < from.components().size(); ++i) {
      EXPECT_EQ(JsonFieldWriter::Dump(*from.components()[i], tmpl),
                JsonFieldWriter::Dump(*to.components()[i], clone))
          << from.name();
      ++components;
    }
  });
  EXPECT_EQ(components,
            3u);  // the root's Gadget, hand's Marker, carry's Gadget: the walk saw them all
  const Gadget* g = clone->GetComponent<Gadget>();
  EXPECT_EQ(g->partner.get(), Child(*clone, "carry").GetComponent<Gadget>());
  EXPECT_EQ(g->label, "worker");
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"Worker:Create partner=carry", "carry:Create"}));
}

}  // namespace
}  // namespace engine::test

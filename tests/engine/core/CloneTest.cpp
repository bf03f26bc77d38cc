/*
 * Copies object trees, from a dormant template and from a live object, and checks what the copy
 * carries over. Values come from the fields a component declares in Describe; references to things
 * within the copied tree are redirected to their counterparts, and references out of it are kept.
 * Fields are in place before OnCreate runs, while starting waits for the next scene step.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

struct Part : Behaviour {
  static constexpr const char* kTypeName = "Part";
  std::string_view TypeName() const override { return kTypeName; }
  int count = 0;
  float speed = 1;
  std::string label;
  glm::vec3 offset{0};
  Color tint;
  Ref<Transform> target;  // inside or outside the cloned tree
  Ref<Part> partner;      // a component reference
  std::vector<Ref<GameObject>> list;
  int runtimeOnly = 0;        // not declared: a clone starts from the default
  int createdWithCount = -1;  // what OnCreate saw: fields are copied before hooks run
  // Cloning goes by this list: a member left out, such as runtimeOnly, comes out at its default. A
  // new member that a copy should carry needs a line here.
  void Describe(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("label", label);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("target", target);
    v.Field("partner", partner);
    v.Field("list", list);
  }
  void OnCreate() override { createdWithCount = count; }
};

TEST(CloneTest, CopiesTreeFieldsAndRemapsInnerReferences) {
  // Registered in both tests, so that either can run alone.
  ComponentRegistry::Global().Register<Part>();
  Scene scene;
  GameObject* outside = scene.CreateObject("outside");
  GameObject* tmpl = scene.CreateDormantObject("Factory");
  tmpl->SetTag("CoconutFactory");
  GameObject* basket = scene.CreateDormantObject("basket", &tmpl->transform());
  basket->transform().SetLocalPosition({1, 2, 3});
  GameObject* hidden = scene.CreateDormantObject("hidden", &tmpl->transform());
  hidden->SetActive(false);
  auto* p = tmpl->AddComponent<Part>();
  auto* q = basket->AddComponent<Part>();
  p->count = 7;
  p->speed = 2.5f;
  p->label = "main";
  p->offset = {0, 1, 0};
  p->tint = Color::FromBytes(10, 20, 30);
  // The references cover both directions: target and partner point into the tree, while the list
  // mixes an inner object with an outer one, so remapping has to decide entry by entry.
  p->target = &basket->transform();
  p->partner = q;
  p->list = {basket, outside};
  p->runtimeOnly = 99;
  q->target = &outside->transform();
  EXPECT_EQ(p->createdWithCount, -1);  // templates never run hooks

  GameObject* parent = scene.CreateObject("Factories");
  // Placed away from the origin so that a kept local position can be told from a kept world one: x
  // becomes 10 + 1 = 11, not 1.
  parent->transform().SetLocalPosition({10, 0, 0});
  // Cloning a dormant template yields a live object, which is why OnCreate runs on the copy but
  // not on the template.
  GameObject* clone = scene.Clone(*tmpl, &parent->transform());

  EXPECT_FALSE(clone->isDormant());
  EXPECT_EQ(clone->tag(), "CoconutFactory");
  EXPECT_EQ(clone->transform().parent(), &parent->transform());
  Transform* cb = clone->transform().Find("basket");
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->position(), glm::vec3(11, 2, 3));  // local placement kept under the new parent
  Transform* ch = clone->transform().Find("hidden");
  ASSERT_NE(ch, nullptr);
  EXPECT_FALSE(ch->gameObject().activeSelf());

  auto* cp = clone->GetComponent<Part>();
  auto* cq = cb->gameObject().GetComponent<Part>();
  ASSERT_NE(cp, nullptr);
  ASSERT_NE(cq, nullptr);
  EXPECT_EQ(cp->count, 7);
  EXPECT_EQ(cp->createdWithCount, 7);
  EXPECT_FLOAT_EQ(cp->speed, 2.5f);
  EXPECT_EQ(cp->label, "main");
  EXPECT_EQ(cp->offset, glm::vec3(0, 1, 0));
  EXPECT_EQ(cp->tint, Color::FromBytes(10, 20, 30));
  EXPECT_EQ(cp->runtimeOnly, 0);
  EXPECT_EQ(cp->target.get(), cb);   // inner reference follows the clone
  EXPECT_EQ(cp->partner.get(), cq);  // component reference too
  ASSERT_EQ(cp->list.size(), 2u);
  EXPECT_EQ(cp->list[0].get(), &cb->gameObject());
  EXPECT_EQ(cp->list[1].get(), outside);  // outer reference stays
  EXPECT_EQ(cq->target.get(), &outside->transform());
  // The template is untouched.
  EXPECT_EQ(p->target.get(), &basket->transform());
  EXPECT_EQ(scene.Find("Factory"), nullptr);  // dormant trees are not part of the scene
}

TEST(CloneTest, CloneOfLiveObjectStartsOnNextFrame) {
  ComponentRegistry::Global().Register<Part>();
  Scene scene;
  GameObject* original = scene.CreateObject("a");
  original->AddComponent<Part>()->count = 3;
  // Without a parent argument the copy becomes a second root beside the original.
  GameObject* copy = scene.Clone(*original);
  auto* part = copy->GetComponent<Part>();
  EXPECT_EQ(part->count, 3);
  EXPECT_FALSE(part->started());
  scene.Step(0.1f);
  EXPECT_TRUE(part->started());
  EXPECT_EQ(scene.roots().size(), 2u);
}

}  // namespace
}  // namespace engine

// Animator controller definitions come from template files: any text must either be refused
// with an std::invalid_argument or give a state machine that runs without fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"

namespace {

// A behaviour with a field of every kind a definition may set, writing back to the animator.
struct Probe final : engine::StateMachineBehaviour {
  static constexpr const char* kTypeName = "Probe";
  std::string_view TypeName() const override { return kTypeName; }
  bool flag = false;
  int count = 0;
  float rate = 0;
  std::string name;
  glm::vec3 offset{0};
  glm::quat turn{1, 0, 0, 0};
  engine::Color tint;
  std::vector<std::string> names;
  std::vector<float> values;
  void Describe(engine::FieldVisitor& v) override {
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("rate", rate);
    v.Field("name", name);
    v.Field("offset", offset);
    v.Field("turn", turn);
    v.Field("tint", tint);
    v.Field("names", names);
    v.Field("values", values);
  }
  void OnStateEnter(engine::Animator& a) override { a.SetBool(name, !flag); }
  void OnStateUpdate(engine::Animator& a) override { a.SetFloat(name, rate); }
  void OnStateExit(engine::Animator& a) override { a.SetInteger(name, count); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    engine::RegisterAnimationComponents();
    engine::StateMachineBehaviourRegistry::Global().Register<Probe>();
    return true;
  }();
  (void)registered;
  const nlohmann::json def = nlohmann::json::parse(data, data + size, nullptr, false, true);
  if (def.is_discarded()) return 0;
  try {
    engine::AnimatorController::Parse(def);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  engine::Scene scene;
  engine::GameObject* go = scene.CreateObject("fuzz");
  engine::Animator* a = nullptr;
  {
    engine::Scene::ConstructionBatch batch(scene);
    a = go->AddComponent<engine::Animator>();
    a->controller = def;
  }
  if (!a->definition()) __builtin_trap();  // a definition that parsed must build
  // Drive every parameter from the input bytes for a few frames.
  for (int frame = 0; frame < 8; ++frame) {
    size_t i = 0;
    for (const auto& p : a->definition()->parameters()) {
      const uint8_t byte = data[(frame * 7 + i++) % size];
      a->SetBool(p.name, byte & 1);
      a->SetFloat(p.name, static_cast<float>(byte) / 16.0f - 4.0f);
      a->SetInteger(p.name, byte % 5 - 2);
      if (byte & 2) a->SetTrigger(p.name);
    }
    scene.Step(0.1f);
  }
  return 0;
}

/*
 * Supplies the state behaviours and the scene stepping that the animation tests share. LogState
 * appends its calls to one process-wide log, while CountSeconds sums frame times into an animator
 * parameter. The test constructor registers both and empties the log, so no test sees another's
 * entries.
 */
#include "AnimationFixture.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/FieldVisitor.h"

namespace engine::test {

std::vector<std::string>& StateLog() {
  static std::vector<std::string> log;
  return log;
}

void LogState::Describe(FieldVisitor& v) { v.Field("label", label); }
void LogState::OnStateEnter(Animator&) { StateLog().push_back(label + ":Enter"); }
void LogState::OnStateUpdate(Animator&) { StateLog().push_back(label + ":Update"); }
void LogState::OnStateExit(Animator&) { StateLog().push_back(label + ":Exit"); }

void CountSeconds::Describe(FieldVisitor& v) { v.Field("parameter", parameter); }
void CountSeconds::OnStateUpdate(Animator& a) {
  seconds += a.scene().time().deltaTime;
  a.SetFloat(parameter, seconds);
}
void CountSeconds::OnStateExit(Animator& a) {
  // Without this reset, re-entering the state would continue from the old sum.
  seconds = 0;
  a.SetFloat(parameter, 0);
}

AnimationTest::AnimationTest() {
  RegisterAnimationComponents();
  StateMachineBehaviourRegistry::Global().Register<LogState>();
  StateMachineBehaviourRegistry::Global().Register<CountSeconds>();
  StateLog().clear();
}

Animator* AnimationTest::Make(const nlohmann::json& controller, const std::string& name) {
  GameObject* go = scene.CreateObject(name);
  // Fields are set before creation, as the scene loader does.
  Scene::ConstructionBatch batch(scene);
  // The batch holds creation back until it leaves scope, so the animator finds its controller set
  // and is live when returned.
  auto* a = go->AddComponent<Animator>();
  a->controller = controller;
  return a;
}

void AnimationTest::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) scene.Step(dt);
}

}  // namespace engine::test

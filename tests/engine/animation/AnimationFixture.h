#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Scene.h"

namespace engine::test {

/// Log of state behaviour calls, as "label:Enter" / "label:Update" / "label:Exit".
std::vector<std::string>& StateLog();

/// A state behaviour that logs its calls under its configured label.
class LogState final : public StateMachineBehaviour {
 public:
  static constexpr const char* kTypeName = "LogState";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  void OnStateEnter(Animator&) override;
  void OnStateUpdate(Animator&) override;
  void OnStateExit(Animator&) override;
  std::string label;
};

/// Counts the seconds spent in its state into a float parameter and clears it on exit, the
/// way the game's timer does; its running count lives in the instance.
class CountSeconds final : public StateMachineBehaviour {
 public:
  static constexpr const char* kTypeName = "CountSeconds";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  void OnStateUpdate(Animator& a) override;
  void OnStateExit(Animator& a) override;
  std::string parameter;
  float seconds = 0;
};

/// A scene stepped at a fixed frame time, with the test behaviours registered.
class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest();
  /// A live object with an Animator playing `controller`.
  Animator* Make(const nlohmann::json& controller, const std::string& name = "character");
  /// Steps `frames` frames of `dt` seconds.
  void Step(int frames = 1, float dt = 0.125f);

  Scene scene;
};

}  // namespace engine::test

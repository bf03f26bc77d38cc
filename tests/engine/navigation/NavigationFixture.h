#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine::test {

/// A square island of walkable ground (top at y = 0) with a navigation surface, and helpers
/// to put obstacles and agents on it and step frames.
class NavigationTest : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 30.0f;

  void SetUp() override;

  /// Walkable box ground: `size` wide and deep, 1 thick, its top at `top`.
  GameObject* AddGround(const glm::vec3& center, float width, float depth, float top = 0.0f,
                        const std::string& name = "Ground");
  /// An obstacle box standing on y = 0 at `position`, turned by `yaw` degrees.
  GameObject* AddBox(const glm::vec3& position, const glm::vec3& size, float yaw = 0.0f);
  /// An obstacle cylinder standing on y = 0.
  GameObject* AddCylinder(const glm::vec3& position, float radius, float height);
  /// An agent standing at `position`.
  NavMeshAgent* AddAgent(const glm::vec3& position, const std::string& name = "Agent");

  /// Builds the mesh and expects the build to succeed.
  void Build();
  /// Steps frames of kDt for `seconds`.
  void Run(float seconds);
  /// Steps until `done` holds or `seconds` pass; whether it held. `each` runs after every frame.
  bool RunUntil(const std::function<bool()>& done, float seconds,
                const std::function<void()>& each = {});

  static float DistanceXZ(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }

  Scene scene{7};
  GameObject* navObject = nullptr;
  NavMeshSurface* surface = nullptr;
};

}  // namespace engine::test

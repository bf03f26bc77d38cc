#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace island {

class PlayerController;

/// A palm: grows a coconut every 4 seconds (while fewer than 15 wait), lets it fall, and hands
/// the waiting ones out, one per tick, to the characters standing in its trigger volume.
class CoconutPalmController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CoconutPalmController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  const engine::InvokeTable& Invocables() const override;

  // Scene configuration.
  engine::TemplateRef closedCoconutPrefab;  ///< Whole coconut.
  engine::TemplateRef openedCoconutPrefab;  ///< Coconut half.
  engine::Ref<engine::Transform> maxText;   ///< Full marker; may be absent.

  /// Growth stops while this many coconuts wait.
  static constexpr int maxCoconuts = 15;

  /// One growth tick.
  void GiveCoconut();
  /// One hand-out tick.
  void GrabCoconut();
  /// Replaces a waiting whole coconut by two halves.
  void BreakCoconut(engine::GameObject* closedCoconut);
  /// Coconuts (whole and halves) waiting to be picked up.
  int GetNumberOfCoconuts() const { return static_cast<int>(coconutsToPickUp.size()); }

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;

 private:
  glm::vec3 GetRandomStartPosition();
  void UpdateMaxText();

  bool isGrabbingCoconuts = false;
  std::vector<glm::vec3> coconutsPositions;
  std::vector<engine::Ref<engine::GameObject>> coconutsToPickUp;
  std::vector<engine::Ref<PlayerController>> playerControllers;
  int temp = 0;
};

}  // namespace island

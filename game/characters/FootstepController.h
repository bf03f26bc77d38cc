#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class CharacterMover;
class NavMeshAgent;
}  // namespace engine

namespace island {

/// Tells a footstep each time its character has run a stride on the ground, left and right
/// foot in turn, for the sounds the scene binds to them. The stride matches the run clip (a
/// cycle of two steps covers `stride` * 2 at the running speed), so the steps fall with the
/// feet; a character standing, in the air or moved by the game (a jump to a spot's exit) is
/// silent. A helper walked by its navigation agent is on the ground while it is on the mesh.
class FootstepController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "FootstepController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  float stride = 1.1f;   ///< Ground covered between two footfalls, world units.
  bool byPlayer = true;  ///< Whether the steps are the player's (else a helper's).

  void OnStart() override;
  void OnUpdate() override;

  /// Footfalls told so far.
  int steps() const { return steps_; }

 private:
  bool OnGround() const;

  engine::Ref<engine::CharacterMover> mover_;
  engine::Ref<engine::NavMeshAgent> agent_;
  glm::vec3 last_{0.0f};
  float travelled_ = 0.0f;
  int steps_ = 0;
};

}  // namespace island

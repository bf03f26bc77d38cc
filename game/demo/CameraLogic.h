#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace island {

/// The character demo's camera: looks at one of its targets from the front and glides to the
/// previous or the next one on request, wrapping around at both ends. On the camera object.
class CameraLogic : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraLogic";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // --- Set by the scene ---
  std::vector<engine::Ref<engine::Transform>> targets;  ///< The characters, in browsing order.
  float distance = 4.2f;     ///< How far in front of the target the camera stands, units.
  float height = 1.7f;       ///< Camera height above the target's feet, units.
  float lookHeight = 0.95f;  ///< Height on the target the camera looks at, units.
  float glideTime = 0.25f;   ///< Time constant of the glide to a new target, seconds.

  /// Moves to the previous target (the last after the first).
  virtual void PreviousTarget();
  /// Moves to the next target (the first after the last).
  virtual void NextTarget();

  /// Index of the current target in `targets` (0 when there is none).
  int currentIndex() const { return current; }
  /// The current target, or nullptr (none, or it was destroyed).
  engine::Transform* CurrentTarget() const;

  void OnStart() override;
  void OnLateUpdate() override;

 protected:
  /// Where the camera stands relative to the target's position, world units.
  virtual glm::vec3 Offset() const;

 private:
  void Place(float blend);
  int current = 0;
};

}  // namespace island

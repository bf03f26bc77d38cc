#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace island {

/// A bar placed in the world over a character: turned parallel to the camera's image plane
/// every frame, and raised or lowered slightly with the camera's distance along z.
class HealthBarController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "HealthBarController";
  std::string_view TypeName() const override { return kTypeName; }

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  float startDistance = 0;
  float startPositionY = 0;
  engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace island

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class Scene;
}  // namespace engine

namespace island {

/// Keeps a full-screen panel lifted by the height of the system's soft keyboard, so what sits
/// at the panel's bottom stays visible above the keyboard.
class KeyboardPanelController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "KeyboardPanelController";
  std::string_view TypeName() const override { return kTypeName; }

  /// The soft keyboard's height in the units of `rectTransform` (truncated toward zero).
  static int GetRelativeKeyboardHeight(const engine::RectTransform& rectTransform,
                                       bool includeInput);

  void OnUpdate() override;

 protected:
  void OnCreate() override;

 private:
  /// The soft keyboard's height in screen pixels.
  static int GetKeyboardHeight(engine::Scene& scene, bool includeInput);

  engine::Ref<engine::RectTransform> panel;
};

}  // namespace island

#pragma once

#include "engine/ui/InputField.h"

namespace island {

/// A text field that takes the UI's selection back whenever it loses it.
class FocusInputField final : public engine::InputField {
 public:
  static constexpr const char* kTypeName = "FocusInputField";
  std::string_view TypeName() const override { return kTypeName; }

  void OnDeselect(const engine::PointerEventData* eventData) override;

 protected:
  void OnDestroy() override;
};

}  // namespace island

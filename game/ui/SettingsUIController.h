#pragma once

#include "engine/core/Behaviour.h"

namespace island {

/// The settings popup; closing it has nothing to undo.
class SettingsUIController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "SettingsUIController";
  std::string_view TypeName() const override { return kTypeName; }
  const engine::InvokeTable& Invocables() const override {
    static const engine::InvokeTable table = engine::InvokeTable::Of<SettingsUIController>(
        {{"ClosePopup", &SettingsUIController::ClosePopup}});
    return table;
  }
  void ClosePopup() {}
};

}  // namespace island

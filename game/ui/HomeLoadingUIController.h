#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
}

namespace island {

/// Writes the title line of the home loading screen.
class HomeLoadingUIController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "HomeLoadingUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  engine::Ref<engine::Label>
      infosText;  ///< Found at "Main/Title" on first use when not configured.

  void UpdateText(const std::string& text);
};

}  // namespace island

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace island {

class OmbrelInputField;

/// The typing demo (`--scene keyboard`): brings the on-screen keyboard up through the screens
/// controller and lets it write into one field; Enter sends the line, which the keyboard's
/// information label repeats. The field is read-only for the platform's own typing, so a
/// hardware key types once, through the on-screen key it clicks.
class KeyboardDemoController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "KeyboardDemoController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  engine::Ref<OmbrelInputField> inputField;  ///< Where the keyboard writes.

  /// Lines sent with Enter, oldest first.
  const std::vector<std::string>& sent() const { return sent_; }

  void OnStart() override;

 private:
  std::vector<std::string> sent_;
};

}  // namespace island

#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/InvokeTable.h"

namespace island {

/// A button's way to another scene: `Go` opens the scene named in `sceneName` over this one (the
/// word round from the island's settings), or, with no name, closes this scene and goes back to the
/// one it was opened from. A way back shows only where there is somewhere to go back to (the
/// word round started on its own has none).
class SceneLinkController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "SceneLinkController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  const engine::InvokeTable& Invocables() const override {
    static const engine::InvokeTable table =
        engine::InvokeTable::Of<SceneLinkController>({{"Go", &SceneLinkController::Go}});
    return table;
  }

  std::string sceneName;  ///< "scene": what to open (assets/scenes/NAME.json); empty: back.

  void Go();

 protected:
  void OnEnable() override;
};

}  // namespace island

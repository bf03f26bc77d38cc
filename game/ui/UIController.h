#pragma once

#include <functional>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace island {

/// Switches the screens (tutorial overlay, home, in-game, game over) by activating and
/// deactivating them.
class UIController final : public engine::Singleton<UIController> {
 public:
  static constexpr const char* kTypeName = "UIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration; each may be missing.
  engine::Ref<engine::GameObject> tutoUI;
  engine::Ref<engine::GameObject> homeUI;
  engine::Ref<engine::GameObject> inGameUI;
  engine::Ref<engine::GameObject> gameOverUI;

  /// Shows or hides the tutorial overlay; its parts are made visible again either way.
  void ShowTutoUI(bool show = true);
  void ShowHomeUI(bool show);
  /// Shows or hides the in-game screen, and rewrites the gold label in every case.
  void ShowInGameUI(bool show = true);
  /// Showing hides the in-game screen first; hiding brings the home screen back.
  void ShowGameOverUI(bool show = true);
  /// Rewrites the in-game gold label.
  void UpdateInGameGoldText();
};

}  // namespace island

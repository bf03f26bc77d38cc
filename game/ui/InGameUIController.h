#pragma once

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace engine {
class Label;
}

namespace island {

/// The in-game screen: the gold label and the manager and HR upgrade panels.
class InGameUIController final : public engine::Singleton<InGameUIController> {
 public:
  static constexpr const char* kTypeName = "InGameUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration; each may be missing.
  engine::Ref<engine::Label> goldText;
  engine::Ref<engine::GameObject> managerUI;
  engine::Ref<engine::GameObject> hrUI;

  /// The gold in short form ("1.23K").
  void UpdateGoldText();
  /// Opens (refreshing every row) or closes the manager panel.
  void ShowManagerUI(bool show = true);
  /// Opens (refreshing every row) or closes the HR panel.
  void ShowHrUI(bool show = true);

  bool managerShown() const;
  bool hrShown() const;

 private:
  static void ShowPanel(engine::GameObject* panel, bool show);
};

}  // namespace island

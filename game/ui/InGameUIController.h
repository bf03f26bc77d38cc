#pragma once

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace engine {
class Label;
}

namespace island {

/// The in-game screen: the gold label (which bounces a little when the gold changes) and the
/// manager and HR upgrade panels.
class InGameUIController final : public engine::Singleton<InGameUIController> {
 public:
  static constexpr const char* kTypeName = "InGameUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration; each may be missing.
  engine::Ref<engine::Label> goldText;
  engine::Ref<engine::GameObject> managerUI;
  engine::Ref<engine::GameObject> hrUI;
  /// The settings popup, which the back key closes before anything else.
  engine::Ref<engine::GameObject> settingsUI;
  /// Whether a hire closes the HR panel (else it stays open, so the player sees the new
  /// helper counted and may buy the next row at once).
  bool closesHrPanelOnHire = true;

  /// The gold in short form ("1.23K").
  void UpdateGoldText();
  /// Opens (refreshing every row) or closes the manager panel.
  void ShowManagerUI(bool show = true);
  /// Opens (refreshing every row) or closes the HR panel.
  void ShowHrUI(bool show = true);

  bool managerShown() const;
  bool hrShown() const;
  /// What a phone's back key (or Escape) does first: closes the settings popup if it is open,
  /// else an open upgrade panel. False when nothing was open, so the key may leave the game.
  bool CloseOpenPanel();

  /// How long the gold label's bounce lasts, seconds, and how much it grows at its height.
  static constexpr float kBounceSeconds = 0.22f;
  static constexpr float kBounceGrowth = 0.18f;
  /// The label's scale `t` seconds into a bounce (1 before and after it).
  static float BounceScale(float t);

  void OnUpdate() override;

 protected:
  /// Hears the player's steering, the upgrade zones and hirings, which open and close the
  /// panels.
  void OnSingletonCreate() override;

 private:
  bool goldShown_ = false;             // the first text of the run is not a change
  float bounceTime_ = kBounceSeconds;  // seconds into the current bounce; done when >= it

  static void ShowPanel(engine::GameObject* panel, bool show);
};

}  // namespace island

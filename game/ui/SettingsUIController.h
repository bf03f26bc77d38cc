#pragma once

#include "engine/core/Behaviour.h"
#include "game/progress/GameSettings.h"

namespace island {

/// The settings popup: a switch each for sound effects, music and haptics. Each switch is the
/// child "Switch" of the row named "SoundEffects", "Music" or "Haptics" (an image showing on
/// or off, and a button that calls the row's toggle). A toggle is stored and applied at once.
/// Closing the popup is the scene's business (its close button hides it); ClosePopup has
/// nothing to undo.
class SettingsUIController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "SettingsUIController";
  std::string_view TypeName() const override { return kTypeName; }
  const engine::InvokeTable& Invocables() const override {
    static const engine::InvokeTable table = engine::InvokeTable::Of<SettingsUIController>(
        {{"ClosePopup", &SettingsUIController::ClosePopup},
         {"ToggleSoundEffects", &SettingsUIController::ToggleSoundEffects},
         {"ToggleMusic", &SettingsUIController::ToggleMusic},
         {"ToggleHaptics", &SettingsUIController::ToggleHaptics}});
    return table;
  }

  void ClosePopup() {}
  void ToggleSoundEffects() { Toggle(GameSettings::Setting::SoundEffects); }
  void ToggleMusic() { Toggle(GameSettings::Setting::Music); }
  void ToggleHaptics() { Toggle(GameSettings::Setting::Haptics); }

  /// Flips a switch: stores it, applies it, redraws it.
  void Toggle(GameSettings::Setting setting);
  /// Shows every switch as stored.
  void UpdateUI();

  /// The picture names of a switch that is on and off.
  static constexpr const char* kOnSprite = "Icons/switch_on";
  static constexpr const char* kOffSprite = "Icons/switch_off";

 protected:
  void OnEnable() override { UpdateUI(); }
};

}  // namespace island

/*
 * Flips stored settings and draws the switches from them. A toggle writes the new value first,
 * then has the audio manager apply it, then redraws, so sound and pictures both follow what is
 * stored.
 */
#include "game/ui/SettingsUIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/progress/AudioManager.h"

namespace island {
namespace {

// Paths are relative to the popup's own transform, so renaming a row in the scene means changing
// it here.
const char* RowName(GameSettings::Setting setting) {
  switch (setting) {
    case GameSettings::Setting::SoundEffects:
      return "SoundEffects/Switch";
    case GameSettings::Setting::Music:
      return "Music/Switch";
    case GameSettings::Setting::Haptics:
      return "Haptics/Switch";
  }
  return "";
}

}  // namespace

void SettingsUIController::Toggle(GameSettings::Setting setting) {
  GameSettings::Set(scene(), setting, !GameSettings::IsOn(scene(), setting));
  // Haptics are asked for at every pulse; sound follows the manager.
  if (AudioManager* audio = AudioManager::Instance()) audio->ApplySettings();
  UpdateUI();
}

void SettingsUIController::UpdateUI() {
  for (GameSettings::Setting setting : GameSettings::kAll) {
    engine::Transform* row = transform().Find(RowName(setting));
    // A missing row or image is skipped and the other switches are still drawn.
    engine::Image* image = row ? row->gameObject().GetComponent<engine::Image>() : nullptr;
    if (image) image->SetSprite(GameSettings::IsOn(scene(), setting) ? kOnSprite : kOffSprite);
  }
}

}  // namespace island

/*
 * Keeps each switch as an integer in the scene's preference store, with Key naming its entry; a
 * write without a store is dropped.
 */
#include "game/progress/GameSettings.h"

#include "engine/storage/PreferenceStore.h"
#include "game/core/GameServices.h"

namespace island {

bool GameSettings::IsOn(engine::Scene& scene, Setting setting) {
  engine::PreferenceStore* store = GameServices::Of(scene).preferences;
  // Any stored value but 0 counts as on.
  return !store || store->GetInt(Key(setting), 1) != 0;
}

// AudioManager holds copies of its switches, so its ApplySettings must follow a change.
void GameSettings::Set(engine::Scene& scene, Setting setting, bool on) {
  if (engine::PreferenceStore* store = GameServices::Of(scene).preferences)
    store->SetInt(Key(setting), on ? 1 : 0);
}

// After renaming a key, a saved off would read as on.
std::string_view GameSettings::Key(Setting setting) {
  switch (setting) {
    case Setting::SoundEffects:
      return "settings_sound_effects";
    case Setting::Music:
      return "settings_music";
    case Setting::Haptics:
      return "settings_haptics";
  }
  return "";
}

std::string_view GameSettings::Name(Setting setting) {
  switch (setting) {
    case Setting::SoundEffects:
      return "sound_effects";
    case Setting::Music:
      return "music";
    case Setting::Haptics:
      return "haptics";
  }
  return "";
}

}  // namespace island

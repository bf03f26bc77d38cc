/*
 * Passes the configured sound name to the AudioManager; without one, nothing plays.
 */
#include "game/progress/SoundTriggerController.h"

#include "game/progress/AudioManager.h"

namespace island {

void SoundTriggerController::Play() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(sound);
}

}  // namespace island

/*
 * Switches the target's own active flag; each call looks the target up again and does nothing
 * without one.
 */
#include "engine/ui/ObjectSwitch.h"

#include "engine/core/GameObject.h"

namespace engine {

void ObjectSwitch::Show() {
  if (GameObject* t = target.get()) t->SetActive(true);
}

void ObjectSwitch::Hide() {
  if (GameObject* t = target.get()) t->SetActive(false);
}

void ObjectSwitch::Toggle() {
  if (GameObject* t = target.get()) t->SetActive(!t->activeSelf());
}

}  // namespace engine

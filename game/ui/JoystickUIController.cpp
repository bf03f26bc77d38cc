/*
 * Draws the on-screen stick from the touch state kept by the player character. Each late update
 * decides whether a steering touch is in progress, shows or hides ring and knob together, and then
 * places them.
 */
#include "game/ui/JoystickUIController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/PlayerController.h"

namespace island {

void JoystickUIController::Describe(engine::FieldVisitor& v) {
  v.Field("ring", ring);
  v.Field("knob", knob);
  v.Field("player", player);
  v.Field("radius", radius);
}

glm::vec2 JoystickUIController::KnobPosition(glm::vec2 down, glm::vec2 finger, float reach) {
  const glm::vec2 offset = finger - down;
  const float length = glm::length(offset);
  // Beyond the reach only the distance shrinks, not the direction: with a reach of 110, a finger
  // 220 pixels to the right is scaled by 0.5 and the knob sits 110 to the right.
  if (length <= reach || length <= 0.0f) return finger;
  return down + offset * (reach / length);
}

void JoystickUIController::OnStart() { Show(false); }

void JoystickUIController::OnLateUpdate() {
  PlayerController* who = player.get();
  engine::RectTransform* r = ring.get();
  engine::RectTransform* k = knob.get();
  const bool steering = who && r && k && who->touching() && who->movementEnabled();
  Show(steering);
  if (!steering) return;
  const engine::Canvas* canvas = r->canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  r->SetPosition(who->touchDownPosition());
  // The radius is in canvas units and touches are in pixels, hence the scale factor.
  k->SetPosition(KnobPosition(who->touchDownPosition(), who->touchPosition(), radius * scale));
}

void JoystickUIController::Show(bool shown) {
  // Objects are only switched on a change, so calling this every frame is cheap.
  if (shown == shown_) return;
  shown_ = shown;
  if (engine::RectTransform* r = ring.get()) r->gameObject().SetActive(shown);
  if (engine::RectTransform* k = knob.get()) k->gameObject().SetActive(shown);
}

}  // namespace island

/*
 * Switches a coconut between free physics and being held still, and gives each contact that counts
 * a one-in-four chance to crack it, which the palm above it in the hierarchy carries out.
 */
#include "game/world/CoconutController.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/progress/TagManager.h"
#include "game/world/CoconutPalmController.h"

namespace island {

void CoconutController::OnCreate() { body = gameObject().GetComponent<engine::Rigidbody>(); }

void CoconutController::PutOnStack() {
  EnableMovement(false);
  HasBeenOpened = true;
}

void CoconutController::EnableMovement(bool enable) {
  engine::Rigidbody* rb = body.get();
  if (!rb) return;
  rb->useGravity = enable;
  rb->SetKinematic(!enable);
  if (!enable) rb->SetVelocity(glm::vec3(0.0f));
}

void CoconutController::OnContactBegin(engine::Collider& other) {
  if (HasBeenOpened || other.gameObject().CompareTag(TagManager::COCONUT_PALM)) return;
  // A failed roll changes nothing, so the next contact rolls again.
  if (scene().random().Value() >= 0.25f) return;
  // Set before the palm is called, so a further contact cannot break the same coconut twice.
  HasBeenOpened = true;
  if (auto* palm = gameObject().GetComponentInParent<CoconutPalmController>())
    palm->BreakCoconut(&gameObject());
}

}  // namespace island

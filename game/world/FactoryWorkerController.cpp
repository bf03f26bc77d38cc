/*
 * Carries a coconut to a point in front of the worker, swells it, then shrinks and destroys it
 * before reporting back. Durations and delays are divided by workerSpeed, which is read at
 * creation and again on a worker speed upgrade. Work does not test isWorking itself, so a caller
 * must check IsWorking first, as FactoryController::DoWork does.
 */
#include "game/world/FactoryWorkerController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/UserManager.h"
#include "game/world/CoconutController.h"

namespace island {

void FactoryWorkerController::OnCreate() {
  animator = gameObject().GetComponent<engine::Animator>();
  UpdateWorkerSpeed();
  UserManager::Instance()->RegisterUpgradeListener(this);
}

void FactoryWorkerController::OnUpgrade(UpgradeType upgradeType) {
  if (upgradeType == UpgradeType::WorkerSpeed) UpdateWorkerSpeed();
}

void FactoryWorkerController::UpdateWorkerSpeed() {
  workerSpeed = UserManager::Instance()->GetWorkerSpeed();
  if (engine::Animator* a = animator.get()) a->SetFloat("speed", workerSpeed);
}

void FactoryWorkerController::Work(engine::Transform* coconut,
                                   Utility::CompletionFunction completionFunction) {
  // The coconut's timing is fixed here; an upgrade during the work changes it from the next
  // coconut on.
  const float s = workerSpeed;
  isWorking = true;
  // The worker's state machine plays its carry-and-work cycle while this is set and stands
  // idle otherwise; one cycle of it lasts exactly one coconut at this speed.
  if (engine::Animator* a = animator.get()) a->SetBool("work", true);
  if (auto* c = coconut->gameObject().GetComponent<CoconutController>()) c->EnableMovement(false);
  AnimationManager* am = AnimationManager::Instance();
  engine::Ref<FactoryWorkerController> self(this);
  // The worker's local position can serve as the target because the factory has made the coconut
  // its child, like the worker.
  StartCoroutine(am->MoveCoconut(
      coconut,
      [self] {
        FactoryWorkerController* me = self.get();
        if (!me) return glm::vec3(0.0f);
        const engine::Transform& w = me->transform();
        return w.localPosition() + 0.5f * w.forward() + 0.25f * glm::vec3(0, 1, 0);
      },
      AnimationWorld::Local, 0.3f / s, AnimationManager::Linear, AnimationEnd::None, 0));
  // At speed 1 the move ends at 0.3 s, the swell runs from 1.1 to 1.18 s and the shrink from 1.18
  // to 1.33 s. At speed 2 the whole takes 0.665 s.
  StartCoroutine(am->Scale(coconut, 0.2f, 0.25f, 0.08f / s, AnimationManager::Linear,
                           AnimationEnd::None, 1.1f / s));
  StartCoroutine(am->Scale(coconut, 0.25f, 0, 0.15f / s, AnimationManager::Linear,
                           AnimationEnd::Destroy, 1.18f / s, [self, completionFunction] {
                             if (FactoryWorkerController* me = self.get()) {
                               // Cleared before the completion call, which may start the next
                               // coconut at once and set both the flag and the animator's "work"
                               // again.
                               me->isWorking = false;
                               if (engine::Animator* a = me->animator.get())
                                 a->SetBool("work", false);
                             }
                             if (completionFunction) completionFunction();
                           }));
}

}  // namespace island

#include "game/ui/GainPopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"
#include "game/progress/AnimationManager.h"

namespace island {
namespace {

float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// Stays clear for most of its rise, then fades quickly.
float LateFade(float t) { return t < 0.5f ? 0.0f : (t - 0.5f) * 2.0f; }

}  // namespace

void GainPopup::Describe(engine::FieldVisitor& v) {
  v.Field("rise", rise);
  v.Field("duration", duration);
}

void GainPopup::Show(glm::vec3 at, int amount) {
  // Switching the object off and on ends the routines of a rise it is still in.
  gameObject().SetActive(false);
  transform().SetPosition(at);
  if (auto* label = gameObject().GetComponent<engine::Label>()) {
    label->SetText("+" + std::to_string(amount));
    label->color.a = 1.0f;
  }
  gameObject().SetActive(true);
  AnimationManager* am = AnimationManager::Instance();
  if (!am) return;
  const glm::vec3 top = at + glm::vec3(0.0f, rise, 0.0f);
  StartCoroutine(am->MoveCoconut(
      &transform(), [top] { return top; }, AnimationWorld::Global, duration, EaseOut,
      AnimationEnd::None, 0.0f));
  StartCoroutine(am->FadeOut(&transform(), duration, LateFade, AnimationEnd::Disable));
}

}  // namespace island

#include "game/ui/FpsCounterUIController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"

namespace island {

void FpsCounterUIController::Describe(engine::FieldVisitor& v) {
  v.Field("hudRefreshRate", hudRefreshRate);
}

void FpsCounterUIController::OnStart() {
  // The label sits on the counter itself or on its "Text" child (over a backing that keeps it
  // readable on sand and sea alike).
  fpsText = gameObject().GetComponent<engine::Label>();
  if (!fpsText) {
    if (engine::Transform* text = transform().Find("Text"))
      fpsText = text->gameObject().GetComponent<engine::Label>();
  }
}

void FpsCounterUIController::OnUpdate() {
  const engine::Time& time = scene().time();
  if (time.realTime <= timer) return;
  // The rate of the last frame alone, not an average: a hitch shows as a hitch.
  const float frame = time.realDeltaTime;
  const int fps = frame > 0.0f ? static_cast<int>(1.0f / frame) : 0;
  if (engine::Label* label = fpsText.get()) label->SetText("FPS: " + std::to_string(fps));
  timer = static_cast<float>(time.realTime) + hudRefreshRate;
}

}  // namespace island

/*
 * Keeps a panel at the height of the soft keyboard: each update converts that height from screen
 * pixels to the panel's units and writes it as the anchored y. Without a RectTransform found in
 * OnCreate, nothing moves.
 */
#include "game/text/KeyboardPanelController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/TextEntry.h"
#include "engine/ui/RectTransform.h"

namespace island {

void KeyboardPanelController::OnCreate() {
  panel = engine::Ref<engine::RectTransform>(gameObject().GetComponent<engine::RectTransform>());
}

int KeyboardPanelController::GetKeyboardHeight(engine::Scene& scene, bool includeInput) {
  return scene.Service<engine::TextEntry>().softKeyboard().Height(includeInput);
}

int KeyboardPanelController::GetRelativeKeyboardHeight(const engine::RectTransform& rectTransform,
                                                       bool includeInput) {
  const int k = GetKeyboardHeight(rectTransform.scene(), includeInput);
  const float height = rectTransform.rect().height;
  // Also keeps a flat rectangle out of the division below.
  if (k == 0 || height <= 0) return 0;
  // Pixels per unit: a 1920-pixel screen over a height of 960 gives 2, so a 600-pixel keyboard
  // becomes 300.
  const float ratio = static_cast<float>(rectTransform.scene().input().screenSize().y) / height;
  if (ratio <= 0) return 0;
  return static_cast<int>(static_cast<float>(k) / ratio);
}

void KeyboardPanelController::OnUpdate() {
  engine::RectTransform* rt = panel.get();
  if (!rt) return;
  rt->anchoredPosition = {rt->anchoredPosition.x,
                          static_cast<float>(GetRelativeKeyboardHeight(*rt, false))};
}

}  // namespace island

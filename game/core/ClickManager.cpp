/*
 * Hands each press, drag and release to the GameManager singleton as a bare screen position; only
 * the press also carries closesPanels, because closing the panels is decided when the finger goes
 * down.
 */
#include "game/core/ClickManager.h"

#include "engine/ui/PointerEventData.h"
#include "game/core/GameManager.h"

namespace island {

void ClickManager::Describe(engine::FieldVisitor& v) { v.Field("closesPanels", closesPanels); }

void ClickManager::OnPointerDown(const engine::PointerEventData& data) {
  GameManager::Instance()->HandleTouchDown(data.position, closesPanels);
}
void ClickManager::OnPointerUp(const engine::PointerEventData& data) {
  GameManager::Instance()->HandleTouchUp(data.position);
}
void ClickManager::OnDrag(const engine::PointerEventData& data) {
  GameManager::Instance()->HandleDrag(data.position);
}

}  // namespace island

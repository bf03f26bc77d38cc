/*
 * Feeds key presses and overlay clicks to one camera logic, building its window from Demo's static
 * layout helpers.
 */
#include "game/demo/DemoUI.h"

#include "engine/core/Scene.h"
#include "game/demo/Demo.h"
#include "game/demo/DemoCameraLogic.h"

namespace island {

void DemoUI::Describe(engine::FieldVisitor& v) {
  v.Field("m_cameraLogic", m_cameraLogic);
  v.Field("m_instructions", m_instructions);
}

void DemoUI::OnUpdate() {
  const engine::InputState& input = scene().input();
  DemoCameraLogic* logic = m_cameraLogic.get();
  if (!logic) return;
  if (input.GetKeyDown('q')) logic->PreviousTarget();
  if (input.GetKeyDown('e')) logic->NextTarget();
}

void DemoUI::OnOverlay() {
  // The ID differs from Demo's, since ImGui merges windows of the same name into one.
  Demo::BeginGroup("##demo_ui");
  if (Demo::TargetButtons(m_cameraLogic.get())) Demo::TellButtonPressed(scene());
  Demo::CentredLines(m_instructions);
  Demo::EndGroup();
}

}  // namespace island

/*
 * Turns key presses and overlay clicks into camera target changes and animator triggers. OnStart
 * walks the scene's transform trees to fill the animator list, and PlayAnimation later reaches
 * just that list. OnOverlay builds the layout anew at each call: BeginGroup opens an ImGui window,
 * the button rows and text lines fill it, and EndGroup closes it, so the calls must keep that
 * order. Button rows report an index into their label list, which OnOverlay uses to pick the
 * trigger name.
 */
#include "game/demo/Demo.h"

#include <imgui.h>

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/core/GameEvents.h"
#include "game/demo/CameraLogic.h"

namespace island {
namespace {

const std::vector<std::string> kDemoInstructions = {"WASD or arrows: Move", "Left Shift: Walk",
                                                    "Space: Jump"};
constexpr float kSpace = 16.0f;

// Depth first: an object's own animators come before those of its children. `out` is appended to
// and not cleared, so the caller empties it first.
void CollectAnimators(const engine::Transform& t, std::vector<engine::Ref<engine::Animator>>& out) {
  std::vector<engine::Animator*> found;
  t.gameObject().GetComponents<engine::Animator>(found);
  for (engine::Animator* a : found) out.emplace_back(a);
  for (const engine::Transform* child : t.children()) CollectAnimators(*child, out);
}

}  // namespace

void Demo::Describe(engine::FieldVisitor& v) {
  v.Field("m_cameraLogic", m_cameraLogic);
  v.Field("m_animations", m_animations);
}

void Demo::OnStart() {
  // Only the characters present now take part; any created later are left alone.
  m_animators.clear();
  for (const engine::Transform* root : scene().roots()) CollectAnimators(*root, m_animators);
}

void Demo::OnUpdate() {
  const engine::InputState& input = scene().input();
  CameraLogic* logic = m_cameraLogic.get();
  if (!logic) return;
  if (input.GetKeyDown('q')) logic->PreviousTarget();
  if (input.GetKeyDown('e')) logic->NextTarget();
}

void Demo::PlayAnimation(std::string_view name) {
  // The list is not pruned after OnStart, so an entry whose reference yields null is skipped here.
  for (const auto& animator : m_animators)
    if (engine::Animator* a = animator.get()) a->SetTrigger(name);
}

std::pair<size_t, size_t> Demo::ButtonRows(size_t count) {
  // 13 names give 13 / 2 + 1 = 7 and 6. The min matters for a count of 0, where the formula alone
  // gives 1 and the subtraction below would wrap around.
  const size_t first = std::min(count, count / 2 + 1);
  return {first, count - first};
}

void Demo::BeginGroup(const char* id) {
  const ImGuiIO& io = ImGui::GetIO();
  // ImGui applies position and size to the next Begin, so both must be set before it.
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Always);
  // Width of the screen; a height of 0 fits what the group holds.
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, 0.0f), ImGuiCond_Always);
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoScrollbar);
}

void Demo::EndGroup() { ImGui::End(); }

int Demo::ButtonRow(const std::vector<std::string>& labels, size_t first, size_t count) {
  if (count == 0) return -1;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // `count` buttons have count - 1 gaps: 7 buttons in 748 units with a spacing of 8 get (748 - 48)
  // / 7 = 100 each.
  const float width =
      (ImGui::GetContentRegionAvail().x - spacing * float(count - 1)) / float(count);
  int clicked = -1;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) ImGui::SameLine();
    // ImGui derives a button's ID from its label, so the index is pushed to keep equal labels in
    // one list apart.
    ImGui::PushID(int(first + i));
    if (ImGui::Button(labels[first + i].c_str(), ImVec2(width, 0.0f))) clicked = int(first + i);
    ImGui::PopID();
  }
  return clicked;
}

bool Demo::TargetButtons(CameraLogic* logic) {
  static const std::vector<std::string> labels = {"Previous character (Q)", "Next character (E)"};
  const int clicked = ButtonRow(labels, 0, 2);
  if (logic && clicked == 0) logic->PreviousTarget();
  if (logic && clicked == 1) logic->NextTarget();
  ImGui::Dummy(ImVec2(0.0f, kSpace));
  // A click counts even when `logic` is null and no target changes.
  return clicked >= 0;
}

void Demo::TellButtonPressed(engine::Scene& scene) {
  GameEvents::Tell(scene, GameEvent{GameEvent::Type::ButtonPressed});
}

void Demo::CentredLines(const std::vector<std::string>& lines) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
  for (const std::string& line : lines) {
    const float width = ImGui::CalcTextSize(line.c_str()).x;
    const float room = ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x;
    // A line of width 100 in a room of 300 starts 100 in; one wider than the room starts at the
    // left edge instead of a negative offset.
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMin().x +
                         std::max(0.0f, (room - width) * 0.5f));
    ImGui::TextUnformatted(line.c_str());
  }
  ImGui::PopStyleColor();
}

void Demo::OnOverlay() {
  BeginGroup("##demo");
  if (TargetButtons(m_cameraLogic.get())) TellButtonPressed(scene());
  const auto [first, second] = ButtonRows(m_animations.size());
  int clicked = ButtonRow(m_animations, 0, first);
  // Starting at `first` makes the result an index into the whole list. It goes through `c` because
  // assigning it directly would let this row's -1 erase a click in the first row.
  if (const int c = ButtonRow(m_animations, first, second); c >= 0) clicked = c;
  if (clicked >= 0) {
    PlayAnimation(m_animations[size_t(clicked)]);
    TellButtonPressed(scene());
  }
  ImGui::Dummy(ImVec2(0.0f, kSpace));
  CentredLines(kDemoInstructions);
  EndGroup();
}

}  // namespace island

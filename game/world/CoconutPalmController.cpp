/*
 * Runs two repeating ticks over one shared list of waiting coconuts: GiveCoconut adds a whole one,
 * and GrabCoconut offers a random one to the character whose turn it is. Growth runs from OnStart
 * on, while the hand-out starts when a character enters the trigger and is cancelled when the last
 * one leaves. BreakCoconut is called from a coconut's contact and swaps it for two halves in the
 * same list. Being in that list is what makes a coconut the palm's to break or give away.
 */
#include "game/world/CoconutPalmController.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/progress/TagManager.h"
#include "game/world/CharacterTurns.h"
#include "game/world/CoconutController.h"

namespace island {

void CoconutPalmController::Describe(engine::FieldVisitor& v) {
  v.Field("closedCoconutPrefab", closedCoconutPrefab);
  v.Field("openedCoconutPrefab", openedCoconutPrefab);
  v.Field("maxText", maxText);
}

const engine::InvokeTable& CoconutPalmController::Invocables() const {
  // InvokeRepeating and CancelInvoke find the ticks by these names, so a renamed entry has to
  // change in those calls too.
  static const engine::InvokeTable table = engine::InvokeTable::Of<CoconutPalmController>({
      {"GiveCoconut", &CoconutPalmController::GiveCoconut},
      {"GrabCoconut", &CoconutPalmController::GrabCoconut},
  });
  return table;
}

void CoconutPalmController::OnStart() {
  // The random first delay keeps palms that start together from growing in step.
  InvokeRepeating("GiveCoconut", scene().random().Range(1.5f, 3.5f), 4);
}

glm::vec3 CoconutPalmController::GetRandomStartPosition() {
  // The grow points are looked up on the first call and kept as world positions, so moving the
  // palm later does not move them.
  if (coconutsPositions.empty()) {
    for (int i = 1; i <= 3; ++i)
      if (engine::Transform* t = transform().Find("Coconut-" + std::to_string(i)))
        coconutsPositions.push_back(t->position());
  }
  // A palm without grow points grows at its own foot.
  if (coconutsPositions.empty()) return transform().position();
  return coconutsPositions[static_cast<size_t>(
      scene().random().Range(0, static_cast<int>(coconutsPositions.size())))];
}

void CoconutPalmController::GiveCoconut() {
  // Halves count as well. A break can lift the count from 15 to 16, and growth then waits until it
  // is below 15 again.
  if (GetNumberOfCoconuts() < maxCoconuts && closedCoconutPrefab) {
    const glm::vec3 at = GetRandomStartPosition();
    engine::GameObject* coconut = scene().Clone(*closedCoconutPrefab.get(), &transform());
    coconut->transform().SetPosition(at);
    coconut->transform().SetRotation(scene().random().Rotation());
    coconut->transform().SetLocalScale(coconut->transform().localScale() *
                                       scene().random().Range(0.9f, 1.2f));
    if (auto* c = coconut->GetComponent<CoconutController>()) c->EnableMovement(true);
    coconutsToPickUp.emplace_back(coconut);
    GameEvents::Tell(scene(), {.type = GameEvent::Type::CoconutGrown,
                               .position = coconut->transform().position()});
  }
  // Runs even on a tick that grows nothing, which also brings the marker up to date after
  // BreakCoconut changed the count.
  UpdateMaxText();
}

void CoconutPalmController::UpdateMaxText() {
  if (engine::Transform* marker = maxText.get())
    marker->gameObject().SetActive(GetNumberOfCoconuts() >= maxCoconuts);
}

void CoconutPalmController::BreakCoconut(engine::GameObject* closedCoconut) {
  auto it = std::find_if(coconutsToPickUp.begin(), coconutsToPickUp.end(),
                         [&](const auto& r) { return r.get() == closedCoconut; });
  if (it == coconutsToPickUp.end()) return;  // already handed out: leave it alone
  coconutsToPickUp.erase(it);
  const glm::vec3 at = closedCoconut->transform().position();
  for (float yaw : {0.0f, 180.0f}) {
    if (!openedCoconutPrefab) break;
    engine::GameObject* half = scene().Clone(*openedCoconutPrefab.get(), &transform());
    half->transform().SetPosition(at);
    half->transform().SetRotation(engine::QuatFromEuler({0, yaw, 0}));
    // Marked as opened, so contacts, including those between the two halves that start at the same
    // spot, cannot crack them again.
    if (auto* c = half->GetComponent<CoconutController>()) c->HasBeenOpened = true;
    coconutsToPickUp.emplace_back(half);
  }
  // Destroyed last, because its position is still needed to place the halves.
  scene().Destroy(closedCoconut);
}

void CoconutPalmController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (!go.CompareTag(TagManager::PLAYER) && !go.CompareTag(TagManager::HELPER)) return;
  // An enter adds an entry without looking for an earlier one, and a leave removes a single entry,
  // so repeated enters need as many leaves.
  if (auto* pc = go.GetComponent<PlayerController>()) playerControllers.emplace_back(pc);
  // One tick serves everybody: two characters share the 0.12 s beat and get a turn every 0.24 s
  // each.
  if (!isGrabbingCoconuts) {
    isGrabbingCoconuts = true;
    InvokeRepeating("GrabCoconut", 0, 0.12f);
  }
}

void CoconutPalmController::OnTriggerLeave(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (!go.CompareTag(TagManager::PLAYER) && !go.CompareTag(TagManager::HELPER)) return;
  if (auto* pc = go.GetComponent<PlayerController>()) {
    auto it = std::find_if(playerControllers.begin(), playerControllers.end(),
                           [&](const auto& r) { return r.get() == pc; });
    if (it != playerControllers.end()) playerControllers.erase(it);
  }
  if (isGrabbingCoconuts && playerControllers.empty()) {
    isGrabbingCoconuts = false;
    CancelInvoke("GrabCoconut");
  }
}

void CoconutPalmController::GrabCoconut() {
  // Characters that disappeared without leaving (never in this game) drop out of the turns.
  PlayerController* pc = CharacterTurns::Next(playerControllers, temp);
  if (!pc) return;
  // Coconuts destroyed elsewhere leave empty references; they go first, so that the random pick
  // below lands on a live one.
  coconutsToPickUp.erase(std::remove_if(coconutsToPickUp.begin(), coconutsToPickUp.end(),
                                        [](const auto& r) { return !r; }),
                         coconutsToPickUp.end());
  if (coconutsToPickUp.empty()) return;
  const size_t pick =
      static_cast<size_t>(scene().random().Range(0, static_cast<int>(coconutsToPickUp.size())));
  engine::GameObject* coconut = coconutsToPickUp[pick].get();
  // A character that does not take the coconut has still used its turn, and the coconut stays in
  // the list for the next one.
  if (!pc->GrabCoconut(coconut)) return;
  // `pick` is still the right index only as long as the character's GrabCoconut leaves this list
  // alone.
  coconutsToPickUp.erase(coconutsToPickUp.begin() + static_cast<long>(pick));
  if (auto* c = coconut->GetComponent<CoconutController>()) c->EnableMovement(false);
  UpdateMaxText();
}

}  // namespace island

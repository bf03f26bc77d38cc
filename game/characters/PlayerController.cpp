/*
 * Drives a character that is either the player or a computer-driven helper, told apart by
 * `isHelper`. For the player, touches set the heading and `isMoving`, and OnUpdate turns them into
 * movement. A helper runs a loop: UpdateHelperDestination picks a palm when its stack is empty or
 * a factory when it carries something, OnTriggerEnter stops it there, and a delayed call picks
 * again. Both share the `coconuts` list, which GrabCoconut fills and ReleaseCoconut empties from
 * the top, while `flights` tracks coconuts still moving towards the stack. Capacity and helper
 * speed are recomputed at start and on upgrades.
 */
#include "game/characters/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterWorld.h"
#include "game/core/GameEvents.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/Extensions.h"
#include "game/progress/TagManager.h"
#include "game/progress/UserManager.h"
#include "game/progress/Utility.h"

namespace island {

using engine::Transform;

void PlayerController::Describe(engine::FieldVisitor& v) {
  v.Field("maxText", maxText);
  v.Field("isHelper", isHelper);
  v.Field("pickupReach", pickupReach);
  v.Field("keepsStack", keepsStack);
  v.Field("coconutPrefab", coconutPrefab);
}

// Invoke finds its method by these names, so a method delayed that way must be listed here with
// exactly the spelling used at the call.
const engine::InvokeTable& PlayerController::Invocables() const {
  static const engine::InvokeTable table = engine::InvokeTable::Of<PlayerController>({
      {"EnableMovements", &PlayerController::EnableMovements},
      {"EnableColliders", &PlayerController::EnableColliders},
      {"UpdateHelperDestination", &PlayerController::UpdateHelperDestination},
  });
  return table;
}

// --- Set-up and every frame -----------------------------------------------------------------

void PlayerController::OnStart() {
  engine::GameObject& go = gameObject();
  rb = go.GetComponent<engine::Rigidbody>();
  animator = go.GetComponent<engine::Animator>();
  navMeshAgent = go.GetComponent<engine::NavMeshAgent>();
  characterController = go.GetComponent<engine::CharacterMover>();
  capsule = go.GetComponent<engine::CapsuleCollider>();

  // The stack starts at 30% of the model's height.
  engine::WalkTree(transform(), [&](Transform& t) {
    // The first skinned renderer met ends the walk; plain meshes are passed over. A model 2 units
    // high puts the stack's base at 0.6.
    auto* model = t.gameObject().GetComponent<engine::MeshRenderer>();
    if (!model || !model->skinned) return engine::TreeWalk::Continue;
    grabVerticalPositionOffset = glm::vec3(0, 1, 0) * (0.3f * model->WorldHeight());
    return engine::TreeWalk::Stop;
  });

  // The clock starts now so that the time limit in OnUpdate has something to count from before the
  // first pick. The random delay spreads out the first walks of helpers created together.
  if (isHelper) {
    helperLastActionDate = scene().wallClock().NowMs();
    Invoke("UpdateHelperDestination", scene().random().Range(2.0f, 4.0f));
  }
  UpdateHelperSpeedFactor();
  // Must come before RefillKeptStack, which cuts the stored count down to this capacity.
  UpdatePlayerCoconutsCapacity();
  UserManager::Instance()->RegisterUpgradeListener(this);
  if (!isHelper && keepsStack) RefillKeptStack();
}

// Rebuilds the stack from its stored count with fresh clones, placed where GrabCoconut would have
// sent them. It skips GrabCoconut on purpose of order: no flight, vibration or pickup event
// happens, and the clones are children from the beginning, so they move with the player.
void PlayerController::RefillKeptStack() {
  if (!coconutPrefab) return;
  const int kept =
      std::min(UserManager::Instance()->GetWorldCount(kStackKey, UserManager::kMaxUpgradeLevel + 5),
               playerCoconutsCapacity);
  for (int k = 1; k <= kept; ++k) {
    engine::GameObject* coconut = scene().Clone(*coconutPrefab.get(), &transform());
    if (auto* c = coconut->GetComponent<ICarried>()) c->PutOnStack();
    coconut->transform().SetPosition(GetGrabDestination(k));
    coconuts.emplace_back(&coconut->transform());
  }
  if (kept > 0) SetAnimatorBool("holding", true);
  UpdateMaxText();
}

// Only the number of coconuts is stored, which is all RefillKeptStack needs. It has to be called
// after the list has changed, or the old count is written.
void PlayerController::KeepStack() {
  if (isHelper || !keepsStack) return;
  UserManager::Instance()->SetWorldCount(kStackKey, static_cast<int>(coconuts.size()));
}

// The player is moved here by its mover. A helper leaves before that part, since its navigation
// agent does the walking, and only has its time limit of 10 seconds checked.
void PlayerController::OnUpdate() {
  if (!isHelper && pickupReach > 0 && isMovementEnabled) CollectNuggetsInReach();
  engine::CharacterMover* mover = characterController.get();
  if (!mover || !isMovementEnabled) return;
  if (isHelper) {
    // Wall-clock fallback: a walk (or walk and pause) that takes too long picks again.
    if (scene().wallClock().NowMs() - helperLastActionDate > 10000) UpdateHelperDestination();
    return;
  }
  const float dt = scene().time().deltaTime;
  // On the ground the whole velocity is set anew, which also drops the fall speed gathered so far.
  // In the air this line is skipped, so the sideways speed carries on and gravity adds up frame by
  // frame.
  if (mover->isGrounded()) moveDirection = transform().forward() * speed * (isMoving ? 1.0f : 0.0f);
  moveDirection.y -= gravity * dt;
  mover->Move(moveDirection * dt);
}

// --- Steering -------------------------------------------------------------------------------

void PlayerController::HandleTouchDown(glm::vec2 position, bool closePanels) {
  if (isHelper) return;
  hasTouchDown = true;
  // This point stays fixed until the next touch and acts as the centre of the stick: headings are
  // measured from it, not from the previous drag position.
  startTouchPosition = position;
  lastTouchPosition = position;
  if (closePanels) GameEvents::Tell(scene(), {.type = GameEvent::Type::SteeringStarted});
}

void PlayerController::HandleDrag(glm::vec2 position) {
  if (isHelper || !hasTouchDown) return;
  lastTouchPosition = position;
  const glm::vec2 d = position - startTouchPosition;
  // Compares squared lengths, so the threshold is a drag of about 0.00001. A touch that has not
  // moved at all gives no direction and starts no run.
  if (!isMoving && glm::dot(d, d) >= 9.9999994e-11f) {
    isMoving = true;
    SetAnimatorBool("run", true);
  }
  UpdateRotation(position);
}

// Also called by OnTriggerEnter to end steering without a real release. Clearing `hasTouchDown`
// makes further drags of the same touch count for nothing until a new touch begins.
void PlayerController::HandleTouchUp(glm::vec2) {
  if (isHelper) return;
  hasTouchDown = false;
  SetAnimatorBool("run", false);
  StopPlayer();
}

// Turns the drag into a heading in degrees, with zero where y decreases. A drag of (0, -10) gives
// 90 - 90 = 0, and one of (10, 0) gives 0 - 90 = -90.
void PlayerController::UpdateRotation(glm::vec2 touchPosition) {
  const float dx = touchPosition.x - startTouchPosition.x;
  const float dy = touchPosition.y - startTouchPosition.y;
  const float heading = (std::atan2(-dy, dx) - 1.5707964f) * 57.29578f;
  Extensions::RotateTo(transform(), heading);
}

// The vertical part is left alone, so a character stopped in mid-air still falls.
void PlayerController::StopPlayer() {
  moveDirection.x = 0;
  moveDirection.z = 0;
  isMoving = false;
}

void PlayerController::Move(glm::vec3 movement) {
  if (engine::CharacterMover* mover = characterController.get()) mover->Move(movement);
}

void PlayerController::EnableMovements() { isMovementEnabled = true; }

// With a duration of zero or less nothing is scheduled, and movement stays off until
// EnableMovements or EnableColliders is called.
void PlayerController::DisableMovements(float duration) {
  isMovementEnabled = false;
  if (duration > 0) Invoke("EnableMovements", duration);
}

// Turns off the mover and the capsule as well as movement; EnableColliders is the counterpart that
// restores all three.
void PlayerController::DisableColliders(float duration) {
  isMovementEnabled = false;
  if (auto* mover = characterController.get()) mover->SetEnabled(false);
  if (auto* c = capsule.get()) c->SetEnabled(false);
  if (duration > 0) Invoke("EnableColliders", duration);
}

void PlayerController::EnableColliders() {
  isMovementEnabled = true;
  if (auto* mover = characterController.get()) mover->SetEnabled(true);
  if (auto* c = capsule.get()) c->SetEnabled(true);
}

void PlayerController::SetAnimatorBool(const char* name, bool value) {
  if (engine::Animator* a = animator.get()) a->SetBool(name, value);
}

// The previous trigger is reset first, so one the state machine has not yet used cannot fire after
// the new one. An action without an animation name changes nothing.
void PlayerController::TriggerAnimation(CharacterAction action) {
  engine::Animator* a = animator.get();
  const std::string name = Extensions::ToAnimationName(action);
  if (!a || name.empty()) return;
  if (!currentAnimationName.empty()) a->ResetTrigger(currentAnimationName);
  a->SetTrigger(name);
  currentAnimationName = name;
}

// --- Upgrades -------------------------------------------------------------------------------

void PlayerController::OnUpgrade(UpgradeType upgradeType) {
  switch (upgradeType) {
    case UpgradeType::PlayerCapacity:
    case UpgradeType::HelperCapacity:
      UpdatePlayerCoconutsCapacity();
      break;
    case UpgradeType::HelperSpeed:
      UpdateHelperSpeedFactor();
      break;
    default:
      break;
  }
}

void PlayerController::UpdatePlayerCoconutsCapacity() {
  playerCoconutsCapacity = UserManager::Instance()->GetPlayerCapacity(isHelper);
}

void PlayerController::UpdateHelperSpeedFactor() {
  const float level =
      static_cast<float>(UserManager::Instance()->GetUpgradeLevel(UpgradeType::HelperSpeed));
  // Level 1 gives 0.75, level 2 gives 0.80 and level 5 about 0.96. The level must be at least 1,
  // because a negative base with this exponent yields no number.
  helperSpeedFactor = 0.75f + 0.05f * std::pow(level - 1.0f, 1.05f);
  if (engine::NavMeshAgent* agent = navMeshAgent.get()) {
    // Scale from the template's values, never from an already scaled speed.
    if (!agentBaseKnown) {
      agentBaseSpeed = agent->speed;
      agentBaseAngularSpeed = agent->angularSpeed;
      agentBaseKnown = true;
    }
    agent->speed = agentBaseSpeed * helperSpeedFactor;
    agent->angularSpeed = agentBaseAngularSpeed * helperSpeedFactor;
    // The run clip is made for the player's speed; a slower helper plays it slower so its
    // feet keep their grip on the sand.
    if (engine::Animator* a = animator.get(); a && a->HasParameter("moveSpeed"))
      a->SetFloat("moveSpeed", agent->speed / speed);
  }
}

// --- Carrying -------------------------------------------------------------------------------

glm::vec3 PlayerController::GetGrabDestination(int index) const {
  // Places count from 1, and anything lower is treated as 1. The first lies half a unit in front
  // at the base height, and the third is 0.3 * 2 = 0.6 higher.
  const int k = std::max(index, 1);
  const Transform& t = transform();
  return t.position() + grabVerticalPositionOffset + 0.5f * t.forward() +
         0.3f * static_cast<float>(k - 1) * t.up();
}

void PlayerController::UpdateMaxText() {
  Transform* marker = maxText.get();
  if (!marker) return;
  const bool full = !isHelper && static_cast<int>(coconuts.size()) >= playerCoconutsCapacity;
  if (full) {
    // Over the top of the stack, where the coconuts cannot hide it (a tall stack outgrows the
    // place the scene gave it).
    if (!markerBaseKnown) {
      markerBaseY = marker->localPosition().y;
      markerBaseKnown = true;
    }
    // Uses the capacity rather than the current count, as the marker only shows on a full stack. A
    // capacity of 10 adds 3 units above the stack's base, and the marker never drops below its
    // scene height.
    const float top = grabVerticalPositionOffset.y +
                      0.3f * static_cast<float>(playerCoconutsCapacity) + kMarkerClearance;
    glm::vec3 p = marker->localPosition();
    p.y = std::max(markerBaseY, top);
    marker->SetLocalPosition(p);
  }
  marker->gameObject().SetActive(full);
}

// Returns false for null or when the stack is full. An accepted coconut joins the list before its
// flight begins, so coconuts still in the air already take up capacity.
bool PlayerController::GrabCoconut(engine::GameObject* coconut) {
  if (!coconut) return false;
  bool accepted = false;
  if (static_cast<int>(coconuts.size()) < playerCoconutsCapacity) {
    Transform* ct = &coconut->transform();
    coconuts.emplace_back(ct);
    if (!isHelper) Utility::HapticVibration(scene());
    if (coconuts.size() == 1) SetAnimatorBool("holding", true);
    const int k = static_cast<int>(coconuts.size());
    GameEvents::Tell(scene(),
                     {.type = GameEvent::Type::CoconutPicked, .amount = k, .byPlayer = !isHelper});
    if (k == playerCoconutsCapacity) {
      GameEvents::Tell(scene(),
                       {.type = GameEvent::Type::StackFull, .amount = k, .byPlayer = !isHelper});
    }
    engine::Ref<Transform> coconutRef(ct);
    engine::Ref<PlayerController> self(this);
    // The target is given as a function, so it can be worked out from where the character is by
    // then. Both lambdas hold a Ref instead of `this`, because the character may be destroyed
    // during the flight.
    engine::Routine flight = AnimationManager::Instance()->MoveCoconut(
        ct, [self, k] { return self ? self->GetGrabDestination(k) : glm::vec3(0.0f); },
        AnimationWorld::Global, 0.25f, AnimationManager::Linear, AnimationEnd::None, 0,
        [self, coconutRef] {
          PlayerController* me = self.get();
          if (!me) return;
          // The flight's entry goes even when the coconut itself is gone.
          auto& fl = me->flights;
          fl.erase(std::remove_if(fl.begin(), fl.end(),
                                  [&](const Flight& f) { return f.coconut == coconutRef; }),
                   fl.end());
          Transform* c = coconutRef.get();
          if (!c) return;
          // Only a coconut that is still ours lands on our stack.
          if (std::find(me->coconuts.begin(), me->coconuts.end(), coconutRef) !=
              me->coconuts.end()) {
            c->SetParent(&me->transform(), true);
          }
        });
    const engine::RoutineId id = StartCoroutine(std::move(flight));
    // A flight that is already over when StartCoroutine returns is not recorded, since its end
    // callback could no longer remove the entry.
    if (scene().routines().IsRunning(id)) flights.push_back({coconutRef, id});
    accepted = true;
    KeepStack();
  }
  UpdateMaxText();
  return accepted;
}

// Hands over the coconut added last, or nullptr when there is none. The coconut is not detached
// from this character here, so the taker has to place it.
Transform* PlayerController::ReleaseCoconut() {
  if (coconuts.empty()) return nullptr;
  Transform* top = coconuts.back().get();
  coconuts.pop_back();
  if (!top) return nullptr;  // destroyed while carried: nothing to hand over
  // A coconut handed over mid-flight stops here, so the taker's own move wins.
  for (auto it = flights.begin(); it != flights.end(); ++it) {
    if (it->coconut.get() == top) {
      StopCoroutine(it->routine);
      flights.erase(it);
      break;
    }
  }
  if (!isHelper) Utility::HapticVibration(scene());
  if (coconuts.empty()) SetAnimatorBool("holding", false);
  UpdateMaxText();
  KeepStack();
  return top;
}

// A helper may only take from the spot it was sent to. That spot is remembered after arrival, so
// the answer stays true while the helper stands there.
bool PlayerController::CanGetCoconuts(Transform* spot) const {
  if (!isHelper) return true;
  return spot && helperDestinationSpot.get() == spot;
}

// --- Zones and arrivals -----------------------------------------------------------------------

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (isHelper) {
    // The action, the tag and the exact spot must all match, so a helper passing other palms or
    // factories on its way does not stop.
    const bool arrived =
        ((helperAction == HelperAction::Gathering && go.CompareTag(TagManager::COCONUT_PALM)) ||
         (helperAction == HelperAction::Bringing && go.CompareTag(TagManager::COCONUT_FACTORY))) &&
        &go.transform() == helperDestinationSpot.get();
    if (!arrived) return;
    helperAction = HelperAction::None;
    SetAnimatorBool("run", false);
    if (engine::NavMeshAgent* agent = navMeshAgent.get()) {
      agent->ResetPath();
      agent->SetStopped(true);
      agent->SetDestination(transform().position());
    }
    HandBack(helperDestinationSpot.get());
    // Faster helpers also pause for less time: a factor of 0.75 waits about 1.73 seconds, a factor
    // of 1 waits 1.3.
    Invoke("UpdateHelperDestination", 1.3f / helperSpeedFactor);
    return;
  }
  const bool manager = go.CompareTag(TagManager::MANAGER);
  const bool hr = go.CompareTag(TagManager::HR);
  if ((!manager && !hr) || !canSeeUpgrade) return;
  // Stays false until OnTriggerLeave sees the player leave a zone, so the reached event is not
  // repeated while the player is still inside.
  canSeeUpgrade = false;
  HandleTouchUp(startTouchPosition);
  GameEvents::Tell(
      scene(), {.type = manager ? GameEvent::Type::ManagerReached : GameEvent::Type::HrReached});
}

void PlayerController::OnTriggerLeave(engine::Collider& other) {
  if (isHelper) return;
  engine::GameObject& go = other.gameObject();
  const bool manager = go.CompareTag(TagManager::MANAGER);
  const bool hr = go.CompareTag(TagManager::HR);
  if (!manager && !hr) return;
  canSeeUpgrade = true;
  // A player steering from the panel's background walks out with it open: it goes with the
  // zone it belongs to.
  GameEvents::Tell(scene(),
                   {.type = manager ? GameEvent::Type::ManagerLeft : GameEvent::Type::HrLeft});
}

void PlayerController::CollectNuggetsInReach() {
  if (ICharacterWorld* w = world()) w->CollectNuggetsNear(transform(), pickupReach);
}

// --- Helper destinations ----------------------------------------------------------------------

ICharacterWorld* PlayerController::world() {
  // Looked up on each call, and the result may be null when the scene has no provider, so callers
  // check it.
  CharacterWorld* targets = scene().FindService<CharacterWorld>();
  return targets ? targets->provider.get() : nullptr;
}

// The flag lets a spot be returned only once: after an arrival has given it back, the next pick
// finds the flag down and does nothing.
void PlayerController::HandBack(Transform* spot) {
  if (!holdsHandedOutSpot) return;
  holdsHandedOutSpot = false;
  if (ICharacterWorld* targets = world(); targets && spot) targets->RemoveSpot(spot);
}

// Picks the next target from what the helper carries and sends it there. It runs after an arrival,
// after a refusal and when a walk takes too long.
void PlayerController::UpdateHelperDestination() {
  const int n = static_cast<int>(coconuts.size());
  ICharacterWorld* targets = world();
  Transform* spot =
      targets ? targets->GetRandomSpot(n > 0 ? SpotType::Factory : SpotType::Coconut) : nullptr;
  if (spot && spot != helperDestinationSpot.get()) {
    // The list of handed-out targets holds only what helpers are heading for now.
    HandBack(helperDestinationSpot.get());
    holdsHandedOutSpot = true;
    helperAction = n > 0 ? HelperAction::Bringing : HelperAction::Gathering;
    helperDestinationSpot = spot;
    SetAnimatorBool("run", true);
    if (engine::NavMeshAgent* agent = navMeshAgent.get()) {
      agent->SetStopped(false);
      const glm::vec3 here = transform().position();
      const glm::vec3 there = spot->position();
      glm::vec3 d = here - there;
      const float len = glm::length(d);
      d = len > 1e-6f ? d / len : glm::vec3(0.0f);
      // Aims 2 units short of the spot, on the helper's side of it. From x = 0 to a spot at x = 10
      // the direction is -1, so the helper heads for x = 8.
      agent->SetDestination({there.x + 2 * d.x, here.y, there.z + 2 * d.z});
    }
  } else {
    // Refused (none, or the one we already head for): give the pick back and retry soon.
    if (spot && targets) targets->RemoveSpot(spot);
    Invoke("UpdateHelperDestination", 1);
  }
  // Stamped after a refusal too, so the 10 second limit counts from the latest try.
  helperLastActionDate = scene().wallClock().NowMs();
}

}  // namespace island

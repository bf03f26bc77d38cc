#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PairTracker.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btCollisionObject;
struct btBroadphasePair;
struct btDispatcherInfo;
struct btOverlapFilterCallback;

namespace engine {

class CharacterMover;
class Collider;
class Rigidbody;
struct BodyRecord;

/// The scene's physics on Bullet (Scene::Service<PhysicsWorld>()), run in the physics phase
/// of every frame.
///
/// Stepping: fixed steps (1/60 s by default) from an accumulator of frame time, at most
/// maxStepsPerFrame() per frame (the rest of a long frame is dropped, so a hitch never
/// snowballs). Before each step, colliders whose transform changed (teleports, parenting,
/// tweens, navigation agents) are moved to it; after it, moving bodies write their placement
/// back to their transforms.
///
/// Events, after each step: a trigger and anything it overlaps get OnTriggerEnter when the
/// overlap begins and OnTriggerLeave when it ends; two solid colliders of which at least one
/// is a moving body or a character mover get OnContactBegin when they start to touch. Each
/// event goes to every live behaviour on both objects, each told about the other collider.
/// Events are collected first and delivered after, in a stable order (each to the older
/// collider's object first), so handlers may destroy objects, switch colliders off or create
/// new ones. A collider that stops taking part (disabled, object deactivated or destroyed)
/// while it overlaps triggers sends each overlap's leave exactly once, to both sides where
/// they are still live: switched off during the physics phase, in that phase; switched off
/// elsewhere, at the start of the next physics phase; destroyed, when the destruction runs
/// at the end of the frame. New colliders take part from the next step. Nothing is sent
/// twice, and the contacts a collider had simply end with it.
///
/// Layers: see LayerMatrix; what does not interact is invisible to each other everywhere.
/// Carried things (kinematic colliders below a character mover) take part in nothing: no
/// contacts, no trigger events, no rays or character sweeps (another character walks through
/// a carried stack), until they are put down (see SetLeanNarrowPhase).
class PhysicsWorld final : public SceneSystem {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void RunPhase(FramePhase phase) override;

  /// Length of one simulation step, seconds.
  float fixedTimeStep() const { return fixedStep_; }
  /// Sets the step length, seconds (> 0).
  void SetFixedTimeStep(float seconds);
  /// Most steps run in one frame.
  int maxStepsPerFrame() const { return maxSteps_; }
  /// Sets the most steps run in one frame (>= 1).
  void SetMaxStepsPerFrame(int steps);
  /// How long a moving body must stay nearly still (under 0.8 units/s and 1 radian/s) before
  /// it sleeps, seconds (default 1). A resting pile of coconuts costs nothing once asleep.
  float sleepDelay() const { return sleepDelay_; }
  /// Sets the sleep delay, seconds (> 0).
  void SetSleepDelay(float seconds);
  /// Gravity, units per second squared (default 9.81 down).
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);

  /// Lets colliders on layers `a` and `b` interact or not (takes effect at the next step).
  void SetLayersInteract(int a, int b, bool interact);
  /// Whether layers `a` and `b` interact.
  bool LayersInteract(int a, int b) const;

  /// The nearest collider along the ray from `origin` in `direction` within `maxDistance`
  /// units, on the layers in `layerMask` (bit per layer), triggers included if asked.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, uint32_t layerMask = kAllLayers,
                                    bool hitTriggers = false);
  /// Appends to `out` every collider overlapping the sphere, on the layers in `layerMask`;
  /// returns how many were appended. Pointers are valid for the current frame only.
  size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                       uint32_t layerMask = kAllLayers, bool includeTriggers = true);

  /// What reached the narrow phase in the last step (pairs whose bounding boxes overlap and
  /// of which at least one side is awake).
  struct NarrowPhaseCounts {
    uint32_t triggerShapeTests = 0;  ///< Trigger pairs settled by a plain shape test.
    uint32_t triggerContacts = 0;    ///< Trigger pairs that needed Bullet's contact generation.
    uint32_t solidShapeTests = 0;    ///< A character against a static box, by a shape test.
    uint32_t solidContacts = 0;      ///< Pairs of solids that needed contact points.
  };
  const NarrowPhaseCounts& narrowPhaseLastStep() const { return narrow_; }
  /// Whether the narrow phase skips the contacts nothing reads (default: on): trigger overlaps
  /// are found by plain shape tests (a sphere or capsule against a box or sphere trigger)
  /// instead of contact manifolds, so is a character touching a static box (unless it is in
  /// deep enough to be pushed out), and carried things stay out of Bullet's world. Off is the
  /// older, slower path, kept to measure the two side by side; set it before the first step.
  void SetLeanNarrowPhase(bool on) { leanNarrowPhase_ = on; }
  bool leanNarrowPhase() const { return leanNarrowPhase_; }

  /// Steps run in the last physics phase.
  int stepsLastFrame() const { return stepsLastFrame_; }
  /// Colliders taking part in the simulation right now (carried things do not).
  size_t bodyCount() const;
  /// Moving bodies that are awake (not resting).
  size_t awakeBodyCount() const;
  /// Pairs currently touching or overlapping.
  size_t pairCount() const { return pairs_.pairs().size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterMover;
  struct Filter;

  enum class EventType : uint8_t { TriggerEnter, TriggerLeave, ContactBegin };
  struct Event {
    EventType type;
    Ref<Collider> a;
    Ref<Collider> b;
  };
  struct SweepHit {
    float fraction = 1;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
  };
  struct Dirty {
    int32_t slot;
    uint32_t serial;
  };
  struct Classification;

  // Registration, from the components (PhysicsWorldBodies.cpp).
  void Register(Collider& c);
  void Unregister(Collider& c, bool fromLifecycle);
  void MarkDirty(Collider& c);
  void RefreshNeighbours(Collider& c);
  void MarkObjectDirty(GameObject& go, bool subtree);
  bool InWorld(const Collider& c);
  Classification Classify(Collider& c) const;
  ColliderShape ShapeOf(Collider& c) const;
  void FlushPending();
  void Build(int32_t slot);
  void DestroyBody(int32_t slot);
  void Wake(int32_t slot);
  void CreateShape(BodyRecord& r, const glm::vec3& scale);
  void ApplyScale(BodyRecord& r, const glm::vec3& scale);
  void ApplyBodySettings(BodyRecord& r);
  void AddToWorld(BodyRecord& r);
  void Push(BodyRecord& r);
  void SyncRecords(bool full);
  void WriteBackDynamics();

  // Stepping and events (PhysicsWorld.cpp).
  void StepOnce();
  void ForgetStaleContacts();
  void CollectPairs();
  void QueueChanges(bool withEvents);
  void DeliverEvents();
  void Send(Collider& self, Collider& other, EventType type);
  bool ShouldPair(int32_t slotA, int32_t slotB) const;
  bool Interacts(const BodyRecord& a, const BodyRecord& b) const;

  // Queries (PhysicsWorldQueries.cpp).
  bool SweepMover(int32_t slot, const glm::vec3& from, const glm::vec3& to, SweepHit& hit);
  bool RayForMover(int32_t slot, const glm::vec3& from, const glm::vec3& to, SweepHit& hit);
  BodyRecord* RecordOf(const Collider& c);
  btRigidBody* BodyOf(int32_t slot);
  void AfterMoverMoved(int32_t slot);

  Scene& scene_;
  std::unique_ptr<btCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  struct ManifoldScratch;
  struct Dispatcher;
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  std::optional<bool> TriggerOverlap(const btCollisionObject& a, const btCollisionObject& b) const;
  std::optional<bool> MoverTouchesStaticBox(const btCollisionObject& a,
                                            const btCollisionObject& b) const;
  void AddShapeTestedPairs();
  std::unique_ptr<ManifoldScratch> manifoldScratch_;  // reused by ForgetStaleContacts
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<BodyRecord> records_;
  std::vector<int32_t> freeSlots_;
  std::vector<Dirty> dirty_;
  std::vector<Transform*> walkStack_;  // scratch for MarkObjectDirty
  std::vector<int32_t> dynamicSlots_;
  std::vector<int32_t> moverSlots_;
  std::vector<int32_t> wokenStatics_;
  uint32_t nextSerial_ = 1;

  PairTracker pairs_;
  std::vector<PairTracker::Change> changes_;
  std::vector<Event> events_;
  bool delivering_ = false;
  bool leanNarrowPhase_ = true;
  NarrowPhaseCounts narrow_;

  LayerMatrix layers_;
  bool layersChanged_ = false;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  float fixedStep_ = 1.0f / 60.0f;
  float sleepDelay_ = 1.0f;
  int maxSteps_ = 4;
  double accumulator_ = 0;
  int stepsLastFrame_ = 0;
};

}  // namespace engine

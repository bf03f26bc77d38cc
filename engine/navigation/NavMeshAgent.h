#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavigationWorld;

/// Walks its object over the navigation mesh toward a destination, steering around other
/// agents, on the scene's NavigationWorld crowd. It moves the object's transform (its height
/// follows the mesh) and turns it toward its motion about the vertical at `angularSpeed`.
///
/// An agent that becomes live before any mesh exists joins the crowd when one is built, with
/// the destination it was given meanwhile. Disabling it (or deactivating its object) takes it
/// out of the crowd; enabling it puts it back where its transform is. Moving the transform from
/// game code teleports the agent. Field changes take effect in the next navigation phase.
class NavMeshAgent final : public Component {
 public:
  static constexpr const char* kTypeName = "NavMeshAgent";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  float speed = 3.5f;             ///< Top walking speed, units/s.
  float angularSpeed = 120.0f;    ///< Fastest turn toward the direction of motion, degrees/s.
  float acceleration = 8.0f;      ///< Fastest change of velocity, units/s².
  float radius = 0.5f;            ///< Body radius other agents keep clear of, units (at most 2).
  float height = 2.0f;            ///< Body height, units.
  float stoppingDistance = 0.0f;  ///< The destination counts as reached this close, units.
  /// How hard it looks for a way past other agents: 0 off, 1 low .. 4 high. Higher costs more.
  int avoidanceQuality = 2;

  /// What is wrong with the fields above, naming the field; "" when they are usable.
  std::string Validate() const override;

  /// Asks for a route to the mesh point nearest `target`. False when the agent is not live,
  /// stands off the mesh, or no mesh lies near `target` (the current route is then kept). Before
  /// any mesh exists it is accepted and planned when the agent joins.
  bool SetDestination(const glm::vec3& target);
  /// Drops the destination and the route; the agent slows to a halt.
  void ResetPath();
  /// Whether the agent is held in place (its route is kept).
  bool isStopped() const { return stopped_; }
  /// Holds the agent in place at once (true) or lets it walk on along its route (false).
  void SetStopped(bool stopped);

  /// Route length left to the destination, units: 0 without a destination, infinite while the
  /// route is still being planned.
  float remainingDistance() const;
  /// Current velocity, units/s.
  glm::vec3 velocity() const;
  /// Whether the agent is following a route (not reached, reset or failed).
  bool hasPath() const;
  /// Whether a destination was accepted but its route is not planned yet.
  bool pathPending() const;
  /// Whether the route ends short of the destination because it cannot be reached.
  bool isPathPartial() const;
  /// The last destination asked for, world units.
  glm::vec3 destination() const { return destination_; }
  /// Whether the agent is in the crowd on a mesh polygon.
  bool isOnNavMesh() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;

  NavigationWorld* world() const;

  // Runtime state, owned by the navigation world.
  int crowdIndex_ = -1;  // slot in the crowd, -1 when not in it
  bool stopped_ = false;
  bool wantsPath_ = false;  // a destination is set and not reached, reset or failed
  bool partial_ = false;
  float arrivalSlack_ = 0;  // how far short of the target the crowd lets it get, units
  glm::vec3 destination_{0.0f};
  float pushedSpeed_ = -1, pushedAcceleration_ = -1, pushedRadius_ = -1, pushedHeight_ = -1;
  int pushedQuality_ = -1;
  uint64_t writtenStamp_ = 0;  // the transform's stamp after the world last moved it
  glm::vec3 writtenPosition_{0.0f};
  glm::vec3 steppedPosition_{0.0f};  // where the crowd's last step put it (on the ground)
  glm::vec3 stepPace_{0.0f};         // how fast that step moved it, units/s
  bool stepFresh_ = true;            // joined since the last step: no pace yet
};

}  // namespace engine
